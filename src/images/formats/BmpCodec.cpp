// Windows and OS/2 bitmaps: every header version (12, 16, 40, 52, 56, 64, 108 and 124 bytes),
// 1, 4 and 8 bits through a palette, 16 and 32 bits through bit masks, 24 bits, RLE8 and RLE4,
// rows bottom-up or top-down. The same reader serves packed bitmaps from the clipboard.

#include "images/Codec.h"
#include "images/formats/Bytes.h"

#include <array>
#include <bit>
#include <cstring>

namespace vmk::codec {
namespace {

// Decodes Windows and OS/2 bitmaps into three-byte RGB pixels, and writes 24-bit bitmaps.
// DecodeBmp checks the file header and hands the pixel offset to DecodeDib. DecodeDib calls
// ReadHeader to check sizes, depth and compression and to settle the channel masks, then reads the
// palette, allocates the output and either runs DecodeRle or unpacks plain rows through Channel.
// Output rows are stored top-down, so bottom-up input is flipped as it is written. EncodeBmp puts
// a 14-byte file header in front of AppendPackedDib, which writes a 40-byte header and bottom-up
// 24-bit rows.
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;
constexpr std::size_t kFileHeaderSize = 14;

// Turns one mask into a shift and the field's largest value, so Extract can rescale the field to
// 0..255 with rounding; the 64-bit product cannot overflow even for a full 32-bit mask. For 0x7C00
// the shift is 10 and max is 31, so a field of 16 becomes (16*255 + 15) / 31 = 132. A zero mask
// yields 0 for every pixel.
struct Channel
{
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint64_t max = 0;

