#pragma once

// The current photo put on the clipboard at one of five sizes: the picture the preview shows,
// fitted into the size's box with high quality, small pictures enlarged too.

#include <array>
#include <string_view>

namespace vmk {

class BlockFile;
class CIDImage;
class DirectoryInfo;

inline constexpr std::string_view kNoPhotoToCopy =
    "No photo has been selected, cannot copy to clipboard";

struct CopySize
{
    std::string_view label;
    int width;
    int height;
};

inline constexpr std::array<CopySize, 5> kCopySizes = {{
    {"Thumbnail    (150x100)", 150, 100},
    {"Small            (300x200)", 300, 200},
    {"Medium        (450x300)", 450, 300},
    {"Large           (600x400)", 600, 400},
    {"Full screen   (800x600)", 800, 600},
}};

// LoadForView of the photo fitted into the size's box; false when the photo has no picture or it
// cannot be fitted.
bool ClipboardPicture(BlockFile &file, DirectoryInfo &photo, const CopySize &size, CIDImage &image);

} // namespace vmk
