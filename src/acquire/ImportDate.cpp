/*
 * Works out the date and time an imported photo gets. ImportDateTime first tries the Exif date
 * text, which ParseExifDate checks field by field. Then, when the options allow, it uses the
 * file's birth or last-write time from statx, converted to local time. Both give a DateTimeValue
 * whose time part is seconds since midnight plus one, and an all-zero value means no date.
 */
#include "acquire/ImportDate.h"

#include "catalogue/OptionKeys.h"
#include "images/exif/ExifReader.h"

#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>

namespace vmk {
namespace {

// Reads exactly `digits` decimal digits starting at `at`. Running past the end of the text, or any
// non-digit, gives false.
bool Number(std::string_view text, std::size_t at, std::size_t digits, int &value)
{
    value = 0;
    for (std::size_t i = at; i < at + digits; ++i) {
        if (i >= text.size() || text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

bool IsLeapYear(int year)
{
    // This is the Gregorian rule: a year divisible by 100 is a leap year only when it is also
    // divisible by 400.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // month must be 1..12; ParseExifDate checks this before calling.
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

DateTimeValue FromLocalTime(std::time_t seconds)
{
    std::tm local{};
    // A time localtime_r cannot convert gives the all-zero value, which FileTimeStamp treats as
    // failure.
    if (localtime_r(&seconds, &local) == nullptr)
        return {};
    // The time is seconds since midnight plus one, so midnight is 1. For example, 13:05:07 gives 7
    // + 300 + 46800 + 1 = 47108.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_sec + 60 * local.tm_min + 3600 * local.tm_hour + 1};
}

} // namespace

ImportDateOptions ReadImportDateOptions(const DatabaseOptions &options)
{
    return {IntOption(options, option::kOptionFileCreationDate) != 0,
            IntOption(options, option::kOptionUseFileCreationDate) != 0};
}

std::optional<DateTimeValue> ParseExifDate(std::string_view text)
{
    // The 19-character minimum also rules out the empty text. Characters after the 19th are
    // ignored.
    if (text.size() < 19 || text.starts_with("0000"))
        return std::nullopt;
    for (const std::size_t colon : {4u, 7u, 13u, 16u}) {
        if (text[colon] != ':')
            return std::nullopt;
    }
    int year = 0;
    int month = 0;
    int day = 0;
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    if (!Number(text, 0, 4, year) || !Number(text, 5, 2, month) || !Number(text, 8, 2, day)
        || !Number(text, 11, 2, hours) || !Number(text, 14, 2, minutes)
        || !Number(text, 17, 2, seconds))
        return std::nullopt;
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)
        || hours > 23 || minutes > 59 || seconds > 59)
        return std::nullopt;
    return DateTimeValue{year, month, day, seconds + 60 * minutes + 3600 * hours + 1};
}

std::optional<DateTimeValue> FileTimeStamp(const std::filesystem::path &path, bool creationTime)
{
    struct statx status
    { };
    // STATX_BTIME is only a request. A file system that keeps no creation time leaves that bit out
    // of stx_mask, and the last-write time is used instead.
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_MTIME | STATX_BTIME, &status) != 0)
        return std::nullopt;
    const bool birth = creationTime && (status.stx_mask & STATX_BTIME) != 0;
    const statx_timestamp &stamp = birth ? status.stx_btime : status.stx_mtime;
    const DateTimeValue value = FromLocalTime(static_cast<std::time_t>(stamp.tv_sec));
    if (value.year == 0)
        return std::nullopt;
    return value;
}

DateTimeValue ImportDateTime(const std::filesystem::path &path, const ImportDateOptions &options)
{
    // Exif is read only from containers ExifContainerForPath accepts. A missing or invalid date
    // falls through to the file time.
    if (ExifContainerForPath(path)) {
        std::string text;
        if (ReadExif(path, nullptr, &text)) {
            if (const std::optional<DateTimeValue> taken = ParseExifDate(text))
                return *taken;
        }
    }
    if (options.useFileTime) {
        if (const std::optional<DateTimeValue> stamp = FileTimeStamp(path, options.creationTime))
            return *stamp;
    }
    return {};
}

} // namespace vmk
