#pragma once

// The lines of the Photo Properties list of one photo: each rendition with its picture size,
// stored byte count and time stamp, the sound clip, the original with its type, then the Exif
// listing of the rendition an edit of the original would take.

#include <cstdint>
#include <string>
#include <vector>

namespace vmk {

class DirectoryInfo;
struct RenditionStore;

inline constexpr std::string_view kNoExifData = "File does not contain Exif data";

// A stored file's time stamp in local time in the fixed 24-character form
// "Mon Jul 14 16:05:09 2003" (English names whatever the locale).
std::string LocalTimeStamp(std::uint32_t seconds);

std::vector<std::string> PhotoPropertiesLines(RenditionStore &store, DirectoryInfo &record);

} // namespace vmk
