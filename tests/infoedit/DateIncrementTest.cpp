/*
 * Tests ParseDateTimeOffset, which reads a signed date offset (month/day/year fields) and a time
 * offset into a DateTimeOffset or fails with a message, and ApplyDateTimeOffset, which moves a
 * DateTimeValue by that offset or gives nothing when the result leaves the calendar. A
 * DateTimeValue holds year, month, day and time, where 0 marks a field as not set.
 */
#include "infoedit/DateIncrement.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

constexpr std::int32_t Time(int hours, int minutes, int seconds)
{
    // Seconds of the day plus one, so 0 means no time and midnight is 1; Time(1, 2, 3) is 3724,
    // while an offset holds plain seconds, so "+1:02:03" is 3723.
    return hours * 3600 + minutes * 60 + seconds + 1;
}

TEST(DateIncrementTest, OffsetsMoveDatesAndTimes)
{
    const struct
    {
        const char *date;
        const char *time;
        DateTimeValue before;
        DateTimeValue after;
    } cases[] = {
        {"+0/1/00", "", {2004, 7, 4, 0}, {2004, 7, 5, 0}},
        {"-1/0/00", "", {2004, 7, 4, 0}, {2004, 6, 4, 0}},
        {"", "+23:00", {2004, 7, 4, Time(22, 0, 0)}, {2004, 7, 5, Time(21, 0, 0)}},
        // The year field counts years.
        {"+0/0/1", "", {2004, 7, 4, 0}, {2005, 7, 4, 0}},
        {"-12/0/00", "", {2004, 7, 4, 0}, {2003, 7, 4, 0}},
        // Gregorian leap years: 2100 has no 29 February, 2000 has.
        {"+0/1/00", "", {2100, 2, 28, 0}, {2100, 3, 1, 0}},
        {"+0/1/00", "", {2000, 2, 28, 0}, {2000, 2, 29, 0}},
        {"+0/1/00", "", {1999, 12, 31, 0}, {2000, 1, 1, 0}},
        // A day past its month runs on: 31 March less a month.
        {"-1/0/00", "", {2003, 3, 31, 0}, {2003, 3, 3, 0}},
        // Midnight less a second is the last second of the day before, not "no time".
        {"", "-0:00:01", {2004, 7, 4, Time(0, 0, 0)}, {2004, 7, 3, Time(23, 59, 59)}},
        {"", "+0:00:01", {2004, 7, 4, Time(23, 59, 59)}, {2004, 7, 5, Time(0, 0, 0)}},
        {"-0/2/00", "-1:30", {2004, 3, 1, Time(1, 0, 0)}, {2004, 2, 27, Time(23, 30, 0)}},
        // A photo without a date stays without one; a time moves only where one is set; months
        // and days only where they are set.
        {"+0/1/00", "+1:00", {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"+0/1/00", "+1:00", {0, 0, 0, Time(5, 0, 0)}, {0, 0, 0, Time(5, 0, 0)}},
        {"", "+1:00", {2004, 7, 4, 0}, {2004, 7, 4, 0}},
        {"+1/1/1", "", {2004, 0, 0, 0}, {2005, 0, 0, 0}},
        {"+1/1/1", "", {2004, 12, 0, 0}, {2006, 1, 0, 0}},
        // Foreign values (month 13, day 45) come out as real dates.
        {"+0/0/00", "", {2004, 13, 45, 0}, {2005, 2, 14, 0}},
    };
    // Two months and one and a half hours back from 1 March 2004 1:00 give 28 February 2004 1:00,
    // then 27 February 23:30.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + c.time + " on " + std::to_string(c.before.year)
                     + "-" + std::to_string(c.before.month) + "-" + std::to_string(c.before.day));
        std::string error;
        const std::optional<DateTimeOffset> offset = ParseDateTimeOffset(c.date, c.time, error);
        ASSERT_TRUE(offset) << error;
        const std::optional<DateTimeValue> after = ApplyDateTimeOffset(c.before, *offset);
        ASSERT_TRUE(after);
        EXPECT_EQ(*after, c.after)
            << after->year << "-" << after->month << "-" << after->day << " " << after->time;
    }
}

TEST(DateIncrementTest, ParsesSignedOffsetsAndRefusesOthers)
{
    const struct
    {
        const char *date;
        const char *time;
        std::optional<DateTimeOffset> offset;
        const char *error;
    } cases[] = {
        {"+2/3/4", "+1:02:03", DateTimeOffset{2, 3, 4, 3723}, ""},
        {"-2-3-4", "-1:02", DateTimeOffset{-2, -3, -4, -3720}, ""},
        {"1/00", "", DateTimeOffset{1, 0, 0, 0}, ""},
        {"3", "12:00am", DateTimeOffset{0, 0, 3, 0}, ""},
        {"", "", DateTimeOffset{}, ""},
        {"13/0/00", "", std::nullopt, "Date format is invalid"},
        {"0/32/00", "", std::nullopt, "Date format is invalid"},
        {"1/2/3/4", "", std::nullopt, "Date format is invalid"},
        {"+a", "", std::nullopt, "Date format is invalid"},
        {"+1//", "", std::nullopt, "Date format is invalid"},
        {"", "+1:60", std::nullopt, "Time format is invalid"},
        {"", "24:00", std::nullopt, "Time format is invalid"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + c.time);
        std::string error;
        EXPECT_EQ(ParseDateTimeOffset(c.date, c.time, error), c.offset);
        EXPECT_EQ(error, c.error);
    }
}

TEST(DateIncrementTest, YearsOutsideTheCalendarGiveNothing)
{
    std::string error;
    const auto back = ParseDateTimeOffset("-0/1/00", "", error);
    ASSERT_TRUE(back);
    // A day before 1 January of year 1 and 9999 years after 2004 both lie outside the calendar, so
    // nothing comes back.
    EXPECT_FALSE(ApplyDateTimeOffset({1, 1, 1, 0}, *back));
    const auto forward = ParseDateTimeOffset("+0/0/9999", "", error);
    ASSERT_TRUE(forward);
    EXPECT_FALSE(ApplyDateTimeOffset({2004, 1, 1, 0}, *forward));
}

} // namespace
} // namespace vmk
