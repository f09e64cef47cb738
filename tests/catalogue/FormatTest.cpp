/*
 * Checks date, time and field formatting and the parsing of plain dates and times against tables
 * of inputs and expected text. FormatDateTime fills percent codes from a year, month, day and
 * time. Conditional codes such as %cm and %cd show the text that follows them only when that part
 * is set. ParsePlainDate and ParsePlainTime return nullopt for text they refuse. FormatFields
 * fills %1 and %2 from two fields, with conditional text and a separator that depends on whether
 * more values follow.
 */
#include "catalogue/DateTimeFormat.h"
#include "catalogue/FieldFormat.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

// Times are seconds since midnight plus one, so zero can stand for no time. For example, Time(16,
// 22, 1) = 57600 + 1320 + 1 + 1 = 58922, and Time(0, 0, 0) = 1.
constexpr std::int32_t Time(int h, int m, int s)
{
    return h * 3600 + m * 60 + s + 1;
}

TEST(DateTimeFormatTest, Codes)
{
    // The default date/time display format, the same one that info prints for the Date column.
    const std::string dflt = "%m%cm/%d%cd/%Y%n%h%ct:%M%ct:%S %p";
    struct Case
    {
        std::string format;
        std::int32_t year, month, day, time;
        std::string expected;
    };
    // A zero year, month or day drops that part together with the text its conditional code
    // guards. For example, month 3 with day 0 gives "3/2001". Trailing spaces and one trailing
    // newline are removed, and %% gives a single percent sign.
    const Case cases[] = {
        {dflt, 2001, 3, 7, Time(16, 22, 1), "3/07/2001\n4:22:01 PM"},
        {dflt, 2001, 0, 0, 0, "2001"},
        {dflt, 2001, 3, 0, 0, "3/2001"},
        {dflt, 0, 0, 0, Time(9, 5, 0), "\n9:05:00 AM"},
        {"%h%ct:%M %p", 0, 0, 0, 0, ""},
        {"%h%ct:%M %p", 0, 0, 0, Time(0, 5, 0), "12:05 AM"},
        {"%h%ct:%M %p", 0, 0, 0, Time(12, 0, 0), "12:00 PM"},
        {"%H%ct:%M", 0, 0, 0, Time(0, 5, 0), "0:05"}, // %H knows no 12 without %p
        {"%h%ct:%M", 0, 0, 0, Time(0, 5, 0), ":05"}, // hour 0 is not shown by %h
        {"x%H:%M", 0, 0, 0, Time(7, 5, 0), "x07:05"},
        {"%d%cd-%m%cm-%y", 2009, 11, 2, 0, "2-11-09"},
        {"%d%cd-%m%cm-%y", 1999, 1, 12, 0, "12-01-99"},
        {"%B%cm %d%cd,%cd %Y", 2001, 3, 7, 0, "March 7, 2001"},
        {"%B%cm %d%cd,%cd %Y", 2001, 0, 0, 0, "2001"},
        {"%b%cm %d%cd,%cd %Y", 2001, 12, 25, 0, "Dec 25, 2001"},
        {"%b %B", 2001, 13, 1, 0, ""}, // a month out of range names nothing
        {"100%% %q%Y", 2001, 0, 0, 0, "100% 2001"},
        {"%cx!%Y", 2001, 0, 0, 0, "!2001"},
        {"%Y%c", 2001, 0, 0, 0, "2001"},
        {"%Y%cy", 2001, 0, 0, 0, "2001"},
        {"%Y%n%n", 2001, 0, 0, 0, "2001\n"}, // one trailing newline is removed
        {"%Y   ", 2001, 0, 0, 0, "2001"},
        {"%Y %", 1, 0, 0, 0, "0001"},
        {"%d%cd\xC3\xA9%m", 2001, 3, 7, 0,
         "7\xC3\xA9"
         "03"},
        {"%S", 0, 0, 0, Time(23, 59, 59), "59"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatDateTime(c.format, c.year, c.month, c.day, c.time), c.expected) << c.format;
    }
}

TEST(DateTimeFormatTest, OfferedFormatsShowTheirExample)
{
    const auto formats = OfferedDateFormats();
    ASSERT_EQ(formats.size(), 36u);
    for (const OfferedDateFormat &offered : formats) {
        std::string text = FormatDateTime(offered.format, 2001, 3, 7, Time(16, 22, 1));
        // The examples are single-line, so the newline between date and time is compared as a
        // space.
        std::replace(text.begin(), text.end(), '\n', ' ');
        // One example names the 24-hour time though its format gives the 12-hour one.
        const std::string expected = offered.example == "7 March 2001 16:22:01 PM"
            ? "7 March 2001 4:22:01 PM"
            : std::string(offered.example);
        EXPECT_EQ(text, expected) << offered.format;
    }
    // Index 18 is pinned down so that its example and format stay paired with each other.
    EXPECT_EQ(formats[18].example, "7-03-2001 4:22 PM");
    EXPECT_EQ(formats[18].format, "%d%cd-%m%cm-%Y%n%h%ct:%M %p");
}

