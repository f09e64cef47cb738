/*
 * Reads a whole file into memory, takes its format from the content or else from the extension,
 * and decodes it into the caller's image. Only a JPEG gets a reduced decode, so its real size
 * comes from its header; for any other format it comes from the decoded image.
 */
#include "views/FilePreview.h"

#include "images/Codec.h"
#include "images/ImageFormat.h"
#include "platform/Files.h"

#include <fstream>
#include <system_error>
#include <vector>

namespace vmk {
namespace {

// Larger files are not previewed: browsing a folder must not stall on them.
constexpr std::uintmax_t kMaxPreviewBytes = std::uintmax_t{1} << 30;
constexpr int kPreviewJpegScale = 8;

} // namespace

FilePreview DecodeForPreview(const std::filesystem::path &path, CIDImage &image)
{
    // Cleared first, so that every early return leaves the image empty.
    image.Clear();
    FilePreview preview;
    std::vector<std::uint8_t> bytes;
    if (ReadWholeFile(path, kMaxPreviewBytes, bytes) != ReadFileResult::Ok || bytes.empty())
        return preview;
    ImageFormat format = FormatFromContent(bytes);
    if (format == ImageFormat::None)
        format = FormatFromExtension(path.string());
    if (format == ImageFormat::None)
        return preview;
    LoadOptions options;
    if (format == ImageFormat::Jpeg) {
        if (codec::ReadJpegSize(bytes, preview.realSize.width, preview.realSize.height)
            != codec::kOk)
            return preview;
        options.jpegScaleDenominator = kPreviewJpegScale;
    }
    if (image.LoadMemory(bytes.data(), bytes.size(), format, options) != codec::kOk
        || image.IsEmpty()) {
        image.Clear();
        // A fresh result, so that a size read from a JPEG header does not survive a failed decode.
        return {};
    }
    if (format != ImageFormat::Jpeg)
        preview.realSize = {image.Width(), image.Height()};
    preview.decoded = true;
    return preview;
}

} // namespace vmk
