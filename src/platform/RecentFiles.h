#pragma once

// The list of recently opened files (catalogues, or pictures in the editor), newest first, kept in
// the settings section "Recent File List" as "File1" .. "FileN"; N is "NumberOfMRUFiles" (default
// 4).

#include <string>
#include <vector>

namespace vmk {

class SettingsStore;

inline constexpr int kDefaultRecentFiles = 4;
inline constexpr int kMaxRecentFiles = 16; // command ids 57616 .. 57631

class RecentFiles
{
public:
    explicit RecentFiles(SettingsStore &settings);

    // Reads the length and the entries (empty entries are skipped).
    void load();
    const std::vector<std::string> &entries() const { return m_entries; }
    int capacity() const { return m_capacity; }

    // Puts path first (once) and writes the list back.
    void add(const std::string &path);
    void remove(const std::string &path);

private:
    void save();

    SettingsStore &m_settings;
    int m_capacity = kDefaultRecentFiles;
    std::vector<std::string> m_entries;
};

} // namespace vmk
