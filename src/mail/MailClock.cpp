/*
 * Turns a moment into a reading with local and UTC broken-down times, the millisecond and the zone
 * name, then formats that reading two ways: as the digit string used for unique ids and as the
 * Date header line. SystemMailClock reads the system clock and hands the epoch second to
 * ReadingAt, so a fixed reading can be built the same way from any second. The two formatters look
 * only at the reading and never at a clock.
 */
#include "mail/MailClock.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace vmk {
namespace {

constexpr std::array<const char *, 7> kWeekdays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char *, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

MailTime FromTm(const std::tm &tm)
{
    // std::tm counts years from 1900 and months from 0, so tm_year 126 and tm_mon 11 become 2026
    // and 12.
    return MailTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                    tm.tm_min,         tm.tm_sec,     tm.tm_wday};
}

std::string TwoDigits(int value)
{
    char text[8];
    // The double modulo keeps the value in 0..99 even for negatives: 2026 gives "26" and -3 gives
    // "97".
    std::snprintf(text, sizeof text, "%02d", ((value % 100) + 100) % 100);
    return text;
}

} // namespace

MailClockReading ReadingAt(std::time_t seconds, int millisecond)
{
    std::tm local{};
    std::tm utc{};
    ::localtime_r(&seconds, &local);
    ::gmtime_r(&seconds, &utc);
    MailClockReading reading;
    reading.local = FromTm(local);
    reading.utc = FromTm(utc);
    // Any input is folded into 0..999: 1234 becomes 234 and -1 becomes 999.
    reading.millisecond = ((millisecond % 1000) + 1000) % 1000;
    // The zone name is copied only when the C library filled tm_zone; otherwise it stays empty.
    if (local.tm_zone != nullptr)
        reading.zoneName = local.tm_zone;
    return reading;
}

MailClockReading SystemMailClock::now() const
{
    using namespace std::chrono;
    const auto stamp = system_clock::now();
    // Milliseconds since the epoch modulo 1000 give the fraction of the current second, and
    // to_time_t supplies the whole seconds.
    const auto sinceEpoch = duration_cast<milliseconds>(stamp.time_since_epoch()).count();
    return ReadingAt(system_clock::to_time_t(stamp), static_cast<int>(sinceEpoch % 1000));
}

std::string MakeUniqueId(const MailClockReading &reading)
{
    const MailTime &t = reading.local;
    // The millisecond is not padded, so an id has 13 to 15 digits depending on it.
    return TwoDigits(t.month) + TwoDigits(t.day) + TwoDigits(t.year) + TwoDigits(t.hour)
        + TwoDigits(t.minute) + TwoDigits(t.second) + std::to_string(reading.millisecond);
}

std::string MakeDateHeader(const MailClockReading &reading)
{
    const MailTime &t = reading.utc;
    // The modulo guards keep both indexes inside their arrays for any stored value; month 13, for
    // example, indexes "Jan".
    const char *weekday = kWeekdays[static_cast<std::size_t>(((t.weekday % 7) + 7) % 7)];
    const char *month = kMonths[static_cast<std::size_t>((((t.month - 1) % 12) + 12) % 12)];
    char text[64];
    std::snprintf(text, sizeof text, "Date: %s, %s %s %04d %s:%s:%s -0000", weekday,
                  TwoDigits(t.day).c_str(), month, t.year, TwoDigits(t.hour).c_str(),
                  TwoDigits(t.minute).c_str(), TwoDigits(t.second).c_str());
    std::string line = text;
    std::string zone;
    // Control characters, including CR and LF, and the comment's own delimiters are dropped, so
    // the zone name stays inside one parenthesised comment on one header line.
    for (const char c : reading.zoneName) {
        if (c >= 32 && c < 127 && c != '(' && c != ')' && c != '\\')
            zone += c;
    }
    if (!zone.empty())
        line += " (" + zone + ")";
    return line + "\r\n";
}

} // namespace vmk