    explicit Channel(std::uint32_t m = 0)
        : mask(m)
    {
        if (mask == 0)
            return;
        shift = std::countr_zero(mask);
        max = (std::uint64_t{mask} >> shift);
    }
    std::uint8_t Extract(std::uint32_t value) const
    {
        if (mask == 0)
            return 0;
        const std::uint64_t part = (value & mask) >> shift;
        return static_cast<std::uint8_t>((part * 255 + max / 2) / max);
    }
};

struct Header
{
    std::uint32_t size = 0;
    // Once ReadHeader returns kOk, width and height are at least 1; height holds the magnitude and
    // bottomUp holds its sign.
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool bottomUp = true;
    unsigned bits = 0;
    std::uint32_t compression = kRgb;
    std::uint32_t pelsX = 0;
    std::uint32_t pelsY = 0;
    std::uint32_t coloursUsed = 0;
    std::array<std::uint32_t, 4> masks{}; // red, green, blue, alpha
    std::size_t masksAfterHeader = 0; // bytes of masks that follow a 40-byte header
};

bool KnownHeaderSize(std::uint32_t size)
{
    return size == 12 || size == 16 || size == 40 || size == 52 || size == 56 || size == 64
        || size == 108 || size == 124;
}

// Reads from the reader's current position. DecodeDib seeks past the whole header afterwards, so
// fields beyond those read here are never parsed. kBadRle marks compressions this reader cannot
// decode; every other refusal gives kBadBmp.
CodecError ReadHeader(ByteReader &in, Header &h)
{
    h.size = in.Le32();
    if (!in.Ok() || !KnownHeaderSize(h.size))
        return kBadBmp;
    std::int64_t rawHeight = 0;
    // The 12-byte core header stores width and height as unsigned 16-bit values. Larger headers
    // use signed 32-bit values, where a negative height means the rows run top-down.
    if (h.size == 12) {
        h.width = in.Le16();
        rawHeight = in.Le16();
    } else {
        h.width = static_cast<std::int32_t>(in.Le32());
        rawHeight = static_cast<std::int32_t>(in.Le32());
    }
    const unsigned planes = in.Le16();
    h.bits = in.Le16();
    if (h.size >= 40) {
        h.compression = in.Le32();
        in.Skip(4); // image size
        h.pelsX = in.Le32();
        h.pelsY = in.Le32();
        h.coloursUsed = in.Le32();
        in.Skip(4); // important colours
    }
    // Headers of 52 bytes and up carry the masks inside the header: three at 52 bytes and four
    // from 56 bytes on. The 64-byte layout has none there.
    if (h.size >= 52 && h.size != 64) {
        for (int i = 0; i < (h.size >= 56 ? 4 : 3); ++i)
            h.masks[i] = in.Le32();
    }
    if (!in.Ok() || planes != 1 || h.width < 1 || rawHeight == 0 || rawHeight == INT32_MIN)
        return kBadBmp;
    // A stored height of -200 gives 200 rows, with the first stored row at the top.
    h.bottomUp = rawHeight > 0;
    h.height = rawHeight > 0 ? rawHeight : -rawHeight;
    if (h.size == 64 && h.compression == kBitFields)
        return kBadRle; // OS/2 Huffman-coded bitmaps
    switch (h.compression) {
    case kRgb:
        if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 16 && h.bits != 24
            && h.bits != 32)
            return kBadBmp;
        // Plain 16-bit pixels are read as 5 bits per channel and 32-bit pixels as 8, with no
        // alpha, whatever masks the header carried.
        if (h.bits == 16)
            h.masks = {0x7C00, 0x03E0, 0x001F, 0};
        else if (h.bits == 32)
            h.masks = {0xFF0000, 0xFF00, 0xFF, 0};
        break;
    case kRle8:
    case kRle4:
        if (h.bits != (h.compression == kRle8 ? 8u : 4u))
            return kBadBmp;
        break;
    case kBitFields:
    case kAlphaBitFields:
        if (h.bits != 16 && h.bits != 32)
            return kBadBmp;
        // A 40-byte header has no room for masks, so they follow it: three for compression 3 and
        // four for 6. masksAfterHeader lets DecodeDib find the palette behind them.
        if (h.size == 40) {
            h.masksAfterHeader = h.compression == kBitFields ? 12 : 16;
            for (std::size_t i = 0; i < h.masksAfterHeader / 4; ++i)
                h.masks[i] = in.Le32();
            if (!in.Ok())
                return kBadBmp;
        }
        // Masks wider than the pixel make no sense and mark a damaged header.
        if (h.bits == 16) {
            for (std::uint32_t mask : h.masks) {
                if (mask > 0xFFFF)
                    return kBadBmp;
            }
        }
        break;
    default:
        return kBadRle;
    }
    return kOk;
}

// Fills the rows from RLE8 or RLE4 data. Pixels the data skips stay black.
CodecError DecodeRle(ByteReader &in, const Header &h, const std::array<std::uint8_t, 1024> &palette,
                     std::uint8_t *out)
{
    const bool four = h.compression == kRle4;
    std::int64_t x = 0;
    std::int64_t y = 0; // counted from the first stored row
    // put draws one palette colour at the cursor and always advances x. Runs past the row end or
    // below the last row are counted but not written.
    auto put = [&](unsigned index) {
        if (x < h.width && y < h.height) {
            const std::int64_t row = h.bottomUp ? h.height - 1 - y : y;
            std::uint8_t *pixel = out + (row * h.width + x) * 3;
            std::memcpy(pixel, &palette[index * 4], 3);
        }
        ++x;
    };
    while (y < h.height) {
        const unsigned count = in.U8();
        const unsigned value = in.U8();
        // Running out of data on the last row is accepted; running out earlier is an error.
        if (!in.Ok())
            return y >= h.height - 1 ? kOk : kBadBmp;
        // An encoded run gives count pixels of one value. In RLE4 the two nibbles alternate, high
        // first, so count 5 with value 0x12 gives 1,2,1,2,1.
        if (count > 0) {
            for (unsigned i = 0; i < count; ++i)
                put(four ? (i % 2 == 0 ? value >> 4 : value & 0x0F) : value);
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            // The delta escape moves the cursor right and down by the next two bytes; the pixels
            // it passes over stay black.
            x += in.U8();
            y += in.U8();
        } else {
            // An absolute run holds value pixels, stored in whole bytes and padded to an even byte
            // count. RLE4 with 5 pixels takes 3 bytes, plus one skipped pad byte.
            const std::size_t bytes = four ? (value + 1) / 2 : value;
            const std::span<const std::uint8_t> run = in.Bytes(bytes);
            if (!in.Ok())
                return kBadBmp;
            for (unsigned i = 0; i < value; ++i)
                put(four ? (i % 2 == 0 ? run[i / 2] >> 4 : run[i / 2] & 0x0F) : run[i]);
            if (bytes % 2 == 1)
                in.Skip(1);
        }
    }
    return kOk;
}

} // namespace

