/*
 * Holds one 24-bit picture's pixel block, an optional APP1 segment and a scaled cached copy, each
 * a memory block released through FreeBlock, and moves them between images, files and memory.
 * Loads go through ReadPictureFile and DecodeBytes, which picks the decoder by format, installs
 * its pixel block with ReplacePixels and keeps its APP1 segment; every load begins with Clear.
 * Saves go through SettleGif, which turns GIF into PNG only when the process-wide save question
 * answers yes, then through Encode, which hands the pixels and APP1 to the encoder for the format.
 * A process-wide pixel limit caps both Allocate and decoding.
 */
#include "images/CIDImage.h"

#include "images/Codec.h"
#include "platform/Files.h"

#include <atomic>
#include <cstring>

namespace vmk {
namespace {

// Atomic, so the limit can be set and read from different threads without a data race.
std::atomic<std::uint64_t> g_pixelLimit{kDefaultPixelLimit};
SaveQuestion g_saveQuestion;

// GIF is never written: the user may take PNG instead. With no one to ask the answer is No.
// False when nothing is to be written; otherwise format names what to write.
bool SettleGif(ImageFormat &format)
{
    if (format != ImageFormat::Gif)
        return true;
    if (!g_saveQuestion || !g_saveQuestion(std::string(kGifSaveQuestion)))
        return false;
    // The caller's format is changed, so the PNG is written under the name asked for GIF, and the
    // image's format afterwards records PNG.
    format = ImageFormat::Png;
    return true;
}

// Files larger than this are not pictures this program can hold.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{4} << 30;

CodecError ReadPictureFile(const std::filesystem::path &path, std::vector<std::uint8_t> &bytes)
{
    // Files over kMaxFileBytes and failed allocations both come back as kOutOfMemory; a failed
    // read, and any result not listed here, comes back as kFileRead.
    switch (ReadWholeFile(path, kMaxFileBytes, bytes)) {
    case ReadFileResult::Ok:
        return codec::kOk;
    case ReadFileResult::CannotOpen:
        return codec::kFileOpen;
    case ReadFileResult::TooLarge:
    case ReadFileResult::OutOfMemory:
        return codec::kOutOfMemory;
    case ReadFileResult::ReadFailed:
        break;
    }
    return codec::kFileRead;
}

bool IsWholeApp1(std::span<const std::uint8_t> segment)
{
    // A whole segment is the marker FF E1, then a big-endian length that counts itself and the
    // data but not the marker, so a 20-byte segment has length bytes 00 12 (18). The length field
    // cannot exceed FFFF, which limits a segment to FFFF + 2 bytes.
    return segment.size() >= 4 && segment.size() <= 0xFFFF + 2 && segment[0] == 0xFF
        && segment[1] == 0xE1
        && ((std::size_t{segment[2]} << 8) | segment[3]) == segment.size() - 2;
}

} // namespace

void SetPixelLimit(std::uint64_t pixels)
{
    g_pixelLimit = pixels;
}

std::uint64_t PixelLimit()
{
    return g_pixelLimit;
}

void SetSaveQuestion(SaveQuestion question)
{
    g_saveQuestion = std::move(question);
}

CIDImage::CIDImage() = default;

CIDImage::~CIDImage()
{
    Clear();
}

void CIDImage::Clear()
{
    // Frees the pixel block, the cached copy and the APP1 segment; the resolution and the edit
    // source keep their values.
    FreeBlock(m_pixels);
    m_pixels = nullptr;
    ClearCached();
    ClearApp1();
    m_width = m_height = 0;
    m_format = ImageFormat::None;
    m_name.clear();
    m_errorReason.clear();
}

std::string CIDImage::ErrorMessage(CodecError code) const
{
    return m_errorReason.empty() ? ErrorText(code) : ErrorText(code) + "\n" + m_errorReason;
}

CodecError CIDImage::Allocate(int width, int height)
{
    // Clears first, so a failed allocation leaves the image empty; every failure of
    // AllocatePixels, including a size over PixelLimit, is reported as kOutOfMemory.
    Clear();
    MemoryHandle pixels = nullptr;
    const CodecError result = codec::AllocatePixels(width, height, PixelLimit(), pixels);
    if (result != codec::kOk)
        return codec::kOutOfMemory;
    m_pixels = pixels;
    m_width = width;
    m_height = height;
    return codec::kOk;
}

void CIDImage::TakeFrom(CIDImage &other)
{
    // Taking from itself would free its own pixels in Clear, so it returns unchanged.
    if (&other == this)
        return;
    Clear();
    m_pixels = other.m_pixels;
    m_width = other.m_width;
    m_height = other.m_height;
    m_resolutionX = other.m_resolutionX;
    m_resolutionY = other.m_resolutionY;
    m_name = std::move(other.m_name);
    m_format = other.m_format;
    // Nulled before other.Clear so the block now owned here is not freed; only the pixels, size,
    // resolution, name and format are carried over.
    other.m_pixels = nullptr;
    other.Clear();
}

CodecError CIDImage::CopyFrom(const CIDImage &other)
{
    if (&other == this)
        return IsEmpty() ? codec::kOutOfMemory : codec::kOk;
    Clear();
    // An empty source leaves this image empty and returns kOutOfMemory.
    if (other.IsEmpty())
        return codec::kOutOfMemory;
    if (const CodecError result = Allocate(other.m_width, other.m_height))
        return result;
    std::memcpy(Pixels(), other.Pixels(), PixelBytes());
    m_resolutionX = other.m_resolutionX;
    m_resolutionY = other.m_resolutionY;
    m_name = other.m_name;
    m_format = other.m_format;
    return codec::kOk;
}

CodecError CIDImage::AdoptPixels(MemoryHandle pixels, int width, int height)
{
    // The block must be exactly width * height * 3 bytes, computed in 64 bits; a 2 x 3 picture
    // needs 18 bytes. On refusal the block is not freed here, so the caller still owns it.
    if (!pixels || width < 1 || height < 1
        || BlockSize(pixels) != static_cast<std::uint64_t>(width) * height * 3)
        return codec::kBadParam;
    ReplacePixels(pixels, width, height);
    return codec::kOk;
}

MemoryHandle CIDImage::ReleasePixels()
{
    // m_pixels is nulled before Clear so that Clear does not free the block being handed over.
    MemoryHandle pixels = m_pixels;
    m_pixels = nullptr;
    Clear();
    return pixels;
}

void CIDImage::ReplacePixels(MemoryHandle pixels, int width, int height)
{
    // Installing the block already held must not free it. The cached copy is dropped because it
    // was scaled from the old pixels, while the name, APP1 and resolution are kept.
    if (pixels != m_pixels)
        FreeBlock(m_pixels);
    ClearCached();
    m_pixels = pixels;
    m_width = width;
    m_height = height;
}

void CIDImage::SetResolution(unsigned x, unsigned y)
{
    m_resolutionX = x;
    m_resolutionY = y;
}

std::span<const std::uint8_t> CIDImage::App1() const
{
    return {BlockData(m_app1), m_app1 ? m_app1Length : 0};
}

CodecError CIDImage::SetApp1(std::span<const std::uint8_t> segment)
{
    if (!IsWholeApp1(segment))
        return codec::kBadParam;
    // The copy is made before ClearApp1, so a failed allocation keeps the old segment.
    MemoryHandle block = AllocateBlock(segment.size());
    if (!block)
        return codec::kOutOfMemory;
    std::memcpy(BlockData(block), segment.data(), segment.size());
    ClearApp1();
    m_app1 = block;
    m_app1Length = static_cast<std::uint32_t>(segment.size());
    return codec::kOk;
}

void CIDImage::ClearApp1()
{
    FreeBlock(m_app1);
    m_app1 = nullptr;
    m_app1Length = 0;
}

bool CIDImage::HasExif() const
{
    return codec::IsExifSegment(App1());
}

void CIDImage::SetCached(MemoryHandle pixels, int width, int height)
{
    // Passing the block already cached keeps it; a null block also sets the cached size to 0 x 0.
    if (pixels != m_cachedPixels)
        FreeBlock(m_cachedPixels);
    m_cachedPixels = pixels;
    m_cachedWidth = pixels ? width : 0;
    m_cachedHeight = pixels ? height : 0;
}

void CIDImage::ClearCached()
{
    SetCached(nullptr, 0, 0);
}

// Reading.

CodecError CIDImage::LoadFile(const std::filesystem::path &path)
{
    // The extension decides first, and the content decides only when the extension names no known
    // format.
    ImageFormat format = FormatFromExtension(path.string());
    if (format == ImageFormat::None)
        format = FormatFromContent(path);
    return LoadFile(path, format);
}

CodecError CIDImage::LoadFile(const std::filesystem::path &path, ImageFormat format,
                              const LoadOptions &options)
{
    Clear();
    std::vector<std::uint8_t> bytes;
    // The kOutOfMemory reason names the cap, kMaxFileBytes >> 20 = 4096 MB.
    if (const CodecError result = ReadPictureFile(path, bytes)) {
        m_errorReason = result == codec::kFileOpen ? "the file cannot be opened"
            : result == codec::kOutOfMemory        ? "the file is larger than this program reads ("
                + std::to_string(kMaxFileBytes >> 20) + " MB)"
                                            : "the file could not be read to its end";
        return result;
    }
    // Only an unknown format with unrecognised content is refused here, with kFileOpen;
    // ForeignFormatName supplies a name when it knows the bytes.
    if (format == ImageFormat::None && FormatFromContent(bytes) == ImageFormat::None) {
        const std::string_view foreign = ForeignFormatName(bytes);
        m_errorReason = foreign.empty()
            ? "not a picture format this program recognises"
            : "not a picture format this program reads: " + std::string(foreign);
        return codec::kFileOpen;
    }
    // A file whose extension names one known format but which holds another is read as what
    // it holds.
    const ImageFormat sniffed = FormatFromContent(bytes);
    // A PNG named .jpg therefore decodes as PNG, and content that matches nothing keeps the given
    // format.
    if (sniffed != ImageFormat::None && sniffed != format)
        format = sniffed;
    return DecodeBytes(bytes, format, options);
}

CodecError CIDImage::LoadMemory(const std::uint8_t *data, std::size_t size, ImageFormat format,
                                const LoadOptions &options)
{
    Clear();
    // A null pointer is accepted only together with size 0.
    if (format == ImageFormat::None || (!data && size > 0))
        return codec::kFileOpen;
    return DecodeBytes({data, size}, format, options);
}

int CIDImage::LoadMemoryByExtension(std::span<const std::uint8_t> storedFile,
                                    std::string_view extension)
{
    Clear();
    // Fewer than 4 bytes, or a count larger than the bytes that follow it, loads nothing and
    // returns 0; bytes beyond the count are ignored.
    if (storedFile.size() < 4)
        return 0;
    // Little-endian: the bytes 10 00 00 00 give 16.
    const std::uint32_t count = storedFile[0] | storedFile[1] << 8 | storedFile[2] << 16
        | static_cast<std::uint32_t>(storedFile[3]) << 24;
    if (count > storedFile.size() - 4)
        return 0;
    const std::span<const std::uint8_t> bytes = storedFile.subspan(4, count);
    ImageFormat format = FormatFromStoredExtension(extension);
    const ImageFormat sniffed = FormatFromContent(bytes);
    // Content overrides the extension except when it looks like WBMP, in which case the
    // extension's format stays.
    if (sniffed != ImageFormat::None && sniffed != ImageFormat::Wbmp)
        format = sniffed;
    LoadMemory(bytes.data(), bytes.size(), format);
    // The result of LoadMemory is not passed on; only whether pixels arrived counts.
    return IsEmpty() ? 0 : 1;
}

CodecError CIDImage::DecodeBytes(std::span<const std::uint8_t> data, ImageFormat format,
                                 const LoadOptions &options)
{
    codec::DecodeOptions decodeOptions;
    decodeOptions.jpegScaleDenominator = options.jpegScaleDenominator;
    // The pixel limit travels to the decoder, so oversized pictures are refused during decoding.
    decodeOptions.maxPixels = PixelLimit();
    const codec::DecodeFunction decode = codec::DecoderOf(format);
    // A format with no decoder returns kBadParam and sets no reason text.
    if (!decode)
        return codec::kBadParam;
    // Every decoder reads from memory: a metafile is played without a temporary file.
    codec::Decoded decoded;
    const CodecError result = decode(data, decodeOptions, decoded);
    if (result != codec::kOk) {
        // A file named as one format that holds one this program does not read says so.
        const std::string_view foreign = ForeignFormatName(data);
        // When the bytes belong to a known foreign format, its name becomes the reason; otherwise
        // the decoder's own reason is used.
        m_errorReason = !foreign.empty()
            ? "not a picture format this program reads: " + std::string(foreign)
            : decoded.reason;
        return result;
    }
    ReplacePixels(decoded.pixels, decoded.width, decoded.height);
    // The block now belongs to the image, so decoded no longer refers to it.
    decoded.pixels = nullptr;
    m_resolutionX = decoded.resolutionX;
    m_resolutionY = decoded.resolutionY;
    m_format = format;
    // An APP1 segment from the decoder is kept only if it passes SetApp1's check, and that result
    // is not returned.
    if (!decoded.app1.empty())
        SetApp1(decoded.app1);
    return codec::kOk;
}

CodecError CIDImage::LoadFitted(const std::filesystem::path &path, int maxWidth, int maxHeight,
                                bool highQuality)
{
    Clear();
    if (maxWidth < 1 || maxHeight < 1)
        return codec::kBadParam;
    // The content decides first here, and the extension decides only when the content is
    // unrecognised.
    ImageFormat format = FormatFromContent(path);
    if (format == ImageFormat::None)
        format = FormatFromExtension(path.string());
    if (format != ImageFormat::Jpeg) {
        if (const CodecError result = LoadFile(path, format))
            return result;
        // Other formats load whole and are then fitted; a load that succeeds without pixels
        // returns kOk.
        return IsEmpty() ? codec::kOk : FitWithin(maxWidth, maxHeight, highQuality);
    }
    std::vector<std::uint8_t> bytes;
    if (const CodecError result = ReadPictureFile(path, bytes))
        return result;
    int width = 0;
    int height = 0;
    if (const CodecError result = codec::ReadJpegSize(bytes, width, height))
        return result;
    const PictureSize fitted = FitWithinSize(width, height, maxWidth, maxHeight);
    // The decoder's reduction by d gives ceil(size / d); the largest d that still covers the
    // fitted size leaves the final resampling the least work.
    LoadOptions options;
    // For a 4000 x 3000 JPEG fitted to 800 x 600, d = 8 gives 500 x 375, which is too small, and d
    // = 4 gives 1000 x 750, which covers the target. The decoder therefore outputs 1000 x 750 and
    // ResizeTo brings it to 800 x 600.
    for (int denominator : {8, 4, 2}) {
        // (size + d - 1) / d is ceil(size / d). When no scale covers the fitted size, as when
        // enlarging, the denominator stays 1 and the picture is decoded at full size.
        if ((width + denominator - 1) / denominator >= fitted.width
            && (height + denominator - 1) / denominator >= fitted.height) {
            options.jpegScaleDenominator = denominator;
            break;
        }
    }
    if (const CodecError result = DecodeBytes(bytes, format, options))
        return result;
    // A decoded size already equal to the fitted size needs no resampling.
    if (m_width == fitted.width && m_height == fitted.height)
        return codec::kOk;
    return ResizeTo(fitted.width, fitted.height, highQuality);
}

// Writing.

CodecError CIDImage::Encode(ImageFormat format, int quality, std::vector<std::uint8_t> &out) const
{
    if (IsEmpty())
        return codec::kFileWrite;
    const codec::EncodeInput input{Pixels(),      m_width, m_height, m_resolutionX,
                                   m_resolutionY, App1(),  quality};
    const codec::EncodeFunction encode = codec::EncoderOf(format);
    // A format without an encoder gives kFileWrite, just as an empty image does.
    return encode ? encode(input, out) : codec::kFileWrite;
}

CodecError CIDImage::SaveFile(const std::filesystem::path &path, ImageFormat format, int quality)
{
    // An empty image skips the question and then fails at Encode.
    if (!IsEmpty() && !SettleGif(format))
        return codec::kAborted;
    std::vector<std::uint8_t> bytes;
    // Every encoder failure is reported as kFileWrite.
    if (Encode(format, quality, bytes) != codec::kOk)
        return codec::kFileWrite;
    // Replacing rather than rewriting: a write that fails (a full disk) leaves a file already
    // there as it was, and never a partly written picture.
    std::string error;
    if (WriteFileReplacing(path, bytes, error)) {
        // The format is recorded only after the file is in place; the error text from
        // WriteFileReplacing is discarded.
        m_format = format;
        return codec::kOk;
    }
    return codec::kFileWrite;
}

std::size_t CIDImage::SaveMemory(std::uint8_t *buffer, std::size_t capacity, ImageFormat format,
                                 int quality)
{
    std::vector<std::uint8_t> bytes;
    // On any failure nothing is copied into buffer and the format stays unchanged.
    if (!buffer || IsEmpty() || !SettleGif(format) || Encode(format, quality, bytes) != codec::kOk
        || bytes.size() > capacity)
        return 0;
    std::memcpy(buffer, bytes.data(), bytes.size());
    m_format = format;
    return bytes.size();
}

CodecError CIDImage::SaveMemory(std::vector<std::uint8_t> &out, ImageFormat format, int quality)
{
    // out starts empty; an encoder result other than kOk is returned as it is, and the format
    // stays unchanged.
    out.clear();
    if (!IsEmpty() && !SettleGif(format))
        return codec::kAborted;
    if (const CodecError result = Encode(format, quality, out))
        return result;
    m_format = format;
    return codec::kOk;
}

} // namespace vmk
