// PCX pictures: 1, 2, 4 and 8 bits with one plane, 1 bit with 4 planes (16 colours), and 8 bits
// with 3 or 4 planes (true colour); run-length coded or raw. Written as 24-bit, 3 planes, RLE.

#include "images/Codec.h"
#include "images/formats/Bytes.h"

#include <array>
#include <cstring>

namespace vmk::codec {
namespace {

// Decodes PCX pictures into 24-bit RGB pixels and encodes 24-bit RGB as PCX. DecodePcx reads and
// checks the 128-byte header, picks the palette, then calls Unpack once per scan line with the
// same reader, so each call starts at the next coded byte. Each line is then turned into pixels
// through the palette or taken plane by plane. EncodePcx writes the header, then splits each row
// into three planes and codes each one with PackLine.
constexpr std::size_t kHeaderSize = 128;
constexpr std::size_t kPaletteTail = 769; // 0x0C and 256 x RGB at the end of 8-bit files

// Decodes the coded stream into consecutive scan lines (planes one after the other within each).
// Runs may cross lines, as several writers produce them.
bool Unpack(ByteReader &in, bool rle, std::uint8_t *out, std::uint64_t size)
{
    std::uint64_t at = 0;
    while (at < size) {
        unsigned value = in.U8();
        std::uint64_t count = 1;
        // A byte with both top bits set marks a run: its low six bits give a count of 0 to 63 and
        // the next byte is the value. A count of zero writes nothing. In raw mode every byte is a
        // literal.
        if (rle && (value & 0xC0) == 0xC0) {
            count = value & 0x3F;
            value = in.U8();
        }
        if (!in.Ok())
            return false;
        // A run longer than what is left of the line is cut to fit, and the rest of it is dropped.
        count = std::min(count, size - at);
        std::memset(out + at, static_cast<int>(value), static_cast<std::size_t>(count));
        at += count;
    }
    return true;
}

void PackLine(const std::uint8_t *line, std::size_t length, std::vector<std::uint8_t> &out)
{
    for (std::size_t x = 0; x < length;) {
        std::size_t run = 1;
        // The run stops at 63 because six bits hold the count.
        while (x + run < length && run < 63 && line[x + run] == line[x])
            ++run;
        // A lone byte whose top two bits are set would read as a run marker, so it is written as a
        // run of one: 0xC5 becomes 0xC1 0xC5.
        if (run > 1 || (line[x] & 0xC0) == 0xC0)
            PutU8(out, 0xC0 | static_cast<unsigned>(run));
        PutU8(out, line[x]);
        x += run;
    }
}

} // namespace

CodecError DecodePcx(std::span<const std::uint8_t> data, const DecodeOptions &options, Decoded &out)
{
    ByteReader in(data);
    const unsigned manufacturer = in.U8();
    in.U8(); // version
    const unsigned encoding = in.U8();
    const unsigned bits = in.U8();
    const unsigned xMin = in.Le16(), yMin = in.Le16(), xMax = in.Le16(), yMax = in.Le16();
    const unsigned dpiX = in.Le16(), dpiY = in.Le16();
    const std::span<const std::uint8_t> egaPalette = in.Bytes(48);
    in.U8(); // reserved
    const unsigned planes = in.U8();
    const unsigned bytesPerLine = in.Le16();
    // Reads past the end are caught by the reader's Ok check, not by the size test that follows.
    if (!in.Ok() || data.size() < kHeaderSize || manufacturer != 0x0A || encoding > 1 || xMax < xMin
        || yMax < yMin)
        return kBadPcx;
    const bool paletted = planes == 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8);
    const bool ega = planes == 4 && bits == 1;
    const bool trueColour = (planes == 3 || planes == 4) && bits == 8;
    if (!paletted && !ega && !trueColour)
        return kBadPcx;
    const std::int64_t width = std::int64_t{xMax} - xMin + 1;
    const std::int64_t height = std::int64_t{yMax} - yMin + 1;
    // Each plane's line must hold width times bits bits; for example, 100 pixels at 4 bits need at
    // least 50 bytes.
    if (std::uint64_t{bytesPerLine} * 8 < static_cast<std::uint64_t>(width) * bits)
        return kBadPcx;
    const std::uint64_t lineBytes = std::uint64_t{bytesPerLine} * planes;
    const std::uint64_t total = lineBytes * static_cast<std::uint64_t>(height);
    // A run of the coded form covers at most 63 bytes in two, so shorter data cannot hold the
    // picture: refused before any memory is taken.
    const std::uint64_t coded = data.size() - kHeaderSize;
    // For example, 10 coded bytes can hold at most 10 * 63 / 2 + 63 = 378 bytes of lines.
    if ((encoding == 1 && coded * 63 / 2 + 63 < total) || (encoding == 0 && coded < total))
        return kBadPcx;