CodecError DecodeDib(std::span<const std::uint8_t> data, std::size_t dibStart,
                     std::uint64_t pixelOffset, const DecodeOptions &options, Decoded &out)
{
    // dibStart is where the DIB header begins, which is 14 in a file.
    ByteReader in(data, dibStart);
    Header h;
    if (const CodecError result = ReadHeader(in, h))
        return result;
    // The palette follows the header and any masks.
    std::array<std::uint8_t, 1024> palette{}; // red, green, blue, unused
    std::uint64_t tableEntries = 0;
    // Depths of 8 and below use a palette of coloursUsed entries, or 2^bits entries when that
    // field is zero. At most 256 entries are read and unread slots stay black, but the full count
    // still decides where the palette ends.
    if (h.bits <= 8)
        tableEntries = h.coloursUsed != 0 ? h.coloursUsed : (1u << h.bits);
    // Core headers store 3-byte entries and the others 4-byte entries; both are in blue, green,
    // red order and are turned into red, green, blue.
    const std::size_t entrySize = h.size == 12 ? 3 : 4;
    in.Seek(dibStart + std::uint64_t{h.size} + h.masksAfterHeader);
    const std::uint64_t readEntries = std::min<std::uint64_t>(tableEntries, 256);
    for (std::uint64_t i = 0; i < readEntries; ++i) {
        const std::span<const std::uint8_t> entry = in.Bytes(entrySize);
        if (!in.Ok())
            return kBadBmp;
        palette[i * 4] = entry[2];
        palette[i * 4 + 1] = entry[1];
        palette[i * 4 + 2] = entry[0];
    }
    const std::uint64_t afterTable =
        dibStart + std::uint64_t{h.size} + h.masksAfterHeader + tableEntries * entrySize;
    // An offset of 0, or one that points inside the header, is replaced by the end of the palette.
    // At 8 bits with a 40-byte header and 256 entries, that is 14 + 40 + 1024 = 1078.
    if (pixelOffset == 0 || pixelOffset < dibStart + h.size)
        pixelOffset = afterTable;
    if (pixelOffset > data.size())
        return kBadBmp;
    ByteReader pixelsIn(data);
    pixelsIn.Seek(pixelOffset);

    // Rows are padded to whole 32-bit words: 3 pixels at 24 bits take 72 bits, which round up to
    // 96, so 12 bytes.
    const std::uint64_t stride = (static_cast<std::uint64_t>(h.width) * h.bits + 31) / 32 * 4;
    const bool rle = h.compression == kRle8 || h.compression == kRle4;
    // Uncompressed data must hold every row before anything is allocated. RLE data has no fixed
    // length and is checked as it is read.
    if (!rle && stride * static_cast<std::uint64_t>(h.height) > pixelsIn.Remaining())
        return kBadBmp;
    MemoryHandle block = nullptr;
    if (const CodecError result = AllocatePixels(h.width, h.height, options.maxPixels, block))
        return result;
    out.pixels = block;
    out.width = static_cast<int>(h.width);
    out.height = static_cast<int>(h.height);
    std::uint8_t *pixels = BlockData(block);
    if (rle) {
        if (const CodecError result = DecodeRle(pixelsIn, h, palette, pixels))
            return result;
    } else {
        const Channel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]), alpha(h.masks[3]);
        // Alpha comes only from a nonzero alpha mask under compression 3 or 6; otherwise every
        // pixel gets a = 255.
        const bool useAlpha = h.compression != kRgb && h.masks[3] != 0;
        for (std::int64_t y = 0; y < h.height; ++y) {
            const std::span<const std::uint8_t> row = pixelsIn.Bytes(stride);
            const std::int64_t target = h.bottomUp ? h.height - 1 - y : y;
            std::uint8_t *o = pixels + target * h.width * 3;
            for (std::int64_t x = 0; x < h.width; ++x, o += 3) {
                switch (h.bits) {
                case 1:
                case 4:
                case 8: {
                    // Palette indexes are packed from the most significant bit. At 4 bits, pixel 3
                    // starts at bit 12, so it is the low nibble of byte 1.
                    const std::uint64_t bit = static_cast<std::uint64_t>(x) * h.bits;
                    const unsigned index =
                        (row[bit / 8] >> (8 - h.bits - bit % 8)) & ((1u << h.bits) - 1);
                    std::memcpy(o, &palette[index * 4], 3);
                    break;
                }
                case 24:
                    // 24-bit pixels are stored blue, green, red.
                    o[0] = row[x * 3 + 2];
                    o[1] = row[x * 3 + 1];
                    o[2] = row[x * 3];
                    break;
                default: {
                    // 16-bit and 32-bit pixels are little-endian words that are split by the
                    // channel masks.
                    const std::uint32_t value = h.bits == 16
                        ? row[x * 2] | row[x * 2 + 1] << 8
                        : row[x * 4] | row[x * 4 + 1] << 8 | row[x * 4 + 2] << 16
                            | static_cast<std::uint32_t>(row[x * 4 + 3]) << 24;
                    const unsigned a = useAlpha ? alpha.Extract(value) : 255;
                    o[0] = OnWhite(red.Extract(value), a);
                    o[1] = OnWhite(green.Extract(value), a);
                    o[2] = OnWhite(blue.Extract(value), a);
                }
                }
            }
        }
    }
    const unsigned dpiX = DotsPerInch(h.pelsX, 0.0254);
    const unsigned dpiY = DotsPerInch(h.pelsY, 0.0254);
    // When either axis comes out at 96 dots per inch, both axes are reported as 96.
    out.resolutionX = dpiX == 96 || dpiY == 96 ? 96 : dpiX;
    out.resolutionY = dpiX == 96 || dpiY == 96 ? 96 : dpiY;
    return kOk;
}

