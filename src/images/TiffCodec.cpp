// TIFF through libtiff, reading and writing memory buffers. Errors and warnings go to handlers
// of the call; the library's own handlers (which print) are switched off once. libtiff is opened
// by the first TIFF read or written (LoadedTiff.h).

#include "images/Codec.h"
#include "images/LoadedTiff.h"
#include "images/TiffSamples.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

namespace vmk::codec {
namespace {

// Bound on any one allocation libtiff makes while reading: strips and tiles of real pictures
// are far smaller; the pixel raster is allocated here, after the size check.
constexpr tmsize_t kMaxSingleAllocation = tmsize_t{256} << 20;

// The handle libtiff passes to every callback below. A read uses data and size; a write uses out
// and grows size; read, write and seek share position.
struct MemoryFile
{
    const std::uint8_t *data = nullptr; // reading
    std::vector<std::uint8_t> *out = nullptr; // writing
    std::uint64_t size = 0;
    std::uint64_t position = 0;
    // Set by WriteProc when out cannot grow, so that EncodeTiff reports out of memory rather than
    // a write error.
    bool failed = false;
    std::string error; // libtiff's first error, in its words
};

// Copies whatever is left from position onward: with size 100 and position 90, a call for 32 bytes
// copies 10 and returns 10. It returns 0 at or past the end, for a negative length, and for a file
// being written.
tmsize_t ReadProc(thandle_t handle, void *target, tmsize_t length)
{
    auto *file = static_cast<MemoryFile *>(handle);
    if (!file->data || length < 0 || file->position >= file->size)
        return 0;
    const std::uint64_t available = file->size - file->position;
    const auto count = std::min<std::uint64_t>(available, static_cast<std::uint64_t>(length));
    std::memcpy(target, file->data + file->position, count);
    file->position += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t WriteProc(thandle_t handle, void *source, tmsize_t length)
{
    auto *file = static_cast<MemoryFile *>(handle);
    if (!file->out || length < 0)
        return 0;
    // out grows only when a write ends past its current length; rewriting earlier bytes after a
    // seek leaves its length alone, and a gap left by seeking past the end is filled with zero
    // bytes by resize.
    const std::uint64_t end = file->position + static_cast<std::uint64_t>(length);
    try {
        if (end > file->out->size())
            file->out->resize(end);
    } catch (const std::bad_alloc &) {
        file->failed = true;
        // Returning 0 makes the write short, so libtiff's call fails.
        return 0;
    }
    std::memcpy(file->out->data() + file->position, source, static_cast<std::size_t>(length));
    file->position = end;
    // size is the furthest byte written; SizeProc, SEEK_END and EncodeTiff's final resize use it.
    file->size = std::max<std::uint64_t>(file->size, end);
    return length;
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence)
{
    auto *file = static_cast<MemoryFile *>(handle);
    // Any whence other than SEEK_CUR and SEEK_END counts from the start.
    std::uint64_t base = 0;
    if (whence == SEEK_CUR)
        base = file->position;
    else if (whence == SEEK_END)
        base = file->size;
    const std::uint64_t target = base + offset;
    // toff_t is unsigned, so a sum below base means it wrapped around; positions beyond 2^40 are
    // refused too. A seek past the end is allowed: reads there return 0 and writes extend out.
    if (target < base || target > (std::uint64_t{1} << 40))
        return static_cast<toff_t>(-1);
    file->position = target;
    return target;
}

int CloseProc(thandle_t)
{
    // Nothing to release: the MemoryFile belongs to the caller.
    return 0;
}

toff_t SizeProc(thandle_t handle)
{
    return static_cast<MemoryFile *>(handle)->size;
}

// A file read from memory is "mapped": libtiff then sees the whole buffer at once, as it does
// for a file on disk, and checks every strip and tile against its real size.
int MapProc(thandle_t handle, void **base, toff_t *size)
{
    auto *file = static_cast<MemoryFile *>(handle);
    // A file being written has no data, so it is never mapped.
    if (!file->data)
        return 0;
    *base = const_cast<std::uint8_t *>(file->data);
    *size = file->size;
    return 1;
}

void UnmapProc(thandle_t, void *, toff_t)
{ }

int Swallow(TIFF *, void *, const char *, const char *, va_list)
{
    return 1; // handled: nothing is printed
}

// Keeps only the first error, formatted into 512 bytes, so longer messages are cut; userData is
// the MemoryFile that Open registered.
int KeepFirstError(TIFF *, void *userData, const char *, const char *format, va_list arguments)
{
    auto *file = static_cast<MemoryFile *>(userData);
    if (file && file->error.empty()) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, arguments);
        file->error = text;
    }
    return 1;
}

void SilenceLibrary(const TiffApi &api)
{
    static std::once_flag once;
    // The library-wide handlers are cleared once per process; from then on messages reach only the
    // per-open handlers that Open sets, and call_once keeps concurrent first calls from racing.
    std::call_once(once, [&api] {
        api.setErrorHandler(nullptr);
        api.setWarningHandler(nullptr);
    });
}

// The deleters carry the table because libtiff's functions are reached only through it.
struct TiffCloser
{
    const TiffApi *api;
    void operator()(TIFF *tiff) const { api->close(tiff); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

struct OptionsFree
{
    const TiffApi *api;
    void operator()(TIFFOpenOptions *options) const { api->openOptionsFree(options); }
};

TiffPtr Open(const TiffApi &api, MemoryFile &file, const char *mode)
{
    // The options hold the handlers and the allocation cap for this file only, and are freed when
    // Open returns. A failed allocation or open gives an empty TiffPtr.
    SilenceLibrary(api);
    std::unique_ptr<TIFFOpenOptions, OptionsFree> options(api.openOptionsAlloc(), {&api});
    if (!options)
        return TiffPtr(nullptr, {&api});
    api.openOptionsSetErrorHandlerExtR(options.get(), KeepFirstError, &file);
    api.openOptionsSetWarningHandlerExtR(options.get(), Swallow, nullptr);
    api.openOptionsSetMaxSingleMemAlloc(options.get(), kMaxSingleAllocation);
    return TiffPtr(api.clientOpenExt("memory", mode, &file, ReadProc, WriteProc, SeekProc,
                                     CloseProc, SizeProc, MapProc, UnmapProc, options.get()),
                   {&api});
}

void ReadResolution(const TiffApi &api, TIFF *tiff, Decoded &out)
{
    float x = 0;
    float y = 0;
    std::uint16_t unit = RESUNIT_INCH;
    // Both resolutions must be present; the unit defaults to inch.
    if (!api.getField(tiff, TIFFTAG_XRESOLUTION, &x)
        || !api.getField(tiff, TIFFTAG_YRESOLUTION, &y))
        return;
    api.getFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    double perInch = 0;
    if (unit == RESUNIT_INCH)
        perInch = 1.0;
    else if (unit == RESUNIT_CENTIMETER)
        perInch = 2.54;
    // Any unit other than inch or centimetre, such as none, leaves out's resolution as it was.
    if (perInch == 0)
        return;
    const unsigned dpiX = DotsPerInch(x, perInch);
    const unsigned dpiY = DotsPerInch(y, perInch);
    // The resolution is stored only when neither axis comes to 96.
    if (dpiX != 96 && dpiY != 96) {
        out.resolutionX = dpiX;
        out.resolutionY = dpiY;
    }
}

struct RgbaImageEnd
{
    const TiffApi *api;
    void operator()(TIFFRGBAImage *image) const { api->rgbaImageEnd(image); }
};

CodecError DecodeFrom(const TiffApi &api, MemoryFile &file, const DecodeOptions &options,
                      Decoded &out)
{
    TiffPtr tiff = Open(api, file, "r");
    if (!tiff)
        return kBadTiff;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    if (!api.getField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width)
        || !api.getField(tiff.get(), TIFFTAG_IMAGELENGTH, &height))
        return kBadTiff;
    // The picture is allocated here only to check its size against options.maxPixels, then freed
    // at once; a kBadParam from that check is reported as a bad TIFF.
    MemoryHandle check = nullptr;
    if (const CodecError sized = AllocatePixels(width, height, options.maxPixels, check))
        return sized == kBadParam ? kBadTiff : sized;
    FreeBlock(check);

    // Depths and sample formats the RGBA interface does not take are read sample by sample.
    const auto readSamples = [&]() -> CodecError {
        // ReadTiffSamples fills out.pixels; on failure it is freed and cleared so the caller never
        // sees a partial picture, and width, height and resolution are set only on success.
        if (const CodecError result = ReadTiffSamples(api, tiff.get(), width, height, out)) {
            FreeBlock(out.pixels);
            out.pixels = nullptr;
            return result;
        }
        out.width = static_cast<int>(width);
        out.height = static_cast<int>(height);
        ReadResolution(api, tiff.get(), out);
        return kOk;
    };
    char message[1024] = {};
    if (!api.rgbaImageOK(tiff.get(), message))
        return readSamples();
    TIFFRGBAImage image{};
    // Either refusal falls back to reading samples instead of failing.
    if (!api.rgbaImageBegin(&image, tiff.get(), 1, message))
        return readSamples();
    // From here on rgbaImageEnd runs on every return.
    std::unique_ptr<TIFFRGBAImage, RgbaImageEnd> end(&image, {&api});
    // Rows come top first, the order of out.pixels.
    image.req_orientation = ORIENTATION_TOPLEFT;

    const std::size_t count = std::size_t{width} * height;
    std::unique_ptr<std::uint32_t, void (*)(void *)> raster(
        static_cast<std::uint32_t *>(std::malloc(count * sizeof(std::uint32_t))), std::free);
    if (!raster)
        return kOutOfMemory;
    // The raster is freed by its unique_ptr on this return.
    if (!api.rgbaImageGet(&image, raster.get(), width, height))
        return kBadTiff;
    // out.pixels is allocated only once the raster has been read, so a file that fails to read
    // leaves it untouched.
    if (const CodecError allocated = AllocatePixels(width, height, 0, out.pixels))
        return allocated;
    // The raster holds premultiplied alpha; onto white that is the colour plus the uncovered rest.
    std::uint8_t *rgb = BlockData(out.pixels);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t abgr = raster.get()[i];
        // With alpha 128 and red 100, uncovered is 127 and red becomes 227; a fully transparent
        // pixel becomes white. The min keeps a colour above its alpha from overflowing the byte.
        const unsigned uncovered = 255 - TIFFGetA(abgr);
        rgb[i * 3] = static_cast<std::uint8_t>(std::min(255u, TIFFGetR(abgr) + uncovered));
        rgb[i * 3 + 1] = static_cast<std::uint8_t>(std::min(255u, TIFFGetG(abgr) + uncovered));
        rgb[i * 3 + 2] = static_cast<std::uint8_t>(std::min(255u, TIFFGetB(abgr) + uncovered));
    }
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    ReadResolution(api, tiff.get(), out);
    return kOk;
}

} // namespace

