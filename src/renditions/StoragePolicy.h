#pragma once

// The storage policy of a catalogue: which renditions of a photo are kept, their sizes and JPEG
// qualities, and where an edit goes. Read from the database options with the program's
// fallbacks for options a database does not have.

#include <array>
#include <string_view>

namespace vmk {

class DatabaseOptions;

// The stored-file slots of a photo record that hold pictures.
enum class ImageRole : int { Original = 1, HighResolution = 2, FullScreen = 3, Thumbnail = 4 };

inline constexpr int kThumbnailWidth = 150;
inline constexpr int kThumbnailHeight = 100;
inline constexpr int kDefaultJpegQuality = 75;

struct Box
{
    int width;
    int height;
};

struct StoragePolicy
{
    bool saveOriginal = false; // "SaveOriginalPictures"
    bool saveHighRes = false; // "SaveHighResPictures" (also stores the original at import)
    bool keepOriginalFormat = false; // "SaveOriginalPhotoFormat"
    bool saveFullScreen = true; // "SaveFullScreen"
    int fullScreenFormat = 1; // "SaveFullScreenFormat", 0..4
    bool replaceOnEdit = false; // "SaveOriginalAfterEditing"
    bool retainOnEdit = true; // "SaveHiResAfterOrigEditing"
    bool modifyHighResOnEdit = false; // "ModifyHighResOnEdit"
    std::array<int, 4> quality{kDefaultJpegQuality, kDefaultJpegQuality, kDefaultJpegQuality,
                               kDefaultJpegQuality}; // by role 1..4

    int qualityOf(ImageRole role) const { return quality[static_cast<int>(role) - 1]; }
    Box fullScreenBox() const;
};

StoragePolicy ReadStoragePolicy(const DatabaseOptions &options);

// The box of a "SaveFullScreenFormat" value; values outside 0..4 give the 800 x 600 box.
Box FullScreenBox(int format);

// A quality text as kept in the options: its decimal value, 75 when it is not a number, held
// to 1..100.
int QualityFromText(std::string_view text);

// "Original Type" is 1 to 5 ASCII letters or digits; anything else is unknown.
bool IsValidOriginalType(std::string_view type);

} // namespace vmk
