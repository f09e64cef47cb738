// Feeds arbitrary bytes to every decoder (JPEG, PNG, TIFF, BMP, PCX, GIF, TGA, PSD, WBMP) and the
// packed-bitmap reader. The content decides the decoder; bytes no decoder recognises are read as
// a packed bitmap. A JPEG is also described without its pixels, which must tell what the
// whole decode tells.

#include "images/CIDImage.h"
#include "images/Codec.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    vmk::CIDImage image;
    const vmk::ImageFormat format = vmk::FormatFromContent(std::span(data, size));
    if (format != vmk::ImageFormat::None) {
        const vmk::CodecError code = image.LoadMemory(data, size, format);
        if ((code == 0) == image.IsEmpty())
            __builtin_trap();
        if (format == vmk::ImageFormat::Jpeg) {
            vmk::codec::Decoded described;
            const vmk::CodecError told =
                vmk::codec::DescribeJpeg(std::span(data, size), vmk::PixelLimit(), described);
            if (told != code || described.width != image.Width()
                || described.height != image.Height()
                || (code != 0 && described.reason != image.ErrorReason()))
                __builtin_trap();
        }
    } else {
        vmk::MemoryHandle dib = vmk::AllocateBlock(size);
        if (dib && size > 0)
            std::memcpy(vmk::BlockData(dib), data, size);
        image.LoadDib(dib);
        vmk::FreeBlock(dib);
    }
    if (!image.IsEmpty() && image.PixelBytes() != std::size_t(image.Width()) * image.Height() * 3)
        __builtin_trap();
    return 0;
}
