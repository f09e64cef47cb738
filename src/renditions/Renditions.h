#pragma once

// The renditions of a photo as stored files of its record: storing a CIDImage as the original,
// the high-resolution copy, the full-screen copy and the thumbnail as the storage policy asks,
// and fetching one of them for viewing or editing. Every function returns non-zero (true) on
// success; store failures leave the reason in the file's lastError().

#include "images/CIDImage.h"
#include "renditions/StoragePolicy.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vmk {

class BlockFile;
class CIDImage;
class DirectoryInfo;
class UserPrompt;

inline constexpr std::string_view kInsufficientMemory =
    "Insufficient memory to use database, close other applications and try again";

// The open catalogue the renditions go to.
struct RenditionStore
{
    BlockFile &file;
    StoragePolicy policy;
    UserPrompt &prompt;
};

// "Original Type" of the photo as it applies to the Original rendition: "jpg" when empty or
// missing; the text as stored otherwise (it may be unknown, see IsValidOriginalType).
std::string OriginalType(const DirectoryInfo &record);

// JPEG-encodes the image at the role's quality and stores it in the role's slot. An Original
// also sets "Original Type" to "jpg". Roles Original and HighResolution keep the image's APP1
// segment (with the orientation tag set to 1); the others never carry it.
bool StoreRendition(RenditionStore &store, DirectoryInfo &record, CIDImage &image, ImageRole role);
bool StoreOriginal(RenditionStore &store, DirectoryInfo &record, CIDImage &image);
bool StoreHighRes(RenditionStore &store, DirectoryInfo &record, CIDImage &image);
// Reduces the image in place to the full-screen box (never enlarging), then stores it.
bool StoreFullScreen(RenditionStore &store, DirectoryInfo &record, CIDImage &image,
                     bool highQuality);
// The stored file (count and bytes) StoreRendition writes for the image in the role (an
// Original without its "Original Type"; a Thumbnail image already fitted), or StoreFullScreen
// (high quality), made without touching the database so that other threads can make it; a
// FullScreen image is reduced in place first. uprightSize, as for PrepareImportRenditions, is
// the whole picture's size when image is a reduced decode of it. Nothing when the image cannot
// be encoded.
std::optional<std::vector<std::uint8_t>>
EncodeRenditionFile(const StoragePolicy &policy, CIDImage &image, ImageRole role,
                    std::optional<PictureSize> uprightSize = std::nullopt);
// A file already encoded, in stored form (the 32-bit count, then the bytes); nothing when it is
// empty or larger than a stored file may be.
std::optional<std::vector<std::uint8_t>> StoredFileOf(std::span<const std::uint8_t> bytes);
// Fits the image in place to 150 x 100 (enlarging smaller ones), then stores it.
bool StoreThumbnail(RenditionStore &store, DirectoryInfo &record, CIDImage &image,
                    bool highQuality);

// Decodes a picture file and turns it upright by its Exif orientation; false when the file
// cannot be decoded.
bool LoadPictureFile(const std::filesystem::path &path, CIDImage &image);

// The renditions of an imported picture file, whose decoded, upright picture is image: the
// original (the file byte for byte, or re-encoded as JPEG), the full-screen copy and the
// thumbnail. Everything is encoded before the first write. The image ends at thumbnail size.
bool StoreImportRenditions(RenditionStore &store, DirectoryInfo &record, CIDImage &image,
                           const std::filesystem::path &sourceFile);

// The stored files of an imported picture, made without touching the database so that many
// pictures can be prepared at once on other threads; each is a 32-bit count and the bytes.
struct ImportRenditions
{
    std::optional<std::vector<std::uint8_t>> original;
    std::string originalType;
    std::optional<std::vector<std::uint8_t>> fullScreen;
    std::vector<std::uint8_t> thumbnail;
};

