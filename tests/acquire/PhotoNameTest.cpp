// The names imported photos get and the ways a taken name becomes a free one.

#include "acquire/PhotoName.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace vmk {
namespace {

// Table-driven checks of ImportPhotoName, UniqueCounterName and NextNumberedName. Each case row
// gives the input and the expected name. For the two counter functions, a lambda over the case's
// set of taken names tells them which names are in use.
struct NameCase
{
    const char *prefix;
    const char *path;
    // When this is false, the prefix alone is the name and the file name is not used.
    bool append;
    const char *name;
};

TEST(PhotoNameTest, PrefixAndBaseName)
{
    // The extension is cut at the last dot of the last path part, with backslash also splitting
    // parts. ".hidden" is all extension and so gives an empty name.
    static constexpr NameCase kCases[] = {
        {"Trip ", "/photos/IMG_0001.JPG", true, "Trip IMG_0001"},
        {"Trip ", "/photos/IMG_0002.JPG", true, "Trip IMG_0002"},
        {"", "/photos/beach.jpg", true, "beach"},
        {"", "/photos/no-dot", true, "no-dot"},
        {"", "/photos/two.dots.here.png", true, "two.dots.here"},
        {"", "/a.folder/plain", true, "plain"}, // a dot in a folder name is not the extension
        {"", "C:\\Pictures\\Holiday.bmp", true, "Holiday"},
        {"", "/photos/.hidden", true, ""},
        {"  x  ", "/photos/a.jpg", true, "  x  a"}, // the prefix is not trimmed
        {"Whole name", "/photos/a.jpg", false, "Whole name"},
    };
    for (const NameCase &c : kCases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ImportPhotoName(c.prefix, c.path, c.append), c.name) << c.path;
    }
}

struct CounterCase
{
    const char *name;
    std::set<std::string> taken;
    const char *expected;
};

TEST(PhotoNameTest, UniqueCounterContinuesOnlyAShortCounter)
{
    // A bracketed counter is continued only when its "(" lies within the last three characters.
    // Beach(9) becomes Beach(10), but Party(10) has its "(" four from the end and gets (1)
    // appended. A "(" in that range is cut and replaced even without a closing bracket, as "A (b"
    // shows.
    const CounterCase kCases[] = {
        {"Beach", {"Beach"}, "Beach(1)"},
        {"Beach", {"Beach", "Beach(1)"}, "Beach(2)"},
        {"Beach(1)", {"Beach", "Beach(1)"}, "Beach(2)"},
        {"Beach(1)", {"Beach(1)", "Beach(2)", "Beach(3)"}, "Beach(4)"},
        {"Beach(9)", {"Beach(9)"}, "Beach(10)"},
        {"Party(10)", {"Party(10)"}, "Party(10)(1)"}, // "(" not within the last three
        {"Beach()", {"Beach()"}, "Beach(1)"},
        {"A (b", {"A (b"}, "A (1)"},
        {"x(", {"x("}, "x(1)"},
    };
    for (const CounterCase &c : kCases) {
        SCOPED_TRACE(c.name);
        const auto taken = [&](std::string_view name) {
            return c.taken.contains(std::string(name));
        };
        EXPECT_EQ(UniqueCounterName(c.name, taken), c.expected) << c.name;
    }
}

TEST(PhotoNameTest, NextNumberedNameUpToTheCeiling)
{
    // A trailing number of three or more digits is raised to the next free one, keeping its width.
    // A name without such a number, or one already at 999, comes back unchanged. An empty result
    // means no free number was left up to 999.
    const CounterCase kCases[] = {
        {"Scan001", {"Scan001"}, "Scan002"},
        {"Scan001", {"Scan001", "Scan002", "Scan003"}, "Scan004"},
        {"Scan009", {}, "Scan010"},
        {"Scan998", {"Scan998"}, "Scan999"},
        {"Scan998", {"Scan998", "Scan999"}, ""}, // none free up to 999
        {"Scan999", {"Scan999"}, "Scan999"}, // 999 is not continued
        {"Scan", {"Scan"}, "Scan"},
        {"Scan 12", {"Scan 12"}, "Scan 12"}, // two digits are no number
        {"123", {"123"}, "124"},
        {"Photo-0041", {"Photo-0041"}, "Photo-0042"},
    };
    for (const CounterCase &c : kCases) {
        SCOPED_TRACE(c.name);
        const auto taken = [&](std::string_view name) {
            return c.taken.contains(std::string(name));
        };
        EXPECT_EQ(NextNumberedName(c.name, taken), c.expected) << c.name;
    }
}

} // namespace
} // namespace vmk
