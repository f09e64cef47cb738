#pragma once

// TIFF pictures the RGBA interface of libtiff refuses but libtiff decodes: floating-point samples
// (16-bit half, 32 and 64 bits), integer samples of any depth from 1 to 32 bits (12-bit grey,
// 2- and 4-bit RGB), signed samples and extra channels. Rows are read through the scanline or
// the tile interface, a band of tile rows at a time, and turned into 24-bit RGB.

#include "images/Codec.h"
#include "images/LoadedTiff.h"

namespace vmk::codec {

// Reads the picture of the open directory into out (width and height already checked against
// the pixel limit). kBadTiff when a tile or row cannot be decoded, or for a layout this reader
// does not handle (a photometric interpretation other than grey, white-is-zero or RGB).
CodecError ReadTiffSamples(const TiffApi &api, TIFF *tiff, std::uint32_t width,
                           std::uint32_t height, Decoded &out);

} // namespace vmk::codec