// The first half of StoreImportRenditions. storedSource, when not empty, is the file already
// read in stored form (the count, then the bytes): it becomes the original when the file is kept
// byte for byte, without another read or copy. uprightSize is the size of the whole picture
// turned upright when image holds a reduced decode of it (a JPEG decoded at 1/2, 1/4 or 1/8), so
// the copies get the sizes the whole picture would give; nothing means image is the whole
// picture. False when a rendition cannot be made; an allocation failure throws std::bad_alloc.
bool PrepareImportRenditions(const StoragePolicy &policy, CIDImage &image,
                             const std::filesystem::path &sourceFile,
                             std::vector<std::uint8_t> storedSource,
                             std::optional<PictureSize> uprightSize, ImportRenditions &out);
// The second half: writes the prepared files and "Original Type" into the record.
bool PutImportRenditions(RenditionStore &store, DirectoryInfo &record,
                         const ImportRenditions &renditions);

// Whether an import under this policy stores the file's picture re-encoded as JPEG (and so needs
// it decoded at full size): the original is kept and the file is not kept byte for byte.
bool ImportReencodesOriginal(const StoragePolicy &policy, std::string_view extension);

// Stores an edited image as the policy asks, driven by the EditSource a LoadForEdit of the same
// record left in it. sourceFile (may be empty) is the edited picture file of an external edit.
// The image is reduced in place to the full-screen box and then to the thumbnail. Returns false
// and changes nothing when EditSource is -1, the image is empty or an encoding fails.
bool StoreRenditions(RenditionStore &store, DirectoryInfo &record, CIDImage &image,
                     const std::filesystem::path &sourceFile);

// Decodes a rendition into the image (cleared first) and turns it upright; extension names the
// stored file's format, the content decides when it names no or another known format.
bool LoadRendition(BlockFile &file, DirectoryInfo &record, CIDImage &image, ImageRole role,
                   std::string_view extension);
// The two halves of LoadRendition, for callers that read on one thread and decode on another:
// the stored bytes (empty when there are none or they cannot be read), and their decode, turned
// upright (false and an empty image when they do not decode).
std::vector<std::uint8_t> ReadRendition(BlockFile &file, DirectoryInfo &record, ImageRole role);
bool DecodeRendition(std::span<const std::uint8_t> stored, std::string_view extension,
                     CIDImage &image);
bool LoadThumbnail(BlockFile &file, DirectoryInfo &record, CIDImage &image);
bool LoadFullScreen(BlockFile &file, DirectoryInfo &record, CIDImage &image);
bool LoadHighRes(BlockFile &file, DirectoryInfo &record, CIDImage &image);
bool LoadOriginal(BlockFile &file, DirectoryInfo &record, CIDImage &image);

// The full-screen copy when the photo has one, else the high-resolution copy, else the original.
bool LoadForView(BlockFile &file, DirectoryInfo &record, CIDImage &image);
// The stored bytes LoadForView decodes and the extension to decode them by, for callers that
// read on one thread and decode (DecodeRendition) on another; no bytes when there are none.
struct StoredRendition
{
    std::vector<std::uint8_t> bytes;
    std::string extension;
};
StoredRendition ReadForView(BlockFile &file, DirectoryInfo &record);

// The rendition to edit for the photo's present renditions (4 original + 2 high resolution + 1
// full screen, after the near-copy rule) and the policy: 0 original, 1 high resolution, 2 full
// screen, -1 none.
int ChooseEditSource(int present, bool hasOriginal, bool retainOnEdit, bool replaceOnEdit,
                     bool useOriginal);

// The rendition LoadForEdit takes: the ChooseEditSource code, its role and the extension of its
// stored file ("jpg" but for the original, which has its "Original Type").
struct EditRendition
{
    int source = -1;
    ImageRole role = ImageRole::Original;
    std::string extension = "jpg";
};
// False when the photo has none to edit or its slots cannot be read.
bool ChooseEditRendition(BlockFile &file, const StoragePolicy &policy, DirectoryInfo &record,
                         bool useOriginal, EditRendition &chosen);

// Chooses the rendition to edit and records it in the image's EditSource. With an empty
// fileName the rendition is decoded into the image; otherwise it is written to the disk file
// fileName + "." + extension and fileName becomes that full name.
bool LoadForEdit(RenditionStore &store, DirectoryInfo &record, CIDImage &image,
                 std::string &fileName, bool useOriginal);

} // namespace vmk
