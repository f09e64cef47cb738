// Text boxes: word wrap with a fixed-width measure, the ink of the installed default face inside
// its box only, and the text replayed from the history.

#include "editor/TextOperation.h"

#include "editor/ApplyOperation.h"
#include "editor/EditSession.h"
#include "images/CIDImage.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace vmk::editor {
namespace {

// Every character 10 pixels wide.
double Tens(std::u32string_view line)
{
    // A line of n code points measures 10n, so "one two" is 70 wide: it fits a width of 70 but not
    // 69.
    return 10.0 * static_cast<double>(line.size());
}

TEST(TextOperationTest, WrapBreaksAtLineBreaksThenBlanksThenCharacters)
{
    struct Case
    {
        const char32_t *text;
        double width;
        std::vector<std::u32string> lines;
    };
    // With this measure, a width of 30 takes three characters, so the long word splits into abc,
    // def and gh, and ij starts a new line. A width below one character still places one per line.
    // Empty text is one empty line, and a trailing line break adds an empty last line.
    const Case cases[] = {
        {U"", 100, {U""}},
        {U"one two three", 200, {U"one two three"}},
        {U"one two three", 70, {U"one two", U"three"}},
        {U"one two three", 69, {U"one", U"two", U"three"}},
        {U"one   two", 30, {U"one", U"two"}}, // the blanks at a break are dropped
        {U"  indented", 100, {U"  indented"}},
        {U"a\nb\r\nc\rd", 100, {U"a", U"b", U"c", U"d"}},
        {U"a\n\nb\n", 100, {U"a", U"", U"b", U""}},
        {U"abcdefgh ij", 30, {U"abc", U"def", U"gh", U"ij"}}, // a word wider than the line
        {U"abc", 5, {U"a", U"b", U"c"}}, // at least one character a line
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::u32string(c.text).size()) + " characters in "
                     + std::to_string(c.width));
        EXPECT_EQ(WrapText(c.text, c.width, Tens), c.lines);
    }
}

TEST(TextOperationTest, PointsAreAt96DotsPerInch)
{
    // 24 points at 96 dots per inch, with 72 points to an inch: 24 * 96 / 72 = 32 pixels.
    EXPECT_DOUBLE_EQ(PointsToPixels(24), 32);
    EXPECT_DOUBLE_EQ(PointsToPixels(9), 12);
}

void Black(CIDImage &image, int width, int height)
{
    // Allocates RGB at three bytes a pixel and zeroes it, so any nonzero pixel afterwards is ink.
    ASSERT_EQ(image.Allocate(width, height), codec::kOk);
    std::memset(image.Pixels(), 0, static_cast<std::size_t>(width) * height * 3);
}

struct Ink
{
    // The starting values lose to any real pixel, so the first ink pixel sets all four edges;
    // right stays -1 when there is no ink.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1; // right and bottom inclusive
    bool any() const { return right >= 0; }
};

// Returns the bounding box of every pixel with a nonzero channel.
Ink InkOf(const CIDImage &image)
{
    Ink ink;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            const std::uint8_t *p = image.Pixels() + (std::size_t(y) * image.Width() + x) * 3;
            if (p[0] || p[1] || p[2]) {
                ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x),
                       std::max(ink.bottom, y)};
            }
        }
    return ink;
}

