#pragma once

// One picture file made ready for the catalogue: decoded once, its renditions encoded as the
// storage policy asks, its sound clip and its date read. Preparing touches no database, so many
// files are prepared at once on worker threads; storing is the quick second half.

#include "acquire/ImportDate.h"
#include "renditions/Renditions.h"
#include "sound/SoundClip.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vmk {

class DirectoryInfo;

struct PreparedPhoto
{
    bool ok = false;
    std::string error; // why the file cannot be stored, when not ok
    ImportRenditions renditions;
    std::optional<std::vector<std::uint8_t>> soundClip; // stored form
    DateTimeValue date; // from the Exif data or the file's time; zero when unknown
};

struct PrepareOptions
{
    StoragePolicy policy;
    ImportDateOptions dates;
    bool wantDate = true; // the catalogue has a date column the import fills
};

// The message for a file that does not decode.
std::string NotAPhotoText(const std::filesystem::path &path);

// Decodes the file (a JPEG whose original is kept byte for byte is decoded at the smallest
// reduction that still covers the largest rendition made from it) and prepares everything.
PreparedPhoto PreparePhotoFile(const std::filesystem::path &path,
                               const std::optional<std::filesystem::path> &soundClip,
                               const PrepareOptions &options);

// The largest JPEG reduction (8, 4, 2) whose result still covers the box the picture is fitted
// into, whichever way its Exif orientation turns it.
int JpegReduction(int width, int height, Box box);

// Writes the prepared renditions and sound clip into the record; false with the reason in the
// file's lastError().
bool StorePreparedPhoto(RenditionStore &store, DirectoryInfo &record, const PreparedPhoto &photo);

} // namespace vmk
