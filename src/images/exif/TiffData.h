#pragma once

// The tag structure of a TIFF header and what follows it: numbers in the header's byte order,
// directory entries and their values, every read checked against the end of the data.

#include "images/exif/ByteSource.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vmk {

enum class TiffType : std::uint16_t {
    Byte = 1,
    Ascii = 2,
    Short = 3,
    Long = 4,
    Rational = 5,
    SByte = 6,
    Undefined = 7,
    SShort = 8,
    SLong = 9,
    SRational = 10,
    Float = 11,
    Double = 12,
};

// Size of one element of a field type; 0 for a type outside 1..12.
unsigned TiffTypeSize(std::uint16_t type);
bool IsIntegerType(std::uint16_t type);
bool IsRationalType(std::uint16_t type);

inline constexpr std::uint64_t kEntrySize = 12;
// A value larger than this is treated as lying outside the data: no tag needs that much, and a
// forged count in a large file must not make the reader load it all.
inline constexpr std::uint64_t kMaxValueBytes = 4 * 1024 * 1024;

struct TiffEntry
{
    std::uint16_t tag = 0;
    std::uint16_t type = 0;
    std::uint32_t count = 0;
    std::uint64_t valueOffset = 0; // from the start of the TIFF header
    bool valueInside = false; // count x element size bytes at valueOffset lie inside the data

    std::uint64_t byteCount() const { return std::uint64_t{count} * TiffTypeSize(type); }
};

struct Rational
{
    std::int64_t numerator = 0;
    std::int64_t denominator = 0;
};

class TiffData
{
public:
    TiffData(const ByteSource &source, bool bigEndian)
        : m_source(source)
        , m_bigEndian(bigEndian)
    { }

    const ByteSource &source() const { return m_source; }
    bool bigEndian() const { return m_bigEndian; }

    std::optional<std::uint16_t> Read16(std::uint64_t offset) const;
    std::optional<std::uint32_t> Read32(std::uint64_t offset) const;

    // Entry index of the directory at directoryOffset; the caller has checked that it lies inside.
    TiffEntry Entry(std::uint64_t directoryOffset, unsigned index) const;

    // The value's bytes (only when valueInside).
    std::vector<std::uint8_t> ValueBytes(const TiffEntry &entry) const;

    // Element i of a value of an integer type, sign-extended for the signed types.
    static std::int64_t IntegerAt(const std::vector<std::uint8_t> &bytes, std::uint16_t type,
                                  std::size_t i, bool bigEndian);
    static Rational RationalAt(const std::vector<std::uint8_t> &bytes, std::uint16_t type,
                               std::size_t i, bool bigEndian);
    static double RealAt(const std::vector<std::uint8_t> &bytes, std::uint16_t type, std::size_t i,
                         bool bigEndian);

    // A text value: the bytes up to the first zero byte or the end of the value.
    std::string Text(const TiffEntry &entry) const;

private:
    const ByteSource &m_source;
    bool m_bigEndian;
};

} // namespace vmk
