/*
 * Plans how a picture region is cut into a grid of tiles for printing. The source rectangle is
 * held to the picture and turned from bottom-up to top-down rows. The grid size comes from the
 * destination size and BandTileLimit. Every tile edge, on the picture and on the page, is placed
 * proportionally with Edge, so neighbouring tiles share their edges exactly.
 */
#include "print/BandTiles.h"

#include <algorithm>
#include <cstdint>

namespace vmk {
namespace {

// The i-th of count proportional edges from start over length.
int Edge(int start, int length, int i, int count)
{
    // The product is taken in 64 bits so that length * i cannot overflow. For example, start 10,
    // length 100, i 1 and count 3 give 10 + 33 = 43.
    return start + static_cast<int>(static_cast<std::int64_t>(length) * i / count);
}

} // namespace

int BandTileLimit(int dpi)
{
    // For example, 300 dpi gives 600, raised to 999, while 600 dpi gives 1200.
    return std::max(2 * dpi, 999);
}

std::vector<BandTile> PlanBandTiles(const PrintRect &destination, const PrintRect &source,
                                    int pictureWidth, int pictureHeight, int dpiX, int dpiY)
{
    // The source held to the picture, turned to top-down rows.
    const int left = std::clamp(source.x, 0, std::max(pictureWidth, 0));
    // Clamping from below at left keeps right at or above left, so the width is never negative.
    const int right = std::clamp(source.right(), left, std::max(pictureWidth, 0));
    const int lower = std::clamp(source.y, 0, std::max(pictureHeight, 0));
    const int upper = std::clamp(source.bottom(), lower, std::max(pictureHeight, 0));
    // The flip works like this: for picture height 100, source y 10 and height 20 give lower 10
    // and upper 30, so from.y becomes 70 with height 20.
    const PrintRect from{left, pictureHeight - upper, right - left, upper - lower};
    if (from.empty() || destination.empty())
        return {};

    // For example, a destination 2500 device pixels wide at 300 dpi gives 2500 / 999 + 1 = 3
    // columns. The cap at from.width keeps every source tile at least one pixel wide.
    const int columns = std::min(destination.width / BandTileLimit(dpiX) + 1, from.width);
    const int rows = std::min(destination.height / BandTileLimit(dpiY) + 1, from.height);
    std::vector<BandTile> tiles;
    tiles.reserve(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    // Row 0 is the bottom one, on the page as in the picture.
    for (int row = 0; row < rows; ++row) {
        // top counts grid rows from the top, so row 0 maps to the last grid row and the first
        // tiles pushed are the bottom band.
        const int top = rows - 1 - row;
        const int sourceTop = Edge(from.y, from.height, top, rows);
        const int sourceBottom = Edge(from.y, from.height, top + 1, rows);
        const int pageTop = Edge(destination.y, destination.height, top, rows);
        const int pageBottom = Edge(destination.y, destination.height, top + 1, rows);
        for (int column = 0; column < columns; ++column) {
            const int sourceLeft = Edge(from.x, from.width, column, columns);
            const int sourceRight = Edge(from.x, from.width, column + 1, columns);
            const int pageLeft = Edge(destination.x, destination.width, column, columns);
            const int pageRight = Edge(destination.x, destination.width, column + 1, columns);
            tiles.push_back(
                {{sourceLeft, sourceTop, sourceRight - sourceLeft, sourceBottom - sourceTop},
                 {pageLeft, pageTop, pageRight - pageLeft, pageBottom - pageTop}});
        }
    }
    return tiles;
}

} // namespace vmk
