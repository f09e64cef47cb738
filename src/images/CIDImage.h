#pragma once

// One 24-bit picture in memory: red, green, blue, rows from top to bottom, no row padding. The
// catalogue program and the editor library both use this class and pass instances between them,
// so the order and meaning of its fields do not change.

#include "images/CodecError.h"
#include "images/ImageFormat.h"
#include "images/ImagesExport.h"
#include "images/MemoryBlock.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vmk {

// Pictures with more pixels than this are refused with code 1 before any memory is taken.
inline constexpr std::uint64_t kDefaultPixelLimit = 200'000'000;
VMK_IMAGES_EXPORT void SetPixelLimit(std::uint64_t pixels);
VMK_IMAGES_EXPORT std::uint64_t PixelLimit();

// GIF is never written. Saving as GIF asks this question; Yes writes PNG under the requested name,
// No (also when no question is set) writes nothing: SaveFile gives 14, SaveMemory 0 bytes.
inline constexpr std::string_view kGifSaveQuestion =
    "Saving GIF files not supported because of licensing issues.\n Save as PNG file?";
using SaveQuestion = std::function<bool(const std::string &question)>;
// Set by the program's windows; an empty question means no one is there to answer.
VMK_IMAGES_EXPORT void SetSaveQuestion(SaveQuestion question);

struct LoadOptions
{
    // JPEG only: the picture is decoded reduced by 1, 2, 4 or 8 in each direction.
    int jpegScaleDenominator = 1;
};

struct PictureSize
{
    int width = 0;
    int height = 0;
    friend bool operator==(const PictureSize &, const PictureSize &) = default;
};

// The size a width x height picture gets when fitted into maxWidth x maxHeight keeping its
// proportions (enlarging as well as reducing); never below 1 x 1. Both boxes must be non-empty.
VMK_IMAGES_EXPORT PictureSize FitWithinSize(int width, int height, int maxWidth, int maxHeight);

class VMK_IMAGES_EXPORT CIDImage
{
public:
    CIDImage();
    virtual ~CIDImage();
    CIDImage(const CIDImage &) = delete;
    CIDImage &operator=(const CIDImage &) = delete;

    // Memory.
    void Clear();
    CodecError Allocate(int width, int height);
    void TakeFrom(CIDImage &other);
    CodecError CopyFrom(const CIDImage &other);
    // Takes a pixel block of width x height x 3 bytes (freed here); 5 when it does not fit.
    CodecError AdoptPixels(MemoryHandle pixels, int width, int height);
    // Gives up the pixel block to the caller; the image is empty afterwards.
    MemoryHandle ReleasePixels();

    // Reading. Every load starts with Clear, so a failed load leaves the image empty.
    CodecError LoadFile(const std::filesystem::path &path);
    CodecError LoadFile(const std::filesystem::path &path, ImageFormat format,
                        const LoadOptions &options = {});
    CodecError LoadMemory(const std::uint8_t *data, std::size_t size, ImageFormat format,
                          const LoadOptions &options = {});
    // A stored file (a 32-bit little-endian byte count, then the bytes) named by its extension;
    // the content decides when the extension names another known format. 1 when the image
    // holds pixels afterwards, else 0.
    int LoadMemoryByExtension(std::span<const std::uint8_t> storedFile, std::string_view extension);
    // Why the last load failed, in words ("not a picture format this program reads: WebP"), when
    // more can be said than the result number's text; empty otherwise.
    const std::string &ErrorReason() const { return m_errorReason; }
    // The result number's text, and the reason as a second line when there is one.
    std::string ErrorMessage(CodecError code) const;
    // Reads a file already fitted within maxWidth x maxHeight. A JPEG much larger than the box is
    // decoded at the smallest scale that still covers it before the final resampling.
    CodecError LoadFitted(const std::filesystem::path &path, int maxWidth, int maxHeight,
                          bool highQuality);

    // Writing. quality (1..100) is used by JPEG only. After a write the format field is the
    // written format. A fresh file is written beside path and renamed over it, so a failed write
    // leaves a file already at path as it was.
    CodecError SaveFile(const std::filesystem::path &path, ImageFormat format, int quality);
    // Bytes written into buffer; 0 when the image is empty, the buffer is too small or the
    // encoder fails.
    std::size_t SaveMemory(std::uint8_t *buffer, std::size_t capacity, ImageFormat format,
                           int quality);
    CodecError SaveMemory(std::vector<std::uint8_t> &out, ImageFormat format, int quality);

    // Geometry. Sizes are truncated toward zero; highQuality picks Lanczos-3 over bilinear.
    CodecError ResizeTo(int width, int height, bool highQuality);
    CodecError FitWithin(int maxWidth, int maxHeight, bool highQuality);
    CodecError FitWithinTurned(int maxWidth, int maxHeight, bool highQuality);
    CodecError CoverAndCrop(int maxWidth, int maxHeight, bool highQuality);
    CodecError Crop(int left, int top, int right, int bottom);
    CodecError Rotate(double degrees);
    CodecError MirrorHorizontal();
    CodecError CopyResized(const CIDImage &other, int width, int height, bool highQuality);

    // Packed device-independent bitmaps (clipboard, drag and drop, printing).
    MemoryHandle CreateDib() const;
    int LoadDib(const MemoryBlock *dib);

    bool IsEmpty() const { return m_pixels == nullptr; }
    const std::string &Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    ImageFormat Format() const { return m_format; }
    void SetFormat(ImageFormat format) { m_format = format; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    unsigned ResolutionX() const { return m_resolutionX; }
    unsigned ResolutionY() const { return m_resolutionY; }
    void SetResolution(unsigned x, unsigned y);
    std::uint8_t *Pixels() { return BlockData(m_pixels); }
    const std::uint8_t *Pixels() const { return BlockData(m_pixels); }
    MemoryHandle PixelHandle() const { return m_pixels; }
    std::size_t PixelBytes() const { return BlockSize(m_pixels); }

    int EditSource() const { return m_editSource; }
    void SetEditSource(int source) { m_editSource = source; }

    // The preserved APP1 segment, whole (marker, length, data), written back into every JPEG.
    std::span<const std::uint8_t> App1() const;
    // Replaces the segment; 5 when the bytes are not one well-formed APP1 segment.
    CodecError SetApp1(std::span<const std::uint8_t> segment);
    void ClearApp1();
    bool HasExif() const;

    // The scaled copy kept by the drawing code.
    int CachedWidth() const { return m_cachedWidth; }
    int CachedHeight() const { return m_cachedHeight; }
    const std::uint8_t *CachedPixels() const { return BlockData(m_cachedPixels); }
    void SetCached(MemoryHandle pixels, int width, int height);
    void ClearCached();

private:
    void ReplacePixels(MemoryHandle pixels, int width, int height);
    CodecError DecodeBytes(std::span<const std::uint8_t> data, ImageFormat format,
                           const LoadOptions &options);
    CodecError Encode(ImageFormat format, int quality, std::vector<std::uint8_t> &out) const;
    CodecError RotateQuarter(int quarters);
    CodecError RotateFree(double radians);

    std::string m_name;
    std::string m_errorReason;
    ImageFormat m_format = ImageFormat::None;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::uint32_t m_resolutionX = 96;
    std::uint32_t m_resolutionY = 96;
    MemoryHandle m_pixels = nullptr;
    std::int32_t m_cachedWidth = 0;
    std::int32_t m_cachedHeight = 0;
    MemoryHandle m_cachedPixels = nullptr;
    std::int32_t m_editSource = -1;
    MemoryHandle m_app1 = nullptr;
    std::uint32_t m_app1Length = 0;
};

} // namespace vmk
