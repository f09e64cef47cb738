/*
 * Reads a photo file for import and makes its stored pieces before any record exists.
 * PreparePhotoFile reads the file in stored form and takes the format from the content, else from
 * the extension. It decodes the picture, reducing a JPEG whose original is kept as is, turns it
 * upright and builds the renditions, plus an optional sound clip and import date.
 * StorePreparedPhoto later writes the renditions and the clip into a record. Failures come back as
 * text in the PreparedPhoto, and running out of memory gives the insufficient-memory text.
 */
#include "acquire/PhotoFile.h"

#include "acquire/PhotoName.h"
#include "images/CIDImage.h"
#include "images/Codec.h"
#include "platform/Files.h"
#include "renditions/ExifOrientation.h"
#include "store/BlockFile.h"

#include <fstream>
#include <new>

namespace vmk {
namespace {

// Stored files hold a 32-bit count.
constexpr std::uintmax_t kLargestFile = 0xFFFFFFFFu - 4;

// The file in stored form: a 32-bit count, then the bytes, read straight into place.
bool ReadStoredFile(const std::filesystem::path &path, std::vector<std::uint8_t> &stored)
{
    std::error_code ec;
    // Files larger than kLargestFile are refused, so the size plus the 4-byte count stays within
    // 32 bits.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > kLargestFile)
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    stored.resize(static_cast<std::size_t>(size) + 4);
    const auto count = static_cast<std::uint32_t>(size);
    // The count is stored little-endian. For example, 300 bytes (0x12C) gives 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        stored[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(count >> (8 * i));
    // An empty file succeeds with only the count. A short read fails.
    return size == 0
        || static_cast<bool>(in.read(reinterpret_cast<char *>(stored.data() + 4),
                                     static_cast<std::streamsize>(size)));
}

} // namespace

int JpegReduction(int width, int height, Box box)
{
    // The need is computed for both orientations, because TurnUpright may swap the sides later.
    // The larger need is kept, so the box is filled either way.
    const PictureSize asStored = FitWithinSize(width, height, box.width, box.height);
    const PictureSize turned = FitWithinSize(height, width, box.width, box.height);
    const int needWidth = std::max(asStored.width, turned.height);
    const int needHeight = std::max(asStored.height, turned.width);
    // Takes the largest of 8, 4 and 2 whose rounded-up reduced size still covers the need. For
    // example, width 4000 at 8 gives (4000+7)/8 = 500.
    for (const int d : {8, 4, 2}) {
        if ((width + d - 1) / d >= needWidth && (height + d - 1) / d >= needHeight)
            return d;
    }
    return 1;
}

std::string NotAPhotoText(const std::filesystem::path &path)
{
    return path.string() + " cannot be used, file is not a valid photo file.";
}

PreparedPhoto PreparePhotoFile(const std::filesystem::path &path,
                               const std::optional<std::filesystem::path> &soundClip,
                               const PrepareOptions &options)
{
    PreparedPhoto photo;
    try {
        std::vector<std::uint8_t> stored;
        std::span<const std::uint8_t> bytes;
        CIDImage image;
        ImageFormat format = ImageFormat::None;
        // An unreadable or empty file leaves format None and bytes empty, which ends in the
        // not-a-photo error.
        if (ReadStoredFile(path, stored) && stored.size() > 4) {
            bytes = std::span<const std::uint8_t>(stored).subspan(4);
            format = FormatFromContent(bytes);
            if (format == ImageFormat::None)
                format = FormatFromExtension(path.string());
        }
        const StoragePolicy &policy = options.policy;
        LoadOptions load;
        int width = 0;
        int height = 0;
        // A reduced JPEG decode is used only when the import does not re-encode the original. The
        // target is the full-screen box when full-screen copies are kept, else the thumbnail box.
        if (format == ImageFormat::Jpeg && !ImportReencodesOriginal(policy, FileExtension(path))
            && codec::ReadJpegSize(bytes, width, height) == codec::kOk) {
            const Box box = policy.saveFullScreen ? policy.fullScreenBox()
                                                  : Box{kThumbnailWidth, kThumbnailHeight};
            load.jpegScaleDenominator = JpegReduction(width, height, box);
        }
        if (format == ImageFormat::None
            || image.LoadMemory(bytes.data(), bytes.size(), format, load) != codec::kOk
            || image.IsEmpty()) {
            const std::string_view foreign = ForeignFormatName(bytes);
            // With no known format, the reason names a recognized foreign format, or stays empty.
            // With a known format, it is the decoder's reason.
            const std::string reason = format == ImageFormat::None
                ? (foreign.empty()
                       ? std::string()
                       : "not a picture format this program reads: " + std::string(foreign))
                : image.ErrorReason();
            photo.error = NotAPhotoText(path) + (reason.empty() ? "" : "\n" + reason);
            return photo;
        }
        std::optional<PictureSize> whole;
        // After a reduced decode the picture is smaller than the file, so the whole size is passed
        // on. It is swapped for Exif orientations 5 to 8, which lie on their side.
        if (load.jpegScaleDenominator > 1) {
            const bool sideways = ExifOrientation(image.App1()) >= 5;
            whole = sideways ? PictureSize{height, width} : PictureSize{width, height};
        }
        // A failed turn is treated as lack of memory and reported through the catch below.
        if (!TurnUpright(image))
            throw std::bad_alloc();
        if (!PrepareImportRenditions(policy, image, path, std::move(stored), whole,
                                     photo.renditions)) {
            photo.error = path.string() + " cannot be used, its pictures could not be made.";
            return photo;
        }
        if (soundClip) {
            std::vector<std::uint8_t> clip;
            if (!ReadStoredFile(*soundClip, clip)) {
                photo.error = "Unable to read the sound clip " + soundClip->string();
                return photo;
            }
            photo.soundClip = std::move(clip);
        }
        if (options.wantDate)
            photo.date = ImportDateTime(path, options.dates);
        photo.ok = true;
    } catch (const std::bad_alloc &) {
        // The reset drops any partial renditions, clip or date, so only the error remains.
        photo = PreparedPhoto{};
        photo.error = std::string(kInsufficientMemory);
    }
    return photo;
}

bool StorePreparedPhoto(RenditionStore &store, DirectoryInfo &record, const PreparedPhoto &photo)
{
    if (!photo.ok || !PutImportRenditions(store, record, photo.renditions))
        return false;
    // The clip is stored only after the renditions succeed. A photo without a clip counts as
    // stored.
    return !photo.soundClip || store.file.VMK_PutFile(kSoundClipSlot, *photo.soundClip, record, 0);
}

} // namespace vmk
