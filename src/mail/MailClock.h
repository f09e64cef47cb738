#pragma once

// The time a message is stamped with: its unique ids, boundaries and Date line. The clock is an
// interface so that composed messages can be compared byte for byte in tests.

#include <ctime>
#include <string>

namespace vmk {

struct MailTime
{
    int year = 1970;
    int month = 1; // 1..12
    int day = 1; // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 4; // 0 = Sunday
};

struct MailClockReading
{
    MailTime local;
    MailTime utc;
    int millisecond = 0; // 0..999 of the current second
    std::string zoneName; // the local zone's name (daylight-saving name while in effect), or empty
};

// The reading of a moment in seconds since 1970 (UTC) in the local time zone.
MailClockReading ReadingAt(std::time_t seconds, int millisecond);

class MailClock
{
public:
    virtual ~MailClock() = default;
    virtual MailClockReading now() const = 0;
};

class SystemMailClock final : public MailClock
{
public:
    MailClockReading now() const override;
};

// Always the same reading.
class FixedMailClock final : public MailClock
{
public:
    explicit FixedMailClock(MailClockReading reading)
        : m_reading(std::move(reading))
    { }
    MailClockReading now() const override { return m_reading; }

private:
    MailClockReading m_reading;
};

// Local month, day, two-digit year, hours, minutes and seconds, each two digits, followed by the
// milliseconds without leading zeros: "1213260102034" is 13 December 2026, 01:02:03.4.
std::string MakeUniqueId(const MailClockReading &reading);

// "Date: Sun, 13 Dec 2026 01:02:03 -0000 (CET)" + CR LF: the UTC time, the zone name as a comment
// when there is one (only its printable characters other than parentheses and backslash).
std::string MakeDateHeader(const MailClockReading &reading);

} // namespace vmk
