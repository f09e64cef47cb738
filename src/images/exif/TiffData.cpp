/*
 * Decodes numbers, directory entries and values of a TIFF tag structure read from a ByteSource, in
 * the byte order fixed at construction. Entry reads the 12 bytes of one directory entry and works
 * out where its value lies and whether all of it can be read. ValueBytes then fetches those bytes,
 * and the static IntegerAt, RationalAt and RealAt decode element i of them, while Text cuts a
 * value at its first zero byte. A failed read gives nullopt, an empty vector or a zeroed entry.
 */
#include "images/exif/TiffData.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace vmk {
namespace {

// Assembles size bytes into a number, with the first byte highest when big-endian. Example: bytes
// 12 34 give 0x1234 big-endian and 0x3412 little-endian.
std::uint64_t Unsigned(const std::uint8_t *p, unsigned size, bool bigEndian)
{
    std::uint64_t value = 0;
    for (unsigned i = 0; i < size; ++i) {
        const unsigned shift = bigEndian ? 8 * (size - 1 - i) : 8 * i;
        value |= std::uint64_t{p[i]} << shift;
    }
    return value;
}

// Reads the low 8*size bits as two's complement by flipping the sign bit and then subtracting it.
// Example, size 1: 0xFF gives 0x7F - 0x80 = -1, and 0x7F gives 0xFF - 0x80 = 127.
std::int64_t SignExtend(std::uint64_t value, unsigned size)
{
    const unsigned bits = 8 * size;
    const std::uint64_t sign = std::uint64_t{1} << (bits - 1);
    return static_cast<std::int64_t>((value ^ sign)) - static_cast<std::int64_t>(sign);
}

} // namespace

unsigned TiffTypeSize(std::uint16_t type)
{
    // Indexed by type number, with index 0 unused. Example: type 3 (SHORT) gives 2, and type 5
    // (RATIONAL) gives 8.
    static constexpr std::array<unsigned, 13> kSizes = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
    return type < kSizes.size() ? kSizes[type] : 0;
}

bool IsIntegerType(std::uint16_t type)
{
    switch (static_cast<TiffType>(type)) {
    case TiffType::Byte:
    case TiffType::Short:
    case TiffType::Long:
    case TiffType::SByte:
    case TiffType::SShort:
    case TiffType::SLong:
        return true;
    default:
        return false;
    }
}

bool IsRationalType(std::uint16_t type)
{
    return type == static_cast<std::uint16_t>(TiffType::Rational)
        || type == static_cast<std::uint16_t>(TiffType::SRational);
}

// Returns nullopt when the two bytes cannot be read, so callers can tell a missing count from a
// stored zero.
std::optional<std::uint16_t> TiffData::Read16(std::uint64_t offset) const
{
    std::array<std::uint8_t, 2> bytes{};
    if (!m_source.Read(offset, bytes))
        return std::nullopt;
    return static_cast<std::uint16_t>(Unsigned(bytes.data(), 2, m_bigEndian));
}

std::optional<std::uint32_t> TiffData::Read32(std::uint64_t offset) const
{
    std::array<std::uint8_t, 4> bytes{};
    if (!m_source.Read(offset, bytes))
        return std::nullopt;
    return static_cast<std::uint32_t>(Unsigned(bytes.data(), 4, m_bigEndian));
}

TiffEntry TiffData::Entry(std::uint64_t directoryOffset, unsigned index) const
{
    // A directory is a 2-byte entry count followed by 12-byte entries. Example: entry 3 of a
    // directory at 100 starts at 100 + 2 + 36 = 138.
    const std::uint64_t at = directoryOffset + 2 + kEntrySize * index;
    std::array<std::uint8_t, kEntrySize> raw{};
    TiffEntry entry;
    // A failed read leaves type 0, which has no size, so the walk treats the entry as the end of
    // its directory.
    if (!m_source.Read(at, raw))
        return entry;
    entry.tag = static_cast<std::uint16_t>(Unsigned(raw.data(), 2, m_bigEndian));
    entry.type = static_cast<std::uint16_t>(Unsigned(raw.data() + 2, 2, m_bigEndian));
    entry.count = static_cast<std::uint32_t>(Unsigned(raw.data() + 4, 4, m_bigEndian));
    const std::uint64_t length = entry.byteCount();
    // A value of at most 4 bytes sits in the entry's last field, at byte 8 of the entry; a larger
    // one is reached through the offset stored there. Example: SHORT with count 2 is 4 bytes and
    // stored inline, while count 3 is 6 bytes and stored elsewhere.
    entry.valueOffset = length <= 4 ? at + 8 : Unsigned(raw.data() + 8, 4, m_bigEndian);
    // An unknown type, a value over kMaxValueBytes, or one running past the end of the data all
    // count as outside, and ValueBytes then returns nothing.
    entry.valueInside = TiffTypeSize(entry.type) != 0 && length <= kMaxValueBytes
        && m_source.Contains(entry.valueOffset, length);
    return entry;
}

