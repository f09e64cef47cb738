/*
 * Converts photo column values between stored bytes and text. Text is stored through
 * StoredTextValue and cut at its first NUL. A date-time is four 32-bit fields. A single selection
 * is NUL-ended items, and a two-field selection is pairs of NUL-ended fields each closed by one
 * more NUL; both lists end with two NULs. FormatValueBytes and FormatColumnValue render stored
 * bytes with the column's display format. DatePartText, TimePartText and ComposePhotoCaption build
 * captions from column codes, and ParseValueText turns typed text back into bytes.
 */
#include "catalogue/PhotoValues.h"

#include "catalogue/DateTimeFormat.h"
#include "catalogue/FieldFormat.h"
#include "platform/Text.h"
#include "store/BlockFile.h"
#include "store/DirectoryInfo.h"
#include "store/StoreFormat.h"

#include <algorithm>
#include <cstring>

namespace vmk {

namespace {

using Bytes = std::span<const std::uint8_t>;

// The item starting at at, up to its NUL or the end of value; at moves past the NUL.
std::string ReadItem(Bytes value, std::size_t &at)
{
    // min keeps subspan in range when at is already past the end; the rest is then empty.
    const Bytes rest = value.subspan(std::min(at, value.size()));
    const auto nul = std::find(rest.begin(), rest.end(), std::uint8_t{0});
    const auto length = static_cast<std::size_t>(nul - rest.begin());
    std::string text =
        DecodeStoredText(std::string_view(reinterpret_cast<const char *>(rest.data()), length));
    // Example: for "ab\0c" with at 0, the item is "ab" and at becomes 3; the next read gives "c"
    // and at becomes 4, with no NUL to skip.
    at += length + (nul == rest.end() ? 0 : 1);
    return text;
}

void Append(std::vector<std::uint8_t> &out, std::string_view text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

// value starts empty, so the result is empty unless GetAttribute fills it.
std::vector<std::uint8_t> ValueOf(const DirectoryInfo &photo, const ColumnDefinition &column)
{
    std::vector<std::uint8_t> value;
    BlockFile::GetAttribute(column.attributeName(), photo, value);
    return value;
}

} // namespace

// Empty text stores no bytes, which FormatValueBytes renders as empty text. Example: "ab\0cd"
// stores only "ab".
std::vector<std::uint8_t> EncodeTextValue(std::string_view text)
{
    if (text.empty())
        return {};
    return StoredTextValue(text.substr(0, text.find('\0')));
}

std::vector<std::uint8_t> EncodeDateTimeValue(const DateTimeValue &value)
{
    // Negative fields pass through the uint32 cast and come back unchanged through the int32 cast
    // in DecodeDateTimeValue.
    std::vector<std::uint8_t> out(16);
    store::PutU32(out.data(), static_cast<std::uint32_t>(value.year));
    store::PutU32(out.data() + 4, static_cast<std::uint32_t>(value.month));
    store::PutU32(out.data() + 8, static_cast<std::uint32_t>(value.day));
    store::PutU32(out.data() + 12, static_cast<std::uint32_t>(value.time));
    return out;
}

// An empty item would write a lone NUL right after the previous item's NUL, the same two NULs that
// end the list. out is cleared on failure so no partial list is left. Example: {"a", "bc"} gives a
// 0 b c 0 0 0.
bool EncodeSingleList(std::span<const std::string> items, std::vector<std::uint8_t> &out,
                      std::string &error)
{
    out.clear();
    for (const std::string &item : items) {
        if (item.empty() || item.find('\0') != std::string::npos) {
            error = "An empty selection item cannot be stored.";
            out.clear();
            return false;
        }
        Append(out, item);
    }
    out.push_back(0);
    out.push_back(0);
    return true;
}

// Only a pair with both fields empty is refused, so {"x", ""} is stored as x 0 0 0, followed by
// the closing 0 0.
bool EncodePairList(std::span<const FieldPair> pairs, std::vector<std::uint8_t> &out,
                    std::string &error)
{
    out.clear();
    for (const auto &[field1, field2] : pairs) {
        if ((field1.empty() && field2.empty()) || field1.find('\0') != std::string::npos
            || field2.find('\0') != std::string::npos) {
            error = "A selection with both fields empty cannot be stored.";
            out.clear();
            return false;
        }
        Append(out, field1);
        Append(out, field2);
        out.push_back(0);
    }
    out.push_back(0);
    out.push_back(0);
    return true;
}

std::string DecodeTextValue(Bytes value)
{
    std::size_t at = 0;
    return value.empty() ? std::string() : ReadItem(value, at);
}

DateTimeValue DecodeDateTimeValue(Bytes value)
{
    // The array starts zeroed, so short input leaves the later fields 0 and bytes past 16 are
    // ignored. Example: 8 bytes give a year and a month, with day and time 0.
    std::array<std::uint8_t, 16> bytes{};
    // A photo without a value has an empty span, whose data may be null: memcpy may not see it.
    if (!value.empty())
        std::memcpy(bytes.data(), value.data(), std::min(value.size(), bytes.size()));
    return {static_cast<std::int32_t>(store::GetU32(bytes.data())),
            static_cast<std::int32_t>(store::GetU32(bytes.data() + 4)),
            static_cast<std::int32_t>(store::GetU32(bytes.data() + 8)),
            static_cast<std::int32_t>(store::GetU32(bytes.data() + 12))};
}

std::vector<std::string> DecodeSingleList(Bytes value)
{
    std::vector<std::string> items;
    ForEachListItem(value, false, [&](std::string_view item, std::string_view) {
        items.push_back(DecodeStoredText(item));
    });
    return items;
}

std::vector<FieldPair> DecodePairList(Bytes value)
{
    std::vector<FieldPair> pairs;
    ForEachListItem(value, true, [&](std::string_view field1, std::string_view field2) {
        pairs.emplace_back(DecodeStoredText(field1), DecodeStoredText(field2));
    });
    return pairs;
}

std::string FormatValueBytes(Bytes value, const ColumnDefinition &column)
{
    // No bytes means no value, whatever the column type.
    if (value.empty())
        return {};
    const std::string &format = column.displayFormat;
    switch (column.type) {
    case kSingleLineText:
    case kMultiLineText:
        return FormatFields(format, DecodeTextValue(value), {}, false);
    case kDateTime: {
        const DateTimeValue v = DecodeDateTimeValue(value);
        return FormatDateTime(format, v.year, v.month, v.day, v.time);
    }
    case kSingleSelection: {
        const auto items = DecodeSingleList(value);
        std::string out;
        for (std::size_t i = 0; i < items.size(); ++i)
            out += FormatFields(format, items[i], {}, i + 1 < items.size());
        return out;
    }
    case kTwoFieldEither:
    case kTwoFieldNeedsField1:
    case kTwoFieldNeedsField2:
    case kTwoFieldBoth: {
        const auto pairs = DecodePairList(value);
        std::string out;
        for (std::size_t i = 0; i < pairs.size(); ++i)
            out += FormatFields(format, pairs[i].first, pairs[i].second, i + 1 < pairs.size());
        return out;
    }
    default:
        return {};
    }
}

std::string FormatColumnValue(const DirectoryInfo &photo, const ColumnDefinition &column)
{
    return FormatValueBytes(ValueOf(photo, column), column);
}

// Keeps plain text and the % codes of the chosen half, and drops every other code. "%%" counts as
// a date code. In "%c", a class letter and a character follow: it is kept for the chosen half's
// classes, dropped for the other half's, and otherwise only the character is kept, doubled if it
// is '%'. A lone trailing '%' or a short "%c" ends the scan. Example: "%Y %H" for the date half
// gives "%Y ".
std::string ReducedDateFormat(std::string_view format, bool timeHalf)
{
    const std::string_view ownCodes = timeHalf ? "HMShp" : "%BYbdmy";
    const std::string_view ownClasses = timeHalf ? "t" : "dmy";
    const std::string_view otherClasses = timeHalf ? "dmy" : "t";
    std::string out;
    std::size_t i = 0;
    while (i < format.size()) {
        if (format[i] != '%') {
            out += format[i++];
            continue;
        }
        if (i + 1 >= format.size())
            break;
        const char code = format[i + 1];
        if (code != 'c') {
            if (ownCodes.find(code) != std::string_view::npos)
                out.append(format.substr(i, 2));
            i += 2;
            continue;
        }
        if (i + 3 >= format.size()) {
            break; // "%c" without its class and character
        }
        const char part = format[i + 2];
        const char character = format[i + 3];
        if (ownClasses.find(part) != std::string_view::npos) {
            out.append(format.substr(i, 4));
        } else if (otherClasses.find(part) == std::string_view::npos) {
            // Any other class letter: the character after it is plain text.
            out += character;
            if (character == '%')
                out += '%';
        }
        i += 4;
    }
    return out;
}

namespace {

std::string Trimmed(std::string text)
{
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!text.empty() && blank(text.back()))
        text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && blank(text[start]))
        ++start;
    return text.substr(start);
}

// The reduced format is tried first. If its trimmed result is empty, the plain forms are used
// instead: a time only when time > 0, and a date only when year is nonzero.
std::string HalfText(const DirectoryInfo &photo, const ColumnDefinition &column, bool timeHalf)
{
    const DateTimeValue v = DecodeDateTimeValue(ValueOf(photo, column));
    const std::string text = Trimmed(FormatDateTime(
        ReducedDateFormat(column.displayFormat, timeHalf), v.year, v.month, v.day, v.time));
    if (!text.empty())
        return text;
    if (timeHalf)
        return v.time > 0 ? FormatPlainTime(v.time) : std::string();
    return v.year != 0 ? FormatPlainDate(v.year, v.month, v.day) : std::string();
}

} // namespace

