#pragma once

// The information file of an export folder: one section per exported photo, named by the photo,
// with a line "column = value" for every column in which the photo has a value. The file is read
// once per run, its sections replaced in memory and written back by an atomic replace, so an
// interrupted run leaves the old file whole.

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vmk {
struct ColumnDefinition;
class DirectoryInfo;
} // namespace vmk

namespace vmk::publish {

// The section's lines without their line ends: "[name]", then "column = value" per column in
// column order. Every CR, LF or CR LF in a value becomes "|"; line breaks in names are dropped.
std::vector<std::string> PhotoInfoSection(std::span<const ColumnDefinition> columns,
                                          const DirectoryInfo &photo);

class PhotoInfoIni
{
public:
    // The catalogue's file name without extension + ".ini" in the folder.
    PhotoInfoIni(std::filesystem::path folder, std::string_view catalogueStem);

    // Reads the sections already there (none when the file is missing); false when it exists
    // and cannot be read.
    bool load(std::string &error);
    // Replaces the photo's section, or adds it at the end.
    void setSection(std::vector<std::string> lines);
    // Writes the file through a fresh one in the same folder renamed over it; every line
    // ends in CR LF and each section is followed by an empty line. Nothing to do when no
    // section changed.
    bool save(std::string &error);

    const std::filesystem::path &path() const { return m_path; }

private:
    struct Section
    {
        std::string header;
        std::vector<std::string> lines;
    };
    std::filesystem::path m_folder;
    std::filesystem::path m_path;
    std::vector<std::string> m_leading; // lines before the first section
    std::vector<Section> m_sections;
    bool m_changed = false;
};

// One photo's section written at once: load, replace, save.
bool WritePhotoInfoIni(std::span<const ColumnDefinition> columns, const DirectoryInfo &photo,
                       const std::filesystem::path &folder, std::string_view catalogueStem,
                       std::string &error);

} // namespace vmk::publish
