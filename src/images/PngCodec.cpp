// PNG through libpng. Errors leave through png_longjmp back into the call that set up the
// reader or writer; warnings are dropped. Only plain C data lives between setjmp and longjmp.

#include "images/Codec.h"

#include <cstring>
#include <new>

#include <png.h>

namespace vmk::codec {
namespace {

// A read cursor over the input bytes; position never passes size, because ReadBytes checks before
// it copies.
struct Reader
{
    const std::uint8_t *data;
    std::size_t size;
    std::size_t position;
};

// The writer is created with a null error pointer, so only a reader's reason is filled, and only
// with the first message; png_longjmp then returns to the setjmp in DecodePng or EncodePng.
void OnError(png_structp png, png_const_charp text)
{
    // A reader keeps the first reason (its error pointer); a writer has none.
    if (auto *reason = static_cast<std::string *>(png_get_error_ptr(png));
        reason && reason->empty())
        *reason = std::string_view(text) == "truncated" ? "the file ends inside its picture data"
                                                        : std::string(text);
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp)
{ }

void ReadBytes(png_structp png, png_bytep target, png_size_t length)
{
    auto *reader = static_cast<Reader *>(png_get_io_ptr(png));
    // The subtraction cannot wrap, since position stays at or below size.
    if (length > reader->size - reader->position)
        png_error(png, "truncated");
    std::memcpy(target, reader->data + reader->position, length);
    reader->position += length;
}

// Everything that must be freed after a longjmp is kept here, outside ReadPixels' frame, so that
// DecodePng can release it wherever the jump came from. failure starts as kBadPng, so any libpng
// error without a code of its own reports a bad PNG.
struct ReadState
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    Reader reader{};
    MemoryHandle rgba = nullptr; // rows as decoded, before compositing onto white
    png_bytep *rows = nullptr;
    CodecError failure = kBadPng;
    bool rowsComplete = false;
};

void ReadPixels(ReadState &state, const DecodeOptions &options, Decoded &out)
{
    png_structp png = state.png;
    png_infop info = state.info;
    png_set_read_fn(png, &state.reader, ReadBytes);
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_read_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
    // AllocatePixels' own code survives the jump when it fails; it is then put back to kBadPng, so
    // that later errors are not reported as kOk.
    state.failure = AllocatePixels(width, height, options.maxPixels, out.pixels);
    if (state.failure != kOk)
        png_error(png, "size");
    state.failure = kBadPng;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);

    // Transparency is decided before the transforms, from an alpha colour type or a tRNS chunk.
    const bool alpha =
        (colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    if (bitDepth == 16)
        png_set_scale_16(png);
    png_set_expand(png);
    png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // After the transforms each row must hold 3 or 4 bytes per pixel, so a picture 100 pixels wide
    // with alpha needs 400 bytes; any other layout is rejected.
    if (png_get_rowbytes(png, info) != std::size_t{width} * (alpha ? 4 : 3))
        png_error(png, "layout");

    std::uint8_t *rgb = BlockData(out.pixels);
    std::uint8_t *target = rgb;
    // Rows with alpha are decoded into a separate RGBA block, which FinishPixels composites into
    // out.pixels.
    if (alpha) {
        state.rgba = AllocateBlock(std::size_t{width} * height * 4);
        if (!state.rgba) {
            state.failure = kOutOfMemory;
            png_error(png, "memory");
        }
        target = BlockData(state.rgba);
    }
    state.rows = static_cast<png_bytep *>(std::malloc(sizeof(png_bytep) * height));
    if (!state.rows) {
        state.failure = kOutOfMemory;
        png_error(png, "memory");
    }
    const std::size_t stride = std::size_t{width} * (alpha ? 4 : 3);
    for (png_uint_32 y = 0; y < height; ++y)
        state.rows[y] = target + stride * y;
    png_read_image(png, state.rows);
    // Damage after the last row (a cut or broken end chunk) does not spoil the picture.
    state.rowsComplete = true;
    png_read_end(png, nullptr);

    // Reached only when png_read_end also succeeds; DecodePng still turns a failure after the rows
    // into kOk.
    state.failure = kOk;
}

// Composites transparent pixels onto white and takes the density, once every row is read.
void FinishPixels(ReadState &state, Decoded &out)
{
    if (state.rgba) {
        const std::uint8_t *source = BlockData(state.rgba);
        std::uint8_t *rgb = BlockData(out.pixels);
        const std::size_t count =
            std::size_t{static_cast<unsigned>(out.width)} * static_cast<unsigned>(out.height);
        for (std::size_t i = 0; i < count; ++i, source += 4) {
            for (int c = 0; c < 3; ++c)
                rgb[i * 3 + c] = OnWhite(source[c], source[3]);
        }
    }
    png_uint_32 densityX = 0;
    png_uint_32 densityY = 0;
    int unit = 0;
    if (png_get_pHYs(state.png, state.info, &densityX, &densityY, &unit)
        && unit == PNG_RESOLUTION_METER) {
        const unsigned x = DotsPerInch(densityX, 0.0254);
        const unsigned y = DotsPerInch(densityY, 0.0254);
        // When either axis reads 96, both are set to 96.
        out.resolutionX = x == 96 || y == 96 ? 96 : x;
        out.resolutionY = x == 96 || y == 96 ? 96 : y;
    }
}

} // namespace