CodecError DecodeTiff(std::span<const std::uint8_t> data, const DecodeOptions &options,
                      Decoded &out)
{
    // A library that cannot be loaded leaves its reason in out.reason.
    const TiffApi *api = LoadTiff(out.reason);
    if (!api)
        return kTiffInternal;
    MemoryFile file;
    file.data = data.data();
    file.size = data.size();
    const CodecError result = DecodeFrom(*api, file, options, out);
    // A reason already given by the loader or by ReadTiffSamples wins; otherwise libtiff's first
    // error is used, which may be empty.
    if (result != kOk && out.reason.empty())
        out.reason = file.error;
    return result;
}

CodecError EncodeTiff(const EncodeInput &input, std::vector<std::uint8_t> &out)
{
    if (!input.rgb || input.width < 1 || input.height < 1)
        return kFileWrite;
    // Cleared at the start so every later failure leaves out empty.
    out.clear();
    // Encoders give only a number: a library that cannot be loaded is an internal TIFF error.
    std::string unloaded;
    // The reason is dropped, as the comment above says.
    const TiffApi *api = LoadTiff(unloaded);
    if (!api)
        return kTiffInternal;
    MemoryFile file;
    file.out = &out;
    TiffPtr tiff = Open(*api, file, "w");
    if (!tiff)
        return kFileWrite;
    TIFF *t = tiff.get();
    api->setField(t, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(input.width));
    api->setField(t, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(input.height));
    api->setField(t, TIFFTAG_BITSPERSAMPLE, 8);
    api->setField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    api->setField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    api->setField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    api->setField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    api->setField(t, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    // Every tag is set before the first scanline; rows per strip is libtiff's choice for the
    // width.
    api->setField(t, TIFFTAG_ROWSPERSTRIP, api->defaultStripSize(t, 0));
    api->setField(t, TIFFTAG_XRESOLUTION, static_cast<float>(input.resolutionX));
    api->setField(t, TIFFTAG_YRESOLUTION, static_cast<float>(input.resolutionY));
    api->setField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    const std::size_t stride = static_cast<std::size_t>(input.width) * 3;
    for (int y = 0; y < input.height; ++y) {
        // writeScanline takes a non-const buffer.
        auto *row = const_cast<std::uint8_t *>(input.rgb + stride * y);
        if (api->writeScanline(t, row, static_cast<std::uint32_t>(y), 0) != 1) {
            out.clear();
            return file.failed ? kOutOfMemory : kFileWrite;
        }
    }
    // Writing the directory may still fail to grow out, so failed is checked after it as well.
    if (!api->writeDirectory(t) || file.failed) {
        out.clear();
        return file.failed ? kOutOfMemory : kFileWrite;
    }
    // The file is closed before out is sized, so the length counts anything written while closing.
    tiff.reset();
    out.resize(file.size);
    return kOk;
}

} // namespace vmk::codec
