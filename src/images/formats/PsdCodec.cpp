// Layered-document pictures: the merged (composite) image only, 8 or 16 bits a channel (1 bit in
// bitmap mode), raw or PackBits. RGB, grey, duotone, indexed and CMYK are converted to RGB. An
// extra channel of an RGB or grey picture is the merged picture's transparency only when the file
// says so (a negative layer count); otherwise it is a saved selection ("Alpha 1") and not drawn.
// Written as 8-bit RGB, raw, with the resolution in its resource block.

#include "images/Codec.h"
#include "images/formats/Bytes.h"

#include <array>
#include <cstring>

namespace vmk::codec {
namespace {

enum Mode : unsigned {
    kBitmap = 0,
    kGrey = 1,
    kIndexed = 2,
    kRgbMode = 3,
    kCmyk = 4,
    kDuotone = 8
};
constexpr std::uint16_t kResolutionInfo = 0x03ED;

bool UnpackBits(std::span<const std::uint8_t> in, std::uint8_t *out, std::size_t size)
{
    std::size_t i = 0;
    std::size_t at = 0;
    while (at < size) {
        if (i >= in.size())
            return false;
        const int header = static_cast<std::int8_t>(in[i++]);
        if (header >= 0) {
            const std::size_t n = std::min<std::size_t>(header + 1, size - at);
            if (in.size() - i < n)
                return false;
            std::memcpy(out + at, &in[i], n);
            i += static_cast<std::size_t>(header) + 1;
            at += n;
        } else if (header != -128) {
            if (i >= in.size())
                return false;
            const std::size_t n = std::min<std::size_t>(1 - header, size - at);
            std::memset(out + at, in[i++], n);
            at += n;
        }
    }
    return true;
}

void ReadResolution(std::span<const std::uint8_t> resources, Decoded &out)
{
    ByteReader in(resources);
    for (int guard = 0; guard < 10000 && in.Remaining() >= 12; ++guard) {
        if (in.Be32() != 0x3842494D) // "8BIM"
            return;
        const unsigned id = in.Be16();
        const unsigned nameLength = in.U8();
        in.Skip(((nameLength + 2) & ~1u) - 1); // a Pascal string padded to an even length
        const std::uint32_t size = in.Be32();
        const std::span<const std::uint8_t> body = in.Bytes(size);
        if (!in.Ok())
            return;
        in.Skip(size & 1);
        if (id == kResolutionInfo && size >= 16) {
            ByteReader r(body);
            const double x = r.Be32() / 65536.0;
            const unsigned unitX = r.Be16();
            r.Skip(2);
            const double y = r.Be32() / 65536.0;
            const unsigned unitY = r.Be16();
            const double perInchX = unitX == 2 ? 2.54 : 1.0;
            const double perInchY = unitY == 2 ? 2.54 : 1.0;
            out.resolutionX = DotsPerInch(x, perInchX);
            out.resolutionY = DotsPerInch(y, perInchY);
            if (out.resolutionX == 96 || out.resolutionY == 96)
                out.resolutionX = out.resolutionY = 96;
        }
    }
}

} // namespace

CodecError DecodePsd(std::span<const std::uint8_t> data, const DecodeOptions &options, Decoded &out)
{
    ByteReader in(data);
    const std::uint32_t signature = in.Be32();
    const unsigned version = in.Be16();
    in.Skip(6);
    const unsigned channels = in.Be16();
    const std::int64_t height = in.Be32();
    const std::int64_t width = in.Be32();
    const unsigned depth = in.Be16();
    const unsigned mode = in.Be16();
    if (!in.Ok() || signature != 0x38425053 || version != 1 || channels < 1 || channels > 56)
        return kBadData;
    const bool bitmap = mode == kBitmap && depth == 1 && channels == 1;
    if (!bitmap && depth != 8 && depth != 16)
        return kBadData;
    unsigned needed = 0;
    switch (mode) {
    case kBitmap:
        needed = bitmap ? 1 : 99;
        break;
    case kGrey:
    case kDuotone:
    case kIndexed:
        needed = 1;
        break;
    case kRgbMode:
        needed = 3;
        break;
    case kCmyk:
        needed = 4;
        break;
    default:
        return kBadData; // Lab and multichannel pictures are not read
    }
    if (channels < needed || (mode == kIndexed && depth != 8))
        return kBadData;

    const std::span<const std::uint8_t> colourData = in.Bytes(in.Be32());
    const std::span<const std::uint8_t> resources = in.Bytes(in.Be32());
    // The layer count is negative when the first extra channel is the merged picture's alpha.
    ByteReader layers(in.Bytes(in.Be32()));
    const bool transparencyChannel = layers.Be32() >= 2 && (layers.Be16() & 0x8000) != 0;
    const unsigned compression = in.Be16();
    if (!in.Ok() || width < 1 || height < 1)
        return kBadData;
    if (mode == kIndexed && colourData.size() < 768)
        return kBadData;
    if (compression > 1)
        return kBadRle; // zip-coded image data is not read

    // Only the channels the conversion uses are decoded, and the first channel past them when it
    // is the transparency of an RGB or grey picture.
    const bool hasAlpha =
        (mode == kRgbMode || mode == kGrey) && channels > needed && transparencyChannel;
    const unsigned used = needed + (hasAlpha ? 1 : 0);
    const std::uint64_t rowBytes = bitmap ? (static_cast<std::uint64_t>(width) + 7) / 8
                                          : static_cast<std::uint64_t>(width) * (depth / 8);
    const std::uint64_t planeBytes = rowBytes * static_cast<std::uint64_t>(height);
    std::vector<std::uint32_t> counts;
    if (compression == 0) {
        if (in.Remaining() / planeBytes < used)
            return kBadData;
    } else {
        // A PackBits row of n bytes takes at least 2 bytes per 128; the count table comes first.
        const std::uint64_t rows = static_cast<std::uint64_t>(height) * channels;
        if (in.Remaining() / 2 < rows)
            return kBadData;
        counts.resize(static_cast<std::size_t>(rows));
        std::uint64_t codedTotal = 0;
        for (std::uint32_t &count : counts) {
            count = in.Be16();
            codedTotal += count;
        }
        // Each coded row takes at least 2 bytes per 128 of its unpacked length.
        const std::uint64_t leastPerRow = (rowBytes + 127) / 128 * 2;
        if (codedTotal > in.Remaining() || codedTotal / leastPerRow < std::uint64_t{used} * height)
            return kBadData;
    }
    MemoryHandle block = nullptr;
    if (const CodecError result = AllocatePixels(width, height, options.maxPixels, block))
        return result;
    out.pixels = block;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);

