#include "platform/Text.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

struct Utf8Case
{
    const char *label;
    std::string bytes;
    bool valid;
};

TEST(TextTest, RecognisesWellFormedUtf8Only)
{
    const Utf8Case cases[] = {
        {"ascii", "Photo 12.jpg", true},
        {"empty", "", true},
        {"two bytes", "Z\xC3\xBCrich", true},
        {"three bytes", "\xE2\x82\xAC 5", true},
        {"four bytes", "\xF0\x9F\x93\xB7", true},
        {"highest code point", "\xF4\x8F\xBF\xBF", true},
        {"windows-1252 e acute", "Caf\xE9", false},
        {"overlong slash", "\xC0\xAF", false},
        {"overlong three bytes", "\xE0\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
        {"lead byte F5", "\xF5\x80\x80\x80", false},
        {"truncated at end", "ab\xE2\x82", false},
        {"lone continuation", "a\x80z", false},
    };
    for (const Utf8Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.label;
    }
}

TEST(TextTest, StoredTextKeepsUtf8AndReadsOtherBytesAsWindows1252)
{
    EXPECT_EQ(DecodeStoredText("Z\xC3\xBCrich"), "Z\xC3\xBCrich");
    // Bytes that happen to form valid UTF-8 stay as they are.
    EXPECT_EQ(DecodeStoredText("\xC3\xA9t\xC3\xA9"), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(DecodeStoredText("Caf\xE9"), "Caf\xC3\xA9");
    // The 0x80..0x9F range is not Latin-1: euro sign, quotes, Y with diaeresis.
    EXPECT_EQ(DecodeStoredText("\x80\x93\x9F"), "\xE2\x82\xAC\xE2\x80\x9C\xC5\xB8");
    // Bytes the code page leaves undefined keep their value, as on Windows.
    EXPECT_EQ(DecodeStoredText("\x81\x9D"), "\xC2\x81\xC2\x9D");
    EXPECT_EQ(DecodeStoredText(std::string("a\0b\xFF", 4)), std::string("a\0b\xC3\xBF", 5));
}

TEST(TextTest, Utf16RoundTripsAndReplacesMalformedInput)
{
    const std::string text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x93\xB7";
    const std::u16string utf16 = Utf16FromUtf8(text);
    EXPECT_EQ(utf16, (std::u16string{u'A', 0xE9, 0x20AC, 0xD83D, 0xDCF7}));
    EXPECT_EQ(Utf8FromUtf16(utf16), text);

    EXPECT_EQ(Utf8FromUtf16(std::u16string{u'a', 0xD800, u'b'}),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(Utf8FromUtf16(std::u16string{0xDC00}), "\xEF\xBF\xBD");
    EXPECT_EQ(Utf16FromUtf8("a\xE9z"), (std::u16string{u'a', 0xFFFD, u'z'}));
    EXPECT_EQ(Utf16FromUtf8("\xE2\x82"), (std::u16string{0xFFFD}));
}

struct CutCase
{
    std::string text;
    std::size_t limit;
    std::string expected;
};

TEST(TextTest, CutsToByteLimitWithoutSplittingACharacter)
{
    const CutCase cases[] = {
        {"abc", 5, "abc"},
        {"abc", 3, "abc"},
        {"abc", 2, "ab"},
        {"abc", 0, ""},
        {"a\xC3\xA9", 2, "a"},
        {"a\xC3\xA9", 3, "a\xC3\xA9"},
        {"\xE2\x82\xAC\xE2\x82\xAC", 5, "\xE2\x82\xAC"},
        {"\xF0\x9F\x93\xB7x", 3, ""},
        {"\xF0\x9F\x93\xB7x", 4, "\xF0\x9F\x93\xB7"},
    };
    for (const CutCase &c : cases) {
        SCOPED_TRACE(c.text);
        const std::string_view cut = CutToByteLimit(c.text, c.limit);
        EXPECT_EQ(cut, c.expected) << c.text << " limit " << c.limit;
        EXPECT_TRUE(IsValidUtf8(cut));
    }
}

} // namespace
} // namespace vmk
