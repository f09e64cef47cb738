#pragma once

// The value of a photo in one column, as stored in the record's attribute "$" + identifier, and
// its text.

#include "catalogue/ColumnDefinition.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vmk {

class DirectoryInfo;

struct DateTimeValue
{
    std::int32_t year = 0;
    std::int32_t month = 0;
    std::int32_t day = 0;
    std::int32_t time = 0; // seconds since midnight + 1; 0 = none
    bool operator==(const DateTimeValue &) const = default;
};

using FieldPair = std::pair<std::string, std::string>;

// Encoders. Text: the text, NUL and four zero bytes (empty text has no value: the attribute is
// removed). Lists: refused with a message in error when an item (or both fields of a pair) is
// empty or holds a NUL, since such an item would end the list when read back.
std::vector<std::uint8_t> EncodeTextValue(std::string_view text);
std::vector<std::uint8_t> EncodeDateTimeValue(const DateTimeValue &value);
bool EncodeSingleList(std::span<const std::string> items, std::vector<std::uint8_t> &out,
                      std::string &error);
bool EncodePairList(std::span<const FieldPair> pairs, std::vector<std::uint8_t> &out,
                    std::string &error);

// Decoders read only inside value; a value cut short ends the list (or reads as zeros).
std::string DecodeTextValue(std::span<const std::uint8_t> value);
DateTimeValue DecodeDateTimeValue(std::span<const std::uint8_t> value);
std::vector<std::string> DecodeSingleList(std::span<const std::uint8_t> value);
std::vector<FieldPair> DecodePairList(std::span<const std::uint8_t> value);

// The raw items of a list value as stored bytes (not yet read as text), in order; empty items
// and pairs are skipped. The decoders above and the value-list builders read lists this way.
template<typename Visit>
void ForEachListItem(std::span<const std::uint8_t> value, bool twoField, Visit visit);

// The photo's value of column as text (empty when it has none).
std::string FormatColumnValue(const DirectoryInfo &photo, const ColumnDefinition &column);
std::string FormatValueBytes(std::span<const std::uint8_t> value, const ColumnDefinition &column);

// The date and the time of a date/time value, each in the column's own display format.
std::string DatePartText(const DirectoryInfo &photo, const ColumnDefinition &column);
std::string TimePartText(const DirectoryInfo &photo, const ColumnDefinition &column);
// The display format reduced to its date or time codes.
std::string ReducedDateFormat(std::string_view format, bool timeHalf);

// Caption codes: a column identifier (the date part of a date/time column), identifier + 256
// (the time part), 1000 the file name, 0 nothing.
inline constexpr int kCaptionFileName = 1000;
inline constexpr int kCaptionTimeOffset = 256;
std::string ComposePhotoCaption(const DirectoryInfo &photo,
                                std::span<const ColumnDefinition> columns,
                                std::span<const std::int16_t> codes, bool showNames,
                                std::string_view separator);

// Parses display text as the value of column (dates and times in the plain forms, lists as
// values separated by ";", a pair as "field 1,field 2"); empty text gives an empty value.
bool ParseValueText(std::string_view text, const ColumnDefinition &column, int currentYear,
                    std::vector<std::uint8_t> &value, std::string &error);

namespace detail {

inline std::string_view RawItem(std::span<const std::uint8_t> value, std::size_t &at)
{
    const char *begin = reinterpret_cast<const char *>(value.data()) + at;
    std::size_t length = 0;
    while (at + length < value.size() && begin[length] != 0)
        ++length;
    at += length + (at + length < value.size() ? 1 : 0);
    return {begin, length};
}

// Whether the (up to) count bytes at at are zero: the end of a list. A value cut short ends the
// list when what is left of it is zero.
inline bool ListEndsAt(std::span<const std::uint8_t> value, std::size_t at, std::size_t count)
{
    for (std::size_t i = at; i < value.size() && i < at + count; ++i) {
        if (value[i] != 0)
            return false;
    }
    return true;
}

} // namespace detail

template<typename Visit>
void ForEachListItem(std::span<const std::uint8_t> value, bool twoField, Visit visit)
{
    std::size_t at = 0;
    // Every step takes at least one byte, so the loop ends with the value.
    while (at < value.size() && !detail::ListEndsAt(value, at, twoField ? 3 : 2)) {
        const std::string_view first = detail::RawItem(value, at);
        std::string_view second;
        if (twoField) {
            second = detail::RawItem(value, at);
            if (at < value.size())
                ++at; // the NUL that ends the pair
        }
        if (!first.empty() || !second.empty())
            visit(first, second);
    }
}

} // namespace vmk
