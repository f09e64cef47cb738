#pragma once

// The pages of the photo information dialog without widgets: what a column's page shows of a
// photo's value, the value it stores back, and the Summary page's text.

#include "catalogue/ColumnDefinition.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vmk {

class BlockFile;
class DirectoryInfo;
struct Attribute;

// What a page edits. Text pages: the text, its lines separated by "\n" (also when stored with
// CR LF). Date pages: the date and the time lines in the plain forms. Selection pages: the chosen
// entries (as in the column's list: field 1, a newline, field 2) in their stored order.
struct PageContent
{
    std::string text;
    std::string date;
    std::string time;
    std::vector<std::string> entries;
    bool operator==(const PageContent &) const = default;
};

PageContent LoadPage(std::span<const std::uint8_t> stored, const ColumnDefinition &column);

// The value the page stores for the photo, when it must be written: false with error ("Date
// format is invalid", "Time format is invalid") when the page does not validate. write is false
// when the page shows what LoadPage showed, so a page the user did not change keeps its bytes
// (CR LF line ends, values of foreign shape, text that is not UTF-8).
struct PageWrite
{
    bool write = false;
    std::vector<std::uint8_t> value; // empty: the value is removed
};
bool PageValue(std::span<const std::uint8_t> stored, const ColumnDefinition &column,
               const PageContent &page, int currentYear, PageWrite &result, std::string &error);

// Stores the changed values of the photo's columns (an empty value removes it) with one write of
// its record. On failure error is the update-failed message with the store's reason, and the
// record is read back so that memory matches the file.
bool WritePhotoValues(BlockFile &file, DirectoryInfo &photo, std::span<const Attribute> changes,
                      std::string &error);

// A list entry as the selection page lists it: formatted with the column's input format.
std::string ListedEntryText(std::string_view entry, const ColumnDefinition &column);

// The Summary page: the heading, then for each column its name, ":\t" and its value (lines of a
// multi-line text joined by "\n\t", date and time by a blank, items by ", "), then "Filename:\t"
// and the name, each on its own line.
std::string SummaryText(const DirectoryInfo &photo, std::span<const ColumnDefinition> columns,
                        std::string_view name);

} // namespace vmk