CodecError DecodeBmp(std::span<const std::uint8_t> data, const DecodeOptions &options, Decoded &out)
{
    ByteReader in(data);
    // Only the BM signature is checked; the file size and reserved fields are skipped unread.
    if (in.U8() != 'B' || in.U8() != 'M')
        return kBadBmp;
    in.Skip(8); // file size, reserved
    const std::uint32_t pixelOffset = in.Le32();
    if (!in.Ok())
        return kBadBmp;
    return DecodeDib(data, kFileHeaderSize, pixelOffset, options, out);
}

void AppendPackedDib(const EncodeInput &input, std::vector<std::uint8_t> &out)
{
    // Writes a 40-byte header and uncompressed 24-bit rows taken from top-down RGB input with
    // three bytes per pixel. Rows are padded to 4 bytes, so width 5 gives 15 bytes plus 1 byte of
    // padding.
    const std::size_t stride = (static_cast<std::size_t>(input.width) * 3 + 3) / 4 * 4;
    PutLe32(out, 40);
    PutLe32(out, static_cast<std::uint32_t>(input.width));
    PutLe32(out, static_cast<std::uint32_t>(input.height));
    PutLe16(out, 1);
    PutLe16(out, 24);
    PutLe32(out, kRgb);
    PutLe32(out, static_cast<std::uint32_t>(stride * static_cast<std::size_t>(input.height)));
    // Dots per inch are converted to pixels per metre and rounded: 96 becomes 3780.
    PutLe32(out, static_cast<std::uint32_t>(input.resolutionX / 0.0254 + 0.5));
    PutLe32(out, static_cast<std::uint32_t>(input.resolutionY / 0.0254 + 0.5));
    PutLe32(out, 0);
    PutLe32(out, 0);
    const std::size_t padding = stride - static_cast<std::size_t>(input.width) * 3;
    // The positive height in the header makes the rows bottom-up, so the last input row is written
    // first, with its channels reversed to blue, green, red.
    for (int y = input.height - 1; y >= 0; --y) {
        const std::uint8_t *row = input.rgb + static_cast<std::size_t>(y) * input.width * 3;
        for (int x = 0; x < input.width; ++x) {
            out.push_back(row[x * 3 + 2]);
            out.push_back(row[x * 3 + 1]);
            out.push_back(row[x * 3]);
        }
        out.insert(out.end(), padding, 0);
    }
}

CodecError EncodeBmp(const EncodeInput &input, std::vector<std::uint8_t> &out)
{
    // This is the same stride AppendPackedDib uses; the file size must fit the header's 32-bit
    // field.
    const std::uint64_t stride = (static_cast<std::uint64_t>(input.width) * 24 + 31) / 32 * 4;
    const std::uint64_t imageSize = stride * static_cast<std::uint64_t>(input.height);
    const std::uint64_t fileSize = kFileHeaderSize + 40 + imageSize;
    if (fileSize > UINT32_MAX)
        return kFileWrite;
    out.clear();
    out.reserve(static_cast<std::size_t>(fileSize));
    PutU8(out, 'B');
    PutU8(out, 'M');
    PutLe32(out, static_cast<std::uint32_t>(fileSize));
    PutLe32(out, 0);
    // Pixels start right after the 14-byte file header and the 40-byte DIB header, at 54, because
    // no palette is written.
    PutLe32(out, kFileHeaderSize + 40);
    AppendPackedDib(input, out);
    return kOk;
}

} // namespace vmk::codec
