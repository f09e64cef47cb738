/*
 * Keeps the recent-files list in memory and mirrors it into the settings store. load reads the
 * capacity and the numbered keys; add and remove edit the list, and each then rewrites every slot
 * and flushes.
 */
#include "platform/RecentFiles.h"

#include "platform/SettingsStore.h"

#include <algorithm>

namespace vmk {
namespace {

std::string FileKey(int n)
{
    return "File" + std::to_string(n);
}

} // namespace

RecentFiles::RecentFiles(SettingsStore &settings)
    : m_settings(settings)
{ }

void RecentFiles::load()
{
    // The capacity is clamped to 0..kMaxRecentFiles; a stored 0 gives an empty list, and stored
    // entries beyond the capacity are never read.
    m_capacity =
        std::clamp(m_settings.getInt(settings::kMain, "NumberOfMRUFiles", kDefaultRecentFiles), 0,
                   kMaxRecentFiles);
    m_entries.clear();
    for (int n = 1; n <= m_capacity; ++n) {
        std::string path = m_settings.getText(settings::kRecentFiles, FileKey(n));
        // Duplicates among the stored keys are dropped, so each path appears once, at its first
        // position.
        if (!path.empty() && std::find(m_entries.begin(), m_entries.end(), path) == m_entries.end())
            m_entries.push_back(std::move(path));
    }
}

void RecentFiles::add(const std::string &path)
{
    if (path.empty())
        return;
    // Erasing before inserting keeps each path once and moves a repeated one to the front.
    std::erase(m_entries, path);
    m_entries.insert(m_entries.begin(), path);
    if (m_entries.size() > static_cast<std::size_t>(m_capacity))
        m_entries.resize(static_cast<std::size_t>(m_capacity));
    save();
}

void RecentFiles::remove(const std::string &path)
{
    std::erase(m_entries, path);
    save();
}

void RecentFiles::save()
{
    // All kMaxRecentFiles slots are written, and those past the list are removed, so keys left
    // over from a larger capacity or a longer list are cleared.
    for (int n = 1; n <= kMaxRecentFiles; ++n) {
        const auto index = static_cast<std::size_t>(n - 1);
        if (index < m_entries.size())
            m_settings.setText(settings::kRecentFiles, FileKey(n), m_entries[index]);
        else
            m_settings.remove(settings::kRecentFiles, FileKey(n));
    }
    m_settings.flush();
}

} // namespace vmk
