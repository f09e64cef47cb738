// Wireless bitmaps (type 0): a multi-byte width and height, then rows of bits padded to whole
// bytes; a set bit is white.

#include "images/Codec.h"
#include "images/formats/Bytes.h"

namespace vmk::codec {
namespace {

// A multi-byte integer: seven bits a byte, high bit set on all but the last. At most four bytes.
bool ReadMultiByte(ByteReader &in, std::uint32_t &value)
{
    value = 0;
    for (int i = 0; i < 4; ++i) {
        const unsigned byte = in.U8();
        if (!in.Ok())
            return false;
        value = value << 7 | (byte & 0x7F);
        if ((byte & 0x80) == 0)
            return true;
    }
    return false;
}

} // namespace

bool ParseWbmpHeader(std::span<const std::uint8_t> data, std::uint32_t &width,
                     std::uint32_t &height, std::size_t &headerSize)
{
    ByteReader in(data);
    if (in.U8() != 0 || in.U8() != 0 || !in.Ok())
        return false;
    if (!ReadMultiByte(in, width) || !ReadMultiByte(in, height) || width == 0 || height == 0)
        return false;
    headerSize = in.Position();
    return true;
}

CodecError DecodeWbmp(std::span<const std::uint8_t> data, const DecodeOptions &options,
                      Decoded &out)
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::size_t headerSize = 0;
    if (!ParseWbmpHeader(data, width, height, headerSize))
        return kBadData;
    const std::uint64_t rowBytes = (std::uint64_t{width} + 7) / 8;
    if (rowBytes * height > data.size() - headerSize)
        return kBadData;
    MemoryHandle block = nullptr;
    if (const CodecError result = AllocatePixels(width, height, options.maxPixels, block))
        return result;
    out.pixels = block;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    std::uint8_t *o = BlockData(block);
    const std::uint8_t *rows = data.data() + headerSize;
    for (std::uint64_t y = 0; y < height; ++y) {
        for (std::uint64_t x = 0; x < width; ++x, o += 3) {
            const bool white = (rows[y * rowBytes + x / 8] >> (7 - x % 8)) & 1;
            o[0] = o[1] = o[2] = white ? 255 : 0;
        }
    }
    return kOk;
}

} // namespace vmk::codec
