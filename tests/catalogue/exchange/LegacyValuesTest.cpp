// The old catalogue's values as the new columns hold them: lists, dates and times, folder lines.

#include "catalogue/exchange/LegacyValues.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

// Each caret-separated item is trimmed and split at its first comma, and the part after the comma
// comes first: "a,b,c" gives {"b,c", "a"}. An item without a comma goes first when a space
// preceded it and second otherwise. Items that are empty after trimming, including a lone comma,
// are dropped.
TEST(LegacyValuesTest, ListsSplitAtCaretsAndPairsTurnAround)
{
    const struct
    {
        const char *text;
        std::vector<FieldPair> pairs;
    } cases[] = {
        {"Smith,John^Papadopoulos, Eleni^ Grandma^Miller",
         {{"John", "Smith"}, {"Eleni", "Papadopoulos"}, {"Grandma", ""}, {"", "Miller"}}},
        {"CA,San Diego^ Coronado^Baja California",
         {{"San Diego", "CA"}, {"Coronado", ""}, {"", "Baja California"}}},
        {"", {}},
        {"^^ ^,", {}},
        {"a,b,c", {{"b,c", "a"}}},
        {"  Weiß , Ursula  ", {{"Ursula", "Weiß"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(OldListPairs(c.text), c.pairs);
    }
    // OldListItems splits at carets, trims each item and drops the empty ones.
    EXPECT_EQ(OldListItems(" Summer holiday^Birthday^^ Sunset swim "),
              (std::vector<std::string>{"Summer holiday", "Birthday", "Sunset swim"}));
    EXPECT_TRUE(OldListItems("^ ^").empty());
}

// The year 2026 passed in makes the two-digit 98 become 1998, and a month and year alone leave the
// day 0. A date or time that does not parse zeroes only its own part, so the other part still
// comes through.
TEST(LegacyValuesTest, DatesAndTimesThatDoNotParseStayEmpty)
{
    const struct
    {
        const char *date;
        const char *time;
        DateTimeValue value;
    } cases[] = {
        {"3/07/2001", "4:22 PM", {2001, 3, 7, 58921}},
        {"12/25/98", "10:05:30 am", {1998, 12, 25, 36331}},
        {"7/2000", "23:15", {2000, 7, 0, 83701}},
        {"31/31/2001", "9:00 PM", {0, 0, 0, 75601}},
        {"", "5:48 AM", {0, 0, 0, 20881}},
        {"5/14/2002", "25:99", {2002, 5, 14, 0}},
        {"", "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + c.time);
        EXPECT_EQ(OldDateTime(c.date, c.time, 2026), c.value);
    }
}

TEST(LegacyValuesTest, FolderLinesAreCutOnCharacterBoundaries)
{
    // A \x01 inside the notes comes back as a bar, because bars separate the fields.
    const OldFolderLine line =
        ParseOldFolderLine("Beach|3/07/2001 4:22 PM|Smith,John|Summer|CA,San Diego|a\x01"
                           "b|");
    EXPECT_EQ(line.name, "Beach");
    EXPECT_EQ(line.date, "3/07/2001");
    EXPECT_EQ(line.time, "4:22 PM");
    EXPECT_EQ(line.persons, "Smith,John");
    EXPECT_EQ(line.events, "Summer");
    EXPECT_EQ(line.locations, "CA,San Diego");
    EXPECT_EQ(line.notes, "a|b");

    std::string longName;
    for (int i = 0; i < 50; ++i)
        longName += "ü"; // 100 bytes: the 50th character does not fit 99
    // The date-and-time field is cut to 24 bytes before it is split at its first space: "1/2/2003
    // 10:00:00 PM and more" keeps "1/2/2003 10:00:00 PM and", which is 8 bytes of date, a space
    // and 15 bytes of time.
    const OldFolderLine cut = ParseOldFolderLine(longName + "|1/2/2003 10:00:00 PM and more|");
    EXPECT_EQ(cut.name.size(), 98u);
    EXPECT_EQ(cut.date, "1/2/2003");
    EXPECT_EQ(cut.time, "10:00:00 PM and");
    EXPECT_TRUE(cut.notes.empty());
    EXPECT_TRUE(ParseOldFolderLine("").name.empty());
}

} // namespace
} // namespace vmk
