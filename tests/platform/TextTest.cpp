/*
 * Checks the text helpers: UTF-8 validation, reading stored bytes as UTF-8 or else as
 * Windows-1252, UTF-8/UTF-16/UTF-32 conversion with U+FFFD replacement, decoding by Windows code
 * page number, cutting to a byte limit at a character boundary, and lower-casing. Most tests are
 * tables of labelled cases, with SCOPED_TRACE naming the failing one.
 */
#include "platform/Text.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

// A label for the trace, the raw bytes, and whether they are well-formed UTF-8.
struct Utf8Case
{
    const char *label;
    std::string bytes;
    bool valid;
};

TEST(TextTest, RecognisesWellFormedUtf8Only)
{
    // The invalid cases follow the UTF-8 rules. C0 AF and E0 80 AF are overlong forms, ED A0 80
    // encodes the surrogate U+D800, and F4 90 80 80 is U+110000. F5 never starts a sequence, and a
    // sequence cut short or a lone continuation byte is malformed. F4 8F BF BF is U+10FFFF, the
    // last valid point.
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
    // Input that is already valid UTF-8 comes back unchanged.
    EXPECT_EQ(DecodeStoredText("Z\xC3\xBCrich"), "Z\xC3\xBCrich");
    // Bytes that happen to form valid UTF-8 stay as they are.
    EXPECT_EQ(DecodeStoredText("\xC3\xA9t\xC3\xA9"), "\xC3\xA9t\xC3\xA9");
    // When the bytes are not valid UTF-8, each byte is read as Windows-1252. Here E9 becomes é,
    // written C3 A9.
    EXPECT_EQ(DecodeStoredText("Caf\xE9"), "Caf\xC3\xA9");
    // The 0x80..0x9F range is not Latin-1: euro sign, quotes, Y with diaeresis.
    EXPECT_EQ(DecodeStoredText("\x80\x93\x9F"), "\xE2\x82\xAC\xE2\x80\x9C\xC5\xB8");
    // Bytes the code page leaves undefined keep their value, as on Windows.
    EXPECT_EQ(DecodeStoredText("\x81\x9D"), "\xC2\x81\xC2\x9D");
    // A nul byte passes through as a character, and FF becomes C3 BF, so 4 bytes grow to 5.
    EXPECT_EQ(DecodeStoredText(std::string("a\0b\xFF", 4)), std::string("a\0b\xC3\xBF", 5));
}

