/*
 * Turns a year, month, day and a seconds-plus-one time into text through a small percent-code
 * language, lists the formats offered for date/time columns, and reads and writes plain date and
 * time texts. FormatDateTime walks the format once and appends each literal and code. A part that
 * is 0 (or a time of 0) produces nothing, and %c conditions drop the punctuation that belongs to a
 * missing part, so a full date-and-time format still reads well for a date alone. ParsePlainDate
 * and ParsePlainTime read texts of the shape FormatPlainDate and FormatPlainTime write, with the
 * same time encoding, in which 0 means no time.
 */
#include "catalogue/DateTimeFormat.h"

#include "platform/Ascii.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdlib>

namespace vmk {

namespace {

// Full English month names; %b takes the first three letters of one.
constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// The length of the character starting with lead byte c (1 for a stray byte).
std::size_t CharacterLength(unsigned char c)
{
    // Lead bytes 0xF0..0xF7 start four-byte characters; 0xF8 and above are not lead bytes and
    // count as 1.
    if (c >= 0xF0 && c < 0xF8)
        return 4;
    if (c >= 0xE0)
        return c < 0xF0 ? 3 : 1;
    if (c >= 0xC0)
        return 2;
    return 1;
}

// Decimal text of value. twoDigits pads 0..9 with one leading zero, so 7 gives "07"; negative or
// larger values are left as they are.
std::string Digits(std::int64_t value, bool twoDigits)
{
    std::string text = std::to_string(value);
    if (twoDigits && value >= 0 && value < 10)
        text.insert(0, 1, '0');
    return text;
}

} // namespace

std::string FormatDateTime(std::string_view format, std::int32_t year, std::int32_t month,
                           std::int32_t day, std::int32_t time)
{
    // A time of 0 means no time. Otherwise time - 1 is the seconds since midnight, so time 58922
    // gives 58921 s: hour 16, minute 22, second 1.
    const bool hasTime = time > 0;
    const std::int64_t seconds = hasTime ? static_cast<std::int64_t>(time) - 1 : 0;
    std::int64_t hour = seconds / 3600;
    const std::int64_t minute = seconds / 60 % 60;
    const std::int64_t second = seconds % 60;
    const bool pm = hour >= 12;
    // When the format has an AM/PM marker, midnight shows as 12 rather than 0. Without a marker,
    // hour 0 is kept, and %h then leaves it out.
    if (hasTime && hour == 0 && format.find("%p") != std::string_view::npos)
        hour = 12;

    std::string out;
    // Day, month and 24-hour numbers: no leading zero at the start or after a blank.
    const auto plainZero = [&] {
        // Returns whether to pad: true when the output so far ends in anything but a blank. So
        // "%m%cm/%d" gives "3/07", while "%B%cm %d" gives "March 7".
        return !(out.empty() || out.back() == ' ');
    };
    // Tells whether a %c condition letter names a part that is present; the caller handles other
    // letters.
    const auto partSet = [&](char part) {
        switch (part) {
        case 'd':
            return day != 0;
        case 'm':
            return month != 0;
        case 't':
            return hasTime;
        case 'y':
            return year != 0;
        default:
            return false;
        }
    };
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        // A lone % at the end of the format is dropped.
        if (i + 1 >= format.size())
            break;
        const char code = format[i + 1];
        i += 2;
        switch (code) {
        case '%':
            out += '%';
            break;
        case 'd':
            if (day != 0)
                out += Digits(day, plainZero());
            break;
        case 'm':
            if (month != 0)
                out += Digits(month, plainZero());
            break;
        case 'b':
            if (month >= 1 && month <= 12)
                out += kMonthNames[static_cast<std::size_t>(month - 1)].substr(0, 3);
            break;
        case 'B':
            if (month >= 1 && month <= 12)
                out += kMonthNames[static_cast<std::size_t>(month - 1)];
            break;
        case 'Y':
            if (year != 0) {
                std::string text = std::to_string(year);
                // Positive years are padded to four digits (year 42 gives "0042"); negative years
                // are written as they are.
                if (year > 0 && text.size() < 4)
                    text.insert(0, 4 - text.size(), '0');
                out += text;
            }
            break;
        case 'y':
            if (year != 0)
                out += Digits((year % 100 + 100) % 100, true);
            break;
        case 'H':
            if (hasTime)
                out += Digits(hour, plainZero());
            break;
        case 'h': {
            // Hours 13..23 map to 1..11. 12 stays 12, and 0 stays 0, which is not written.
            const std::int64_t h12 = hour > 12 ? hour - 12 : hour;
            if (hasTime && h12 != 0)
                out += Digits(h12, !(out.empty() || out.back() == '\n'));
            break;
        }
        case 'M':
            if (hasTime)
                out += Digits(minute, true);
            break;
        case 'S':
            if (hasTime)
                out += Digits(second, true);
            break;
        case 'p':
            if (hasTime)
                out += pm ? "PM" : "AM";
            break;
        case 'n':
            out += '\n';
            break;
        // %c takes a condition letter and then one whole character of one to four UTF-8 bytes. The
        // character is written when its part is present, and always for a letter other than d, m,
        // t and y. A format that ends inside the code drops it.
        case 'c': {
            if (i >= format.size())
                break;
            const char part = format[i++];
            if (i >= format.size())
                break;
            const std::size_t length =
                std::min(CharacterLength(static_cast<unsigned char>(format[i])), format.size() - i);
            const std::string_view character = format.substr(i, length);
            i += length;
            const bool known = part == 'd' || part == 'm' || part == 't' || part == 'y';
            if (!known || partSet(part))
                out += character;
            break;
        }
        default:
            break; // an unknown code is dropped with its letter
        }
    }
    // Trailing blanks are removed, then one final newline. So a date alone under "%B%cm %d%cd,%cd
    // %Y%n%h%ct:%M%ct:%S %p" gives "March 7, 2001", without the blank kept for AM/PM or the line
    // break.
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// The formats live in a function-local static array, so the returned span stays valid for the
// whole run.
std::span<const OfferedDateFormat> OfferedDateFormats()
{
    static constexpr OfferedDateFormat kFormats[] = {
        {"March 7, 2001 4:22:01 PM", "%B%cm %d%cd,%cd %Y%n%h%ct:%M%ct:%S %p"},
        {"March 7, 2001 4:22 PM", "%B%cm %d%cd,%cd %Y%n%h%ct:%M %p"},
        {"March 7, 2001 16:22:01", "%B%cm %d%cd,%cd %Y%n%H%ct:%M%ct:%S"},
        {"March 7, 2001 16:22", "%B%cm %d%cd,%cd %Y%n%H%ct:%M"},
        {"March 7, 2001", "%B%cm %d%cd,%cd %Y"},
        {"7 March 2001 16:22:01 PM", "%d%cd %B%cm %Y%n%h%ct:%M%ct:%S %p"},
        {"Mar 7, 2001 4:22:01 PM", "%b%cm %d%cd,%cd %Y%n%h%ct:%M%ct:%S %p"},
        {"Mar 7, 2001 4:22 PM", "%b%cm %d%cd,%cd %Y%n%h%ct:%M %p"},
        {"Mar 7, 2001 16:22:01", "%b%cm %d%cd,%cd %Y%n%H%ct:%M%ct:%S"},
        {"Mar 7, 2001 16:22", "%b%cm %d%cd,%cd %Y%n%H%ct:%M"},
        {"Mar 7, 2001", "%b%cm %d%cd,%cd %Y"},
        {"7 Mar 2001 4:22:01 PM", "%d%cd %b%cm %Y%n%h%ct:%M%ct:%S %p"},
        {"3/07/2001 4:22:01 PM", "%m%cm/%d%cd/%Y%n%h%ct:%M%ct:%S %p"},
        {"3/07/2001 4:22 PM", "%m%cm/%d%cd/%Y%n%h%ct:%M %p"},
        {"3/07/2001 16:22:01", "%m%cm/%d%cd/%Y%n%H%ct:%M%ct:%S"},
        {"3/07/2001 16:22", "%m%cm/%d%cd/%Y%n%H%ct:%M"},
        {"3/07/2001", "%m%cm/%d%cd/%Y"},
        {"7-03-2001 4:22:01 PM", "%d%cd-%m%cm-%Y%n%h%ct:%M%ct:%S %p"},
        // The blank before AM/PM is there (a stray "%" stood in its place once).
        {"7-03-2001 4:22 PM", "%d%cd-%m%cm-%Y%n%h%ct:%M %p"},
        {"7-03-2001 16:22:01", "%d%cd-%m%cm-%Y%n%H%ct:%M%ct:%S"},
        {"7-03-2001 16:22", "%d%cd-%m%cm-%Y%n%H%ct:%M"},
        {"7-03-2001", "%d%cd-%m%cm-%Y"},
        {"3/07/01 4:22:01 PM", "%m%cm/%d%cd/%y%n%h%ct:%M%ct:%S %p"},
        {"3/07/01 4:22 PM", "%m%cm/%d%cd/%y%n%h%ct:%M %p"},
        {"3/07/01 16:22:01", "%m%cm/%d%cd/%y%n%H%ct:%M%ct:%S"},
        {"3/07/01 16:22", "%m%cm/%d%cd/%y%n%H%ct:%M"},
        {"3/07/01", "%m%cm/%d%cd/%y"},
        {"7-03-01 4:22:01 PM", "%d%cd-%m%cm-%y%n%h%ct:%M%ct:%S %p"},
        {"7-03-01 4:22 PM", "%d%cd-%m%cm-%y%n%h%ct:%M %p"},
        {"7-03-01 16:22:01", "%d%cd-%m%cm-%y%n%H%ct:%M%ct:%S"},
        {"7-03-01 16:22", "%d%cd-%m%cm-%y%n%H%ct:%M"},
        {"7-03-01", "%d%cd-%m%cm-%y"},
        {"4:22:01 PM", "%h%ct:%M%ct:%S %p"},
        {"4:22 PM", "%h%ct:%M %p"},
        {"16:22:01", "%H%ct:%M%ct:%S"},
        {"16:22", "%H%ct:%M"},
    };
    return kFormats;
}

namespace {

// True only for a nonempty run of ASCII digits. The empty case matters, because an empty part, as
// in "3//2001", must fail.
bool AllDigits(std::string_view text)
{
    return !text.empty()
        && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Callers pass at most four digits that AllDigits has already accepted, so the value cannot
// overflow.
int Number(std::string_view digits)
{
    int value = 0;
    for (const char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

} // namespace

std::optional<PlainDate> ParsePlainDate(std::string_view text, int currentYear)
{
    // Empty text is a valid "no date" with every part 0, which is not the same as a failed parse.
    if (text.empty())
        return PlainDate{};
    if (text.size() > 10)
        return std::nullopt;
    std::array<std::string_view, 3> parts;
    std::size_t count = 0;
    std::size_t start = 0;
    // Splits at '/' or '-', which may be mixed, and rejects any other non-digit. The loop runs one
    // past the end so that the last part is closed like the others.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '/' && text[i] != '-') {
            if (text[i] < '0' || text[i] > '9')
                return std::nullopt;
            continue;
        }
        if (count == parts.size())
            return std::nullopt; // a third separator
        parts[count++] = text.substr(start, i - start);
        start = i + 1;
    }
    // The last part is always the year. One part is a year alone, two are month and year, and
    // three are month, day and year.
    const std::string_view yearText = parts[count - 1];
    if (!AllDigits(yearText) || (yearText.size() != 2 && yearText.size() != 4))
        return std::nullopt;
    PlainDate date;
    date.year = Number(yearText);
    if (yearText.size() == 2)
        date.year += date.year > currentYear % 100 ? 1900 : 2000;
    else if (date.year < 1 || date.year > 2100)
        return std::nullopt;
    const auto smallNumber = [](std::string_view digits, int high, std::int32_t &value) {
        if (!AllDigits(digits) || digits.size() > 2)
            return false;
        value = Number(digits);
        // Month must be 1..12 and day 1..31, with at most two digits each.
        return value >= 1 && value <= high;
    };
    if (count >= 2 && !smallNumber(parts[0], 12, date.month))
        return std::nullopt;
    if (count == 3 && !smallNumber(parts[1], 31, date.day))
        return std::nullopt;
    return date;
}

std::optional<std::int32_t> ParsePlainTime(std::string_view text)
{
    // Empty text means no time, which is encoded as 0.
    if (text.empty())
        return 0;
    int suffix = 0; // 0 none, 1 am, 2 pm
    // A trailing am or pm in either case is removed, together with at most one blank before it.
    if (text.size() >= 2) {
        const char a = AsciiLower(text[text.size() - 2]);
        const char m = AsciiLower(text.back());
        if ((a == 'a' || a == 'p') && m == 'm') {
            suffix = a == 'a' ? 1 : 2;
            text.remove_suffix(2);
            if (!text.empty() && text.back() == ' ')
                text.remove_suffix(1);
        }
    }
    // After the suffix is removed, at most 8 characters may remain, enough for "hh:mm:ss".
    if (text.empty() || text.size() > 8)
        return std::nullopt;
    std::array<int, 3> values{};
    std::size_t count = 0;
    std::size_t start = 0;
    // Takes up to three colon-separated parts of one or two digits. An empty part, as in "4:" or
    // ":22", fails; missing minutes or seconds stay 0.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != ':')
            continue;
        const std::string_view part = text.substr(start, i - start);
        if (count == values.size() || !AllDigits(part) || part.size() > 2)
            return std::nullopt;
        values[count++] = Number(part);
        start = i + 1;
    }
    int hour = values[0];
    // With a suffix the hour may be 0..12; without one it may be 0..23.
    if (hour > (suffix != 0 ? 12 : 23) || values[1] > 59 || values[2] > 59)
        return std::nullopt;
    if (suffix == 1 && hour == 12)
        hour = 0;
    else if (suffix == 2 && hour != 12)
        hour += 12; // 12 pm is noon
    // The +1 keeps midnight apart from no time: "4:22 pm" gives 16*3600 + 22*60 + 0 + 1 = 58921.
    return hour * 3600 + values[1] * 60 + values[2] + 1;
}

std::string FormatPlainDate(std::int32_t year, std::int32_t month, std::int32_t day)
{
    // An all-zero date and 1899-12-30 both mean no date and give empty text.
    if ((year == 0 && month == 0 && day == 0) || (year == 1899 && month == 12 && day == 30))
        return {};
    std::string out;
    // The month is unpadded and the day padded, so 2001, 3, 7 gives "3/07/2001". A day without a
    // month is left out.
    if (month != 0)
        out += std::to_string(month) + "/";
    if (month != 0 && day != 0)
        out += Digits(day, true) + "/";
    out += std::to_string(year);
    return out;
}

std::string FormatPlainTime(std::int32_t time)
{
    // A zero or negative time means no time.
    if (time <= 0)
        return {};
    const std::int64_t seconds = static_cast<std::int64_t>(time) - 1;
    const std::int64_t hour = seconds / 3600;
    std::int64_t h12 = hour % 12;
    if (h12 == 0)
        h12 = 12;
    // The hour is padded and the minutes are always written, so time 58922 gives "04:22:01PM",
    // with no blank before the marker. Whole minutes leave out the seconds.
    std::string out = Digits(h12, true) + ":" + Digits(seconds / 60 % 60, true);
    if (seconds % 60 != 0)
        out += ":" + Digits(seconds % 60, true);
    out += hour % 24 >= 12 ? "PM" : "AM";
    return out;
}

// Gives the year of today's date in UTC: system_clock counts UTC and no time zone is applied.
int CurrentYear()
{
    const auto today = std::chrono::year_month_day(
        std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
    return static_cast<int>(today.year());
}

} // namespace vmk
