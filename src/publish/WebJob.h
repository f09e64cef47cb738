#pragma once

// What one web publishing run works from: the choices of the publishing options, what the
// template's statements add, and the two folders.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vmk {
class DatabaseOptions;
}

namespace vmk::publish {

inline constexpr std::size_t kInfoColumnEntries = 18;
inline constexpr int kTimeEntryOffset = 256; // an info entry names a time part as id + 256

struct WebGenerationJob
{
    std::string homeWebPage;
    std::string primaryTitle;
    std::string secondaryTitle;
    std::string trailingFooter;
    // Column ids (a date/time column's date part), id + 256 for a time part; 0 = nothing.
    std::array<std::int16_t, kInfoColumnEntries> infoColumns{};
    std::array<std::int16_t, kInfoColumnEntries> indexColumns{}; // plain column ids
    bool includeFileName = false;
    bool columnNamePrefix = false;
    bool minimalIndex = false;
    int rowsPerPage = 5;
    std::filesystem::path templateFile; // the template's .xml in the template folder
    std::filesystem::path templateFolder;
    std::filesystem::path outputFolder;
    std::string bannerTag;
    std::string fileNamePrefix;
    std::string infoSeparator;

    // Filled from the template at the start of each run.
    std::string templateName;
    bool testMode = false;
    std::string startPage;
    std::vector<std::string> parameterLines; // each one whole line of the Parameters element
    std::vector<std::string> styleSheets; // the statements, in template order
    std::vector<std::string> supportFiles;
    std::vector<std::string> imageSizes;

    void clearTemplateStatements();
};

// The separator text of "HTML_SepValue" 0..5 (others read as 0).
std::string InfoSeparatorText(int index);

// A job from the publishing options a database keeps ("HTML_PrimaryTitle", "HTMLOutputColumns",
// ...), for the template of that name in templateFolder, writing into outputFolder.
WebGenerationJob JobFromOptions(const DatabaseOptions &options, const std::string &templateName,
                                const std::filesystem::path &templateFolder,
                                const std::filesystem::path &outputFolder);

} // namespace vmk::publish
