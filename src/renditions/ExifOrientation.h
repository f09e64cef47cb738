#pragma once

// The Exif orientation of a picture: phone and camera pictures are often stored sideways with a
// tag that says how to turn them. Decoded pictures are turned upright, and the tag in the
// segment the image keeps is set to 1 so that a JPEG written from it is not turned again.

#include <cstdint>
#include <span>
#include <vector>

namespace vmk {

class CIDImage;

// The orientation (1..8) in a whole APP1 segment (marker, length, "Exif", TIFF data); 1 when
// there is none or it is out of range.
int ExifOrientation(std::span<const std::uint8_t> app1);

// Sets the orientation entries of the first image directory to 1 in place; false when the
// segment holds no orientation entry (nothing to change).
bool ResetExifOrientation(std::vector<std::uint8_t> &app1);

// Turns the pixels upright by the image's Exif orientation and resets the tag to 1. False only
// when turning failed (out of memory); the image is then left as it was.
bool TurnUpright(CIDImage &image);

} // namespace vmk
