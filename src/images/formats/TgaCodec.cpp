// Truevision TGA pictures: colour-mapped (types 1 and 9), true colour (2 and 10) and grey (3 and
// 11), raw or run-length coded, 8, 15, 16, 24 and 32 bits, either origin. Alpha is composited
// onto white. Written as type 2, 24 bits, bottom-left origin.

#include "images/Codec.h"
#include "images/formats/Bytes.h"

#include <array>
#include <cstring>

namespace vmk::codec {
namespace {

// One decoded pixel; alpha starts at 255, so a pixel stays opaque when the file gives no alpha.
struct Colour
{
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Widens a 5-bit channel to 8 bits by copying its top bits into the low bits: 31 gives 248|7 =
// 255, 16 gives 128|4 = 132, and 0 stays 0.
std::uint8_t Five(unsigned v)
{
    return static_cast<std::uint8_t>((v << 3) | (v >> 2));
}

// One stored value of bytes bytes as a colour; grey pictures and colour-mapped ones are decoded
// by the caller.
Colour TrueColour(const std::uint8_t *p, unsigned depth, bool useAlpha)
{
    Colour c;
    if (depth == 15 || depth == 16) {
        // A 15- or 16-bit value is little-endian, with red, green and blue in five bits each from
        // bit 10 down; bit 15 is alpha only at 16 bits.
        const unsigned v = p[0] | p[1] << 8;
        c.r = Five((v >> 10) & 31);
        c.g = Five((v >> 5) & 31);
        c.b = Five(v & 31);
        if (depth == 16 && useAlpha)
            c.a = (v & 0x8000) ? 255 : 0;
    } else {
        // 24- and 32-bit values are stored blue, green, red, then alpha.
        c.b = p[0];
        c.g = p[1];
        c.r = p[2];
        if (depth == 32 && useAlpha)
            c.a = p[3];
    }
    return c;
}

} // namespace

CodecError DecodeTga(std::span<const std::uint8_t> data, const DecodeOptions &options, Decoded &out)
{
    ByteReader in(data);
    const unsigned idLength = in.U8();
    const unsigned mapType = in.U8();
    const unsigned type = in.U8();
    const unsigned mapFirst = in.Le16();
    const unsigned mapLength = in.Le16();
    const unsigned mapDepth = in.U8();
    // The picture's x and y origin are read past and not used.
    in.Skip(4); // origin
    const std::int64_t width = in.Le16();
    const std::int64_t height = in.Le16();
    const unsigned depth = in.U8();
    const unsigned descriptor = in.U8();
    // A header cut short, an unknown map type or a zero width or height is refused before the type
    // is looked at.
    if (!in.Ok() || mapType > 1 || width < 1 || height < 1)
        return kBadTga;
    const bool rle = type >= 9;
    // Types 9 to 11 are the run-length forms of 1 to 3, so kind is the uncoded type: 10 gives 2.
    const unsigned kind = rle ? type - 8 : type;
    if (type != 1 && type != 2 && type != 3 && type != 9 && type != 10 && type != 11)
        return kBadTga;
    const bool mapped = kind == 1;
    const bool grey = kind == 3;
    // Mapped pictures hold 8- or 16-bit indexes, grey ones 8-bit values or 8 bits plus 8 of alpha,
    // and true colour 15 to 32 bits.
    if ((mapped && (mapType != 1 || (depth != 8 && depth != 16)))
        || (grey && depth != 8 && depth != 16)
        || (kind == 2 && depth != 15 && depth != 16 && depth != 24 && depth != 32))
        return kBadTga;
    // Alpha is used only when the descriptor's low four bits are not zero.
    const bool useAlpha = (descriptor & 0x0F) != 0;
    // The image ID field is passed over unread.
    in.Skip(idLength);

    // The colour map: entries of 15, 16, 24 or 32 bits.
    std::vector<Colour> map;
    // A colour map is read past even for unmapped types, so that the pixel data after it is found.
    if (mapType == 1) {
        if (mapDepth != 15 && mapDepth != 16 && mapDepth != 24 && mapDepth != 32)
            return kBadTga;
        // Bytes per entry: 15 bits gives 2, 24 gives 3.
        const unsigned entryBytes = (mapDepth + 7) / 8;
        const std::span<const std::uint8_t> stored =
            in.Bytes(std::uint64_t{mapLength} * entryBytes);
        if (!in.Ok())
            return kBadTga;
        if (mapped) {
            // The map is indexed from mapFirst, so entries below it stay as the default opaque
            // black.
            map.resize(std::size_t{mapFirst} + mapLength);
            for (unsigned i = 0; i < mapLength; ++i)
                map[mapFirst + i] = TrueColour(&stored[i * entryBytes], mapDepth, useAlpha);
        }
    }

    const unsigned pixelBytes = (depth + 7) / 8;
    const std::uint64_t count =
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    // Raw data must hold every pixel; a coded packet holds at most 128 pixels in 1 + pixelBytes
    // bytes. Shorter data is refused before any memory is taken.
    const std::uint64_t remaining = in.Remaining();
    // Example: 24 bits, 100 x 100 = 10000 pixels, run-length coded. Packets are 4 bytes at least,
    // and 78 of them give only 9984 pixels, so fewer than 316 bytes are refused.
    if ((!rle && remaining < count * pixelBytes)
        || (rle && remaining / (1 + pixelBytes) * 128 < count))
        return kBadTga;
    MemoryHandle block = nullptr;
    if (const CodecError result = AllocatePixels(width, height, options.maxPixels, block))
        return result;
    out.pixels = block;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    std::uint8_t *pixels = BlockData(block);
    // Descriptor bit 5 puts the first row at the top and bit 4 puts the first pixel at the right.
    const bool topDown = (descriptor & 0x20) != 0;
    const bool rightToLeft = (descriptor & 0x10) != 0;

    auto colourOf = [&](const std::uint8_t *p) {
        Colour c;
        if (mapped) {
            // A 16-bit index is little-endian; an index past the map gives opaque black.
            const unsigned index = depth == 8 ? p[0] : p[0] | p[1] << 8;
            if (index < map.size())
                c = map[index];
        } else if (grey) {
            c.r = c.g = c.b = p[0];
            if (depth == 16 && useAlpha)
                c.a = p[1];
        } else {
            c = TrueColour(p, depth, useAlpha);
        }
        return c;
    };
    std::uint64_t done = 0;
    auto store = [&](const Colour &c) {
        // done counts pixels in file order. Example: width 4, height 3, bottom-up, done = 5 gives
        // y 1, x 1 and output row 3 - 1 - 1 = 1.
        const std::uint64_t y = done / static_cast<std::uint64_t>(width);
        const std::uint64_t x = done % static_cast<std::uint64_t>(width);
        const std::uint64_t row = topDown ? y : height - 1 - y;
        const std::uint64_t column = rightToLeft ? width - 1 - x : x;
        // The output holds 3 bytes per pixel, red, green, blue, rows unpadded.
        std::uint8_t *o = pixels + (row * width + column) * 3;
        o[0] = OnWhite(c.r, c.a);
        o[1] = OnWhite(c.g, c.a);
        o[2] = OnWhite(c.b, c.a);
        ++done;
    };
    while (done < count) {
        if (!rle) {
            // The size check above ensures that raw data is never short here.
            store(colourOf(in.Bytes(pixelBytes).data()));
            continue;
        }
        const unsigned header = in.U8();
        // The low seven bits give 1 to 128 pixels; a packet that runs past the last pixel is cut
        // to the pixels left.
        const std::uint64_t run = std::min<std::uint64_t>((header & 0x7F) + 1, count - done);
        // High bit set: one value repeated run times; clear: run separate values.
        if (header & 0x80) {
            const std::span<const std::uint8_t> value = in.Bytes(pixelBytes);
            if (!in.Ok())
                return kBadTga;
            const Colour c = colourOf(value.data());
            for (std::uint64_t i = 0; i < run; ++i)
                store(c);
        } else {
            const std::span<const std::uint8_t> values = in.Bytes(run * pixelBytes);
            if (!in.Ok())
                return kBadTga;
            for (std::uint64_t i = 0; i < run; ++i)
                store(colourOf(values.data() + i * pixelBytes));
        }
    }
    return kOk;
}

CodecError EncodeTga(const EncodeInput &input, std::vector<std::uint8_t> &out)
{
    // TGA stores width and height in 16 bits.
    if (input.width > 0xFFFF || input.height > 0xFFFF)
        return kFileWrite;
    out.clear();
    out.reserve(18 + std::size_t(input.width) * input.height * 3);
    // No ID field, no colour map, type 2 (uncoded true colour), and zero map fields and origin.
    const std::uint8_t header[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    out.insert(out.end(), header, header + 12);
    PutLe16(out, static_cast<unsigned>(input.width));
    PutLe16(out, static_cast<unsigned>(input.height));
    PutU8(out, 24);
    // Descriptor 0 means no alpha bits and a bottom-left origin, so the rows are written last
    // first.
    PutU8(out, 0);
    for (int y = input.height - 1; y >= 0; --y) {
        const std::uint8_t *row = input.rgb + static_cast<std::size_t>(y) * input.width * 3;
        for (int x = 0; x < input.width; ++x) {
            // Each pixel is written blue, green, red.
            out.push_back(row[x * 3 + 2]);
            out.push_back(row[x * 3 + 1]);
            out.push_back(row[x * 3]);
        }
    }
    return kOk;
}

} // namespace vmk::codec