std::string DatePartText(const DirectoryInfo &photo, const ColumnDefinition &column)
{
    return HalfText(photo, column, false);
}

std::string TimePartText(const DirectoryInfo &photo, const ColumnDefinition &column)
{
    return HalfText(photo, column, true);
}

// A code equal to a column's identifier selects the whole value, or the date half of a date-time
// column. The identifier plus kCaptionTimeOffset selects the time half; for other column types it
// still selects the whole value. Zero codes are skipped. Example: codes {id, id + offset} with
// names shown give "Taken: <date> <time>" and no separator between the two.
std::string ComposePhotoCaption(const DirectoryInfo &photo,
                                std::span<const ColumnDefinition> columns,
                                std::span<const std::int16_t> codes, bool showNames,
                                std::string_view separator)
{
    std::string out;
    int dateWrittenFor = -1; // identifier whose date part the previous code wrote
    for (std::size_t k = 0; k < codes.size(); ++k) {
        const int code = codes[k];
        const int next = k + 1 < codes.size() ? codes[k + 1] : 0;
        int dateWrittenNow = -1;
        if (code == kCaptionFileName) {
            if (showNames)
                out += "File Name: ";
            out += photo.name;
            out += separator;
        } else if (code != 0) {
            for (const ColumnDefinition &column : columns) {
                const int id = column.identifier;
                if (id != code && id != code - kCaptionTimeOffset)
                    continue;
                if (column.type != kDateTime) {
                    std::string text = FormatColumnValue(photo, column);
                    std::replace(text.begin(), text.end(), '\n', ' ');
                    if (text.empty())
                        continue;
                    if (showNames)
                        out += column.name + ": ";
                    out += text;
                    out += separator;
                } else if (code < kCaptionTimeOffset) {
                    const std::string text = DatePartText(photo, column);
                    if (text.empty())
                        continue;
                    if (showNames)
                        out += column.name + ": ";
                    out += text;
                    dateWrittenNow = id;
                    // The separator is held back when the very next code is this column's time
                    // half.
                    if (next != id + kCaptionTimeOffset)
                        out += separator;
                } else {
                    const std::string text = TimePartText(photo, column);
                    const bool afterDate = dateWrittenFor == id;
                    if (!text.empty()) {
                        if (afterDate)
                            out += ' ';
                        else if (showNames)
                            out += "Time: ";
                        out += text;
                    }
                    // After a date that was written, the separator is added even when the time is
                    // empty, to close the date.
                    if (!text.empty() || afterDate)
                        out += separator;
                }
            }
        }
        dateWrittenFor = dateWrittenNow;
    }
    // Removes one trailing separator. An empty separator matches the empty tail and removes
    // nothing.
    if (!out.empty() && out.size() >= separator.size()
        && std::string_view(out).substr(out.size() - separator.size()) == separator)
        out.resize(out.size() - separator.size());
    return out;
}

