#include "catalogue/SelectionList.h"

namespace vmk {

bool SelectionList::addLocked(std::string_view text)
{
    if (!m_known.emplace(text).second)
        return false;
    m_entries.emplace_back(text);
    return true;
}

bool SelectionList::add(std::string_view text)
{
    std::lock_guard lock(m_mutex);
    return addLocked(text);
}

bool SelectionList::contains(std::string_view text) const
{
    std::lock_guard lock(m_mutex);
    return m_known.contains(std::string(text));
}

std::vector<std::string> SelectionList::entries() const
{
    std::lock_guard lock(m_mutex);
    return m_entries;
}

std::size_t SelectionList::size() const
{
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

void SelectionList::clear()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
    m_known.clear();
}

} // namespace vmk
