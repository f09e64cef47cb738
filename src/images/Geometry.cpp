// Resizing, fitting, cropping, turning and mirroring. Every size computation truncates toward
// zero; every result is built in a fresh block that then replaces the pixels.

#include "images/CIDImage.h"
#include "images/Codec.h"
#include "images/Resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vmk {
namespace {

// Truncated a x b / c, computed in 64 bits and never below 1.
int ScaledSide(int a, int b, int c)
{
    // For example, ScaledSide(640, 300, 480) is 192000 / 480 = 400. A result of 0 becomes 1. Every
    // caller passes a divisor of at least 1.
    const std::int64_t value = static_cast<std::int64_t>(a) * b / c;
    return static_cast<int>(std::clamp<std::int64_t>(value, 1, INT32_MAX));
}

// The sides are compared as float ratios, and a tie counts as wider.
bool BoxIsWiderThanPicture(int boxWidth, int boxHeight, int width, int height)
{
    return static_cast<float>(boxWidth) / static_cast<float>(boxHeight)
        >= static_cast<float>(width) / static_cast<float>(height);
}

} // namespace

// The result can be larger than the picture, because the box is filled along one side. For
// example, 640x480 into 300x300: 1.0 is not at least 1.333, so the width is bound and the size is
// 300 x 480*300/640 = 300x225. Any side below 1 gives a default-constructed size.
PictureSize FitWithinSize(int width, int height, int maxWidth, int maxHeight)
{
    if (width < 1 || height < 1 || maxWidth < 1 || maxHeight < 1)
        return {};
    if (BoxIsWiderThanPicture(maxWidth, maxHeight, width, height))
        return {ScaledSide(width, maxHeight, height), maxHeight};
    return {maxWidth, ScaledSide(height, maxWidth, width)};
}

CodecError CIDImage::ResizeTo(int width, int height, bool highQuality)
{
    if (IsEmpty() || width < 1 || height < 1)
        return codec::kBadParam;
    MemoryHandle target = nullptr;
    // The block can be left unzeroed because the resampler writes every target pixel. The
    // requested size is checked against the image's pixel limit.
    if (const CodecError result = codec::AllocatePixels(width, height, PixelLimit(), target,
                                                        codec::PixelFill::Overwritten))
        return result;
    // If resampling fails, the new block is freed and the picture keeps its old pixels and size.
    if (!Resample(Pixels(), m_width, m_height, BlockData(target), width, height,
                  highQuality ? ResampleFilter::Lanczos3 : ResampleFilter::Bilinear)) {
        FreeBlock(target);
        return codec::kOutOfMemory;
    }
    // The target is not freed here; it becomes the image's pixel block.
    ReplacePixels(target, width, height);
    return codec::kOk;
}

CodecError CIDImage::FitWithin(int maxWidth, int maxHeight, bool highQuality)
{
    if (IsEmpty() || maxWidth < 1 || maxHeight < 1)
        return codec::kBadParam;
    const PictureSize size = FitWithinSize(m_width, m_height, maxWidth, maxHeight);
    // A picture that already fits exactly is not resampled.
    if (size.width == m_width && size.height == m_height)
        return codec::kOk;
    return ResizeTo(size.width, size.height, highQuality);
}

CodecError CIDImage::FitWithinTurned(int maxWidth, int maxHeight, bool highQuality)
{
    if (IsEmpty() || maxWidth < 1 || maxHeight < 1)
        return codec::kBadParam;
    // A portrait picture in a landscape box is turned a quarter counter-clockwise (270), and a
    // landscape picture in a portrait box is turned a quarter clockwise (90). A square box or a
    // square picture is never turned. A failed turn returns before any fitting.
    if (maxWidth > maxHeight && m_height > m_width) {
        if (const CodecError result = Rotate(270))
            return result;
    } else if (maxHeight > maxWidth && m_width > m_height) {
        if (const CodecError result = Rotate(90))
            return result;
    }
    return FitWithin(maxWidth, maxHeight, highQuality);
}

// The turn rule matches FitWithinTurned. The picture is then scaled to cover the box and cropped
// to the box around its centre.
CodecError CIDImage::CoverAndCrop(int maxWidth, int maxHeight, bool highQuality)
{
    if (IsEmpty() || maxWidth < 1 || maxHeight < 1)
        return codec::kBadParam;
    if (maxWidth > maxHeight && m_height > m_width) {
        if (const CodecError result = Rotate(270))
            return result;
    } else if (maxHeight > maxWidth && m_width > m_height) {
        if (const CodecError result = Rotate(90))
            return result;
    }
    int width;
    int height;
    // The comparison is strict, so equal ratios take the height-bound branch. For example, 640x480
    // into 300x300 gives 400x300 and then a crop from column 50 to 350.
    if (static_cast<float>(maxWidth) / static_cast<float>(maxHeight)
        > static_cast<float>(m_width) / static_cast<float>(m_height)) {
        width = maxWidth;
        height = ScaledSide(m_height, maxWidth, m_width);
    } else {
        width = ScaledSide(m_width, maxHeight, m_height);
        height = maxHeight;
    }
    // Truncation can leave the covering size a pixel short of the box; it must cover it.
    width = std::max(width, maxWidth);
    height = std::max(height, maxHeight);
    if (width != m_width || height != m_height) {
        if (const CodecError result = ResizeTo(width, height, highQuality))
            return result;
    }
    // With an odd excess, the extra pixel is cut from the right or bottom: an excess of 101 gives
    // a left margin of 50 and a right margin of 51.
    const int left = width > maxWidth ? (width - maxWidth) / 2 : 0;
    const int top = height > maxHeight ? (height - maxHeight) / 2 : 0;
    return Crop(left, top, left + maxWidth, top + maxHeight);
}

