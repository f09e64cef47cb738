/*
 * Checks the stored byte form of font descriptions and page defaults. Encoding a known value must
 * give exact little-endian bytes, and decoding those bytes must give the value back. Damaged
 * records must decode to the fallback font or to the default page values. FromBytes builds an
 * OptionArray of 16-bit slots from a plain byte list, so each expectation can be written byte by
 * byte.
 */
#include "print/PrintRecords.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

// The 48 stored bytes of an array option, little-endian numbers.
OptionArray FromBytes(const std::vector<std::uint8_t> &bytes)
{
    OptionArray stored{};
    // Byte i goes into slot i / 2, as the low byte when i is even and the high byte when odd; for
    // example {0xBC, 0x02} gives 0x02BC = 700. Bytes past the last slot are dropped. Joining
    // through uint16_t lets {0xFF, 0xFF} come out as -1.
    for (std::size_t i = 0; i < bytes.size() && i / 2 < stored.size(); ++i)
        stored[i / 2] = static_cast<std::int16_t>(static_cast<std::uint16_t>(stored[i / 2])
                                                  | (bytes[i] << (8 * (i % 2))));
    return stored;
}

TEST(PrintRecordsTest, FontDescriptionByteForByte)
{
    FontDescription font;
    font.tenths = 120;
    font.colour = 0x123456;
    font.weight = 700;
    font.italic = true;
    font.underline = true;
    font.face = "Liberation Sans";
    // Offsets traced: tenths 120 in bytes 0 to 3, colour 0x123456 little-endian in 4 to 7, weight
    // 700 in 8 and 9, italic and underline as 1 in 10 to 11 and 12 to 13, then the face from byte
    // 14 with zero bytes after it.
    std::vector<std::uint8_t> bytes = {120, 0, 0, 0, 0x56, 0x34, 0x12, 0, 0xBC, 0x02, 1, 0, 1, 0};
    bytes.insert(bytes.end(), font.face.begin(), font.face.end());
    EXPECT_EQ(EncodeFontDescription(font), FromBytes(bytes));
    // The fallback of 80 tenths differs from the stored 120, so an equal result shows the fallback
    // is not used for a valid record.
    EXPECT_EQ(DecodeFontDescription(FromBytes(bytes), DefaultFontDescription(80)), font);

    // The defaults: Arial, weight 70, black.
    const std::vector<std::uint8_t> body = {80, 0, 0, 0, 0,   0,   0,   0,   70, 0,
                                            0,  0, 0, 0, 'A', 'r', 'i', 'a', 'l'};
    EXPECT_EQ(EncodeFontDescription(DefaultFontDescription(80)), FromBytes(body));

    // A face of 33 bytes keeps its NUL; a longer one is cut without splitting a character.
    font.face = std::string(32, 'x') + "\xC3\xA9";
    // The face area runs from byte 14 to byte 48, which is 34 bytes; 32 'x' and a two-byte
    // character fill it, so the decoded face is the 32 'x' alone.
    EXPECT_EQ(DecodeFontDescription(EncodeFontDescription(font), {}).face, std::string(32, 'x'));
}

TEST(PrintRecordsTest, DamagedFontDescriptionsReadAsTheFallback)
{
    const FontDescription fallback = DefaultFontDescription(100);
    // A valid record with 90 tenths, weight 0x0190 = 400 and face "F"; the ASSERT shows that any
    // rejection below comes from each case's own damage.
    const std::vector<std::uint8_t> good = {90, 0, 0, 0, 0, 0, 0, 0, 0x90, 1, 0, 0, 0, 0, 'F'};
    ASSERT_EQ(DecodeFontDescription(FromBytes(good), fallback).tenths, 90);
    struct Case
    {
        const char *name;
        std::size_t at;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> noNul(34, 'z');
    // The size cases overwrite the low word of tenths with 0, -1 or 0x2710 = 10000. "empty face"
    // puts a NUL at byte 14. "face without NUL" fills bytes 14 to 48 with 'z'.
    for (const Case &c : {Case{"size 0", 0, {0, 0}}, Case{"negative size", 0, {0xFF, 0xFF}},
                          Case{"absurd size", 0, {0x10, 0x27}}, Case{"empty face", 14, {0}},
                          Case{"face without NUL", 14, noNul}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes = good;
        // Padding to the full 48 bytes keeps the 34-byte overwrite at offset 14 inside the vector.
        bytes.resize(48, 0);
        std::copy(c.bytes.begin(), c.bytes.end(),
                  bytes.begin() + static_cast<std::ptrdiff_t>(c.at));
        EXPECT_EQ(DecodeFontDescription(FromBytes(bytes), fallback), fallback);
    }
}

TEST(PrintRecordsTest, PageDefaultsByteForByte)
{
    // The four values go into four-byte words at offsets 0, 4, 8 and 12 (500 = 0x01F4, 750 =
    // 0x02EE, 1250 = 0x04E2). The false flag is the word at 16, and the word at 18 holds 1.
    const PageDefaults page{500, 250, 750, 1250, false};
    const std::vector<std::uint8_t> bytes = {0xF4, 1, 0,    0, 250, 0, 0, 0, 0xEE, 2,
                                             0,    0, 0xE2, 4, 0,   0, 0, 0, 1,    0};
    EXPECT_EQ(EncodePageDefaults(page), FromBytes(bytes));
    EXPECT_EQ(DecodePageDefaults(FromBytes(bytes)), page);
    EXPECT_EQ(EncodePageDefaults(PageDefaults{}),
              FromBytes({0xE8, 3, 0, 0, 0xE8, 3, 0, 0, 0xE8, 3, 0, 0, 0xE8, 3, 0, 0, 1, 0, 1, 0}));
}

TEST(PrintRecordsTest, DamagedPageDefaultsReadAsTheDefaults)
{
    const std::vector<std::uint8_t> good = {0xF4, 1, 0,    0, 250, 0, 0, 0, 0xEE, 2,
                                            0,    0, 0xE2, 4, 0,   0, 0, 0, 1,    0};
    struct Case
    {
        const char *name;
        std::size_t at;
        std::vector<std::uint8_t> bytes;
    };
    // Each case damages one field of the valid record: it clears the word at 18, sets the second
    // margin to -1, sets the third to 0x01000000, or sets the flag word at 16 to 2.
    for (const Case &c :
         {Case{"never set", 18, {0, 0}}, Case{"negative margin", 4, {0xFF, 0xFF, 0xFF, 0xFF}},
          Case{"absurd margin", 8, {0, 0, 0, 1}}, Case{"portrait flag 2", 16, {2, 0}}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes = good;
        std::copy(c.bytes.begin(), c.bytes.end(),
                  bytes.begin() + static_cast<std::ptrdiff_t>(c.at));
        EXPECT_EQ(DecodePageDefaults(FromBytes(bytes)), PageDefaults{});
    }
    EXPECT_EQ(DecodePageDefaults(OptionArray{}), PageDefaults{});
    // On an 8500 by 11000 page, the second and third values add to 4000 + 4500 = 8500, leaving no
    // width. The first and fourth add to 6000 + 5000 = 11000, leaving no height.
    EXPECT_TRUE(MarginsLeaveBody(PageDefaults{}, 8500, 11000));
    EXPECT_FALSE(MarginsLeaveBody(PageDefaults{1000, 4000, 4500, 1000, true}, 8500, 11000));
    EXPECT_FALSE(MarginsLeaveBody(PageDefaults{6000, 1000, 1000, 5000, true}, 8500, 11000));
}

} // namespace
} // namespace vmk
