/*
 * Turns a photo's stored column value into what a dialog page edits, and back again. LoadPage
 * decodes the value by column kind. PageValue compares the edited page with a fresh LoadPage of
 * the same bytes, and only when they differ does it parse, encode and report whether the bytes
 * change. WritePhotoValues stores the resulting attributes with one record write. SummaryText
 * builds the Summary page from each column's value through the same decoding.
 */
#include "infoedit/InfoPages.h"

#include "catalogue/DateTimeFormat.h"
#include "catalogue/FieldFormat.h"
#include "catalogue/PhotoValues.h"
#include "infoedit/ColumnChange.h"
#include "store/BlockFile.h"

#include <algorithm>

namespace vmk {
namespace {

// Lines separated by CR LF (as texts from elsewhere are stored) read as lines separated by "\n".
std::string WithNewlines(std::string text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a CR directly before an LF is dropped: "a\r\nb" becomes "a\nb", while a lone CR
        // stays.
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            out += text[i];
    }
    return out;
}

std::pair<std::string_view, std::string_view> Fields(std::string_view entry, bool twoField)
{
    // Only two-field columns split, at the first newline; everything after it, further newlines
    // included, is field 2.
    const std::size_t newline = twoField ? entry.find('\n') : std::string_view::npos;
    if (newline == std::string_view::npos)
        return {entry, {}};
    return {entry.substr(0, newline), entry.substr(newline + 1)};
}

std::string SummaryValue(const DirectoryInfo &photo, const ColumnDefinition &column)
{
    std::vector<std::uint8_t> stored;
    BlockFile::GetAttribute(column.attributeName(), photo, stored);
    if (column.type == kDateTime) {
        std::string date = DatePartText(photo, column);
        const std::string time = TimePartText(photo, column);
        // The blank appears only when both parts are present, so a date alone has no trailing
        // blank.
        if (!date.empty() && !time.empty())
            date += ' ';
        return date + time;
    }
    std::string out;
    if (column.isSelection()) {
        for (const std::string &entry : LoadPage(stored, column).entries) {
            const auto [first, second] = Fields(entry, column.isTwoField());
            if (!out.empty())
                out += ", ";
            out += FormatFields(column.displayFormat, first, second, false);
        }
        return out;
    }
    for (const char c : LoadPage(stored, column).text) {
        out += c;
        // A tab after each newline puts a multi-line text's later lines in the Summary's value
        // column.
        if (c == '\n')
            out += '\t';
    }
    return out;
}

} // namespace

PageContent LoadPage(std::span<const std::uint8_t> stored, const ColumnDefinition &column)
{
    PageContent page;
    if (column.type == kDateTime) {
        // An empty stored value leaves both the date and time lines empty.
        if (!stored.empty()) {
            const DateTimeValue value = DecodeDateTimeValue(stored);
            page.date = FormatPlainDate(value.year, value.month, value.day);
            page.time = FormatPlainTime(value.time);
        }
    } else if (column.isTwoField()) {
        for (const auto &[first, second] : DecodePairList(stored))
            page.entries.push_back(first + "\n" + second);
    } else if (column.isSelection()) {
        page.entries = DecodeSingleList(stored);
    } else {
        page.text = WithNewlines(DecodeTextValue(stored));
    }
    return page;
}

bool PageValue(std::span<const std::uint8_t> stored, const ColumnDefinition &column,
               const PageContent &page, int currentYear, PageWrite &result, std::string &error)
{
    result = PageWrite{};
    // Comparing pages rather than bytes means an untouched page never fails to parse and never
    // rewrites bytes that LoadPage shows only approximately.
    if (page == LoadPage(stored, column))
        return true; // unchanged: not even a foreign value is checked or rewritten
    if (column.type == kDateTime) {
        const std::optional<PlainDate> date = ParsePlainDate(page.date, currentYear);
        if (!date) {
            error = "Date format is invalid";
            return false;
        }
        const std::optional<std::int32_t> time = ParsePlainTime(page.time);
        if (!time) {
            error = "Time format is invalid";
            return false;
        }
        const DateTimeValue value{date->year, date->month, date->day, *time};
        // A value with no date parts and no time is stored as nothing, which removes the
        // attribute.
        if (value != DateTimeValue{})
            result.value = EncodeDateTimeValue(value);
    } else if (column.isSelection()) {
        std::vector<FieldPair> pairs;
        for (const std::string &entry : page.entries) {
            const auto [first, second] = Fields(entry, column.isTwoField());
            pairs.emplace_back(first, second);
        }
        // An empty list leaves the value empty, which removes the attribute.
        if (!pairs.empty()) {
            if (column.isTwoField()) {
                if (!EncodePairList(pairs, result.value, error))
                    return false;
            } else {
                std::vector<std::string> items;
                for (const FieldPair &pair : pairs)
                    items.push_back(pair.first);
                if (!EncodeSingleList(items, result.value, error))
                    return false;
            }
        }
    } else if (!page.text.empty()) {
        result.value = EncodeTextValue(page.text);
    }
    // write is set only when the new bytes differ, so re-entering the same value causes no write.
    result.write =
        !std::equal(result.value.begin(), result.value.end(), stored.begin(), stored.end());
    return true;
}

bool WritePhotoValues(BlockFile &file, DirectoryInfo &photo, std::span<const Attribute> changes,
                      std::string &error)
{
    bool fits = true;
    for (const Attribute &change : changes) {
        if (change.value.empty())
            file.RemoveAttribute(change.name, photo, false);
        else
            fits = file.SetAttribute(change.name, change.value, photo, false) && fits;
    }
    if (fits && file.VMK_WriteRecord(photo))
        return true;
    error = UpdateFailedMessage(file.lastError());
    // Reloading drops the attribute changes made above, so memory matches the file.
    file.VMK_LoadRecord(photo);
    return false;
}

std::string ListedEntryText(std::string_view entry, const ColumnDefinition &column)
{
    const auto [first, second] = Fields(entry, column.isTwoField());
    return FormatFields(column.inputFormat, first, second, false);
}

std::string SummaryText(const DirectoryInfo &photo, std::span<const ColumnDefinition> columns,
                        std::string_view name)
{
    std::string out = "Summary Information - Select tab to edit individual column:\n";
    for (const ColumnDefinition &column : columns)
        out += column.name + ":\t" + SummaryValue(photo, column) + "\n";
    // The filename line ends without a newline.
    out.append("Filename:\t").append(name);
    return out;
}

} // namespace vmk