CodecError CIDImage::Crop(int left, int top, int right, int bottom)
{
    // Right and bottom are exclusive, so a crop of the whole picture is (0, 0, width, height).
    if (IsEmpty() || left < 0 || top < 0 || right <= left || bottom <= top || right > m_width
        || bottom > m_height)
        return codec::kBadParam;
    const int width = right - left;
    const int height = bottom - top;
    if (width == m_width && height == m_height)
        return codec::kOk;
    MemoryHandle target = nullptr;
    // No pixel limit is passed, because the crop is never larger than the current picture.
    if (const CodecError result = codec::AllocatePixels(width, height, 0, target))
        return result;
    const std::size_t sourceStride = static_cast<std::size_t>(m_width) * 3;
    const std::size_t targetStride = static_cast<std::size_t>(width) * 3;
    // Each target row is one contiguous run of the source row, starting at the left column.
    for (int y = 0; y < height; ++y)
        std::memcpy(BlockData(target) + targetStride * y,
                    Pixels() + sourceStride * (top + y) + static_cast<std::size_t>(left) * 3,
                    targetStride);
    ReplacePixels(target, width, height);
    return codec::kOk;
}

CodecError CIDImage::Rotate(double degrees)
{
    if (IsEmpty())
        return codec::kBadParam;
    // Exact quarter angles use the lossless pixel-moving path, which gives no interpolation and no
    // white corners.
    if (degrees == 90 || degrees == -270)
        return RotateQuarter(1);
    if (degrees == 180 || degrees == -180)
        return RotateQuarter(2);
    if (degrees == 270 || degrees == -90)
        return RotateQuarter(3);
    // NaN and infinity are rejected here, before fmod is applied to them.
    if (!std::isfinite(degrees))
        return codec::kBadParam;
    // Any multiple of 360, including 0 and -720, leaves the picture untouched.
    if (std::fmod(degrees, 360.0) == 0.0)
        return codec::kOk;
    if (degrees < 0)
        degrees += 360;
    // The factor converts degrees to radians for the free turn.
    return RotateFree(degrees * 0.017453292222222222);
}

CodecError CIDImage::RotateQuarter(int quarters)
{
    // A half turn keeps the sides; a quarter turn swaps them.
    const int width = quarters == 2 ? m_width : m_height;
    const int height = quarters == 2 ? m_height : m_width;
    MemoryHandle target = nullptr;
    if (const CodecError result = codec::AllocatePixels(width, height, 0, target))
        return result;
    const std::uint8_t *source = Pixels();
    std::uint8_t *out = BlockData(target);
    // Gives the address of pixel (x, y) in packed 3-byte rows that are rowPixels wide.
    const auto at = [](auto *base, int x, int y, int rowPixels) {
        return base + (static_cast<std::size_t>(y) * rowPixels + x) * 3;
    };
    if (quarters == 2) {
        // Each row reversed into the mirrored row.
        for (int y = 0; y < height; ++y) {
            // Output row y is source row height - 1 - y, read from its last pixel backwards.
            const std::uint8_t *from = at(source, m_width - 1, m_height - 1 - y, m_width);
            std::uint8_t *to = at(out, 0, y, width);
            for (int x = 0; x < width; ++x, from -= 3, to += 3)
                std::memcpy(to, from, 3);
        }
    } else {
        // A quarter turn reads the source down its columns: done in square tiles that stay in
        // the cache, so each source row is fetched once per tile instead of once per pixel.
        constexpr int kTile = 64;
        for (int ty = 0; ty < height; ty += kTile) {
            const int yEnd = std::min(height, ty + kTile);
            for (int tx = 0; tx < width; tx += kTile) {
                const int xEnd = std::min(width, tx + kTile);
                for (int y = ty; y < yEnd; ++y) {
                    std::uint8_t *to = at(out, tx, y, width);
                    for (int x = tx; x < xEnd; ++x, to += 3) {
                        // The source pixel that lands at (x, y) after the clockwise turn.
                        const int sx = quarters == 1 ? y : m_width - 1 - y;
                        // For example, with a single clockwise quarter, output (0, 0) takes source
                        // (0, height - 1), the bottom-left corner.
                        const int sy = quarters == 1 ? m_height - 1 - x : x;
                        std::memcpy(to, at(source, sx, sy, m_width), 3);
                    }
                }
            }
        }
    }
    ReplacePixels(target, width, height);
    return codec::kOk;
}

