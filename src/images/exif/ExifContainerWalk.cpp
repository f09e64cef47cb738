/*
 * Locates the TIFF header and the first directory offset inside a JPEG or TIFF file. For JPEG, the
 * code finds the start marker and walks application segments by their length fields until it
 * reaches the Exif APP1 segment. It then copies that segment's TIFF part into memory and puts a
 * MemorySource over it. For TIFF, the file itself serves as the source once its byte-order mark is
 * checked. LocateTiff then reads the first directory offset through a TiffData in that byte order.
 */
#include "images/exif/ExifContainerWalk.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vmk {
namespace {

constexpr std::uint8_t kMarker = 0xFF;
constexpr std::uint8_t kStartOfImage = 0xD8;
constexpr std::uint8_t kFirstApplicationMarker = 0xE0;
constexpr std::uint8_t kApp1 = 0xE1;
constexpr std::size_t kSegmentHead = 10; // marker, length, first six bytes of the data
constexpr std::size_t kTiffHeaderSize = 8;
constexpr std::size_t kScanChunk = 4096;

// The position after the first FF D8 pair, read two bytes at a time from the start.
std::optional<std::uint64_t> FindStartOfImage(const ByteSource &file)
{
    std::array<std::uint8_t, kScanChunk> chunk{};
    // Pairs are checked only at even offsets; because kScanChunk is even, chunk boundaries keep
    // that alignment.
    for (std::uint64_t at = 0; at + 2 <= file.size(); at += kScanChunk) {
        const std::size_t length =
            static_cast<std::size_t>(std::min<std::uint64_t>(kScanChunk, file.size() - at));
        if (!file.Read(at, std::span(chunk).first(length)))
            return std::nullopt;
        for (std::size_t i = 0; i + 1 < length; i += 2) {
            if (chunk[i] == kMarker && chunk[i + 1] == kStartOfImage)
                return at + i + 2;
        }
    }
    return std::nullopt;
}

TiffLocation Failure(std::string_view message)
{
    TiffLocation location;
    location.error = message;
    return location;
}

TiffLocation LocateInJpeg(const ByteSource &file)
{
    const std::optional<std::uint64_t> start = FindStartOfImage(file);
    // A medium failure reports a corrupt file, while simply finding no marker reports that the
    // file is not JPEG.
    if (!start)
        return Failure(file.failed() ? kExifCorrupt : kExifNotJpeg);

    std::uint64_t position = *start;
    std::array<std::uint8_t, kSegmentHead> head{};
    for (;;) {
        if (!file.Read(position, head))
            return Failure(file.failed() ? kExifCorrupt : kExifNoExifData);
        // Anything other than a marker of E0 or above ends the search with no Exif data.
        if (head[0] != kMarker || head[1] < kFirstApplicationMarker)
            return Failure(kExifNoExifData);
        const unsigned length = (unsigned{head[2]} << 8) | head[3];
        if (head[1] == kApp1 && std::memcmp(head.data() + 4, "Exif\0", 5) == 0) {
            // The length must cover the 2 length bytes, the 6 bytes of "Exif" and two zeros, and
            // the 8-byte TIFF header: 16 in all.
            if (length < 8 + kTiffHeaderSize)
                return Failure(kExifCorrupt);
            break;
        }
        // The length field counts itself but not the two marker bytes, hence the extra 2. A
        // segment of length 16 at position 2 puts the next marker at 20.
        position += length + 2;
    }

    // The segment holds its length, "Exif", two zero bytes and then the tag structure. A segment
    // cut short by the end of the file reads as zeros past the end.
    const unsigned length = (unsigned{head[2]} << 8) | head[3];
    TiffLocation location;
    // The TIFF part is the length minus those 8 bytes and starts kSegmentHead (10) bytes after the
    // marker. It is zero-filled first, so bytes past the end of the file stay zero; length 4096
    // gives 4088 bytes read from position + 10.
    location.segment.assign(length - 8, 0);
    const std::uint64_t dataStart = position + kSegmentHead;
    const std::uint64_t available = dataStart < file.size()
        ? std::min<std::uint64_t>(location.segment.size(), file.size() - dataStart)
        : 0;
    if (!file.Read(dataStart, std::span(location.segment).first(available)))
        return Failure(kExifCorrupt);
    location.segmentSource = std::make_unique<MemorySource>(location.segment);
    location.source = location.segmentSource.get();
    // The segment holds at least 8 bytes, so its first byte exists. 'M' means big-endian order;
    // any other byte is taken as little-endian.
    location.bigEndian = location.segment[0] == 'M';
    return location;
}

TiffLocation LocateInTiff(const ByteSource &file)
{
    std::array<std::uint8_t, kTiffHeaderSize> header{};
    if (!file.Read(0, header))
        return Failure(kExifCorrupt);
    // Only the two byte-order marks followed by the TIFF magic number in the matching order are
    // accepted.
    const bool bigEndian = std::memcmp(header.data(), "MM\0*", 4) == 0;
    const bool littleEndian = std::memcmp(header.data(), "II*\0", 4) == 0;
    if (!bigEndian && !littleEndian)
        return Failure(kExifCorrupt);
    TiffLocation location;
    location.source = &file;
    location.bigEndian = bigEndian;
    return location;
}

} // namespace

TiffLocation LocateTiff(const ByteSource &file, ExifContainer container)
{
    TiffLocation location =
        container == ExifContainer::Jpeg ? LocateInJpeg(file) : LocateInTiff(file);
    if (!location.error.empty())
        return location;
    const TiffData data(*location.source, location.bigEndian);
    // Header bytes 4 to 7 hold the first directory's offset, read in the header's byte order. Data
    // too short to hold them is reported as corrupt.
    const std::optional<std::uint32_t> first = data.Read32(4);
    if (!first)
        return Failure(kExifCorrupt);
    location.firstDirectory = *first;
    return location;
}

} // namespace vmk
