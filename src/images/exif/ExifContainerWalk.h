#pragma once

// Finds the tag structure inside a picture file: the TIFF header of a JPEG file's Exif segment,
// or the header at the start of a TIFF file.

#include "images/exif/ByteSource.h"
#include "images/exif/ExifReader.h"
#include "images/exif/TiffData.h"

#include <memory>
#include <string_view>
#include <vector>

namespace vmk {

struct TiffLocation
{
    std::string_view error; // one of the reader's messages, empty on success
    // The tag structure: the Exif segment's bytes read into memory (segment, seen through
    // segmentSource), or the file itself.
    std::vector<std::uint8_t> segment;
    std::unique_ptr<MemorySource> segmentSource;
    const ByteSource *source = nullptr;
    bool bigEndian = false;
    std::uint32_t firstDirectory = 0;
};

// file stays in use by the result when the container is TIFF.
TiffLocation LocateTiff(const ByteSource &file, ExifContainer container);

} // namespace vmk
