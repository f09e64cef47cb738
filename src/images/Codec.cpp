/*
 * Allocates pixel blocks after checking the requested size, and converts a density into dots per
 * inch with 96 as the fallback.
 */
#include "images/Codec.h"

#include <cmath>

namespace vmk::codec {

CodecError AllocatePixels(std::int64_t width, std::int64_t height, std::uint64_t maxPixels,
                          MemoryHandle &out, PixelFill fill)
{
    out = nullptr;
    if (width < 1 || height < 1 || width > INT32_MAX || height > INT32_MAX)
        return kBadParam;
    const auto pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    // A limit of 0 means no limit.
    if (maxPixels != 0 && pixels > maxPixels)
        return kOutOfMemory;
    // Three bytes per pixel must still fit size_t, so the multiplication below cannot wrap.
    if (pixels > SIZE_MAX / 3)
        return kOutOfMemory;
    const auto bytes = static_cast<std::size_t>(pixels * 3);
    out = fill == PixelFill::Zeroed ? AllocateBlock(bytes) : AllocateBlockForOverwrite(bytes);
    return out ? kOk : kOutOfMemory;
}

unsigned DotsPerInch(double value, double unitsPerInch)
{
    const double dpi = value * unitsPerInch;
    // For example, 118.11 per centimetre with 2.54 units per inch gives 300.0 and so 300; NaN,
    // infinity, values below 1 and values above a million all give 96.
    if (!std::isfinite(dpi) || dpi < 1.0 || dpi > 1e6)
        return 96;
    return static_cast<unsigned>(std::lround(dpi));
}

} // namespace vmk::codec