CodecError DecodePng(std::span<const std::uint8_t> data, const DecodeOptions &options, Decoded &out)
{
    if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0)
        return kBadPng;
    ReadState state;
    state.reader = {data.data(), data.size(), 0};
    // Passing out.reason as the error pointer lets OnError record the first message for the
    // caller.
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &out.reason, OnError, OnWarning);
    if (!state.png)
        return kOutOfMemory;
    state.info = png_create_info_struct(state.png);
    if (state.info) {
        // setjmp returns nonzero after a png_longjmp, and control falls through to the cleanup
        // below.
        if (setjmp(png_jmpbuf(state.png)) == 0)
            ReadPixels(state, options, out);
        // A picture whose rows were all read is kept and counts as a success, even if its end
        // chunk failed.
        if (state.rowsComplete) {
            FinishPixels(state, out);
            state.failure = kOk;
        }
    } else {
        state.failure = kOutOfMemory;
    }
    png_destroy_read_struct(&state.png, &state.info, nullptr);
    std::free(state.rows);
    FreeBlock(state.rgba);
    // On failure the partly decoded pixels are freed, and the dimensions are zeroed.
    if (state.failure != kOk) {
        FreeBlock(out.pixels);
        out.pixels = nullptr;
        out.width = out.height = 0;
    }
    return state.failure;
}

namespace {

// failure defaults to kFileWrite, which covers a libpng error that sets no code of its own.
struct WriteState
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<std::uint8_t> *out = nullptr;
    png_bytep *rows = nullptr;
    CodecError failure = kFileWrite;
};

void WriteBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto *state = static_cast<WriteState *>(png_get_io_ptr(png));
    // png_error is called after the try block rather than inside the handler, so the longjmp never
    // leaves an active exception handler.
    bool grown = true;
    try {
        state->out->insert(state->out->end(), data, data + length);
    } catch (const std::bad_alloc &) {
        grown = false;
    }
    if (!grown) {
        state->failure = kOutOfMemory;
        png_error(png, "memory");
    }
}

void FlushBytes(png_structp)
{ }

void WritePixels(WriteState &state, const EncodeInput &input)
{
    png_structp png = state.png;
    png_set_write_fn(png, &state, WriteBytes, FlushBytes);
    png_set_IHDR(png, state.info, static_cast<png_uint_32>(input.width),
                 static_cast<png_uint_32>(input.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Dots per inch become dots per metre, rounded: 96 / 0.0254 + 0.5 is about 3780.03, which is
    // stored as 3780.
    png_set_pHYs(png, state.info, static_cast<png_uint_32>(input.resolutionX / 0.0254 + 0.5),
                 static_cast<png_uint_32>(input.resolutionY / 0.0254 + 0.5), PNG_RESOLUTION_METER);
    state.rows = static_cast<png_bytep *>(std::malloc(sizeof(png_bytep) * input.height));
    if (!state.rows) {
        state.failure = kOutOfMemory;
        png_error(png, "memory");
    }
    const std::size_t stride = static_cast<std::size_t>(input.width) * 3;
    for (int y = 0; y < input.height; ++y)
        state.rows[y] = const_cast<png_bytep>(input.rgb + stride * y);
    png_write_info(png, state.info);
    png_write_image(png, state.rows);
    png_write_end(png, state.info);
    state.failure = kOk;
}

} // namespace

CodecError EncodePng(const EncodeInput &input, std::vector<std::uint8_t> &out)
{
    // Null pixels or an empty size are refused before libpng is set up.
    if (!input.rgb || input.width < 1 || input.height < 1)
        return kFileWrite;
    out.clear();
    WriteState state;
    state.out = &out;
    state.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!state.png)
        return kOutOfMemory;
    state.info = png_create_info_struct(state.png);
    if (state.info) {
        if (setjmp(png_jmpbuf(state.png)) == 0)
            WritePixels(state, input);
    } else {
        state.failure = kOutOfMemory;
    }
    png_destroy_write_struct(&state.png, &state.info);
    std::free(state.rows);
    // Bytes written before a failure are discarded, so the caller never sees a partial file.
    if (state.failure != kOk)
        out.clear();
    return state.failure;
}

} // namespace vmk::codec
