/*
 * Builds TIFF byte structures in either byte order for tests: the Field makers encode values into
 * data bytes with Put16 and Put32, and Build lays out the header, then each directory with its
 * entries, next link and the values too large for an entry. A first pass computes where each
 * directory will start, so that subDirectory and next, which are indices into the list given to
 * Build, can be written as offsets counted from the start of the header. JpegWithExif then wraps
 * the result in a minimal JPEG with an Exif segment.
 */
#include "TiffBuilder.h"

#include <string>

namespace vmk::test {

// Big-endian puts the high byte first: 0x1234 becomes 12 34, little-endian 34 12.
void TiffBuilder::Put16(std::vector<std::uint8_t> &out, std::uint16_t value) const
{
    if (m_bigEndian) {
        out.push_back(static_cast<std::uint8_t>(value >> 8));
        out.push_back(static_cast<std::uint8_t>(value));
    } else {
        out.push_back(static_cast<std::uint8_t>(value));
        out.push_back(static_cast<std::uint8_t>(value >> 8));
    }
}

// The halves follow the same order, so 0x00010002 big-endian is 00 01 00 02 and little-endian 02
// 00 01 00.
void TiffBuilder::Put32(std::vector<std::uint8_t> &out, std::uint32_t value) const
{
    if (m_bigEndian) {
        Put16(out, static_cast<std::uint16_t>(value >> 16));
        Put16(out, static_cast<std::uint16_t>(value));
    } else {
        Put16(out, static_cast<std::uint16_t>(value));
        Put16(out, static_cast<std::uint16_t>(value >> 16));
    }
}

Field TiffBuilder::Bytes(std::uint16_t tag, std::uint16_t type,
                         std::vector<std::uint8_t> bytes) const
{
    // The count is the number of bytes, which equals the TIFF count only for one-byte types such
    // as BYTE, ASCII and UNDEFINED.
    const auto count = static_cast<std::uint32_t>(bytes.size());
    return {tag, type, count, std::move(bytes)};
}

Field TiffBuilder::Ascii(std::uint16_t tag, std::string_view text) const
{
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    // The zero byte is counted, so "ACME" gets count 5.
    bytes.push_back(0);
    return Bytes(tag, 2, std::move(bytes));
}

Field TiffBuilder::Undefined(std::uint16_t tag, std::string_view bytes) const
{
    return Bytes(tag, 7, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

Field TiffBuilder::Shorts(std::uint16_t tag, std::initializer_list<std::uint16_t> values) const
{
    // Count is the number of values; each takes two bytes in data.
    Field field{tag, 3, static_cast<std::uint32_t>(values.size()), {}};
    for (std::uint16_t value : values)
        Put16(field.data, value);
    return field;
}

Field TiffBuilder::Longs(std::uint16_t tag, std::initializer_list<std::uint32_t> values) const
{
    Field field{tag, 4, static_cast<std::uint32_t>(values.size()), {}};
    for (std::uint32_t value : values)
        Put32(field.data, value);
    return field;
}

Field TiffBuilder::SLongs(std::uint16_t tag, std::initializer_list<std::int32_t> values) const
{
    Field field{tag, 9, static_cast<std::uint32_t>(values.size()), {}};
    // The cast keeps the two's-complement bits, so -1 is written as FF FF FF FF.
    for (std::int32_t value : values)
        Put32(field.data, static_cast<std::uint32_t>(value));
    return field;
}

Field TiffBuilder::Rationals(
    std::uint16_t tag, std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> values) const
{
    Field field{tag, 5, static_cast<std::uint32_t>(values.size()), {}};
    // Each rational takes eight bytes: numerator, then denominator.
    for (const auto &[numerator, denominator] : values) {
        Put32(field.data, numerator);
        Put32(field.data, denominator);
    }
    return field;
}

Field TiffBuilder::SRationals(
    std::uint16_t tag, std::initializer_list<std::pair<std::int32_t, std::int32_t>> values) const
{
    Field field{tag, 10, static_cast<std::uint32_t>(values.size()), {}};
    for (const auto &[numerator, denominator] : values) {
        Put32(field.data, static_cast<std::uint32_t>(numerator));
        Put32(field.data, static_cast<std::uint32_t>(denominator));
    }
    return field;
}

// A LONG with no data; Build writes the offset of the directory at this index, which must exist in
// the list passed to Build.
Field TiffBuilder::Link(std::uint16_t tag, int directory) const
{
    Field field{tag, 4, 1, {}};
    field.subDirectory = directory;
    return field;
}

std::vector<std::uint8_t> TiffBuilder::Build(const std::vector<Directory> &directories) const
{
    // Every directory is followed by the values that do not fit in its entries.
    std::vector<std::uint32_t> offsets;
    // Eight bytes of header: two byte-order letters, the number 42 and the offset of the first
    // directory.
    std::uint32_t at = 8;
    for (const Directory &directory : directories) {
        offsets.push_back(at);
        // A directory takes 2 bytes of count, 12 per entry and 4 of next link, so three fields
        // take 42 bytes; values over four bytes are padded to an even length, so a 5-byte ASCII
        // value takes 6.
        at += 2 + 12 * static_cast<std::uint32_t>(directory.fields.size()) + 4;
        for (const Field &field : directory.fields) {
            if (field.data.size() > 4)
                at += static_cast<std::uint32_t>(field.data.size() + field.data.size() % 2);
        }
    }

    std::vector<std::uint8_t> out;
    if (m_bigEndian)
        out = {'M', 'M', 0, 42};
    else
        out = {'I', 'I', 42, 0};
    // With no directories the first offset is 0, an empty chain.
    Put32(out, directories.empty() ? 0 : offsets[0]);
    for (std::size_t d = 0; d < directories.size(); ++d) {
        const Directory &directory = directories[d];
        Put16(out, static_cast<std::uint16_t>(directory.fields.size()));
        // This directory's value area starts right after its next link, where the first pass
        // counted it.
        std::uint32_t valueAt =
            offsets[d] + 2 + 12 * static_cast<std::uint32_t>(directory.fields.size()) + 4;
        std::vector<std::uint8_t> values;
        for (const Field &field : directory.fields) {
            Put16(out, field.tag);
            Put16(out, field.type);
            Put32(out, field.count);
            // A link offset wins over a raw offset, and either wins over the data.
            if (field.subDirectory >= 0) {
                Put32(out, offsets[static_cast<std::size_t>(field.subDirectory)]);
            } else if (field.rawOffset >= 0) {
                Put32(out, static_cast<std::uint32_t>(field.rawOffset));
            } else if (field.data.size() <= 4) {
                std::vector<std::uint8_t> inline4 = field.data;
                inline4.resize(4, 0);
                out.insert(out.end(), inline4.begin(), inline4.end());
            } else {
                Put32(out, valueAt);
                values.insert(values.end(), field.data.begin(), field.data.end());
                if (field.data.size() % 2)
                    values.push_back(0);
                valueAt += static_cast<std::uint32_t>(field.data.size() + field.data.size() % 2);
            }
        }
        // rawNext writes any number, even one pointing nowhere; otherwise next gives the offset of
        // the following directory, and -1 ends the chain with 0.
        if (directory.rawNext >= 0)
            Put32(out, static_cast<std::uint32_t>(directory.rawNext));
        else
            Put32(out, directory.next >= 0 ? offsets[static_cast<std::size_t>(directory.next)] : 0);
        // The values follow the link in entry order, the layout the first pass assumed.
        out.insert(out.end(), values.begin(), values.end());
    }
    return out;
}

std::vector<std::uint8_t> JpegWithExif(const std::vector<std::uint8_t> &tiff, bool withJfif)
{
    std::vector<std::uint8_t> out = {0xFF, 0xD8};
    if (withJfif) {
        // A JFIF APP0 segment of length 16, placed before the Exif segment.
        const std::uint8_t jfif[] = {0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0,
                                     1,    1,    0, 0,  1,   0,   1,   0,   0};
        out.insert(out.end(), std::begin(jfif), std::end(jfif));
    }
    // The segment length counts its own two bytes and the six bytes "Exif\0\0" besides the
    // structure, so 100 bytes of TIFF give 108, written as 0x00 0x6C.
    const std::size_t length = tiff.size() + 8;
    out.insert(out.end(),
               {0xFF, 0xE1, static_cast<std::uint8_t>(length >> 8),
                static_cast<std::uint8_t>(length), 'E', 'x', 'i', 'f', 0, 0});
    out.insert(out.end(), tiff.begin(), tiff.end());
    // A quantisation-table segment of length 3 holding one byte, then the end of image.
    out.insert(out.end(), {0xFF, 0xDB, 0, 3, 0, 0xFF, 0xD9});
    return out;
}

} // namespace vmk::test
