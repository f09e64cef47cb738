#pragma once

// The picture a photo prints from: the high-resolution copy, else the original, else the
// full-screen copy. Reading (the catalogue, one thread) and decoding (any thread) are apart so
// that pages ahead can be decoded on workers.

#include <cstdint>
#include <string>
#include <vector>

namespace vmk {

class BlockFile;
class CIDImage;
class DirectoryInfo;

struct StoredPicture
{
    std::vector<std::uint8_t> stored; // a stored file: a 32-bit count, then the bytes
    std::string extension; // of the rendition's format
};

// Empty bytes when the photo has none of the three.
StoredPicture ReadPrintPicture(BlockFile &file, DirectoryInfo &photo);

// Decodes the picture, turned upright, large enough to be drawn into a boxWidth x boxHeight box
// either way round (filling it when crop): a JPEG is decoded at the smallest scale (1/8, 1/4,
// 1/2) that still covers that. False and an empty image when it does not decode.
bool DecodePrintPicture(const StoredPicture &picture, int boxWidth, int boxHeight, bool crop,
                        CIDImage &image);

// The reduction 1, 2, 4 or 8 of a width x height JPEG for the box, as above.
int PrintJpegReduction(int width, int height, int boxWidth, int boxHeight, bool crop);

} // namespace vmk
