#pragma once

// The lines of an Exif listing, kept in display order: each line carries a key and stands after
// every line with a smaller or equal key, so lines with equal keys keep the order they came in.

#include <map>
#include <string>
#include <vector>

namespace vmk {

class ExifListing
{
public:
    void Insert(int key, std::string text) { m_lines.emplace(key, std::move(text)); }

    bool empty() const { return m_lines.empty(); }
    std::size_t size() const { return m_lines.size(); }
    // The texts in display order.
    std::vector<std::string> Lines() const;

private:
    std::multimap<int, std::string> m_lines; // equal keys are inserted after the existing ones
};

} // namespace vmk
