// GIF pictures through giflib: the first frame on the logical screen, its transparent pixels and
// the rest of the screen white.

#include "images/Codec.h"

#include <cstring>
#include <memory>

#include <gif_lib.h>

namespace vmk::codec {
namespace {

// giflib's user data: the whole file and the offset read so far. The offset never passes
// data.size(), because each read takes at most what remains.
struct MemoryInput
{
    std::span<const std::uint8_t> data;
    std::size_t at = 0;
};

// giflib's read callback. It copies up to size bytes from the current offset and returns the
// count, which is short at the end of the data. For example, with 10 bytes left and size 16, it
// copies 10 and the next call returns 0. That is how giflib sees a file cut short.
int ReadFromMemory(GifFileType *gif, GifByteType *buffer, int size)
{
    auto *input = static_cast<MemoryInput *>(gif->UserData);
    if (size <= 0)
        return 0;
    const std::size_t n =
        std::min<std::size_t>(static_cast<std::size_t>(size), input->data.size() - input->at);
    std::memcpy(buffer, input->data.data() + input->at, n);
    input->at += n;
    return static_cast<int>(n);
}

// Lets unique_ptr close the decoder on every return path. The close status is of no use there and
// is dropped.
struct GifCloser
{
    void operator()(GifFileType *gif) const
    {
        int ignored = 0;
        DGifCloseFile(gif, &ignored);
    }
};

constexpr int kGraphicsControl = 0xF9;
// Bounds the record loop and each extension's sub-block loop, so a file of endless extensions ends
// with kBadData instead of spinning.
constexpr int kMaxRecords = 100000;

} // namespace

CodecError DecodeGif(std::span<const std::uint8_t> data, const DecodeOptions &options, Decoded &out)
{
    MemoryInput input{data};
    int error = 0;
    // input is declared before gif, so it is destroyed after the decoder that reads from it is
    // closed.
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&input, ReadFromMemory, &error));
    if (!gif) {
        if (const char *text = GifErrorString(error))
            out.reason = text;
        return error == D_GIF_ERR_NOT_ENOUGH_MEM ? kOutOfMemory : kBadData;
    }
    // The colour index marked transparent by the latest graphics control extension before the
    // image, or -1. A later extension replaces an earlier one.
    int transparent = -1;
    for (int record = 0;; ++record) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        // Reaching the terminator before any image descriptor means the file holds no frame to
        // show.
        if (record >= kMaxRecords || DGifGetRecordType(gif.get(), &type) == GIF_ERROR
            || type == TERMINATE_RECORD_TYPE)
            return kBadData;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType *block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR)
                return kBadData;
            // block[0] is the sub-block's length and must cover flags, delay and index. Bit 0 of
            // block[1] says whether block[4] names a transparent index.
            if (code == kGraphicsControl && block && block[0] >= 4)
                transparent = (block[1] & 1) ? block[4] : -1;
            // The remaining sub-blocks of the extension are read and dropped until giflib hands
            // back a null block.
            for (int guard = 0; block; ++guard) {
                if (guard > kMaxRecords || DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR)
                    return kBadData;
            }
            continue;
        }
        if (type == IMAGE_DESC_RECORD_TYPE)
            break;
    }
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
        return kBadData;
    const GifImageDesc &frame = gif->Image;
    // A frame's local colour table takes precedence over the global one. Without either, no index
    // can be coloured.
    const ColorMapObject *colours = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (!colours || frame.Width < 1 || frame.Height < 1 || frame.Left < 0 || frame.Top < 0)
        return kBadData;
    std::int64_t width = gif->SWidth;
    std::int64_t height = gif->SHeight;
    // A screen of zero size is replaced by the frame's right and bottom edges. For example, a
    // frame at Left 10 with Width 30 gives a width of 40.
    if (width < 1 || height < 1) {
        width = std::int64_t{frame.Left} + frame.Width;
        height = std::int64_t{frame.Top} + frame.Height;
    }
    MemoryHandle block = nullptr;
    if (const CodecError result = AllocatePixels(width, height, options.maxPixels, block))
        return result;
    out.pixels = block;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    std::uint8_t *pixels = BlockData(block);
    // Three bytes per pixel, all 255: transparent pixels and pixels the frame does not cover stay
    // white.
    std::memset(pixels, 255, BlockSize(block));

    std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
    // Interlaced frames store rows in four passes.
    const int starts[] = {0, 4, 2, 1};
    const int steps[] = {8, 8, 4, 2};
    const int passes = frame.Interlace ? 4 : 1;
    int rowsDone = 0;
    for (int pass = 0; pass < passes; ++pass) {
        const int start = frame.Interlace ? starts[pass] : 0;
        const int step = frame.Interlace ? steps[pass] : 1;
        // rowsDone counts rows in file order across all passes, so it is non-zero once any row has
        // arrived.
        for (int row = start; row < frame.Height; row += step, ++rowsDone) {
            // Data that ends early or goes bad shows the rows decoded before it, white below,
            // as other readers show a file cut short.
            if (DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_ERROR)
                return rowsDone > 0 ? kOk : kBadData;
            const std::int64_t y = std::int64_t{frame.Top} + row;
            // Rows and columns past the logical screen are read, so the stream stays in step, but
            // are not stored.
            if (y >= height)
                continue;
            for (int x = 0; x < frame.Width; ++x) {
                const std::int64_t column = std::int64_t{frame.Left} + x;
                const int index = line[x];
                if (column >= width || index == transparent || index >= colours->ColorCount)
                    continue;
                // Offset of pixel (column, y) in 3-byte RGB. For example, on a 100-pixel-wide
                // screen, (2, 1) starts at (1 * 100 + 2) * 3 = 306.
                std::uint8_t *o = pixels + (y * width + column) * 3;
                o[0] = colours->Colors[index].Red;
                o[1] = colours->Colors[index].Green;
                o[2] = colours->Colors[index].Blue;
            }
        }
    }
    return kOk;
}

} // namespace vmk::codec
