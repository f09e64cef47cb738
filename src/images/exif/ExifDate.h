#pragma once

// The date the picture was taken: Date Time Original in the main image directory, else in its
// Exif sub-directories, else the main directory's Date/Time.

#include "images/exif/TiffData.h"

#include <string>

namespace vmk {

inline constexpr std::uint16_t kTagDateTime = 0x0132;
inline constexpr std::uint16_t kTagDateTimeOriginal = 0x9003;

// The date text found from the directory at offset, or an empty text.
std::string FindExifDate(const TiffData &data, std::uint64_t directoryOffset);

} // namespace vmk
