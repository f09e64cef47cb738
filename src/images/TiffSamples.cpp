/*
 * Turns the raw samples of TIFF pictures that libtiff's RGBA interface refuses into packed 8-bit
 * RGB: grey (min-is-black or min-is-white) or RGB, with unsigned or signed integers of 1 to 32
 * bits or floats of 16, 32 or 64 bits. ReadTiffSamples checks the tags, then reads the picture a
 * band at a time (one strip, or one row of tiles) into a buffer that holds every plane it needs.
 * Level turns each sample into a level of 0 to 1 and ToByte rounds it to a byte. A grey level
 * fills all three bytes of its pixel.
 */
#include "images/TiffSamples.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

namespace vmk::codec {
namespace {

// How one sample of the file becomes a level of 0 to 1.
struct SampleLayout
{
    int bits = 8;
    int format = SAMPLEFORMAT_UINT;
    // Stay 0 and 1 unless the file gives finite SMinSampleValue and SMaxSampleValue with the
    // maximum above the minimum.
    double low = 0; // floating-point samples: the range shown from black to white
    double high = 1;
};

// IEEE half precision: exponent 0 is subnormal, mantissa times 2^-24; otherwise the hidden bit is
// added, so 0x3C00 (exponent 15, mantissa 0) gives 1024 * 2^-10 = 1.0. The sign goes on last, so
// 0x8000 becomes -0.
float HalfToFloat(std::uint16_t half)
{
    const int sign = half >> 15;
    const int exponent = (half >> 10) & 0x1F;
    const int mantissa = half & 0x3FF;
    float value = 0;
    if (exponent == 0)
        value = std::ldexp(static_cast<float>(mantissa), -24);
    else if (exponent == 31)
        value = mantissa ? std::numeric_limits<float>::quiet_NaN()
                         : std::numeric_limits<float>::infinity();
    else
        value = std::ldexp(static_cast<float>(mantissa + 1024), exponent - 25);
    return sign ? -value : value;
}

// The sample at index of a row of packed samples. libtiff hands over 16, 32 and 64-bit samples
// in the machine's order and other depths as packed big-endian bits.
double Level(const std::uint8_t *row, std::size_t index, const SampleLayout &layout)
{
    const int bits = layout.bits;
    if (layout.format == SAMPLEFORMAT_IEEEFP) {
        double value = 0;
        if (bits == 16) {
            std::uint16_t half = 0;
            // memcpy rather than a cast, because the row gives no alignment for wider samples.
            std::memcpy(&half, row + index * 2, 2);
            value = HalfToFloat(half);
        } else if (bits == 32) {
            float single = 0;
            std::memcpy(&single, row + index * 4, 4);
            value = single;
        } else {
            // Only 64 bits can reach here: ReadTiffSamples lets no other float depth through.
            std::memcpy(&value, row + index * 8, 8);
        }
        // NaN would survive the clamp, so it is taken as black.
        if (std::isnan(value))
            return 0;
        return std::clamp((value - layout.low) / (layout.high - layout.low), 0.0, 1.0);
    }
    std::uint64_t raw = 0;
    if (bits == 16) {
        std::uint16_t v = 0;
        std::memcpy(&v, row + index * 2, 2);
        raw = v;
    } else if (bits == 32) {
        std::uint32_t v = 0;
        std::memcpy(&v, row + index * 4, 4);
        raw = v;
    } else {
        // Any other depth, 8 bits included, is read bit by bit from the most significant end: for
        // 4 bits at index 3, the first bit is 12, which is bit 4 of row[1] counted from the top,
        // so the low nibble of row[1].
        const std::uint64_t first = index * static_cast<std::uint64_t>(bits);
        for (int b = 0; b < bits; ++b) {
            const std::uint64_t bit = first + static_cast<std::uint64_t>(b);
            raw = (raw << 1) | ((row[bit / 8] >> (7 - bit % 8)) & 1u);
        }
    }
    // The largest value for the depth: 255 for 8 bits, 1 for 1 bit.
    const double top = std::ldexp(1.0, bits) - 1;
    if (layout.format == SAMPLEFORMAT_INT) // two's complement: the middle is mid-grey
        raw ^= std::uint64_t{1} << (bits - 1);
    return static_cast<double>(raw) / top;
}

std::uint8_t ToByte(double level)
{
    // Rounds to the nearest byte; levels are already within 0 to 1, so the result is 0 to 255.
    return static_cast<std::uint8_t>(std::lround(level * 255));
}

} // namespace

CodecError ReadTiffSamples(const TiffApi &api, TIFF *tiff, std::uint32_t width,
                           std::uint32_t height, Decoded &out)
{
    // Every tag but the photometric one has a default; a file that lacks the photometric tag fails
    // with no reason given.
    std::uint16_t photometric = 0;
    std::uint16_t samples = 1;
    std::uint16_t planar = PLANARCONFIG_CONTIG;
    SampleLayout layout;
    std::uint16_t bits = 8;
    std::uint16_t format = SAMPLEFORMAT_UINT;
    if (!api.getField(tiff, TIFFTAG_PHOTOMETRIC, &photometric))
        return kBadTiff;
    api.getFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    api.getFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    api.getFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    api.getFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
    layout.bits = bits;
    layout.format = format;
    const bool grey =
        photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
    // Extra samples beyond the grey or RGB ones, such as alpha, are allowed and skipped when
    // pixels are read.
    if (!(grey || photometric == PHOTOMETRIC_RGB) || samples < (grey ? 1 : 3)) {
        out.reason = "TIFF with photometric interpretation " + std::to_string(photometric) + " and "
            + std::to_string(samples) + " samples of " + std::to_string(bits)
            + " bits is not supported";
        return kBadTiff;
    }
    if (format == SAMPLEFORMAT_IEEEFP) {
        if (bits != 16 && bits != 32 && bits != 64) {
            out.reason = "TIFF with " + std::to_string(bits)
                + "-bit floating-point samples is not supported";
            return kBadTiff;
        }
        double low = 0;
        double high = 0;
        if (api.getField(tiff, TIFFTAG_SMINSAMPLEVALUE, &low)
            && api.getField(tiff, TIFFTAG_SMAXSAMPLEVALUE, &high) && std::isfinite(low)
            && std::isfinite(high) && high > low) {
            layout.low = low;
            layout.high = high;
        }
    } else if ((format != SAMPLEFORMAT_UINT && format != SAMPLEFORMAT_INT) || bits < 1
               || bits > 32) {
        out.reason = "TIFF with sample format " + std::to_string(format) + " of "
            + std::to_string(bits) + " bits is not supported";
        return kBadTiff;
    }

    // A band is a row of tiles, or a strip.
    const bool tiled = api.isTiled(tiff) != 0;
    std::uint32_t tileWidth = width;
    std::uint32_t bandHeight = 1;
    if (tiled) {
        // Tiles of zero size or over 65536 on a side are refused before any buffer is sized from
        // them.
        if (!api.getField(tiff, TIFFTAG_TILEWIDTH, &tileWidth)
            || !api.getField(tiff, TIFFTAG_TILELENGTH, &bandHeight) || tileWidth == 0
            || bandHeight == 0 || tileWidth > (1u << 16) || bandHeight > (1u << 16))
            return kBadTiff;
    } else {
        api.getFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &bandHeight);
        // A strip taller than the picture, as the default rows-per-strip can be, is cut to the
        // picture's height; a zero becomes one row.
        bandHeight = std::clamp<std::uint32_t>(bandHeight, 1, height);
    }
    const bool separate = planar == PLANARCONFIG_SEPARATE && samples > 1;
    // With separate planes, each plane holds one sample per pixel.
    const std::uint32_t perPixel = separate ? 1 : samples;
    // One row of one plane, in whole bytes, as the file packs it; tiles pad it to whole tiles.
    const std::uint32_t columns = tiled ? (width + tileWidth - 1) / tileWidth * tileWidth : width;
    // Rounded up to whole bytes: 128 columns of 3 one-bit samples are 384 bits, 48 bytes.
    const std::uint64_t rowBytes = (std::uint64_t{columns} * perPixel * bits + 7) / 8;
    const std::uint32_t channels = grey ? 1 : 3;
    // Only as many planes as there are colour channels are read, so an extra alpha plane is never
    // loaded.
    const std::uint32_t planes = separate ? channels : 1;
    // Caps the band buffer at 2 GiB before it is allocated.
    if (rowBytes * bandHeight * planes > (std::uint64_t{1} << 31))
        return kBadTiff;

