// Packed device-independent bitmaps: a 40-byte header, then rows bottom-up in blue-green-red
// order, each padded to a multiple of four bytes.

#include "images/CIDImage.h"
#include "images/Codec.h"

#include <cstring>

namespace vmk {
namespace {

constexpr std::size_t kHeaderSize = 40;
constexpr std::uint32_t kRgb = 0;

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

std::uint32_t PelsPerMetre(unsigned dotsPerInch)
{
    return static_cast<std::uint32_t>(dotsPerInch / 0.0254 + 0.5);
}

} // namespace

MemoryHandle CIDImage::CreateDib() const
{
    if (IsEmpty())
        return nullptr;
    // Row bytes are rounded up to whole 32-bit words: width 5 gives (120 + 31) / 32 * 4 = 16
    // bytes, which is 15 of pixels and 1 of padding.
    const std::size_t stride = (static_cast<std::size_t>(m_width) * 24 + 31) / 32 * 4;
    const std::size_t imageSize = stride * m_height;
    // The header's image-size field is 32 bits, so a larger picture gives null rather than a
    // header that does not match.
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
    // For example, 96 dpi gives 96 / 0.0254 + 0.5 = 3780 pixels per metre after truncation.
    PutLe32(header + 24, PelsPerMetre(m_resolutionX));
    PutLe32(header + 28, PelsPerMetre(m_resolutionY));
    const std::uint8_t *pixels = Pixels();
    for (int y = 0; y < m_height; ++y) {
        const std::uint8_t *in = pixels + static_cast<std::size_t>(y) * m_width * 3;
        // Stored rows run bottom-up, so source row y goes to stored row height - 1 - y.
        std::uint8_t *out = header + kHeaderSize + stride * (m_height - 1 - y);
        for (int x = 0; x < m_width; ++x) {
            // The red and blue bytes are swapped to give blue-green-red order.
            out[x * 3] = in[x * 3 + 2];
            out[x * 3 + 1] = in[x * 3 + 1];
            out[x * 3 + 2] = in[x * 3];
        }
    }
    return dib;
}

// Reads packed bitmaps of every depth and header version the bitmap reader knows; every length
// is checked against the block.
int CIDImage::LoadDib(const MemoryBlock *dib)
{
    // The image is cleared first, so a null block or a failed decode leaves it empty and returns
    // 0.
    Clear();
    if (!dib)
        return 0;
    codec::DecodeOptions options;
    options.maxPixels = PixelLimit();
    codec::Decoded decoded;
    // Start 0 and pixel offset 0 mean the pixels follow the header, masks and palette inside this
    // block.
    if (codec::DecodeDib({BlockData(dib), BlockSize(dib)}, 0, 0, options, decoded) != codec::kOk)
        return 0;
    ReplacePixels(decoded.pixels, decoded.width, decoded.height);
    // The image now owns the block; nulling the handle stops the Decoded destructor from freeing
    // it.
    decoded.pixels = nullptr;
    m_resolutionX = decoded.resolutionX;
    m_resolutionY = decoded.resolutionY;
    return 1;
}

} // namespace vmk
