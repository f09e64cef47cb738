#pragma once

// The decoders and encoders under CIDImage. Each works on whole memory buffers and keeps all of
// its state in the call, so calls never affect one another.

#include "images/CodecError.h"
#include "images/ImageFormat.h"
#include "images/ImagesExport.h"
#include "images/MemoryBlock.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vmk::codec {

// A decoded picture: packed 24-bit RGB rows, top to bottom.
struct Decoded
{
    Decoded() = default;
    Decoded(const Decoded &) = delete;
    Decoded &operator=(const Decoded &) = delete;
    ~Decoded() { FreeBlock(pixels); }

    MemoryHandle pixels = nullptr;
    int width = 0;
    int height = 0;
    unsigned resolutionX = 96;
    unsigned resolutionY = 96;
    std::vector<std::uint8_t> app1; // a whole APP1 segment: FF E1, length, data
    // Why a decode failed, in words, when the decoder can tell more than its result number.
    std::string reason;
};

struct DecodeOptions
{
    int jpegScaleDenominator = 1; // 1, 2, 4 or 8
    std::uint64_t maxPixels = 0;
};

struct EncodeInput
{
    const std::uint8_t *rgb;
    int width;
    int height;
    unsigned resolutionX;
    unsigned resolutionY;
    std::span<const std::uint8_t> app1; // a whole APP1 segment, or empty
    int quality; // 1..100, JPEG only
};

// Damaged data of a format whose own code the result table lacks (GIF, PSD, WBMP).
inline constexpr CodecError kBadData = kFileRead;

// How a new pixel block starts: zeroed, or left as it comes for a caller that writes every pixel
// before reading any (a decoder, a resampler).
enum class PixelFill { Zeroed, Overwritten };

// A pixel block of width x height after checking the size against the limit in 64 bits:
// kBadParam for a size below 1, kOutOfMemory when it is over the limit or cannot be had.
CodecError AllocatePixels(std::int64_t width, std::int64_t height, std::uint64_t maxPixels,
                          MemoryHandle &out, PixelFill fill = PixelFill::Zeroed);

CodecError DecodeJpeg(std::span<const std::uint8_t> data, const DecodeOptions &options,
                      Decoded &out);
CodecError DecodePng(std::span<const std::uint8_t> data, const DecodeOptions &options,
                     Decoded &out);
CodecError DecodeTiff(std::span<const std::uint8_t> data, const DecodeOptions &options,
                      Decoded &out);
CodecError DecodeBmp(std::span<const std::uint8_t> data, const DecodeOptions &options,
                     Decoded &out);
// A bitmap header at dibStart; the pixels at pixelOffset, or right after the header, masks and
// palette when pixelOffset is 0 (packed bitmaps).
CodecError DecodeDib(std::span<const std::uint8_t> data, std::size_t dibStart,
                     std::uint64_t pixelOffset, const DecodeOptions &options, Decoded &out);
CodecError DecodePcx(std::span<const std::uint8_t> data, const DecodeOptions &options,
                     Decoded &out);
CodecError DecodeTga(std::span<const std::uint8_t> data, const DecodeOptions &options,
                     Decoded &out);
CodecError DecodePsd(std::span<const std::uint8_t> data, const DecodeOptions &options,
                     Decoded &out);
CodecError DecodeGif(std::span<const std::uint8_t> data, const DecodeOptions &options,
                     Decoded &out);
CodecError DecodeWbmp(std::span<const std::uint8_t> data, const DecodeOptions &options,
                      Decoded &out);
// Metafiles are played onto a grey canvas; 27 for anything the player cannot draw.
CodecError DecodeWmf(std::span<const std::uint8_t> data, const DecodeOptions &options,
                     Decoded &out);
CodecError DecodeEmf(std::span<const std::uint8_t> data, const DecodeOptions &options,
                     Decoded &out);
// The size fields of a WBMP header; false when the bytes cannot start one.
bool ParseWbmpHeader(std::span<const std::uint8_t> data, std::uint32_t &width,
                     std::uint32_t &height, std::size_t &headerSize);

// True when a whole APP1 segment (FF E1, length, data) holds Exif.
VMK_IMAGES_EXPORT bool IsExifSegment(std::span<const std::uint8_t> app1);

// What a whole decode of a JPEG gives short of its pixels: its full size, resolution and APP1
// segment in `out` (no pixels), or the same failure and reason. A file of one scan that runs to its
// end marker is told from its headers; any other is decoded at 1/8 scale.
VMK_IMAGES_EXPORT CodecError DescribeJpeg(std::span<const std::uint8_t> data,
                                          std::uint64_t maxPixels, Decoded &out);

// The size of a JPEG from its header, without decoding it (also for the program's file dialog,
// which previews at a reduced scale but tells the real size).
VMK_IMAGES_EXPORT CodecError ReadJpegSize(std::span<const std::uint8_t> data, int &width,
                                          int &height);

CodecError EncodeJpeg(const EncodeInput &input, std::vector<std::uint8_t> &out);
CodecError EncodePng(const EncodeInput &input, std::vector<std::uint8_t> &out);
CodecError EncodeTiff(const EncodeInput &input, std::vector<std::uint8_t> &out);
CodecError EncodeBmp(const EncodeInput &input, std::vector<std::uint8_t> &out);
// Appends a packed device-independent bitmap: the 40-byte header and bottom-up 24-bit rows, each
// padded to 4 bytes (the body of a BMP file, and what metafiles embed). The caller has checked
// that its size fits 32 bits.
void AppendPackedDib(const EncodeInput &input, std::vector<std::uint8_t> &out);
CodecError EncodePcx(const EncodeInput &input, std::vector<std::uint8_t> &out);
CodecError EncodeTga(const EncodeInput &input, std::vector<std::uint8_t> &out);
CodecError EncodePsd(const EncodeInput &input, std::vector<std::uint8_t> &out);
CodecError EncodeWmf(const EncodeInput &input, std::vector<std::uint8_t> &out);
CodecError EncodeEmf(const EncodeInput &input, std::vector<std::uint8_t> &out);

// The entry points of one format, as the format table lists them.
using DecodeFunction = CodecError (*)(std::span<const std::uint8_t> data,
                                      const DecodeOptions &options, Decoded &out);
using EncodeFunction = CodecError (*)(const EncodeInput &input, std::vector<std::uint8_t> &out);
// Null when the format has no decoder or encoder.
DecodeFunction DecoderOf(ImageFormat format);
EncodeFunction EncoderOf(ImageFormat format);

// Dots per inch from a density in another unit, rounded; 96 when the value is unusable.
unsigned DotsPerInch(double value, double unitsPerInch);

// Composites a pixel with straight (not premultiplied) alpha onto white.
inline std::uint8_t OnWhite(unsigned value, unsigned alpha)
{
    return static_cast<std::uint8_t>((value * alpha + 255 * (255 - alpha) + 127) / 255);
}

} // namespace vmk::codec