TEST(PlainDateTest, Parse)
{
    struct Case
    {
        const char *text;
        int currentYear;
        std::optional<PlainDate> expected;
    };
    // A two-digit year is placed at or before the current year. With 2026, "26" gives 2026 and
    // "27" gives 1927. With 2000, "3/01" gives 1901. Four-digit years from 0001 up to 2100 are
    // taken, and empty text gives an all-zero date.
    const Case cases[] = {
        {"", 2026, PlainDate{}},
        {"2001", 2026, PlainDate{0, 0, 2001}},
        {"01", 2026, PlainDate{0, 0, 2001}},
        {"26", 2026, PlainDate{0, 0, 2026}},
        {"27", 2026, PlainDate{0, 0, 1927}},
        {"99", 2000, PlainDate{0, 0, 1999}},
        {"00", 2000, PlainDate{0, 0, 2000}},
        {"3/01", 2026, PlainDate{3, 0, 2001}},
        {"3/01", 2000, PlainDate{3, 0, 1901}},
        {"03/2001", 2026, PlainDate{3, 0, 2001}},
        {"3/7/2001", 2026, PlainDate{3, 7, 2001}},
        {"12-31-99", 2026, PlainDate{12, 31, 1999}},
        {"3/07/01", 2026, PlainDate{3, 7, 2001}},
        {"2100", 2026, PlainDate{0, 0, 2100}},
        {"2101", 2026, std::nullopt},
        {"0000", 2026, std::nullopt},
        {"13/2001", 2026, std::nullopt},
        {"13/01", 2026, std::nullopt},
        {"13/1/2001", 2026, std::nullopt},
        {"0/1/2001", 2026, std::nullopt},
        {"3/32/2001", 2026, std::nullopt},
        {"3/0/2001", 2026, std::nullopt},
        {"3/7/201", 2026, std::nullopt},
        {"3/7/2001/1", 2026, std::nullopt},
        {"3.7.2001", 2026, std::nullopt},
        {"123/1/2001", 2026, std::nullopt},
        {"03/07/20011", 2026, std::nullopt},
        {"/2001", 2026, std::nullopt},
        {"3//2001", 2026, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParsePlainDate(c.text, c.currentYear), c.expected) << c.text;
    }
}

TEST(PlainTimeTest, Parse)
{
    struct Case
    {
        const char *text;
        std::optional<std::int32_t> expected;
    };
    // Empty text gives 0, the value for no time, while "0" is midnight. "12am" is hour 0 and
    // "12pm" is hour 12. Exactly one optional space may stand before am or pm.
    const Case cases[] = {
        {"", 0},
        {"0", Time(0, 0, 0)},
        {"16", Time(16, 0, 0)},
        {"16:22", Time(16, 22, 0)},
        {"16:22:01", Time(16, 22, 1)},
        {"4:22 PM", Time(16, 22, 0)},
        {"4:22pm", Time(16, 22, 0)},
        {"4:22:01 am", Time(4, 22, 1)},
        {"12am", Time(0, 0, 0)},
        {"12:30 AM", Time(0, 30, 0)},
        {"12pm", Time(12, 0, 0)},
        {"12:30 PM", Time(12, 30, 0)},
        {"13 pm", std::nullopt},
        {"24", std::nullopt},
        {"23:60", std::nullopt},
        {"23:59:60", std::nullopt},
        {"1:2:3:4", std::nullopt},
        {"4:22  PM", std::nullopt},
        {"4-22", std::nullopt},
        {"123:00", std::nullopt},
        {"12:00:001", std::nullopt},
        {"pm", std::nullopt},
        {"4:", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParsePlainTime(c.text), c.expected) << c.text;
    }
}

TEST(PlainDateTest, Format)
{
    EXPECT_EQ(FormatPlainDate(2001, 3, 7), "3/07/2001");
    EXPECT_EQ(FormatPlainDate(2001, 3, 0), "3/2001");
    EXPECT_EQ(FormatPlainDate(2001, 0, 0), "2001");
    EXPECT_EQ(FormatPlainDate(0, 0, 0), "");
    // This date gives empty text just as a date with all parts zero does.
    EXPECT_EQ(FormatPlainDate(1899, 12, 30), "");
    EXPECT_EQ(FormatPlainTime(0), "");
    // The hour is padded to two digits, and the seconds appear only when they are not zero.
    EXPECT_EQ(FormatPlainTime(Time(16, 22, 0)), "04:22PM");
    EXPECT_EQ(FormatPlainTime(Time(0, 5, 9)), "12:05:09AM");
    EXPECT_EQ(FormatPlainTime(Time(12, 0, 0)), "12:00PM");
}

TEST(FieldFormatTest, Codes)
{
    const std::string display = "%1%c12\" \"%2%s\", \"";
    const std::string input = "%2%c12\",\"%c1\" \"%1";
    struct Case
    {
        std::string format;
        const char *field1;
        const char *field2;
        bool more;
        std::string expected;
    };
    // %c12 shows its quoted text only when both fields are set, so "John" with an empty surname
    // gives "John". %s adds its text only when more is true. An unknown code, an unclosed quote or
    // a trailing percent sign ends the output there.
    const Case cases[] = {
        {display, "John", "Smith", true, "John Smith, "},
        {display, "John", "Smith", false, "John Smith"},
        {display, "John", "", false, "John"},
        {display, "", "Smith", true, "Smith, "},
        {input, "John", "Smith", false, "Smith, John"},
        {input, "John", "", false, " John"},
        {input, "", "Smith", false, "Smith"},
        {"%1%s\", \"", "a", "", false, "a"},
        {"%1%s\", \"", "a", "", true, "a, "},
        {"%1%n%2", "a", "b", false, "a\nb"},
        {"%c21\"both\"%c2\"two\"", "a", "b", false, "bothtwo"},
        {"%cxy\"always\"", "", "", false, "always"},
        {"%c\"always\"", "", "", false, "always"},
        {"%s\"(%1)\"", "a", "", true, "(a)"},
        {"%1 %q %2", "a", "b", false, "a "},
        {"%1%s\"unclosed", "a", "", true, "a"},
        {"%1%c1\"x", "a", "", true, "a"},
        {"%1%", "a", "", true, "a"},
        {"100%%", "a", "", true, "100"}, // "%%" is not a field code
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatFields(c.format, c.field1, c.field2, c.more), c.expected) << c.format;
    }
}

} // namespace
} // namespace vmk