// Empty text succeeds with an empty value. The split helper keeps empty parts, so "a;;b" or a
// trailing ';' yields an empty item, which EncodeSingleList refuses.
bool ParseValueText(std::string_view text, const ColumnDefinition &column, int currentYear,
                    std::vector<std::uint8_t> &value, std::string &error)
{
    value.clear();
    if (text.empty())
        return true;
    const auto split = [](std::string_view whole, char separator) {
        std::vector<std::string> parts;
        std::size_t start = 0;
        while (true) {
            const std::size_t end = whole.find(separator, start);
            parts.emplace_back(whole.substr(start, end - start));
            if (end == std::string_view::npos)
                return parts;
            start = end + 1;
        }
    };
    switch (column.type) {
    case kSingleLineText:
    case kMultiLineText:
        value = EncodeTextValue(text);
        return true;
    case kDateTime: {
        // The date, a blank and the time, in the plain forms; the day comes first when the
        // column's chosen format starts with the day ("7-03-2001 ...").
        const std::size_t blank = text.find(' ');
        std::string_view datePart = text.substr(0, blank);
        std::string_view timePart =
            blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
        std::optional<PlainDate> date = PlainDate{};
        std::optional<std::int32_t> time;
        if (datePart.find_first_of("/-") == std::string_view::npos
            && datePart.find(':') != std::string_view::npos) {
            // The whole text is parsed as the time, and date keeps its value-initialised
            // PlainDate.
            time = ParsePlainTime(text); // a time alone
        } else {
            std::string swapped(datePart);
            // Example: "7-03-2001" becomes "03-7-2001" before ParsePlainDate. The swap happens
            // only when the date splits into exactly three parts on '-'.
            const bool dayFirst = column.inputFormat.starts_with("7-");
            if (dayFirst) {
                const auto parts = split(datePart, '-');
                if (parts.size() == 3)
                    swapped = parts[1] + "-" + parts[0] + "-" + parts[2];
            }
            date = ParsePlainDate(swapped, currentYear);
            time = ParsePlainTime(timePart);
        }
        if (!date || !time) {
            error = std::string("\"").append(text).append("\" is not a valid date and time");
            return false;
        }
        value = EncodeDateTimeValue({date->year, date->month, date->day, *time});
        return true;
    }
    case kSingleSelection:
        return EncodeSingleList(split(text, ';'), value, error);
    default:
        if (!column.isTwoField()) {
            error = "The column type " + std::to_string(column.type) + " holds no values";
            return false;
        }
        std::vector<FieldPair> pairs;
        for (const std::string &item : split(text, ';')) {
            // Each item splits at its first '|', and with no bar the second field is empty.
            // Example: "a|b;c" gives ("a", "b") and ("c", "").
            const std::size_t bar = item.find('|');
            pairs.emplace_back(item.substr(0, bar),
                               bar == std::string::npos ? std::string() : item.substr(bar + 1));
        }
        return EncodePairList(pairs, value, error);
    }
}

} // namespace vmk
