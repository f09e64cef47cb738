#pragma once

// The report's settings, kept in the catalogue's options: read when the report dialog opens,
// written when it is confirmed. Values that cannot be right read as their defaults.

#include "catalogue/HeaderImage.h"
#include "print/PrintRecords.h"
#include "shell/OptionsPages.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vmk {

class Catalogue;
class DirectoryInfo;

inline constexpr int kReportTitleCharacters = 79;
inline constexpr std::string_view kDefaultPrimaryTitle = "My Photos";

struct ReportSettings
{
    bool twoColumns = false; // "PrintReportOption"
    bool photosRight = false; // "PrintReportOptionSide"
    std::string primaryTitle{kDefaultPrimaryTitle}; // "PrintReportHead1"
    std::string secondaryTitle; // "PrintReportHead2": the database path when missing
    int sizeIndex = 0; // "PrintReportImageSize", 0..6
    bool showColumnNames = false; // "PrintReportShowColNames"
    int separator = 0; // "PrintReportSepValue", in kSeparatorNames
    std::vector<std::int16_t> codes; // "PrintReportColumns": chosen caption codes
    bool fileNames = false; // "PrintReportFilenames"
    FontDescription bodyFont = DefaultFontDescription(80);
    FontDescription secondaryFont = DefaultFontDescription(100);
    FontDescription primaryFont = DefaultFontDescription(120);
    PageDefaults page;
    int startPage = 1; // the first page's number; chosen for each run, not stored

    // path: the catalogue's file, the secondary title when none is stored.
    static ReportSettings Load(const Catalogue &catalogue, const std::string &path);
    // Every option in one header write.
    bool store(Catalogue &catalogue) const;
    // The page defaults alone, written at once (the page setup's answer).
    static bool StorePage(Catalogue &catalogue, const PageDefaults &page);

    // The caption of one photo: the chosen codes in the list's column order (boxes), then the
    // file name when chosen.
    std::string caption(const DirectoryInfo &photo, const ColumnList &columns,
                        const std::vector<ColumnBox> &boxes) const;
};

// The caption boxes of the report in the photo list's display order ("ColumnOrder"); at most 18.
std::vector<ColumnBox> ReportColumnBoxes(const ColumnList &columns, const DatabaseOptions &options);

} // namespace vmk
