#pragma once

// The list of what "cmake --install" put under a prefix, one path a line relative to the prefix,
// written as the installation's last step. The uninstaller removes nothing that is not listed, and
// a tree without the list is not an installation.

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace vmk::uninstall {

// Where the list lies, relative to the prefix.
inline constexpr std::string_view kManifestPath = "share/vellumark/install-manifest.txt";

class InstallManifest
{
public:
    // The entries of the list's text; nothing (and which line is wrong in error) when an entry is
    // absolute, climbs out with "..", or is empty between separators. Blank lines are skipped.
    static std::optional<InstallManifest> Parse(std::string_view text, std::string &error);

    // Whether a path relative to the prefix is listed (compared after the same normalisation).
    bool contains(const std::filesystem::path &relative) const;
    std::size_t size() const { return m_entries.size(); }

private:
    std::set<std::string> m_entries;
};

} // namespace vmk::uninstall
