/*
 * Prints a picture part tile by tile. PlanBandTiles cuts destination and source into matching
 * tiles; the source pixels of each tile, plus a margin, are copied into one reused image,
 * resampled to the tile's printed size, cut back to the tile and drawn 1:1 at its place. The
 * printer's state is checked before starting and after every tile, so an error stops the run where
 * it happened.
 */
#include "print/qt/PrintPhotoBanded.h"

#include "images/CIDImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QPrinter>

namespace vmk {
namespace {

// A tile is resampled with some of its neighbours' pixels around it, as the whole picture would
// be, and then cut to its own part: neighbouring tiles meet without a seam.
struct Span
{
    int sourceStart; // the widened source span
    int sourceLength;
    int targetLength; // what it is resampled to
    int cut; // where the tile's own part starts in it
};

// scale is printed pixels per source pixel. Example: a target of 2000 over a source span of 1000
// gives scale 2 and margin ceil(3) + 1 = 4; a tile at 100, 50 long, widens to 96..154 (58 pixels),
// cut = 8, and for a 100-pixel tile targetLength = max(108, 116) = 116. low and high stop the
// widening at the source's edges.
Span Widen(int start, int length, int targetLength, int low, int high, int target, int sourceSpan)
{
    const double scale = static_cast<double>(target) / sourceSpan;
    // The filter reaches three source pixels, more when reducing; one more for rounding.
    const int margin = static_cast<int>(std::ceil(3.0 * std::max(1.0, 1.0 / scale))) + 1;
    const int from = std::max(low, start - margin);
    const int to = std::min(high, start + length + margin);
    Span span;
    span.sourceStart = from;
    span.sourceLength = to - from;
    // Where the tile's own start lands after resampling.
    span.cut = static_cast<int>(std::lround((start - from) * scale));
    span.targetLength =
        std::max(span.cut + targetLength, static_cast<int>(std::lround(span.sourceLength * scale)));
    return span;
}

bool PrinterInError(const QPainter &painter)
{
    // Only a QPrinter device can be in error; for any other paint device this is false.
    const auto *printer = dynamic_cast<const QPrinter *>(painter.device());
    return printer != nullptr && printer->printerState() == QPrinter::Error;
}

} // namespace

bool PrintPhotoBanded(const PrintRect &destination, const PrintRect &source,
                      const CIDImage &picture, int dpiX, int dpiY, QPainter &painter)
{
    if (!painter.isActive() || PrinterInError(painter) || picture.IsEmpty())
        return false;
    const std::vector<BandTile> tiles =
        PlanBandTiles(destination, source, picture.Width(), picture.Height(), dpiX, dpiY);
    // No tiles counts as success only when there was nothing to draw.
    if (tiles.empty())
        return destination.empty();
    // The source as top-down rows, as the tiles give it.
    const int lower = std::clamp(source.y, 0, picture.Height());
    const int upper = std::clamp(source.bottom(), lower, picture.Height());
    const int left = std::clamp(source.x, 0, picture.Width());
    const int right = std::clamp(source.right(), left, picture.Width());
    const PrintRect from{left, picture.Height() - upper, right - left, upper - lower};
    CIDImage tile;
    for (const BandTile &band : tiles) {
        const Span across = Widen(band.source.x, band.source.width, band.destination.width, from.x,
                                  from.right(), destination.width, from.width);
        const Span down = Widen(band.source.y, band.source.height, band.destination.height, from.y,
                                from.bottom(), destination.height, from.height);
        if (tile.Allocate(across.sourceLength, down.sourceLength) != codec::kOk)
            return false;
        // Three bytes per pixel; each row of the widened span is copied on its own because the
        // picture's rows are wider.
        const std::size_t rowBytes = static_cast<std::size_t>(across.sourceLength) * 3;
        const std::size_t pictureRow = static_cast<std::size_t>(picture.Width()) * 3;
        for (int row = 0; row < down.sourceLength; ++row)
            std::memcpy(tile.Pixels() + rowBytes * static_cast<std::size_t>(row),
                        picture.Pixels()
                            + pictureRow * static_cast<std::size_t>(down.sourceStart + row)
                            + static_cast<std::size_t>(across.sourceStart) * 3,
                        rowBytes);
        // The widened tile is resized as a whole, so the filter sees neighbouring pixels across
        // the tile's edges.
        if (tile.ResizeTo(across.targetLength, down.targetLength, true) != codec::kOk)
            return false;
        // The QImage wraps the tile's buffer; copy then takes the tile's own part into separate
        // data.
        const QImage whole(tile.Pixels(), tile.Width(), tile.Height(), tile.Width() * 3,
                           QImage::Format_RGB888);
        const QImage part =
            whole.copy(across.cut, down.cut, band.destination.width, band.destination.height);
        if (part.isNull())
            return false;
        painter.drawImage(QPoint(band.destination.x, band.destination.y), part);
        if (PrinterInError(painter))
            return false;
    }
    return true;
}

bool PrintPhotoBanded(const PrintRect &destination, const CIDImage &picture, int dpiX, int dpiY,
                      QPainter &painter)
{
    return PrintPhotoBanded(destination, {0, 0, picture.Width(), picture.Height()}, picture, dpiX,
                            dpiY, painter);
}

} // namespace vmk
