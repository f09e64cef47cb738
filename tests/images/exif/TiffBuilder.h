#pragma once

// Builds small tag structures byte by byte, in either byte order, so that tests can say exactly
// which directories, links and values a picture holds (including broken ones).

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace vmk::test {

struct Field
{
    std::uint16_t tag = 0;
    std::uint16_t type = 0;
    std::uint32_t count = 0;
    std::vector<std::uint8_t> data; // the value in the structure's byte order
    int subDirectory = -1; // when set, the value is the offset of that directory (a LONG)
    long rawOffset = -1; // when set, the value field holds this number instead of the data's place
};

struct Directory
{
    std::vector<Field> fields;
    int next = -1; // the directory the chain goes on with
    long rawNext = -1; // when set, the link holds this number
};

class TiffBuilder
{
public:
    explicit TiffBuilder(bool bigEndian)
        : m_bigEndian(bigEndian)
    { }

    Field Bytes(std::uint16_t tag, std::uint16_t type, std::vector<std::uint8_t> bytes) const;
    Field Ascii(std::uint16_t tag, std::string_view text) const; // adds the zero byte
    Field Undefined(std::uint16_t tag, std::string_view bytes) const;
    Field Shorts(std::uint16_t tag, std::initializer_list<std::uint16_t> values) const;
    Field Longs(std::uint16_t tag, std::initializer_list<std::uint32_t> values) const;
    Field SLongs(std::uint16_t tag, std::initializer_list<std::int32_t> values) const;
    Field Rationals(std::uint16_t tag,
                    std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> values) const;
    Field SRationals(std::uint16_t tag,
                     std::initializer_list<std::pair<std::int32_t, std::int32_t>> values) const;
    Field Link(std::uint16_t tag, int directory) const;

    // The TIFF header followed by the directories, the first one first.
    std::vector<std::uint8_t> Build(const std::vector<Directory> &directories) const;

    void Put16(std::vector<std::uint8_t> &out, std::uint16_t value) const;
    void Put32(std::vector<std::uint8_t> &out, std::uint32_t value) const;

private:
    bool m_bigEndian;
};

// A JPEG file around a tag structure: start of image, optionally a JFIF segment, the Exif
// segment, a quantisation table and the end of image.
std::vector<std::uint8_t> JpegWithExif(const std::vector<std::uint8_t> &tiff, bool withJfif = true);

} // namespace vmk::test
