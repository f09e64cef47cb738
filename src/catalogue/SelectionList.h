#pragma once

// The ordered distinct values known for a selection column. Entries of a two-field column are
// field 1, a newline, field 2. The list is appended to by its value-list builder while the
// user-interface thread reads it, so every access takes its lock.

#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace vmk {

class SelectionList
{
public:
    // Appends text unless an equal entry is there; true when it was appended.
    bool add(std::string_view text);
    bool contains(std::string_view text) const;
    std::vector<std::string> entries() const;
    std::size_t size() const;
    // Renames the entry from in its place; an empty to, or one listed already, removes from.
    void replace(std::string_view from, std::string_view to);
    void clear();
    // Room for about count more entries without rehashing.
    void reserve(std::size_t count);

    // Many appends under one lock (for the builders).
    template<typename Range> void addAll(const Range &texts)
    {
        std::lock_guard lock(m_mutex);
        for (const auto &text : texts)
            addLocked(text);
    }

private:
    bool addLocked(std::string_view text);

    mutable std::mutex m_mutex;
    std::deque<std::string> m_entries; // a deque keeps its elements in place as it grows
    std::unordered_set<std::string_view> m_known; // views of m_entries, for the equality test
};

} // namespace vmk
