#pragma once

// The names exported files get: a photo name made safe as one file name, the extension of a
// stored file, and the clash rule that compares names in one listing of the folder.

#include <cstdint>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace vmk::publish {

// The photo name as one file name: "/", "\", ":", NUL and control characters become "_"; a name
// that is empty or only dots gets a leading "_". Malformed UTF-8 is kept for JoinDataName to
// refuse.
std::string ExportFileName(std::string_view photoName);

// The extension an unchanged original is written with: its "Original Type" when that is 1 to 5
// letters or digits, else the extension of the format its content has. storedFile is the
// stored form (the 32-bit count, then the bytes).
std::string ExportExtension(std::string_view originalType,
                            std::span<const std::uint8_t> storedFile);

// The names in the output folder, read once and kept up to date as files are written. Names
// are compared literally: a photo name holding "[", "*" or "?" is no pattern.
class FolderListing
{
public:
    // False when the folder cannot be listed.
    bool read(const std::filesystem::path &folder, std::string &error);
    void add(const std::string &fileName) { m_names.insert(fileName); }
    // Whether stem + ".wav" (soundOnly) or stem + "." + any extension is taken.
    bool taken(std::string_view stem, bool soundOnly) const;

private:
    std::set<std::string, std::less<>> m_names;
};

} // namespace vmk::publish
