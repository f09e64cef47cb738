#pragma once

// The one routine every picture goes to a printer through: the picture is cut into tiles (see
// print/BandTiles.h); each tile is resampled to its size on the page and drawn 1:1, so only one
// tile is held in memory at a time.

#include "print/BandTiles.h"

#include <string_view>

class QPainter;

namespace vmk {

class CIDImage;

inline constexpr std::string_view kPrintRoutineFailed =
    "Error in print routine\nPaintDib routine failed!";

// Draws the part source of picture (in pixels, y counted from the picture's bottom row) into
// destination (device pixels of the painter). False when the painter is not active, its printer
// is in error, the picture is empty or a tile cannot be made: the caller shows
// kPrintRoutineFailed and ends the run.
bool PrintPhotoBanded(const PrintRect &destination, const PrintRect &source,
                      const CIDImage &picture, int dpiX, int dpiY, QPainter &painter);

// The whole picture into destination.
bool PrintPhotoBanded(const PrintRect &destination, const CIDImage &picture, int dpiX, int dpiY,
                      QPainter &painter);

} // namespace vmk
