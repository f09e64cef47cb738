/*
 * Copies the texts out of the multimap in key order, dropping the keys.
 */
#include "images/exif/ExifListing.h"

namespace vmk {

std::vector<std::string> ExifListing::Lines() const
{
    std::vector<std::string> lines;
    lines.reserve(m_lines.size());
    for (const auto &[key, text] : m_lines)
        lines.push_back(text);
    return lines;
}

} // namespace vmk
