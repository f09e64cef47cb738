#pragma once

// The date-and-time format codes ("%m", "%d", "%Y", "%c" conditions, ...) and the plain date and
// time texts that the program reads and writes.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vmk {

// time is seconds since midnight + 1 (0 = no time); 0 in year, month or day means none.
std::string FormatDateTime(std::string_view format, std::int32_t year, std::int32_t month,
                           std::int32_t day, std::int32_t time);

// A format offered for date/time columns: its example text (stored as the input format) and
// the format itself.
struct OfferedDateFormat
{
    std::string_view example;
    std::string_view format;
};
std::span<const OfferedDateFormat> OfferedDateFormats();

struct PlainDate
{
    std::int32_t month = 0;
    std::int32_t day = 0;
    std::int32_t year = 0;
    bool operator==(const PlainDate &) const = default;
};

// "yy", "yyyy", "mm/yy", "mm/yyyy", "mm/dd/yy", "mm/dd/yyyy" ("-" may stand for "/"); empty
// gives all 0. A two-digit year counts from 1900 when it is above currentYear % 100, else from
// 2000. Nothing when the text is not a valid date.
std::optional<PlainDate> ParsePlainDate(std::string_view text, int currentYear);

// "h", "h:mm", "h:mm:ss" with an optional "am"/"pm"; gives seconds + 1, 0 for empty text.
std::optional<std::int32_t> ParsePlainTime(std::string_view text);

std::string FormatPlainDate(std::int32_t year, std::int32_t month, std::int32_t day);
std::string FormatPlainTime(std::int32_t time);

// The current year, for callers that read the clock.
int CurrentYear();

} // namespace vmk