std::vector<std::uint8_t> TiffData::ValueBytes(const TiffEntry &entry) const
{
    std::vector<std::uint8_t> bytes;
    if (!entry.valueInside)
        return bytes;
    bytes.resize(entry.byteCount());
    // On a failed read the caller gets no bytes rather than a partly filled buffer.
    if (!m_source.Read(entry.valueOffset, bytes))
        bytes.clear();
    return bytes;
}

std::int64_t TiffData::IntegerAt(const std::vector<std::uint8_t> &bytes, std::uint16_t type,
                                 std::size_t i, bool bigEndian)
{
    const unsigned size = TiffTypeSize(type);
    // An element past the end of the bytes, or of a type with no size, gives 0, the same as a
    // stored zero.
    if (size == 0 || (i + 1) * size > bytes.size())
        return 0;
    const std::uint64_t raw = Unsigned(bytes.data() + i * size, size, bigEndian);
    const bool isSigned = type == static_cast<std::uint16_t>(TiffType::SByte)
        || type == static_cast<std::uint16_t>(TiffType::SShort)
        || type == static_cast<std::uint16_t>(TiffType::SLong);
    return isSigned ? SignExtend(raw, size) : static_cast<std::int64_t>(raw);
}

Rational TiffData::RationalAt(const std::vector<std::uint8_t> &bytes, std::uint16_t type,
                              std::size_t i, bool bigEndian)
{
    // Each rational element is 8 bytes: the numerator, then the denominator, each 4 bytes in the
    // file's byte order. A zero denominator is returned as read.
    if ((i + 1) * 8 > bytes.size())
        return {};
    const std::uint8_t *p = bytes.data() + i * 8;
    const std::uint64_t numerator = Unsigned(p, 4, bigEndian);
    const std::uint64_t denominator = Unsigned(p + 4, 4, bigEndian);
    // Unsigned parts keep their full 32-bit range (0xFFFFFFFF stays 4294967295), while signed
    // parts are sign-extended (0xFFFFFFFF becomes -1).
    if (type == static_cast<std::uint16_t>(TiffType::SRational))
        return {SignExtend(numerator, 4), SignExtend(denominator, 4)};
    return {static_cast<std::int64_t>(numerator), static_cast<std::int64_t>(denominator)};
}

double TiffData::RealAt(const std::vector<std::uint8_t> &bytes, std::uint16_t type, std::size_t i,
                        bool bigEndian)
{
    const unsigned size = TiffTypeSize(type);
    if ((i + 1) * size > bytes.size())
        return 0;
    const std::uint64_t raw = Unsigned(bytes.data() + i * size, size, bigEndian);
    // FLOAT and DOUBLE bytes are taken as the bit pattern of a float or double. Any other type
    // gives 0.
    if (type == static_cast<std::uint16_t>(TiffType::Float))
        return std::bit_cast<float>(static_cast<std::uint32_t>(raw));
    if (type == static_cast<std::uint16_t>(TiffType::Double))
        return std::bit_cast<double>(raw);
    return 0;
}

std::string TiffData::Text(const TiffEntry &entry) const
{
    const std::vector<std::uint8_t> bytes = ValueBytes(entry);
    // With no zero byte, the whole value is the text. A value outside the data gives an empty
    // string.
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    return std::string(bytes.begin(), end);
}

} // namespace vmk
