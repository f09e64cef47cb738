#pragma once

// How a picture is cut into tiles for the printer: every picture sent to a printer is drawn tile
// by tile, so that no stretched block is larger than twice the device's resolution per axis (at
// least 999 pixels) and only one tile is in memory at a time.

#include <vector>

namespace vmk {

struct PrintRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool empty() const { return width <= 0 || height <= 0; }
    int right() const { return x + width; }
    int bottom() const { return y + height; }
    friend bool operator==(const PrintRect &, const PrintRect &) = default;
};

// One tile: the part of the picture (top-down rows) and where it goes on the page.
struct BandTile
{
    PrintRect source;
    PrintRect destination;
    friend bool operator==(const BandTile &, const BandTile &) = default;
};

// The largest tile edge on an axis of dpi pixels per inch.
int BandTileLimit(int dpi);

// The tiles that draw source (in picture pixels, y counted from the picture's bottom row, held
// to the picture) into destination (device pixels): destination width / limit + 1 columns and
// likewise rows, but never more than the source has pixels. Tile edges are proportional, so the
// tiles cover both rectangles exactly, without gaps. Rows come from the bottom upward. Empty when
// either rectangle is empty after holding source to the picture.
std::vector<BandTile> PlanBandTiles(const PrintRect &destination, const PrintRect &source,
                                    int pictureWidth, int pictureHeight, int dpiX, int dpiY);

} // namespace vmk
