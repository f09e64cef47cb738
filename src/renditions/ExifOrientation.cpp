/*
 * Reads the Exif orientation of a JPEG APP1 segment through the general Exif reader, and rewrites
 * orientation entries in place with a small Reader that respects the byte order of the segment's
 * TIFF data. TurnUpright ties the two together: it rotates and mirrors the pixels by the
 * orientation it read, then resets the tag on a copy of the segment and puts that copy back.
 */
#include "renditions/ExifOrientation.h"

#include "images/CIDImage.h"
#include "images/exif/ExifReader.h"

#include <cstring>

namespace vmk {
namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::size_t kTiffStart = 10; // FF E1, length, "Exif\0\0"

// The TIFF data of an Exif APP1 segment; empty when the segment is not one.
std::span<std::uint8_t> TiffData(std::span<std::uint8_t> app1)
{
    // The 8-byte TIFF header must follow the 10 leading bytes; the Exif name sits after the 2-byte
    // marker and 2-byte length, at offset 4.
    if (app1.size() < kTiffStart + 8 || std::memcmp(app1.data() + 4, "Exif\0\0", 6) != 0)
        return {};
    return app1.subspan(kTiffStart);
}

struct Reader
{
    std::span<std::uint8_t> data;
    bool little;
    std::uint16_t u16(std::size_t at) const
    {
        // II data is little-endian and MM data big-endian, so bytes 12 34 read as 0x3412 or
        // 0x1234.
        return little ? data[at] | data[at + 1] << 8 : data[at] << 8 | data[at + 1];
    }
    std::uint32_t u32(std::size_t at) const
    {
        return little ? data[at] | data[at + 1] << 8 | data[at + 2] << 16
                | static_cast<std::uint32_t>(data[at + 3]) << 24
                      : static_cast<std::uint32_t>(data[at]) << 24 | data[at + 1] << 16
                | data[at + 2] << 8 | data[at + 3];
    }
    void put16(std::size_t at, std::uint16_t value)
    {
        data[at + (little ? 0 : 1)] = static_cast<std::uint8_t>(value);
        data[at + (little ? 1 : 0)] = static_cast<std::uint8_t>(value >> 8);
    }
};

// Offsets of the value fields of every orientation entry (type SHORT) in the first directory.
std::vector<std::size_t> OrientationValues(Reader &reader)
{
    std::vector<std::size_t> found;
    const std::span<std::uint8_t> tiff = reader.data;
    const std::uint32_t ifd = reader.u32(4);
    // The header is at least 8 bytes, so size - 2 cannot wrap; the check leaves room for the
    // 2-byte entry count.
    if (ifd < 8 || ifd > tiff.size() - 2)
        return found;
    const std::uint16_t count = reader.u16(ifd);
    // Each entry is 12 bytes: tag, type, count and a 4-byte value field. A SHORT value sits in the
    // first two bytes of that field, which is why entry + 8 is kept.
    if (static_cast<std::size_t>(count) * 12 > tiff.size() - ifd - 2)
        return found;
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::size_t entry = ifd + 2 + static_cast<std::size_t>(i) * 12;
        if (reader.u16(entry) == kOrientationTag && reader.u16(entry + 2) == 3
            && reader.u32(entry + 4) >= 1)
            found.push_back(entry + 8);
    }
    return found;
}

bool MakeReader(std::span<std::uint8_t> app1, Reader &reader)
{
    const std::span<std::uint8_t> tiff = TiffData(app1);
    if (tiff.empty())
        return false;
    if (tiff[0] == 'I' && tiff[1] == 'I')
        reader = {tiff, true};
    else if (tiff[0] == 'M' && tiff[1] == 'M')
        reader = {tiff, false};
    else
        return false;
    // 42 is the TIFF magic number, read in the byte order chosen above.
    return reader.u16(2) == 42;
}

} // namespace

int ExifOrientation(std::span<const std::uint8_t> app1)
{
    if (app1.size() < kTiffStart + 8)
        return 1;
    // The segment as a minimal JPEG file for the Exif reader.
    std::vector<std::uint8_t> file{0xFF, 0xD8};
    file.insert(file.end(), app1.begin(), app1.end());
    file.insert(file.end(), {0xFF, 0xD9});
    const ExifEntries entries = ReadExifEntries(file, ExifContainer::Jpeg);
    for (const ExifEntry &entry : entries.entries) {
        // The first matching IFD0 entry of type SHORT decides; atoi gives 0 for a value that is
        // not a number, which then falls back to 1.
        if (entry.directory == "IFD0" && entry.tag == kOrientationTag && entry.type == 3) {
            const int value = std::atoi(entry.value.c_str());
            return value >= 1 && value <= 8 ? value : 1;
        }
    }
    return 1;
}

bool ResetExifOrientation(std::vector<std::uint8_t> &app1)
{
    Reader reader{};
    if (!MakeReader(app1, reader))
        return false;
    const std::vector<std::size_t> values = OrientationValues(reader);
    for (const std::size_t at : values)
        reader.put16(at, 1);
    return !values.empty();
}

bool TurnUpright(CIDImage &image)
{
    if (image.IsEmpty() || !image.HasExif())
        return true;
    const int orientation = ExifOrientation(image.App1());
    if (orientation != 1) {
        // Each turn is clockwise; 2, 4, 5 and 7 are mirrored pictures.
        static constexpr int kQuarterTurns[9] = {0, 0, 0, 2, 2, 1, 1, 3, 3};
        static constexpr bool kMirror[9] = {false, false, true, false, true,
                                            true,  false, true, false};
        // Orientation 6 gives one clockwise turn of 90 degrees and no mirror; 5 gives one turn and
        // then a horizontal mirror, because rotating comes first.
        if (kQuarterTurns[orientation] != 0
            && image.Rotate(90.0 * kQuarterTurns[orientation]) != codec::kOk)
            return false;
        if (kMirror[orientation] && image.MirrorHorizontal() != codec::kOk)
            return false;
    }
    // Also reached for orientation 1 or an out-of-range value, so every orientation entry ends at
    // 1; the copy replaces the segment only when an entry was written.
    std::vector<std::uint8_t> app1(image.App1().begin(), image.App1().end());
    if (ResetExifOrientation(app1))
        image.SetApp1(app1);
    return true;
}

} // namespace vmk