    std::array<std::uint8_t, 768> palette{};
    if (bits == 8 && planes == 1) {
        // The palette is a 0x0C marker at 769 bytes from the end, followed by 768 bytes of RGB.
        if (data.size() < kHeaderSize + kPaletteTail || data[data.size() - kPaletteTail] != 0x0C)
            return kBadPcx;
        std::memcpy(palette.data(), data.data() + data.size() - 768, 768);
    } else if (bits == 1 && planes == 1) {
        // Monochrome: black and white, whatever the header's palette says.
        palette[3] = palette[4] = palette[5] = 255;
    } else {
        // Two-bit, four-bit and EGA pictures index at most 16 entries, which are the 48 header
        // bytes.
        std::memcpy(palette.data(), egaPalette.data(), 48);
    }

    MemoryHandle block = nullptr;
    if (const CodecError result = AllocatePixels(width, height, options.maxPixels, block))
        return result;
    out.pixels = block;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    std::vector<std::uint8_t> line(static_cast<std::size_t>(lineBytes));
    in.Seek(kHeaderSize);
    std::uint8_t *pixels = BlockData(block);
    for (std::int64_t y = 0; y < height; ++y) {
        if (!Unpack(in, encoding == 1, line.data(), lineBytes))
            return kBadPcx;
        // Only width pixels are kept from each line; padding up to bytesPerLine is ignored.
        std::uint8_t *o = pixels + y * width * 3;
        for (std::int64_t x = 0; x < width; ++x, o += 3) {
            if (trueColour) {
                for (int c = 0; c < 3; ++c)
                    o[c] = line[c * bytesPerLine + x];
                continue;
            }
            unsigned index = 0;
            if (ega) {
                for (unsigned p = 0; p < 4; ++p)
                    index |= ((line[p * bytesPerLine + x / 8] >> (7 - x % 8)) & 1) << p;
            } else {
                const std::uint64_t bit = static_cast<std::uint64_t>(x) * bits;
                // Pixels are packed from the top bit down. For bits 2 and x 5: bit is 10, so byte
                // 1 is shifted right by 8 - 2 - 2 = 4.
                index = (line[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
            }
            std::memcpy(o, &palette[index * 3], 3);
        }
    }
    if (dpiX >= 10 && dpiY >= 10 && dpiX <= 10000 && dpiY <= 10000) {
        out.resolutionX = dpiX;
        out.resolutionY = dpiY;
    }
    return kOk;
}

CodecError EncodePcx(const EncodeInput &input, std::vector<std::uint8_t> &out)
{
    // The header stores the maximum coordinates and the bytes per line in 16 bits.
    if (input.width > 0xFFFF || input.height > 0xFFFF)
        return kFileWrite;
    // The width is rounded up to an even count, so 5 becomes 6; the extra byte of plane stays
    // zero.
    const unsigned bytesPerLine = (static_cast<unsigned>(input.width) + 1) & ~1u;
    out.clear();
    PutU8(out, 0x0A);
    PutU8(out, 5);
    PutU8(out, 1);
    PutU8(out, 8);
    PutLe16(out, 0);
    PutLe16(out, 0);
    PutLe16(out, static_cast<unsigned>(input.width - 1));
    PutLe16(out, static_cast<unsigned>(input.height - 1));
    PutLe16(out, std::min(input.resolutionX, 0xFFFFu));
    PutLe16(out, std::min(input.resolutionY, 0xFFFFu));
    out.insert(out.end(), 48, 0);
    PutU8(out, 0);
    PutU8(out, 3);
    PutLe16(out, bytesPerLine);
    PutLe16(out, 1);
    // The fields written so far fill 70 bytes, and the rest of the 128-byte header is zero.
    out.resize(kHeaderSize, 0);
    std::vector<std::uint8_t> plane(bytesPerLine, 0);
    for (int y = 0; y < input.height; ++y) {
        const std::uint8_t *row = input.rgb + static_cast<std::size_t>(y) * input.width * 3;
        // The red, green and blue planes follow each other within each line, matching the
        // decoder's c * bytesPerLine offsets.
        for (int c = 0; c < 3; ++c) {
            for (int x = 0; x < input.width; ++x)
                plane[x] = row[x * 3 + c];
            PackLine(plane.data(), plane.size(), out);
        }
    }
    return kOk;
}

} // namespace vmk::codec
