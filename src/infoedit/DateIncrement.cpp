/*
 * Parses a signed date/time offset and moves a stored date/time value by it. ParseDateTimeOffset
 * splits the date line into up to three counts and reads the time line with ParsePlainTime.
 * ApplyDateTimeOffset then moves the time, carrying whole days, moves the year and month by month
 * arithmetic, and moves the day through a day count using the Gregorian conversions DaysFromCivil
 * and CivilFromDays.
 */
#include "infoedit/DateIncrement.h"

#include "catalogue/DateTimeFormat.h"

#include <array>

namespace vmk {
namespace {

constexpr std::int64_t kSecondsPerDay = 86'400;

// A leading "+" or "-": the sign it gives, and the text after it.
int TakeSign(std::string_view &text)
{
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        const int sign = text.front() == '-' ? -1 : 1;
        text.remove_prefix(1);
        return sign;
    }
    return 1;
}

bool SmallCount(std::string_view digits, int high, std::int32_t &value)
{
    // Accepts one to four decimal digits only, so no sign, blank or overflow can pass, and the
    // count must be at most high; for example, 13 fails as a month.
    if (digits.empty() || digits.size() > 4)
        return false;
    value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return value <= high;
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    // Rounds toward minus infinity: FloorDiv(-1, 86400) is -1, where plain division gives 0.
    return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0);
}

// Days since 1 March of year 0 and back, in the Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day)
{
    // January and February count as months 13 and 14 of the year before, so the leap day ends the
    // year. Example: 1 March 2000 gives era 5 and day 0 of that era, which is 730,485 days.
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = FloorDiv(year, 400);
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146'097 + dayOfEra;
}

void CivilFromDays(std::int64_t days, std::int64_t &year, std::int64_t &month, std::int64_t &day)
{
    // The inverse of DaysFromCivil: 730,485 gives back year 2000, month 3, day 1.
    const std::int64_t era = FloorDiv(days, 146'097);
    const std::int64_t dayOfEra = days - era * 146'097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

} // namespace

std::optional<DateTimeOffset> ParseDateTimeOffset(std::string_view dateText,
                                                  std::string_view timeText, std::string &error)
{
    DateTimeOffset offset;
    const int dateSign = TakeSign(dateText);
    if (!dateText.empty()) {
        std::array<std::string_view, 3> parts;
        std::size_t count = 0;
        std::size_t start = 0;
        // Text longer than ten characters is refused up front. The loop ends a part at each '/' or
        // '-' and at the end of the text, and refuses a fourth part; an empty part then fails
        // SmallCount.
        bool valid = dateText.size() <= 10;
        for (std::size_t i = 0; valid && i <= dateText.size(); ++i) {
            if (i < dateText.size() && dateText[i] != '/' && dateText[i] != '-')
                continue;
            valid = count < parts.size();
            if (valid)
                parts[count++] = dateText.substr(start, i - start);
            start = i + 1;
        }
        // "y", "m/y" or "m/d/y"; the year is a plain count.
        valid = valid && SmallCount(parts[count - 1], 9999, offset.years)
            && (count < 2 || SmallCount(parts[0], 12, offset.months))
            && (count < 3 || SmallCount(parts[1], 31, offset.days));
        if (!valid) {
            error = "Date format is invalid";
            return std::nullopt;
        }
        // One sign covers the whole date line, so "-2/3/1" gives -2 months, -3 days and -1 year.
        offset.months *= dateSign;
        offset.days *= dateSign;
        offset.years *= dateSign;
    }
    const int timeSign = TakeSign(timeText);
    const std::optional<std::int32_t> time = ParsePlainTime(timeText);
    if (!time) {
        error = "Time format is invalid";
        return std::nullopt;
    }
    // A nonzero parsed time is the seconds plus one, so one is taken off before the sign applies.
    // Zero gives no time offset.
    offset.seconds = *time == 0 ? 0 : timeSign * (*time - 1);
    return offset;
}

std::optional<DateTimeValue> ApplyDateTimeOffset(const DateTimeValue &value,
                                                 const DateTimeOffset &offset)
{
    // Year 0 marks a value without a date, which is returned unchanged.
    if (value.year == 0)
        return value;
    DateTimeValue result = value;
    std::int64_t dayCarry = 0;
    if (value.time != 0) {
        // Seconds of the day stay 0..86,399 (stored + 1); whole days carry into the date.
        const std::int64_t seconds = std::int64_t{value.time} - 1 + offset.seconds;
        // Example: stored 86,400 (23:59:59) plus 2 seconds gives 86,401 seconds, one carried day
        // and a stored time of 2.
        dayCarry = FloorDiv(seconds, kSecondsPerDay);
        result.time = static_cast<std::int32_t>(seconds - dayCarry * kSecondsPerDay + 1);
    }
    std::int64_t year = std::int64_t{value.year} + offset.years;
    std::int64_t month = value.month;
    std::int64_t day = value.day;
    // With no month set, neither the day offset nor the carried days are applied.
    if (month != 0) {
        // Counted in months from year 0, so a stored month outside 1..12 moves the year too.
        const std::int64_t months = year * 12 + (month - 1) + offset.months;
        // Example: 30 November 2023 plus 3 months is month 2 of 2024 with day 30. DaysFromCivil of
        // 1 February plus 29 days then gives 1 March 2024.
        year = FloorDiv(months, 12);
        month = months - year * 12 + 1;
        if (day != 0) {
            // A day past the end of its month runs into the following ones.
            CivilFromDays(DaysFromCivil(year, month, 1) + (day - 1) + offset.days + dayCarry, year,
                          month, day);
        }
    }
    // The check comes after all moves, so a month or day carry can also push the year out of
    // range.
    if (year < 1 || year > 9999)
        return std::nullopt;
    result.year = static_cast<std::int32_t>(year);
    result.month = static_cast<std::int32_t>(month);
    result.day = static_cast<std::int32_t>(day);
    return result;
}

} // namespace vmk
