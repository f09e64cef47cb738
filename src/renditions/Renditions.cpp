/*
 * Turns a decoded CIDImage into the stored files of a photo's record and reads them back. Each
 * stored file built here is a 32-bit byte count, low byte first, followed by the bytes
 * (StoredForm). The writers encode every rendition before the first Put, so a failed encoding
 * leaves the record as it was. Imports either keep the source file byte for byte or re-encode it
 * as JPEG. Edits are driven by the EditSource code that LoadForEdit leaves in the image (0
 * original, 1 high resolution, 2 full screen), which decides the slots StoreRenditions rewrites
 * and the ones it deletes; each decode here turns the picture upright.
 */
#include "renditions/Renditions.h"

#include "images/CIDImage.h"
#include "platform/Files.h"
#include "platform/UserPrompt.h"
#include "renditions/ExifOrientation.h"
#include "store/BlockFile.h"

#include <algorithm>
#include <fstream>
#include <new>
#include <optional>

namespace vmk {
namespace {

// The extension of every rendition but the original, and the original's type whenever a JPEG is
// re-encoded or no "Original Type" is recorded.
constexpr std::string_view kJpg = "jpg";
// Stored files above this size are not read back from a picture file on disk.
constexpr std::uintmax_t kLargestStoredFile = 0xFFFFFFFFu - 4;

// The role's enumerator value is the slot number in the record, so roles and slots must stay in
// step.
int Slot(ImageRole role)
{
    return static_cast<int>(role);
}

// A stored file ready to write: the 32-bit count followed by the bytes.
using StoredFile = std::vector<std::uint8_t>;

StoredFile StoredForm(std::span<const std::uint8_t> bytes)
{
    // Reserved and appended rather than sized, so that the megabytes of an original are written
    // once instead of zeroed first.
    StoredFile memory;
    memory.reserve(bytes.size() + 4);
    // A 3000-byte file (0xBB8) gets the count bytes B8 0B 00 00 before its data.
    const auto count = static_cast<std::uint32_t>(bytes.size());
    for (int i = 0; i < 4; ++i)
        memory.push_back(static_cast<std::uint8_t>(count >> (8 * i)));
    memory.insert(memory.end(), bytes.begin(), bytes.end());
    return memory;
}

// Only an allocation failure tells the user; other failures are silent. It always returns false so
// that callers can return it directly.
bool Fail(RenditionStore &store, bool outOfMemory)
{
    if (outOfMemory)
        store.prompt.tell(std::string(kInsufficientMemory));
    return false;
}

// The JPEG of the image for the role, in stored form; nothing when encoding fails or yields no
// bytes. The APP1 segment is dropped for the small renditions and kept, with the orientation
// tag set to 1, for the full-size ones.
std::optional<StoredFile> EncodeRendition(const StoragePolicy &policy, CIDImage &image,
                                          ImageRole role)
{
    // An empty image gives no file, and every caller treats the empty optional as failure.
    if (image.IsEmpty())
        return std::nullopt;
    if (role == ImageRole::FullScreen || role == ImageRole::Thumbnail) {
        image.ClearApp1();
    } else if (!image.App1().empty()) {
        std::vector<std::uint8_t> app1(image.App1().begin(), image.App1().end());
        // When the reset reports failure the segment is stored unchanged.
        if (ResetExifOrientation(app1))
            image.SetApp1(app1);
    }
    std::vector<std::uint8_t> bytes;
    // Each role has its own quality in the policy.
    if (image.SaveMemory(bytes, ImageFormat::Jpeg, policy.qualityOf(role)) != codec::kOk)
        return std::nullopt;
    // StoredFileOf also refuses an encoder result of zero bytes, which is how "yields no bytes"
    // becomes nothing.
    return StoredFileOf(bytes);
}

void ReduceToFullScreen(const StoragePolicy &policy, CIDImage &image, bool highQuality, bool &ok)
{
    // It only shrinks: with a box of 800 x 600, a 3000 x 2000 image is fitted, while a 640 x 480
    // image is left alone and ok keeps the value the caller gave it.
    const Box box = policy.fullScreenBox();
    if (image.Width() > box.width || image.Height() > box.height)
        ok = image.FitWithin(box.width, box.height, highQuality) == codec::kOk;
}

// The extension a stored file of the content's format carries; "dat" when it has none.
std::string_view ExtensionOfFormat(ImageFormat format)
{
    // StoredExtension gives an empty name for a format it has no extension for.
    const std::string_view extension = StoredExtension(format);
    return extension.empty() ? "dat" : extension;
}

// The source file's bytes to keep as they are; nothing when it is empty, unreadable or larger than
// a stored file can be.
std::optional<std::vector<std::uint8_t>> ReadSourceFile(const std::filesystem::path &path)
{
    std::vector<std::uint8_t> bytes;
    // The size limit is handed to the reader, so an oversized file is refused instead of being
    // read whole.
    if (ReadWholeFile(path, kLargestStoredFile, bytes) != ReadFileResult::Ok || bytes.empty())
        return std::nullopt;
    return bytes;
}

bool Put(RenditionStore &store, DirectoryInfo &record, ImageRole role, const StoredFile &memory)
{
    return store.file.VMK_PutFile(Slot(role), memory, record, 0);
}

bool DeleteIfPresent(RenditionStore &store, DirectoryInfo &record, ImageRole role)
{
    // A zero slot means the record has no file in that role, and having nothing to delete counts
    // as success.
    return record.slot(Slot(role)) == 0 || store.file.VMK_DeleteFile(Slot(role), record);
}

bool SetOriginalType(RenditionStore &store, DirectoryInfo &record, std::string_view type)
{
    return store.file.SetStringAttribute(kOriginalTypeAttribute, type, record, true);
}

// The small renditions after the full-size ones: the full-screen copy (when wanted) and the
// thumbnail, each from the image reduced in place.
bool EncodeSmallRenditions(const StoragePolicy &policy, CIDImage &image, bool fullScreen,
                           std::optional<StoredFile> &fullScreenFile,
                           std::optional<StoredFile> &thumbnailFile,
                           std::optional<PictureSize> wholeSize = std::nullopt)
{
    // The thumbnail keeps the proportions of the full-size picture, not of the rounded
    // full-screen copy (3000 x 2000 gives 150 x 100, not the 150 x 99 of 800 x 533).
    const PictureSize whole = wholeSize.value_or(PictureSize{image.Width(), image.Height()});
    // This is computed before any resizing, because the full-screen encoding below shrinks image
    // in place.
    const PictureSize thumbnailSize =
        FitWithinSize(whole.width, whole.height, kThumbnailWidth, kThumbnailHeight);
    // The full-screen copy goes first because EncodeRenditionFile reduces image to it; the
    // thumbnail is then resized from that smaller picture.
    if (fullScreen) {
        fullScreenFile = EncodeRenditionFile(policy, image, ImageRole::FullScreen, wholeSize);
        if (!fullScreenFile)
            return false;
    }
    // The resize is skipped when the image already has the exact thumbnail size.
    if ((image.Width() != thumbnailSize.width || image.Height() != thumbnailSize.height)
        && image.ResizeTo(thumbnailSize.width, thumbnailSize.height, true) != codec::kOk)
        return false;
    thumbnailFile = EncodeRendition(policy, image, ImageRole::Thumbnail);
    return thumbnailFile.has_value();
}

} // namespace

std::optional<std::vector<std::uint8_t>> StoredFileOf(std::span<const std::uint8_t> bytes)
{
    // Both bounds matter: an empty span has no picture, and an oversized one could not be counted
    // in 32 bits with its header.
    if (bytes.empty() || bytes.size() > kLargestStoredFile)
        return std::nullopt;
    return StoredForm(bytes);
}

std::string OriginalType(const DirectoryInfo &record)
{
    const Attribute *attribute = record.findAttribute(kOriginalTypeAttribute);
    std::string type = attribute ? TextOfValue(attribute->value) : std::string();
    return type.empty() ? std::string(kJpg) : type;
}

bool StoreRendition(RenditionStore &store, DirectoryInfo &record, CIDImage &image, ImageRole role)
{
    // An allocation failure anywhere in encoding or writing turns into a user message and false.
    try {
        const std::optional<StoredFile> memory = EncodeRendition(store.policy, image, role);
        if (!memory)
            return false;
        if (!Put(store, record, role, *memory))
            return false;
        // An Original is always re-encoded JPEG here, so its type is reset to "jpg" even when the
        // record held another type.
        return role != ImageRole::Original || SetOriginalType(store, record, kJpg);
    } catch (const std::bad_alloc &) {
        return Fail(store, true);
    }
}

bool StoreOriginal(RenditionStore &store, DirectoryInfo &record, CIDImage &image)
{
    return StoreRendition(store, record, image, ImageRole::Original);
}

bool StoreHighRes(RenditionStore &store, DirectoryInfo &record, CIDImage &image)
{
    return StoreRendition(store, record, image, ImageRole::HighResolution);
}

bool StoreFullScreen(RenditionStore &store, DirectoryInfo &record, CIDImage &image,
                     bool highQuality)
{
    // An empty image fails before any reduction or write.
    bool ok = !image.IsEmpty();
    if (ok)
        ReduceToFullScreen(store.policy, image, highQuality, ok);
    return ok && StoreRendition(store, record, image, ImageRole::FullScreen);
}

std::optional<std::vector<std::uint8_t>> EncodeRenditionFile(const StoragePolicy &policy,
                                                             CIDImage &image, ImageRole role,
                                                             std::optional<PictureSize> uprightSize)
{
    bool ok = !image.IsEmpty();
    // Example: a 4000 x 3000 photo decoded at 1/4 is 1000 x 750; with an 800 x 600 box the whole
    // picture fits to 800 x 600, and the decode is resized to that.
    if (ok && role == ImageRole::FullScreen) {
        const Box box = policy.fullScreenBox();
        const PictureSize whole = uprightSize.value_or(PictureSize{image.Width(), image.Height()});
        // Without uprightSize, or when the whole picture already fits, this is a plain reduction
        // that never enlarges.
        if (uprightSize && (whole.width > box.width || whole.height > box.height)) {
            // A reduced decode: the copy gets the size the whole picture fitted would have.
            const PictureSize fitted =
                FitWithinSize(whole.width, whole.height, box.width, box.height);
            if (image.Width() != fitted.width || image.Height() != fitted.height)
                ok = image.ResizeTo(fitted.width, fitted.height, true) == codec::kOk;
        } else {
            ReduceToFullScreen(policy, image, true, ok);
        }
    }
    return ok ? EncodeRendition(policy, image, role) : std::nullopt;
}

bool StoreThumbnail(RenditionStore &store, DirectoryInfo &record, CIDImage &image, bool highQuality)
{
    // Unlike the full-screen path, FitWithin here also enlarges a smaller image.
    if (image.IsEmpty()
        || image.FitWithin(kThumbnailWidth, kThumbnailHeight, highQuality) != codec::kOk)
        return false;
    return StoreRendition(store, record, image, ImageRole::Thumbnail);
}

bool LoadPictureFile(const std::filesystem::path &path, CIDImage &image)
{
    // Any failure clears the image, so the caller never keeps a partly loaded picture.
    if (image.LoadFile(path) != codec::kOk || image.IsEmpty() || !TurnUpright(image)) {
        image.Clear();
        return false;
    }
    return true;
}

bool ImportReencodesOriginal(const StoragePolicy &policy, std::string_view extension)
{
    // True only when a copy of the original is wanted, the policy does not ask to keep the format,
    // and the extension names a format other than JPEG; a "jpg" file is always kept byte for byte.
    return (policy.saveOriginal || policy.saveHighRes) && !policy.keepOriginalFormat
        && FormatFromStoredExtension(extension) != ImageFormat::Jpeg;
}

bool PrepareImportRenditions(const StoragePolicy &policy, CIDImage &image,
                             const std::filesystem::path &sourceFile,
                             std::vector<std::uint8_t> storedSource,
                             std::optional<PictureSize> uprightSize, ImportRenditions &out)
{
    // Reset first so that a failed call leaves no files from an earlier use of out.
    out = ImportRenditions{};
    if (image.IsEmpty())
        return false;
    if (policy.saveOriginal || policy.saveHighRes) {
        const std::string extension = FileExtension(sourceFile);
        if (ImportReencodesOriginal(policy, extension)) {
            // A reduced decode lacks the full resolution, so it cannot stand in for the original.
            if (uprightSize)
                return false; // a reduced decode is no original
            out.original = EncodeRendition(policy, image, ImageRole::Original);
            out.originalType = kJpg;
        } else {
            // Four or fewer bytes hold at most the count and no picture, so the file is read from
            // disk.
            if (storedSource.size() <= 4) {
                if (const auto bytes = ReadSourceFile(sourceFile))
                    storedSource = StoredForm(*bytes);
            }
            // The first four bytes are the count, so only the rest is bounded and typed.
            if (storedSource.size() > 4 && storedSource.size() - 4 <= kLargestStoredFile) {
                const std::span<const std::uint8_t> bytes =
                    std::span<const std::uint8_t>(storedSource).subspan(4);
                // A recognised extension is kept; otherwise the content decides, with "dat" when
                // its format has no extension.
                out.originalType = IsValidOriginalType(extension)
                    ? extension
                    : std::string(ExtensionOfFormat(FormatFromContent(bytes)));
                // The caller's buffer becomes the original without a copy.
                out.original = std::move(storedSource);
            }
        }
        // When an original is wanted but could not be made, nothing else is encoded.
        if (!out.original)
            return false;
    }
    std::optional<StoredFile> thumbnail;
    // uprightSize lets both small copies take the sizes the whole picture would give.
    if (!EncodeSmallRenditions(policy, image, policy.saveFullScreen, out.fullScreen, thumbnail,
                               uprightSize))
        return false;
    // EncodeSmallRenditions returns true only when the thumbnail was made, so this dereference has
    // a value.
    out.thumbnail = std::move(*thumbnail);
    return true;
}

bool PutImportRenditions(RenditionStore &store, DirectoryInfo &record,
                         const ImportRenditions &renditions)
{
    // An empty thumbnail marks a set that was never prepared, and nothing is written.
    if (renditions.thumbnail.empty())
        return false;
    // The original and its type go first, then the full-screen copy, with the thumbnail written
    // last.
    if (renditions.original
        && (!Put(store, record, ImageRole::Original, *renditions.original)
            || !SetOriginalType(store, record, renditions.originalType)))
        return false;
    if (renditions.fullScreen && !Put(store, record, ImageRole::FullScreen, *renditions.fullScreen))
        return false;
    return Put(store, record, ImageRole::Thumbnail, renditions.thumbnail);
}

bool StoreImportRenditions(RenditionStore &store, DirectoryInfo &record, CIDImage &image,
                           const std::filesystem::path &sourceFile)
{
    try {
        ImportRenditions renditions;
        // No stored source and no uprightSize: a kept file is read from disk, and image is taken
        // as the whole picture.
        return PrepareImportRenditions(store.policy, image, sourceFile, {}, std::nullopt,
                                       renditions)
            && PutImportRenditions(store, record, renditions);
    } catch (const std::bad_alloc &) {
        return Fail(store, true);
    }
}

bool StoreRenditions(RenditionStore &store, DirectoryInfo &record, CIDImage &image,
                     const std::filesystem::path &sourceFile)
{
    int source = image.EditSource();
    // -1 is what LoadForEdit leaves when it found nothing to edit.
    if (source < 0 || source > 2 || image.IsEmpty())
        return false;
    try {
        const StoragePolicy &policy = store.policy;
        const bool replace = policy.replaceOnEdit;
        const bool retain = policy.retainOnEdit || policy.modifyHighResOnEdit;
        // Without replace and retain an edit goes to the full-screen copy, so that copy is kept
        // even when the policy does not store one; else the edit would live on only as a
        // thumbnail.
        const bool keepFull = policy.saveFullScreen || record.slot(Slot(ImageRole::FullScreen)) != 0
            || (!replace && !retain);
        // Example: retain without replace, no full-screen policy and no full-screen slot gives
        // keepFull false and g = 2, so a high-resolution copy is written and any full-screen copy
        // is deleted.
        const int g = (keepFull ? 1 : 0) + (retain ? 2 : 0) + (replace ? 4 : 0);

        // Everything is encoded before anything is written.
        std::optional<StoredFile> original;
        std::string originalType;
        // An edit of the original rewrites the original only under replace; otherwise it drops to
        // the high-resolution level and the original stays.
        if (source == 0) {
            if (g >= 4) {
                // The edited file's bytes are kept only when the policy keeps formats and an
                // external edit left a file; otherwise the image is re-encoded as JPEG.
                if (!policy.keepOriginalFormat || sourceFile.empty()) {
                    original = EncodeRendition(policy, image, ImageRole::Original);
                    originalType = kJpg;
                } else if (const auto bytes = ReadSourceFile(sourceFile)) {
                    const std::string extension = FileExtension(sourceFile);
                    originalType = IsValidOriginalType(extension)
                        ? extension
                        : std::string(ExtensionOfFormat(FormatFromContent(*bytes)));
                    original = StoredForm(*bytes);
                }
                // Under replace a missing original aborts the store before anything is written.
                if (!original)
                    return false;
            }
            source = 1;
        }
        std::optional<StoredFile> highRes;
        // A high-resolution copy is made only under retain without replace (g of 2 or 3).
        if (source == 1 && (g == 2 || g == 3)) {
            highRes = EncodeRendition(policy, image, ImageRole::HighResolution);
            if (!highRes)
                return false;
        }
        if (source == 1)
            source = 2;
        std::optional<StoredFile> fullScreen;
        std::optional<StoredFile> thumbnail;
        // The full-screen copy is made only when keepFull holds.
        if (!EncodeSmallRenditions(policy, image, source == 2 && keepFull, fullScreen, thumbnail))
            return false;

        // Source is 2 on every path by this point, so the image is marked as holding the
        // full-screen level.
        image.SetEditSource(source);
        if (original
            && (!Put(store, record, ImageRole::Original, *original)
                || !SetOriginalType(store, record, originalType)))
            return false;
        // Without a new high-resolution copy the old one is deleted, so no rendition of the
        // picture from before the edit survives.
        if (highRes ? !Put(store, record, ImageRole::HighResolution, *highRes)
                    : !DeleteIfPresent(store, record, ImageRole::HighResolution))
            return false;
        if (fullScreen ? !Put(store, record, ImageRole::FullScreen, *fullScreen)
                       : !DeleteIfPresent(store, record, ImageRole::FullScreen))
            return false;
        // The thumbnail is written last and always exists here, since EncodeSmallRenditions
        // succeeded.
        return Put(store, record, ImageRole::Thumbnail, *thumbnail);
    } catch (const std::bad_alloc &) {
        return Fail(store, true);
    }
}

std::vector<std::uint8_t> ReadRendition(BlockFile &file, DirectoryInfo &record, ImageRole role)
{
    std::vector<std::uint8_t> memory;
    try {
        // A failed read or an allocation failure yields an empty vector, which DecodeRendition
        // treats as no picture.
        if (!file.VMK_GetFile(Slot(role), memory, record))
            memory.clear();
    } catch (const std::bad_alloc &) {
        memory.clear();
    }
    return memory;
}

bool DecodeRendition(std::span<const std::uint8_t> stored, std::string_view extension,
                     CIDImage &image)
{
    image.Clear();
    if (stored.empty())
        return false;
    if (!IsValidOriginalType(extension))
        extension = {}; // the content alone decides
    // The loader reports failure as zero.
    if (image.LoadMemoryByExtension(stored, extension) == 0)
        return false;
    if (!TurnUpright(image)) {
        image.Clear();
        return false;
    }
    return !image.IsEmpty();
}

bool LoadRendition(BlockFile &file, DirectoryInfo &record, CIDImage &image, ImageRole role,
                   std::string_view extension)
{
    image.Clear();
    return DecodeRendition(ReadRendition(file, record, role), extension, image);
}

bool LoadThumbnail(BlockFile &file, DirectoryInfo &record, CIDImage &image)
{
    return LoadRendition(file, record, image, ImageRole::Thumbnail, kJpg);
}

bool LoadFullScreen(BlockFile &file, DirectoryInfo &record, CIDImage &image)
{
    return LoadRendition(file, record, image, ImageRole::FullScreen, kJpg);
}

bool LoadHighRes(BlockFile &file, DirectoryInfo &record, CIDImage &image)
{
    return LoadRendition(file, record, image, ImageRole::HighResolution, kJpg);
}

bool LoadOriginal(BlockFile &file, DirectoryInfo &record, CIDImage &image)
{
    return LoadRendition(file, record, image, ImageRole::Original, OriginalType(record));
}

StoredRendition ReadForView(BlockFile &file, DirectoryInfo &record)
{
    // The full-screen copy comes first, then the high-resolution copy, then the original.
    if (record.slot(Slot(ImageRole::FullScreen)) != 0)
        return {ReadRendition(file, record, ImageRole::FullScreen), std::string(kJpg)};
    if (record.slot(Slot(ImageRole::HighResolution)) != 0)
        return {ReadRendition(file, record, ImageRole::HighResolution), std::string(kJpg)};
    if (record.slot(Slot(ImageRole::Original)) != 0)
        return {ReadRendition(file, record, ImageRole::Original), OriginalType(record)};
    return {};
}

bool LoadForView(BlockFile &file, DirectoryInfo &record, CIDImage &image)
{
    const StoredRendition stored = ReadForView(file, record);
    return DecodeRendition(stored.bytes, stored.extension, image);
}

int ChooseEditSource(int present, bool hasOriginal, bool retainOnEdit, bool replaceOnEdit,
                     bool useOriginal)
{
    // Codes 0 to 7 are the present renditions, plus 8 when retain is set and the original is
    // present.
    const int code = present + (retainOnEdit && hasOriginal ? 8 : 0);
    // Indexed by code 0..15.
    static constexpr int kOriginalChosen[16] = {-1, 2, 1, 1, 0, 0, 0, 0, -1, 2, 1, 1, 0, 0, 0, 0};
    static constexpr int kCurrent[16] = {-1, 2, 1, 1, 0, 2, 1, 1, -1, 2, 1, 1, 0, 0, 1, 1};
    // A present value outside 0 to 7 would index past the tables, so it is refused here.
    if (code < 0 || code > 15)
        return -1;
    // Example: original plus full screen without retain is code 5; useOriginal gives
    // kOriginalChosen[5] = 0 (the original), otherwise kCurrent[5] = 2 (full screen). With retain
    // and a high-resolution copy, code 14 gives 1 (the high-resolution copy) unless the original
    // is asked for.
    return useOriginal || replaceOnEdit ? kOriginalChosen[code] : kCurrent[code];
}

bool ChooseEditRendition(BlockFile &file, const StoragePolicy &policy, DirectoryInfo &record,
                         bool useOriginal, EditRendition &chosen)
{
    chosen = {};
    const bool hasOriginal = record.slot(Slot(ImageRole::Original)) != 0;
    const bool hasHighRes = record.slot(Slot(ImageRole::HighResolution)) != 0;
    const bool hasFullScreen = record.slot(Slot(ImageRole::FullScreen)) != 0;
    // Bits: 4 original, 2 high resolution, 1 full screen.
    int present = (hasOriginal ? 4 : 0) + (hasHighRes ? 2 : 0) + (hasFullScreen ? 1 : 0);
    std::uint32_t sizeO = 0;
    std::uint32_t sizeH = 0;
    std::uint32_t sizeF = 0;
    // A slot whose length cannot be read fails the choice, and chosen keeps source -1.
    if (!file.storedFileLength(Slot(ImageRole::Original), record, sizeO)
        || !file.storedFileLength(Slot(ImageRole::HighResolution), record, sizeH)
        || !file.storedFileLength(Slot(ImageRole::FullScreen), record, sizeF))
        return false;
    // The difference is taken larger minus smaller, so the unsigned subtraction cannot wrap.
    const auto near = [](std::uint32_t a, std::uint32_t b) {
        return (a > b ? a - b : b - a) < 30;
    };
    // A rendition within 30 bytes of the original is the original itself.
    if (present == 5 && sizeF != 0 && near(sizeF, sizeO))
        present = 4;
    if ((present == 6 || present == 7) && sizeH != 0 && near(sizeH, sizeO))
        present = 4;
    chosen.source = ChooseEditSource(present, hasOriginal, policy.retainOnEdit,
                                     policy.replaceOnEdit, useOriginal);
    switch (chosen.source) {
    case 0:
        chosen.role = ImageRole::Original;
        chosen.extension = OriginalType(record);
        return true;
    case 1:
        chosen.role = ImageRole::HighResolution;
        return true;
    case 2:
        chosen.role = ImageRole::FullScreen;
        return true;
    default:
        return false;
    }
}

bool LoadForEdit(RenditionStore &store, DirectoryInfo &record, CIDImage &image,
                 std::string &fileName, bool useOriginal)
{
    // EditSource is set even when nothing is found, so a later StoreRenditions sees -1 and
    // refuses.
    image.SetEditSource(-1);
    // With a file name the image keeps its contents; only the disk file is written.
    if (fileName.empty())
        image.Clear();
    BlockFile &file = store.file;
    EditRendition chosen;
    const bool found = ChooseEditRendition(file, store.policy, record, useOriginal, chosen);
    image.SetEditSource(chosen.source);
    if (!found)
        return false;
    const ImageRole role = chosen.role;
    std::string extension = chosen.extension;
    if (fileName.empty())
        return LoadRendition(file, record, image, role, extension);
    try {
        // An unknown type is settled by reading the stored file and judging its bytes after the
        // first four.
        if (!IsValidOriginalType(extension)) {
            std::vector<std::uint8_t> memory;
            if (!file.VMK_GetFile(Slot(role), memory, record))
                return false;
            const std::span<const std::uint8_t> bytes(memory);
            extension = ExtensionOfFormat(
                FormatFromContent(bytes.size() > 4 ? bytes.subspan(4) : bytes.subspan(0, 0)));
        }
        // fileName is extended in place so the caller learns the full name of the file written.
        fileName += "." + extension;
        return file.VMK_GetFile(Slot(role), fileName, record);
    } catch (const std::bad_alloc &) {
        return Fail(store, true);
    }
}

} // namespace vmk