    // Every later failure leaves out.pixels allocated; the caller frees it.
    if (const CodecError allocated = AllocatePixels(width, height, 0, out.pixels))
        return allocated;
    std::uint8_t *rgb = BlockData(out.pixels);
    try {
        // The planes lie one after another, each bandHeight rows of rowBytes.
        std::vector<std::uint8_t> band(static_cast<std::size_t>(rowBytes * bandHeight * planes));
        std::vector<std::uint8_t> tile;
        if (tiled) {
            const tmsize_t tileSize = api.tileSize(tiff);
            if (tileSize <= 0)
                return kBadTiff;
            tile.resize(static_cast<std::size_t>(tileSize));
        }
        const std::uint64_t tileRowBytes = (std::uint64_t{tileWidth} * perPixel * bits + 7) / 8;
        for (std::uint32_t top = 0; top < height; top += bandHeight) {
            // The last band may have fewer rows than bandHeight.
            const std::uint32_t rows = std::min(bandHeight, height - top);
            for (std::uint32_t plane = 0; plane < planes; ++plane) {
                std::uint8_t *planeBand = band.data() + rowBytes * bandHeight * plane;
                if (tiled) {
                    // Tile by tile across the band; the tile's rows go to their place in it.
                    for (std::uint32_t left = 0; left < width; left += tileWidth) {
                        const ttile_t number =
                            api.computeTile(tiff, left, top, 0, static_cast<tsample_t>(plane));
                        if (api.readEncodedTile(tiff, number, tile.data(),
                                                static_cast<tmsize_t>(tile.size()))
                            < 0)
                            return kBadTiff;
                        // Where this tile's column starts in a band row: left 64 with 3 samples of
                        // 8 bits is byte 192.
                        const std::uint64_t at = std::uint64_t{left} * perPixel * bits / 8;
                        // Only the rows that lie inside the picture are copied, so the last band
                        // skips the tile's rows below the bottom.
                        for (std::uint32_t r = 0; r < rows; ++r)
                            std::memcpy(planeBand + rowBytes * r + at,
                                        tile.data() + tileRowBytes * r,
                                        static_cast<std::size_t>(tileRowBytes));
                    }
                } else {
                    const tstrip_t strip =
                        api.computeStrip(tiff, top, static_cast<tsample_t>(plane));
                    if (api.readEncodedStrip(tiff, strip, planeBand,
                                             static_cast<tmsize_t>(rowBytes * rows))
                        < 0)
                        return kBadTiff;
                }
            }
            for (std::uint32_t r = 0; r < rows; ++r) {
                std::uint8_t *o = rgb + (std::size_t{top + r} * width) * 3;
                for (std::uint32_t x = 0; x < width; ++x, o += 3) {
                    for (std::uint32_t c = 0; c < 3; ++c) {
                        // Grey pictures read sample 0 for all three bytes.
                        const std::uint32_t channel = grey ? 0 : c;
                        const std::uint8_t *row = band.data()
                            + rowBytes * bandHeight * (separate ? channel : 0) + rowBytes * r;
                        // Separate planes hold one sample per pixel; contiguous rows step over all
                        // of a pixel's samples to reach the channel.
                        const std::size_t index = separate ? x : std::size_t{x} * samples + channel;
                        double level = Level(row, index, layout);
                        if (photometric == PHOTOMETRIC_MINISWHITE)
                            level = 1 - level;
                        o[c] = ToByte(level);
                    }
                }
            }
        }
    } catch (const std::bad_alloc &) {
        // Raised by the band or tile buffer.
        return kOutOfMemory;
    }
    return kOk;
}

} // namespace vmk::codec
