/*
 * Parses the installation list line by line into a set of normalised, generic relative paths and
 * answers membership queries against that set. Parse rejects the whole text at the first entry
 * that could reach outside the prefix, so a manifest holds only such entries or does not exist at
 * all.
 */
#include "uninstall/InstallManifest.h"

namespace vmk::uninstall {

std::optional<InstallManifest> InstallManifest::Parse(std::string_view text, std::string &error)
{
    InstallManifest manifest;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline is still read; the text is then used up.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Blank lines are skipped but still counted, so the line number in an error matches the
        // file.
        if (line.find_first_not_of(" \t") == std::string_view::npos)
            continue;

        const std::filesystem::path entry{std::string(line)};
        // Walking the parts catches ".." anywhere and the empty last part that a trailing
        // separator yields. The text checks below catch "//", which iteration would merge.
        bool inside = entry.is_relative() && !entry.has_root_name();
        for (const std::filesystem::path &part : entry) {
            if (part == ".." || part.empty())
                inside = false;
        }
        if (!inside || line.find("//") != std::string_view::npos || line.back() == '/') {
            error = "line " + std::to_string(lineNumber) + " (\"" + std::string(line)
                + "\") names a place outside the installation folder";
            return std::nullopt;
        }
        // Stored normalised and with '/' separators, so "bin/./x" and "bin/x" are the same entry.
        manifest.m_entries.insert(entry.lexically_normal().generic_string());
    }
    return manifest;
}

bool InstallManifest::contains(const std::filesystem::path &relative) const
{
    // The same normalisation as in Parse, so the caller's spelling of the path does not matter.
    return m_entries.contains(relative.lexically_normal().generic_string());
}

} // namespace vmk::uninstall
