// Packed device-independent bitmaps: a 40-byte header, then rows bottom-up in blue-green-red
// order, each padded to a multiple of four bytes.

#include "images/CIDImage.h"
#include "images/Codec.h"

#include <cstring>

namespace vmk {
namespace {

constexpr std::size_t kHeaderSize = 40;
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kBitFields = 3;

void PutLe16(std::uint8_t *at, std::uint16_t value)
{
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void PutLe32(std::uint8_t *at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t Le32(const std::uint8_t *at)
{
    return at[0] | at[1] << 8 | at[2] << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

std::uint16_t Le16(const std::uint8_t *at)
{
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

std::uint32_t PelsPerMetre(unsigned dotsPerInch)
{
    return static_cast<std::uint32_t>(dotsPerInch / 0.0254 + 0.5);
}

} // namespace

MemoryHandle CIDImage::CreateDib() const
{
    if (IsEmpty())
        return nullptr;
    const std::size_t stride = (static_cast<std::size_t>(m_width) * 24 + 31) / 32 * 4;
    const std::size_t imageSize = stride * m_height;
    if (imageSize > UINT32_MAX)
        return nullptr;
    MemoryHandle dib = AllocateBlock(kHeaderSize + imageSize);
    if (!dib)
        return nullptr;
    std::uint8_t *header = BlockData(dib);
    PutLe32(header, kHeaderSize);
    PutLe32(header + 4, static_cast<std::uint32_t>(m_width));
    PutLe32(header + 8, static_cast<std::uint32_t>(m_height));
    PutLe16(header + 12, 1);
    PutLe16(header + 14, 24);
    PutLe32(header + 16, kRgb);
    PutLe32(header + 20, static_cast<std::uint32_t>(imageSize));
    PutLe32(header + 24, PelsPerMetre(m_resolutionX));
    PutLe32(header + 28, PelsPerMetre(m_resolutionY));
    const std::uint8_t *pixels = Pixels();
    for (int y = 0; y < m_height; ++y) {
        const std::uint8_t *in = pixels + static_cast<std::size_t>(y) * m_width * 3;
        std::uint8_t *out = header + kHeaderSize + stride * (m_height - 1 - y);
        for (int x = 0; x < m_width; ++x) {
            out[x * 3] = in[x * 3 + 2];
            out[x * 3 + 1] = in[x * 3 + 1];
            out[x * 3 + 2] = in[x * 3];
        }
    }
    return dib;
}

// Reads 24-bit and 32-bit packed bitmaps, bottom-up or top-down; the 32-bit form may carry the
// usual blue-green-red masks. Every length is checked against the block.
int CIDImage::LoadDib(const MemoryBlock *dib)
{
    Clear();
    const std::size_t size = BlockSize(dib);
    const std::uint8_t *bytes = BlockData(dib);
    if (size < kHeaderSize)
        return 0;
    const std::uint32_t headerSize = Le32(bytes);
    const auto width = static_cast<std::int32_t>(Le32(bytes + 4));
    const auto rawHeight = static_cast<std::int32_t>(Le32(bytes + 8));
    const std::uint16_t bits = Le16(bytes + 14);
    const std::uint32_t compression = Le32(bytes + 16);
    if (headerSize < kHeaderSize || headerSize > size || width < 1 || rawHeight == 0
        || rawHeight == INT32_MIN || Le16(bytes + 12) != 1 || (bits != 24 && bits != 32))
        return 0;
    std::size_t offset = headerSize;
    if (compression == kBitFields && bits == 32) {
        // The masks follow a 40-byte header and sit inside the larger ones.
        if (headerSize == kHeaderSize)
            offset += 12;
        if (offset > size || kHeaderSize + 12 > size)
            return 0;
        if (Le32(bytes + 40) != 0x00FF0000 || Le32(bytes + 44) != 0x0000FF00
            || Le32(bytes + 48) != 0x000000FF)
            return 0;
    } else if (compression != kRgb) {
        return 0;
    }
    const bool bottomUp = rawHeight > 0;
    const std::int64_t height = bottomUp ? rawHeight : -static_cast<std::int64_t>(rawHeight);
    const std::size_t bytesPerPixel = bits / 8;
    const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
    if (stride * static_cast<std::uint64_t>(height) > size - offset)
        return 0;
    MemoryHandle pixels = nullptr;
    if (codec::AllocatePixels(width, height, PixelLimit(), pixels) != codec::kOk)
        return 0;
    std::uint8_t *out = BlockData(pixels);
    for (std::int64_t y = 0; y < height; ++y) {
        const std::int64_t row = bottomUp ? height - 1 - y : y;
        const std::uint8_t *in = bytes + offset + stride * static_cast<std::uint64_t>(row);
        std::uint8_t *target = out + static_cast<std::size_t>(y) * width * 3;
        for (std::int32_t x = 0; x < width; ++x) {
            target[x * 3] = in[x * bytesPerPixel + 2];
            target[x * 3 + 1] = in[x * bytesPerPixel + 1];
            target[x * 3 + 2] = in[x * bytesPerPixel];
        }
    }
    ReplacePixels(pixels, width, static_cast<int>(height));
    const std::uint32_t pelsX = Le32(bytes + 24);
    const std::uint32_t pelsY = Le32(bytes + 28);
    const unsigned dpiX = codec::DotsPerInch(pelsX, 0.0254);
    const unsigned dpiY = codec::DotsPerInch(pelsY, 0.0254);
    m_resolutionX = dpiX == 96 || dpiY == 96 ? 96 : dpiX;
    m_resolutionY = dpiX == 96 || dpiY == 96 ? 96 : dpiY;
    return 1;
}

} // namespace vmk
