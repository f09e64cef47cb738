#pragma once

// "Increment Date/Time" of the multi-photo dialog: a signed offset of months, days, years and a
// time of day, added to the date/time values of many photos.

#include "catalogue/PhotoValues.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vmk {

struct DateTimeOffset
{
    std::int32_t months = 0;
    std::int32_t days = 0;
    std::int32_t years = 0;
    std::int32_t seconds = 0;
    bool operator==(const DateTimeOffset &) const = default;
};

// The date line "[+|-]m/d/y" (also "m/y" or "y"; "-" may stand for "/") and the time line
// "[+|-]h:mm[:ss]" (also with am/pm), each empty for none. The year is a count of years: "00"
// and "1" add none and one. On failure error is "Date format is invalid" or "Time format is
// invalid".
std::optional<DateTimeOffset> ParseDateTimeOffset(std::string_view dateText,
                                                  std::string_view timeText, std::string &error);

// The value moved by offset. A value without a date stays as it is; the time moves only where
// one is set and carries whole days into the date; months and days move only where they are set.
// Days are counted with the Gregorian leap years. Nothing when the year would leave 1..9999.
std::optional<DateTimeValue> ApplyDateTimeOffset(const DateTimeValue &value,
                                                 const DateTimeOffset &offset);

} // namespace vmk
