#include "platform/Ascii.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

TEST(AsciiTest, LowersAsciiLettersOnlyAndLeavesOtherBytesAlone)
{
    EXPECT_EQ(AsciiLower("IMG_0001.JPG"), "img_0001.jpg");
    // "Ä" (C3 84) and "É" (C3 89) keep their bytes: changing them would break the UTF-8.
    EXPECT_EQ(AsciiLower("\xC3\x84RGER\xC3\x89"), "\xC3\x84rger\xC3\x89");
    EXPECT_EQ(AsciiLower("@[`{"), "@[`{"); // the neighbours of A-Z and a-z
}

struct CompareCase
{
    const char *label;
    const char *text;
    const char *other;
    bool equal;
    bool endsWith;
};

TEST(AsciiTest, ComparesIgnoringCase)
{
    const CompareCase cases[] = {
        {"same letters, other case", "Photo.WAV", "photo.wav", true, true},
        {"ending only", "Photo.WAV", ".wav", false, true},
        {"longer ending than text", ".wav", "photo.wav", false, false},
        {"non-ASCII bytes are not folded", "\xC3\x84", "\xC3\xA4", false, false},
        {"empty ending", "abc", "", false, true},
        {"both empty", "", "", true, true},
    };
    for (const CompareCase &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(EqualsIgnoringAsciiCase(c.text, c.other), c.equal);
        EXPECT_EQ(EndsWithIgnoringAsciiCase(c.text, c.other), c.endsWith);
    }
}

} // namespace
} // namespace vmk
