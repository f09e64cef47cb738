#pragma once

// One photo on the show's screen: the stored picture read on the UI thread, its decode and fit
// for a worker, and the screen-size frame it is composed into.

#include "images/CIDImage.h"
#include "slideshow/PixelFrame.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vmk {

class BlockFile;
class DirectoryInfo;

// The stored bytes of the picture the preview would show (full-screen copy, else
// high-resolution copy, else original) and their format's extension; empty when there is none.
struct StoredPicture
{
    std::vector<std::uint8_t> bytes;
    std::string extension;
};

// Reads the catalogue: UI thread only.
StoredPicture ReadShowPicture(BlockFile &file, DirectoryInfo &record);

// The box a picture is fitted into: the screen less the caption, each side at most twice the
// picture's when enlargeOnlyTwice; never below 1 x 1.
PictureSize ShowPictureBox(PictureSize picture, PictureSize screen, int captionHeight,
                           bool enlargeOnlyTwice);

struct ShowFit
{
    PictureSize screen;
    int captionHeight = 0;
    bool enlargeOnlyTwice = true;
    bool highQuality = false;
};

// Decodes and fits the picture (any thread); false and an empty image when it does not decode.
bool PrepareShowPicture(const StoredPicture &stored, const ShowFit &fit, CIDImage &picture);

// The frame of a photo: the background, the picture (when not empty) centred above a caption
// band of captionHeight at the bottom, placed as the preview places it. The frame keeps its size.
void ComposeShowFrame(const CIDImage &picture, int captionHeight, PixelFrame &frame);

} // namespace vmk
