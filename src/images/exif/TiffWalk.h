#pragma once

// Walks the chain of image directories and, inside each, the Exif and interoperability
// sub-directories, in the order the listing needs them. Links that leave the data, point back to
// a directory already seen or nest too deeply end the walk there.

#include "images/exif/TiffData.h"

#include <cstdint>

namespace vmk {

inline constexpr std::uint16_t kTagExifOffset = 0x8769;
inline constexpr std::uint16_t kTagInteroperabilityOffset = 0xA005;

enum class DirectoryKind { Image, Exif, Interoperability };

struct DirectoryPlace
{
    DirectoryKind kind = DirectoryKind::Image;
    unsigned chainIndex = 0; // the image directory this one belongs to, 0 for the main image
};

class TiffVisitor
{
public:
    virtual ~TiffVisitor() = default;
    // An image directory of the chain is about to be walked.
    virtual void BeginImageDirectory(unsigned chainIndex) = 0;
    // One entry of a directory whose type is a known field type.
    virtual void Entry(const DirectoryPlace &place, const TiffEntry &entry) = 0;
};

// Limits that keep a forged structure from making the walk long: at most this many image
// directories, and sub-directories at most this deep below an image directory.
inline constexpr unsigned kMaxImageDirectories = 256;
inline constexpr unsigned kMaxSubDirectoryDepth = 4;

enum class WalkResult {
    Done,
    FirstDirectoryOutside, // the main image directory does not lie inside the data
};

WalkResult WalkTiff(const TiffData &data, std::uint64_t firstDirectory, TiffVisitor &visitor);

// The offset a sub-directory entry points to, when it holds an integer.
std::optional<std::uint64_t> SubDirectoryOffset(const TiffData &data, const TiffEntry &entry);

// Number of entries of the directory at offset when its count and all its entries lie inside the
// data; entries that run past the end are left out.
unsigned DirectoryEntryCount(const TiffData &data, std::uint64_t offset);

} // namespace vmk