TEST(TextTest, Utf16RoundTripsAndReplacesMalformedInput)
{
    const std::string text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x93\xB7";
    const std::u16string utf16 = Utf16FromUtf8(text);
    // U+1F4F7 becomes a surrogate pair. 0x1F4F7 - 0x10000 = 0xF4F7; its top ten bits 0x3D give
    // D83D, and its low ten bits 0x0F7 give DCF7.
    EXPECT_EQ(utf16, (std::u16string{u'A', 0xE9, 0x20AC, 0xD83D, 0xDCF7}));
    EXPECT_EQ(Utf8FromUtf16(utf16), text);

    // An unpaired high surrogate becomes EF BF BD (U+FFFD), and its neighbours are kept.
    EXPECT_EQ(Utf8FromUtf16(std::u16string{u'a', 0xD800, u'b'}),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(Utf8FromUtf16(std::u16string{0xDC00}), "\xEF\xBF\xBD");
    // Each malformed UTF-8 sequence becomes one U+FFFD: a lone E9, and a truncated E2 82 at the
    // end.
    EXPECT_EQ(Utf16FromUtf8("a\xE9z"), (std::u16string{u'a', 0xFFFD, u'z'}));
    EXPECT_EQ(Utf16FromUtf8("\xE2\x82"), (std::u16string{0xFFFD}));

    EXPECT_EQ(Utf32FromUtf8(text), (std::u32string{U'A', 0xE9, 0x20AC, 0x1F4F7}));
    // UTF-32 conversion applies the same replacement rules.
    EXPECT_EQ(Utf32FromUtf8("a\xE9z\xE2\x82"), (std::u32string{U'a', 0xFFFD, U'z', 0xFFFD}));
}

// A label, a Windows code page number, the encoded bytes, and the expected UTF-8 text.
struct CodePageCase
{
    const char *label;
    unsigned codePage;
    std::string bytes;
    std::string text;
};

TEST(TextTest, CodePagesDecodeAsWindowsDefinesThem)
{
    // Bytes a page leaves undefined behave differently: 1252 keeps 0x81 as U+0081, while 1253
    // turns AA into U+FFFD. In the double-byte pages, a lead byte with nothing after it becomes
    // U+FFFD.
    const CodePageCase cases[] = {
        {"Western", 1252, "\x80\xE9", "\xE2\x82\xAC\xC3\xA9"},
        {"Western byte left undefined keeps its value", 1252, "\x81", "\xC2\x81"},
        {"Cyrillic", 1251, "\xC0\xE1", "\xD0\x90\xD0\xB1"},
        {"Greek", 1253, "\xC1\xE2", "\xCE\x91\xCE\xB2"},
        {"Greek byte left undefined", 1253, "\xC1\xAA", "\xCE\x91\xEF\xBF\xBD"},
        {"Central European", 1250, "\x8A\xB9", "\xC5\xA0\xC4\x85"},
        {"Shift-JIS", 932, "A\x82\xA0", "A\xE3\x81\x82"},
        {"Shift-JIS cut after a lead byte", 932, "A\x82", "A\xEF\xBF\xBD"},
        {"Hangul", 949, "\xB0\xA1", "\xEA\xB0\x80"},
        {"Johab", 1361, "\x88\x61", "\xEA\xB0\x80"},
        {"GB2312", 936, "\xC4\xE3", "\xE4\xBD\xA0"},
        {"Big5", 950, "\xA4\xA4", "\xE4\xB8\xAD"},
        {"Thai", 874, "\xA1", "\xE0\xB8\x81"},
        {"OEM", 437, "\x82", "\xC3\xA9"},
        {"empty", 1251, "", ""},
        {"zero bytes are characters", 1251, std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const CodePageCase &c : cases) {
        SCOPED_TRACE(c.label);
        const std::optional<std::string> text = DecodeCodePage(c.bytes, c.codePage);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, c.text);
    }
    // An unknown page number gives no result at all, rather than replaced text.
    EXPECT_EQ(DecodeCodePage("abc", 12345), std::nullopt);
}

// A text, a byte limit, and the expected prefix.
struct CutCase
{
    std::string text;
    std::size_t limit;
    std::string expected;
};

TEST(TextTest, CutsToByteLimitWithoutSplittingACharacter)
{
    // A character that would cross the limit is dropped whole. At limit 2, "a" plus é needs 3
    // bytes, so only "a" is kept. At limit 5, the second 3-byte euro sign would end at 6. At limit
    // 3, the 4-byte emoji leaves nothing.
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
        // Every cut in this table is still valid UTF-8.
        EXPECT_TRUE(IsValidUtf8(cut));
    }
}

TEST(TextTest, LowerCaseTextFoldsLettersOfTheCommonScriptsOnly)
{
    // × has no case and stays. ß stays while capital ẞ becomes ß, İ becomes plain i, Ÿ becomes ÿ,
    // and CJK is unchanged. A malformed byte becomes U+FFFD, while the A before it still folds.
    const struct
    {
        const char *label;
        std::string text;
        std::string lower;
    } cases[] = {
        {"ascii", "Sunset at the BEACH 12", "sunset at the beach 12"},
        {"latin-1", "\xC3\x89mile \xC3\x98RE \xC3\x97", "\xC3\xA9mile \xC3\xB8re \xC3\x97"},
        {"sharp s stays, capital sharp s folds", "\xC3\x9F \xE1\xBA\x9E", "\xC3\x9F \xC3\x9F"},
        {"latin extended-a pairs", "\xC5\x81\xC3\xB3\x64\xC5\xBA \xC5\xB8",
         "\xC5\x82\xC3\xB3\x64\xC5\xBA \xC3\xBF"},
        {"dotted capital I", "\xC4\xB0", "i"},
        {"greek", "\xCE\x91\xCE\xB8\xCE\x86", "\xCE\xB1\xCE\xB8\xCE\xAC"},
        {"cyrillic", "\xD0\x81\xD0\x96\xD0\xB6", "\xD1\x91\xD0\xB6\xD0\xB6"},
        {"vietnamese", "\xE1\xBA\xA0", "\xE1\xBA\xA1"},
        {"no case", "\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"},
        {"malformed", "A\xE9", "a\xEF\xBF\xBD"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(LowerCaseText(c.text), c.lower);
    }
}

} // namespace
} // namespace vmk