TEST(TextOperationTest, TextStaysInItsBoxAndWrapsToItsWidth)
{
    struct Case
    {
        const char *name;
        TextParams text;
        int minLines, maxLines; // of the line height, 12 pt = 16 px em, about 19 px a line
    };
    const std::string words = "ab cd ef"; // each word about 20 pixels wide
    // words is 8 characters. A box 35 pixels wide (20 to 55) holds one word a line, and a box 30
    // pixels high cuts off the third line. The last case starts at row 180 of a 200-row picture
    // with no face named, so at most the start of one line shows, clipped to the picture.
    const Case cases[] = {
        {"one line", {20, 10, 380, 150, "DejaVu Sans", 400, false, 12, 0xFFFFFF, words}, 1, 1},
        {"a word a line", {20, 10, 55, 150, "DejaVu Sans", 400, false, 12, 0xFFFFFF, words}, 3, 3},
        {"cut at the bottom",
         {20, 10, 55, 40, "DejaVu Sans", 700, true, 12, 0xFF0000, words},
         1,
         2},
        {"past the picture", {150, 180, 500, 400, "", 400, false, 12, 0x00FF00, words}, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CIDImage image;
        Black(image, 400, 200);
        ASSERT_TRUE(DrawTextBox(image, c.text));
        const Ink ink = InkOf(image);
        ASSERT_TRUE(ink.any());
        EXPECT_GE(ink.left, c.text.left);
        EXPECT_GE(ink.top, c.text.top);
        // Right and bottom are exclusive and are checked against the box clipped to 400 x 200.
        EXPECT_LT(ink.right, std::min(c.text.right, 400));
        EXPECT_LT(ink.bottom, std::min(c.text.bottom, 200));
        const double line = PointsToPixels(12) * 1.25; // DejaVu's cell is about 1.16 em
        // Counts lines from how far the ink reaches: with 20-pixel lines, ink ending at row 45 in
        // a box starting at row 10 gives 35 / 20 = 1, plus 1, so 2 lines.
        const int lines = static_cast<int>((ink.bottom - c.text.top) / line) + 1;
        EXPECT_GE(lines, c.minLines);
        EXPECT_LE(lines, c.maxLines);
        // The ink is the colour, anti-aliased toward the black.
        bool full = false;
        // Stops at the first pixel that is exactly the text colour; black is excluded so that it
        // cannot match by chance.
        for (int i = 0; i < 400 * 200 && !full; ++i) {
            const std::uint8_t *p = image.Pixels() + std::size_t(i) * 3;
            full = p[0] == (c.text.colour >> 16 & 0xFF) && p[1] == (c.text.colour >> 8 & 0xFF)
                && p[2] == (c.text.colour & 0xFF) && (p[0] || p[1] || p[2]);
        }
        EXPECT_TRUE(full);
    }
}

TEST(TextOperationTest, ReplayDrawsTheSameText)
{
    CIDImage image;
    Black(image, 120, 80);
    // Reload gives back a fresh black 120 x 80 picture, the state that undo and replay start from.
    const auto reload = [](CIDImage &start, std::string &) {
        start.Clear();
        if (start.Allocate(120, 80) != codec::kOk)
            return false;
        std::memset(start.Pixels(), 0, 120 * 80 * 3);
        return true;
    };
    const auto apply = [](const EditOperation &operation, CIDImage &picture) {
        return ApplyOperation(operation, picture, 2);
    };
    EditSession session(image, reload, apply);
    const EditOperation text{
        FunctionId::Text, 0, FunctionName(FunctionId::Text),
        TextParams{5, 5, 115, 75, "DejaVu Serif", 700, false, 14, 0x80FF40, "Replayed text"}};
    const EditOperation more{FunctionId::Text, 1, FunctionName(FunctionId::Text),
                             TextParams{0, 40, 60, 80, "DejaVu Sans", 400, true, 9, 0xFF00FF,
                                        "Second box, its own face"}};
    // Each operation is checked, drawn directly and then recorded, so the recorded history matches
    // the pixels.
    for (const EditOperation &operation : {text, more}) {
        ASSERT_EQ(CheckOperation(operation), "");
        ASSERT_EQ(apply(operation, image), codec::kOk);
        session.AddOperation(operation);
    }
    const std::vector<std::uint8_t> edited(image.Pixels(), image.Pixels() + 120 * 80 * 3);
    ASSERT_TRUE(InkOf(image).any());
    // Undoing to 0 leaves no ink at all, while redoing to 0 and replaying from 0 must each rebuild
    // both boxes exactly.
    ASSERT_TRUE(session.UndoTo(0));
    EXPECT_FALSE(InkOf(image).any());
    ASSERT_TRUE(session.RedoTo(0));
    EXPECT_EQ(std::vector<std::uint8_t>(image.Pixels(), image.Pixels() + 120 * 80 * 3), edited);
    ASSERT_TRUE(session.ReplayHistory(0));
    EXPECT_EQ(std::vector<std::uint8_t>(image.Pixels(), image.Pixels() + 120 * 80 * 3), edited);
}

TEST(TextOperationTest, TextParametersAreChecked)
{
    struct Case
    {
        const char *name;
        TextParams text;
        bool valid;
    };
    // Exactly kMaxTextCharacters passes; adding the two-byte character after it fails.
    const std::string longest(kMaxTextCharacters, 'x');
    const std::string tooLong = longest + "\xC3\xA9"; // one character more, two bytes
    // The other failures are a box with no width, a size of 0, a colour above 0xFFFFFF, and an
    // empty face name. An empty check result means the operation is valid.
    const Case cases[] = {
        {"fine", {0, 0, 10, 10, "Arial", 400, false, 24, 0xFFFFFF, longest}, true},
        {"too long", {0, 0, 10, 10, "Arial", 400, false, 24, 0xFFFFFF, tooLong}, false},
        {"empty box", {0, 0, 0, 10, "Arial", 400, false, 24, 0xFFFFFF, "a"}, false},
        {"no size", {0, 0, 10, 10, "Arial", 400, false, 0, 0xFFFFFF, "a"}, false},
        {"colour", {0, 0, 10, 10, "Arial", 400, false, 24, 0x1000000, "a"}, false},
        {"no face", {0, 0, 10, 10, "", 400, false, 24, 0xFFFFFF, "a"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckOperation({FunctionId::Text, 0, "", c.text}).empty(), c.valid);
    }
}

} // namespace
} // namespace vmk::editor