    // One row of each used channel at a time, reduced to 8 bits.
    std::vector<std::uint8_t> coded(static_cast<std::size_t>(rowBytes));
    std::vector<std::vector<std::uint8_t>> rows(used, std::vector<std::uint8_t>(width));
    std::vector<std::uint64_t> offsets(used);
    const std::size_t dataStart = in.Position();
    {
        std::uint64_t at = dataStart;
        for (unsigned c = 0; c < used; ++c) {
            if (compression == 0) {
                offsets[c] = dataStart + planeBytes * c;
            } else {
                offsets[c] = at;
                for (std::int64_t y = 0; y < height; ++y)
                    at += counts[c * height + y];
            }
        }
    }
    std::uint8_t *pixels = BlockData(block);
    for (std::int64_t y = 0; y < height; ++y) {
        for (unsigned c = 0; c < used; ++c) {
            std::span<const std::uint8_t> stored;
            if (compression == 0) {
                stored = data.subspan(offsets[c] + rowBytes * y, rowBytes);
            } else {
                const std::uint32_t length = counts[c * height + y];
                if (!UnpackBits(data.subspan(offsets[c], length), coded.data(), coded.size()))
                    return kBadData;
                offsets[c] += length;
                stored = coded;
            }
            for (std::int64_t x = 0; x < width; ++x) {
                if (bitmap)
                    rows[c][x] = (stored[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;
                else
                    rows[c][x] = stored[depth == 16 ? x * 2 : x];
            }
        }
        std::uint8_t *o = pixels + y * width * 3;
        for (std::int64_t x = 0; x < width; ++x, o += 3) {
            switch (mode) {
            case kRgbMode:
                o[0] = rows[0][x];
                o[1] = rows[1][x];
                o[2] = rows[2][x];
                break;
            case kCmyk: {
                // Stored inverted: 255 is no ink.
                const unsigned k = rows[3][x];
                for (int i = 0; i < 3; ++i)
                    o[i] = static_cast<std::uint8_t>((rows[i][x] * k + 127) / 255);
                break;
            }
            case kIndexed: {
                const unsigned index = rows[0][x];
                o[0] = colourData[index];
                o[1] = colourData[256 + index];
                o[2] = colourData[512 + index];
                break;
            }
            default:
                o[0] = o[1] = o[2] = rows[0][x];
            }
            if (hasAlpha) {
                const unsigned a = rows[needed][x];
                for (int i = 0; i < 3; ++i)
                    o[i] = OnWhite(o[i], a);
            }
        }
    }
    ReadResolution(resources, out);
    return kOk;
}

CodecError EncodePsd(const EncodeInput &input, std::vector<std::uint8_t> &out)
{
    out.clear();
    PutBe32(out, 0x38425053);
    PutBe16(out, 1);
    out.insert(out.end(), 6, 0);
    PutBe16(out, 3);
    PutBe32(out, static_cast<std::uint32_t>(input.height));
    PutBe32(out, static_cast<std::uint32_t>(input.width));
    PutBe16(out, 8);
    PutBe16(out, kRgbMode);
    PutBe32(out, 0); // no colour mode data
    // Resources: the resolution in dots per inch, 16.16 fixed point.
    PutBe32(out, 28);
    PutBe32(out, 0x3842494D);
    PutBe16(out, kResolutionInfo);
    PutBe16(out, 0); // empty name
    PutBe32(out, 16);
    PutBe32(out, std::min(input.resolutionX, 0x7FFFu) << 16);
    PutBe16(out, 1);
    PutBe16(out, 1);
    PutBe32(out, std::min(input.resolutionY, 0x7FFFu) << 16);
    PutBe16(out, 1);
    PutBe16(out, 1);
    PutBe32(out, 0); // no layers
    PutBe16(out, 0); // raw
    const std::size_t count = static_cast<std::size_t>(input.width) * input.height;
    out.reserve(out.size() + count * 3);
    for (int c = 0; c < 3; ++c) {
        for (std::size_t i = 0; i < count; ++i)
            out.push_back(input.rgb[i * 3 + c]);
    }
    return kOk;
}

} // namespace vmk::codec
