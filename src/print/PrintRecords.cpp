/*
 * Packs the font description and the page defaults into an option array and reads them back. The
 * array's 16-bit numbers are turned into little-endian bytes, fields are put and got at fixed byte
 * offsets, and the bytes are turned back into numbers. Decoding checks each field's range and
 * returns the fallback or default record when one is out of range, so a damaged or never-written
 * record does not reach the caller as it is.
 */
#include "print/PrintRecords.h"

#include "platform/Text.h"

#include <array>
#include <cstring>

namespace vmk {
namespace {

// Two bytes per array number.
constexpr std::size_t kRecordBytes = kOptionArrayCount * 2;
using RecordBytes = std::array<std::uint8_t, kRecordBytes>;
// Byte offset of the face, after the size (0), a zero (2), the colour (4), the weight (8), italic
// (10) and underline (12).
constexpr std::size_t kFaceAt = 14;

RecordBytes ToBytes(const OptionArray &stored)
{
    RecordBytes bytes{};
    for (std::size_t i = 0; i < stored.size(); ++i) {
        // Low byte first: -2 is stored as FE FF, and FromBytes reads it back as -2 through the
        // int16 cast.
        const auto value = static_cast<std::uint16_t>(stored[i]);
        bytes[2 * i] = static_cast<std::uint8_t>(value & 0xFF);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(value >> 8);
    }
    return bytes;
}

OptionArray FromBytes(const RecordBytes &bytes)
{
    OptionArray stored{};
    for (std::size_t i = 0; i < stored.size(); ++i)
        stored[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return stored;
}

void Put16(RecordBytes &bytes, std::size_t at, int value)
{
    const auto field = static_cast<std::uint16_t>(value);
    bytes[at] = static_cast<std::uint8_t>(field & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>(field >> 8);
}

void Put32(RecordBytes &bytes, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

int Get16(const RecordBytes &bytes, std::size_t at)
{
    // The int16 cast sign-extends, so FF FF reads as -1, and a negative size or portrait flag is
    // caught by the range checks.
    return static_cast<std::int16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint32_t Get32(const RecordBytes &bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    return value;
}

} // namespace

FontDescription DefaultFontDescription(int tenths)
{
    FontDescription font;
    font.tenths = tenths;
    return font;
}

OptionArray EncodeFontDescription(const FontDescription &font)
{
    RecordBytes bytes{};
    Put16(bytes, 0, font.tenths);
    // Only the three colour bytes are kept; the top byte is written and read as zero.
    Put32(bytes, 4, font.colour & 0xFFFFFF);
    Put16(bytes, 8, font.weight);
    Put16(bytes, 10, font.italic ? 1 : 0);
    Put16(bytes, 12, font.underline ? 1 : 0);
    // The record starts zeroed and the face is cut to 33 bytes, so the last byte of the 34-byte
    // field stays a NUL.
    const std::string_view face = CutToByteLimit(font.face, kFontFaceFieldBytes - 1);
    std::memcpy(bytes.data() + kFaceAt, face.data(), face.size());
    return FromBytes(bytes);
}

FontDescription DecodeFontDescription(const OptionArray &stored, const FontDescription &fallback)
{
    const RecordBytes bytes = ToBytes(stored);
    const char *face = reinterpret_cast<const char *>(bytes.data() + kFaceAt);
    // A field with no NUL gives length 34, which is rejected below, as is an empty face.
    const std::size_t faceLength = strnlen(face, kFontFaceFieldBytes);
    const int tenths = Get16(bytes, 0);
    if (tenths <= 0 || tenths > kMaxFontTenths || faceLength == 0
        || faceLength == kFontFaceFieldBytes)
        return fallback;
    FontDescription font;
    font.tenths = tenths;
    font.colour = Get32(bytes, 4) & 0xFFFFFF;
    font.weight = Get16(bytes, 8);
    font.italic = Get16(bytes, 10) != 0;
    font.underline = Get16(bytes, 12) != 0;
    font.face = DecodeStoredText(std::string_view(face, faceLength));
    return font;
}

OptionArray EncodePageDefaults(const PageDefaults &page)
{
    RecordBytes bytes{};
    // Margins are written as 32-bit two's complement and read back through int32 in
    // DecodePageDefaults.
    Put32(bytes, 0, static_cast<std::uint32_t>(page.topMils));
    Put32(bytes, 4, static_cast<std::uint32_t>(page.leftMils));
    Put32(bytes, 8, static_cast<std::uint32_t>(page.rightMils));
    Put32(bytes, 12, static_cast<std::uint32_t>(page.bottomMils));
    Put16(bytes, 16, page.portrait ? 1 : 0);
    // The set flag lets an all-zero array, one never written, read as the defaults rather than as
    // zero margins.
    Put16(bytes, 18, 1);
    return FromBytes(bytes);
}

PageDefaults DecodePageDefaults(const OptionArray &stored)
{
    const RecordBytes bytes = ToBytes(stored);
    PageDefaults page;
    const int margins[4] = {
        static_cast<std::int32_t>(Get32(bytes, 0)), static_cast<std::int32_t>(Get32(bytes, 4)),
        static_cast<std::int32_t>(Get32(bytes, 8)), static_cast<std::int32_t>(Get32(bytes, 12))};
    const int portrait = Get16(bytes, 16);
    // Example: an all-zero array has set flag 0, so it returns 1000-mil margins and portrait.
    if (Get16(bytes, 18) == 0 || (portrait != 0 && portrait != 1))
        return page;
    for (const int margin : margins) {
        if (margin < 0 || margin > kMaxMarginMils)
            return page;
    }
    page.topMils = margins[0];
    page.leftMils = margins[1];
    page.rightMils = margins[2];
    page.bottomMils = margins[3];
    page.portrait = portrait == 1;
    return page;
}

bool MarginsLeaveBody(const PageDefaults &page, int paperWidthMils, int paperHeightMils)
{
    // The test is strict: on 8500-mil paper, left and right margins that add up to 8500 leave no
    // body.
    return page.leftMils + page.rightMils < paperWidthMils
        && page.topMils + page.bottomMils < paperHeightMils;
}

} // namespace vmk
