/*
 * Keeps each entry twice: the text in a deque, and a view of it in a hash set for equality tests.
 * Every public method takes the mutex and keeps both listing the same texts; addLocked is the
 * unlocked append shared by add and addAll.
 */
#include "catalogue/SelectionList.h"

#include <algorithm>

namespace vmk {

bool SelectionList::addLocked(std::string_view text)
{
    // One lookup: the entry is stored first and taken back when it was known already.
    const std::string_view stored = m_entries.emplace_back(text);
    if (m_known.insert(stored).second)
        return true;
    // The insert failed, so an equal text is already listed; dropping the new last copy leaves the
    // set's view on the older entry.
    m_entries.pop_back();
    return false;
}

bool SelectionList::add(std::string_view text)
{
    std::lock_guard lock(m_mutex);
    return addLocked(text);
}

bool SelectionList::contains(std::string_view text) const
{
    std::lock_guard lock(m_mutex);
    return m_known.contains(text);
}

std::vector<std::string> SelectionList::entries() const
{
    std::lock_guard lock(m_mutex);
    return {m_entries.begin(), m_entries.end()};
}

std::size_t SelectionList::size() const
{
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

void SelectionList::replace(std::string_view from, std::string_view to)
{
    std::lock_guard lock(m_mutex);
    const auto found = std::find(m_entries.begin(), m_entries.end(), from);
    // Nothing changes when from is absent or equals to.
    if (found == m_entries.end() || from == to)
        return;
    if (!to.empty() && !m_known.contains(to)) {
        // The view leaves the set before the string changes, because the set hashes the text the
        // view points at.
        m_known.erase(*found);
        *found = to;
        m_known.insert(*found);
        return;
    }
    // An empty or already listed to removes from: with "a" and "b" listed, replace("a", "b")
    // leaves one "b".
    m_entries.erase(found);
    // Erasing moves entries, and short texts live inside them: the views are taken anew.
    m_known.clear();
    for (const std::string &entry : m_entries)
        m_known.insert(entry);
}

void SelectionList::reserve(std::size_t count)
{
    std::lock_guard lock(m_mutex);
    m_known.reserve(m_known.size() + count);
}

void SelectionList::clear()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
    m_known.clear();
}

} // namespace vmk