// Turns clockwise by any angle onto a canvas that holds the whole turned picture; the corners it
// does not cover are white. Samples are interpolated bilinearly, with white outside the picture,
// so the edges are smooth.
CodecError CIDImage::RotateFree(double radians)
{
    const double cosine = std::cos(radians);
    const double sine = std::sin(radians);
    const double extentX = m_width * std::fabs(cosine) + m_height * std::fabs(sine);
    const double extentY = m_width * std::fabs(sine) + m_height * std::fabs(cosine);
    // The small epsilon stops rounding noise from adding a column or row: at 90 degrees the cosine
    // is about 6e-17, and ceil of the height plus that noise would otherwise be one too many.
    const auto width = static_cast<std::int64_t>(std::ceil(extentX - 1e-6));
    const auto height = static_cast<std::int64_t>(std::ceil(extentY - 1e-6));
    MemoryHandle target = nullptr;
    // The canvas can exceed the picture, so it is checked against the pixel limit. For example,
    // 100x100 at 45 degrees gives 142x142. Each side is at least 1.
    if (const CodecError result =
            codec::AllocatePixels(std::max<std::int64_t>(width, 1),
                                  std::max<std::int64_t>(height, 1), PixelLimit(), target))
        return result;
    const std::uint8_t *source = Pixels();
    std::uint8_t *out = BlockData(target);
    const double centreX = width / 2.0;
    const double centreY = height / 2.0;
    const auto sample = [&](int x, int y, int channel) -> double {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height)
            return 255.0;
        return source[(static_cast<std::size_t>(y) * m_width + x) * 3 + channel];
    };
    for (std::int64_t y = 0; y < height; ++y) {
        for (std::int64_t x = 0; x < width; ++x) {
            // The position is measured from the canvas centre to the centre of the pixel.
            const double dx = x + 0.5 - centreX;
            const double dy = y + 0.5 - centreY;
            // Inverse of the clockwise turn, back into the source's pixel grid.
            const double sx = dx * cosine + dy * sine + m_width / 2.0 - 0.5;
            // The 0.5 offsets map centre coordinates back to pixel indices, so source pixel (0, 0)
            // is sampled at exactly 0.
            const double sy = -dx * sine + dy * cosine + m_height / 2.0 - 0.5;
            const double fx = std::floor(sx);
            const double fy = std::floor(sy);
            const double ax = sx - fx;
            const double ay = sy - fy;
            // Clamping keeps far-off coordinates inside int range. Both clamped ends, -2 with -1
            // and width + 1 with width + 2, lie outside the picture, so they sample white just as
            // before.
            const int ix = static_cast<int>(std::clamp(fx, -2.0, double(m_width) + 1));
            const int iy = static_cast<int>(std::clamp(fy, -2.0, double(m_height) + 1));
            std::uint8_t *pixel = out + (static_cast<std::size_t>(y) * width + x) * 3;
            for (int c = 0; c < 3; ++c) {
                const double top = sample(ix, iy, c) * (1 - ax) + sample(ix + 1, iy, c) * ax;
                const double bottom =
                    sample(ix, iy + 1, c) * (1 - ax) + sample(ix + 1, iy + 1, c) * ax;
                // Adding 0.5 rounds to the nearest value before truncation.
                pixel[c] = static_cast<std::uint8_t>(
                    std::clamp(top * (1 - ay) + bottom * ay + 0.5, 0.0, 255.0));
            }
        }
    }
    ReplacePixels(target, static_cast<int>(width), static_cast<int>(height));
    return codec::kOk;
}

CodecError CIDImage::MirrorHorizontal()
{
    if (IsEmpty())
        return codec::kBadParam;
    std::uint8_t *pixels = Pixels();
    for (int y = 0; y < m_height; ++y) {
        std::uint8_t *row = pixels + static_cast<std::size_t>(y) * m_width * 3;
        // Pixels are swapped in pairs from both ends toward the middle, so the middle pixel of an
        // odd width stays where it is.
        for (int left = 0, right = m_width - 1; left < right; ++left, --right)
            std::swap_ranges(row + left * 3, row + left * 3 + 3, row + right * 3);
    }
    // The pixels change in place with no new block, so cached state is cleared here instead of
    // through ReplacePixels.
    ClearCached();
    return codec::kOk;
}

CodecError CIDImage::CopyResized(const CIDImage &other, int width, int height, bool highQuality)
{
    Clear();
    if (const CodecError result = CopyFrom(other))
        return result;
    if (width == m_width && height == m_height)
        return codec::kOk;
    // A failed resize leaves the copy at the other image's size.
    return ResizeTo(width, height, highQuality);
}

} // namespace vmk
