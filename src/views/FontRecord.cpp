/*
 * Converts a font record to and from the 24 signed 16-bit numbers of an array option by way of a
 * 48-byte buffer. Each number holds two buffer bytes, low byte first. Encoding and decoding share
 * the PutU16 and GetU16 helpers, so they agree on the byte order.
 */
#include "views/FontRecord.h"

#include "platform/Text.h"

#include <array>
#include <cstring>

namespace vmk {
namespace {

constexpr std::size_t kRecordBytes = kOptionArrayCount * 2;
using RecordBytes = std::array<std::uint8_t, kRecordBytes>;

void PutU16(RecordBytes &bytes, std::size_t at, std::uint16_t value)
{
    bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

std::uint16_t GetU16(const RecordBytes &bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

} // namespace

OptionArray EncodeFontRecord(const FontRecord &font)
{
    RecordBytes bytes{};
    // Each value is written low byte first: a height of -12 becomes F4 FF, and with the sign
    // extension below, the first four bytes read F4 FF FF FF.
    PutU16(bytes, 0, static_cast<std::uint16_t>(font.height));
    // The height is a 32-bit field to readers that take it whole: extend its sign.
    PutU16(bytes, 2, font.height < 0 ? 0xFFFF : 0);
    PutU16(bytes, 8, static_cast<std::uint16_t>(font.weight));
    PutU16(bytes, 10, font.italic ? 1 : 0);
    PutU16(bytes, 12, font.underline ? 1 : 0);
    const std::string_view face = CutToByteLimit(font.face, kFontFaceBytes);
    // At most 33 bytes land in offsets 14 to 46, so byte 47 stays zero and an encoded face always
    // ends in a NUL inside the record.
    std::memcpy(bytes.data() + 14, face.data(), face.size());
    OptionArray stored{};
    for (std::size_t i = 0; i < stored.size(); ++i)
        stored[i] = static_cast<std::int16_t>(GetU16(bytes, i * 2));
    return stored;
}

FontRecord DecodeFontRecord(const OptionArray &stored)
{
    RecordBytes bytes{};
    for (std::size_t i = 0; i < stored.size(); ++i)
        PutU16(bytes, i * 2, static_cast<std::uint16_t>(stored[i]));
    FontRecord font;
    // Only the low 16 bits at offset 0 are read; the sign-extension half at offset 2 is ignored.
    font.height = static_cast<std::int16_t>(GetU16(bytes, 0));
    font.weight = static_cast<std::int16_t>(GetU16(bytes, 8));
    font.italic = GetU16(bytes, 10) != 0;
    font.underline = GetU16(bytes, 12) != 0;
    const char *face = reinterpret_cast<const char *>(bytes.data() + 14);
    std::size_t length = 0;
    while (length < kRecordBytes - 14 && face[length] != 0)
        ++length;
    font.face = DecodeStoredText(std::string_view(face, length));
    return font;
}

FontRecord FontRecordOption(const DatabaseOptions &options, std::string_view name)
{
    const DatabaseOption *option = options.find(name);
    if (!option || option->kind != OptionKind::Array)
        return {};
    return DecodeFontRecord(option->array);
}

} // namespace vmk
