/*
 * Tests the cell layout helpers with a measure giving every byte 10 pixels, so each expected width
 * follows from counting bytes. WrapCellText splits text into at most maxLines lines at blanks and
 * newlines, and DateColumnMinimumWidth gives the width a date column needs.
 */
#include "views/CellText.h"

#include "catalogue/ColumnDefinition.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vmk {
namespace {

// Every character 10 pixels wide.
int TenPerCharacter(std::string_view text)
{
    // Counts bytes, so "ü" is 20 pixels: "Zürich März" is 12 bytes, 120 pixels, and must break at
    // width 100.
    return static_cast<int>(text.size()) * 10;
}

TEST(CellTextTest, LinesBreakOnlyAtBlanks)
{
    struct Case
    {
        const char *name;
        std::string text;
        int width;
        int maxLines;
        std::vector<std::string> expected;
    };
    // At width 90, "one two" is 70 pixels and fits, but "one two three" is 130; "three four" is
    // 100, so "four" gets its own line. With maxLines 2, "cc dd ee" is 80 pixels at width 50 yet
    // is kept whole as the last line.
    const Case cases[] = {
        {"a date that fits", "10/02/2009", 100, 3, {"10/02/2009"}},
        // One pixel short: the date stays whole on its line, for the painter to elide.
        {"a date one pixel too wide", "10/02/2009", 99, 3, {"10/02/2009"}},
        {"date and time on their own lines",
         "10/02/2009\n4:22:01 PM",
         100,
         3,
         {"10/02/2009", "4:22:01 PM"}},
        {"the time breaks at its blank",
         "10/02/2009\n4:22:01 PM",
         70,
         3,
         {"10/02/2009", "4:22:01", "PM"}},
        {"words fill each line", "one two three four", 90, 3, {"one two", "three", "four"}},
        {"a word exactly as wide as the line", "abc defgh", 50, 2, {"abc", "defgh"}},
        {"runs of blanks count as one", "  one   two  ", 70, 2, {"one two"}},
        {"carriage returns are dropped", "one\r\ntwo", 100, 2, {"one", "two"}},
        {"an empty line of the text stays", "one\n\ntwo", 100, 3, {"one", "", "two"}},
        {"the last line holds the rest", "aa bb cc dd ee", 50, 2, {"aa bb", "cc dd ee"}},
        {"one line: everything on it", "10/02/2009\n4:22:01 PM", 100, 1, {"10/02/2009 4:22:01 PM"}},
        {"characters of two bytes stay whole", "Zürich März", 100, 2, {"Zürich", "März"}},
        {"empty text", "", 100, 3, {}},
        {"no room", "text", 100, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WrapCellText(c.text, c.width, c.maxLines, TenPerCharacter), c.expected);
    }
}

TEST(CellTextTest, DateColumnsAreWideEnoughForTheirWidestWord)
{
    struct Case
    {
        const char *format;
        int expected; // the widest word's characters, ten pixels each, and 6 + 6 margins
    };
    const Case cases[] = {
        {"%m%cm/%d%cd/%Y%n%h%ct:%M%ct:%S %p", 100 + 12}, // "12/28/2000"
        {"%B%cm %d%cd,%cd %Y%n%h%ct:%M%ct:%S %p", 90 + 12}, // "September"
        {"%b%cm %d%cd,%cd %Y", 40 + 12}, // "2000"
        {"%H%ct:%M%ct:%S", 80 + 12}, // "23:59:59"
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        // Only type and displayFormat are set; the rest of the definition keeps its defaults.
        ColumnDefinition column;
        column.type = kDateTime;
        column.displayFormat = c.format;
        EXPECT_EQ(DateColumnMinimumWidth(column, TenPerCharacter), c.expected);
    }
}

} // namespace
} // namespace vmk
