#pragma once

// Turns one directory entry into the listing's lines: a 33-character label, the value decoded by
// the tag's decoder or by its field type, and continuation lines for long values.

#include "images/exif/ExifListing.h"
#include "images/exif/TiffData.h"

namespace vmk {

inline constexpr int kLabelWidth = 33;
inline constexpr std::size_t kMaxNumberLine = 200; // a list of numbers breaks past this length
inline constexpr std::size_t kTextChunk = 80; // characters of text to a line
inline constexpr std::size_t kDumpBytesPerLine = 16;
// Lines of tags the listing does not know come after every other line, by image directory.
inline constexpr int kUnknownTagKeyBase = 1'000'000;

void ListEntry(const TiffData &data, const TiffEntry &entry, int keyBase, ExifListing &listing);

} // namespace vmk
