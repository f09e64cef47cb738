#pragma once

// Reads the Exif information of a picture: JPEG files (the Exif APP1 segment) and TIFF files (the
// file itself is the tag structure), in both byte orders. Three uses: the listing shown to the
// user, the date the picture was taken (for import), and the raw entries (for comparison with
// other tools). Only the parts of a file that hold tags are read, never the whole picture.

#include "images/exif/ExifListing.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vmk {

// The reader's messages, each shown as one line before any listing.
inline constexpr std::string_view kExifCannotOpen = "Error - Cannot open file";
inline constexpr std::string_view kExifNotJpeg = "Error - File is not a JPEG File";
inline constexpr std::string_view kExifNoExifData = "File(s) do not contain Exif data";
inline constexpr std::string_view kExifCorrupt =
    "Error reading Exif data from file - possibly corrupted data";

enum class ExifContainer { Jpeg, Tiff };

// The container a path names by its ending, compared without regard to case: "jpg" or "jpeg"
// is a JPEG file, "tif" or "tiff" a TIFF file; nothing for any other path.
std::optional<ExifContainer> ExifContainerForPath(const std::filesystem::path &path);

// The listing and/or the date of a picture. At least one of listing and dateText must be given.
// With listing, every directory and tag is listed into it, and a failure adds its message as a
// line at the front. With only dateText, the original date text is stored there (success only
// when it is not empty); nothing is listed. A path of any other container fails without a line.
bool ReadExif(const std::filesystem::path &path, ExifListing *listing, std::string *dateText);

// The same over a picture file held in memory.
bool ReadExif(std::span<const std::uint8_t> file, ExifContainer container, ExifListing *listing,
              std::string *dateText);

class ByteSource;

// The same over any source of the file's bytes (a stored file read piece by piece, say); only the
// parts that hold tags are asked for.
bool ReadExif(const ByteSource &file, ExifContainer container, ExifListing *listing,
              std::string *dateText);

// One directory entry as stored, for comparison with other tools.
struct ExifEntry
{
    std::string directory; // "IFD0", "IFD1", ..., "ExifIFD", "InteropIFD"
    std::uint16_t tag = 0;
    std::uint16_t type = 0;
    std::uint32_t count = 0;
    // Numbers separated by blanks ("n/d" for rationals), text up to its first zero byte, the
    // bytes of an UNDEFINED value as decimal numbers; empty with valueInside false when the
    // value lies outside the data.
    std::string value;
    bool valueInside = true;
};

struct ExifEntries
{
    std::vector<ExifEntry> entries;
    std::string error; // one of the messages above when the reading failed
};

// Every entry of the image directories and their Exif and interoperability sub-directories, in
// the order they are walked. A path of any other container gives no entries and no error.
ExifEntries ReadExifEntries(const std::filesystem::path &path);
ExifEntries ReadExifEntries(std::span<const std::uint8_t> file, ExifContainer container);

} // namespace vmk
