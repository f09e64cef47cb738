#pragma once

// A picture file as the file dialog previews it: decoded quickly (a JPEG at 1/8 scale) but with
// its real size, read from the file's header.

#include "images/CIDImage.h"

#include <filesystem>

namespace vmk {

struct FilePreview
{
    bool decoded = false;
    PictureSize realSize; // the picture's own size, not the preview's
};

// Decodes path into image (a JPEG reduced by 8 in each direction); decoded is false, and the
// image empty, when the file is no picture this program can read.
FilePreview DecodeForPreview(const std::filesystem::path &path, CIDImage &image);

} // namespace vmk
