/*
 * Lays out photo prints on a page: the print-type table gives sizes in thousandths of an inch,
 * LayOutPhotoGrid counts how many fit each way, keeps the orientation with more prints and spaces
 * them with PlaceAxis, and the remaining functions map boxes to photos and fit each picture into
 * its box in device pixels.
 */
#include "print/PhotoGrid.h"

#include <algorithm>
#include <cstdint>

namespace vmk {

std::span<const PrintType> PrintTypes()
{
    // A static table, so the returned span stays valid; the two non-title entries with width 0 are
    // the full-page ones.
    static constexpr PrintType kTypes[] = {
        {"  Full Page Prints", true},
        {"  Full Page\n  Rotated to fit on page without cropping", false, 0, 0, false},
        {"  Full Page\n  Rotated and cropped to fit on page", false, 0, 0, true},
        {"  Contact Sheet Prints", true},
        {"  Contact Sheet\n  1.25 x 1 inch prints", false, 1250, 1000, false},
        {"  Contact Sheet\n  1.25 x 1 inch prints with filename", false, 1250, 1370, false, true},
        {"8 x 10 in. Prints", true},
        {"  8 x 10 in. cutout prints\n  Rotated to fit on page without cropping", false, 8000,
         10000, false},
        {"  8 x 10 in. cutout prints\n  Rotated and cropped to fit on page", false, 8000, 10000,
         true},
        {"  5 x 7 in. Prints", true},
        {"  5 x 7 in. cutout prints\n  Rotated to fit on page without cropping", false, 7000, 5000,
         false},
        {"  5 x 7 in. cutout prints\n  Rotated and cropped to fit on page", false, 7000, 5000,
         true},
        {"  4 x 6 in. Prints", true},
        {"  4 x 6 in. cutout prints\n  Rotated to fit on page without cropping", false, 4000, 6000,
         false},
        {"  4 x 6 in. cutout prints\n  Rotated and cropped to fit on page", false, 4000, 6000,
         true},
        {"  3.5 x 5 in. Prints", true},
        {"  3.5 x 5 in. cutout prints\n  Rotated to fit on page without cropping", false, 3500,
         5000, false},
        {"  3.5 x 5 in. cutout prints\n  Rotated and cropped to fit on page", false, 3500, 5000,
         true},
        {"  Wallet Prints", true},
        {"  Wallet prints\n  Rotated to fit on page without cropping", false, 2500, 3250, false},
        {"  Wallet prints\n  Rotated and cropped to fit on page", false, 2500, 3250, true},
    };
    return kTypes;
}

namespace {

// floor((available + dpi / 8) / (dpi x (mils / 1000 + 1/8))), in exact integers.
int PrintsAcross(int available, int dpi, int mils)
{
    if (available <= 0 || dpi <= 0 || mils <= 0)
        return 0;
    // This counts n prints with n - 1 eighth-inch gaps between them; at 300 dpi, 2400 pixels and
    // 3500 mils it is 19,500,000 / 8,700,000 = 2.
    const std::int64_t numerator = (8 * static_cast<std::int64_t>(available) + dpi) * 1000;
    const std::int64_t denominator =
        static_cast<std::int64_t>(dpi) * (8 * std::int64_t{mils} + 1000);
    return static_cast<int>(numerator / denominator);
}

int CeilDiv(int a, int b)
{
    return (a + b - 1) / b;
}

// The gap on one axis and the grid's start relative to the area's edge (edge: the area's offset
// from the paper's edge).
void PlaceAxis(int count, int box, int available, int edge, int dpi, int &gap, int &origin)
{
    // At 300 dpi the gap starts at 38 and steps by 13; two 1050-pixel boxes in 2400 pixels grow it
    // to 90, since 103 would need 2409.
    gap = CeilDiv(dpi, 8);
    const int step = std::max(1, CeilDiv(dpi, 24));
    const auto fits = [&](int g) {
        return static_cast<std::int64_t>(count) * box + static_cast<std::int64_t>(count + 1) * g
            <= available;
    };
    while (fits(gap + step))
        gap += step;
    const int span = count * box + (count - 1) * gap;
    // On the paper the grid starts at the larger of the gap and the area's edge, moved back when
    // it would run past the area's far edge.
    int start = std::max(gap, edge) - edge;
    // With an edge of 75 the start is 90 - 75 = 15, within the 2400 - 2190 = 210 of slack; it
    // never goes below 0.
    start = std::max(0, std::min(start, available - span));
    origin = start;
}

} // namespace

PrintRect PhotoGrid::box(int column, int row) const
{
    return {originX + column * (boxWidth + gapX), originY + row * (boxHeight + gapY), boxWidth,
            boxHeight};
}

PhotoGrid LayOutPhotoGrid(const PrintType &type, const PrintableArea &area, int dpiX, int dpiY)
{
    PhotoGrid grid;
    // Titles, an empty area or a zero dpi leave every count 0, so perPage is 0 and PhotoPrintPages
    // gives no pages.
    if (type.title || area.width <= 0 || area.height <= 0 || dpiX <= 0 || dpiY <= 0)
        return grid;
    if (type.fullPage()) {
        grid.columns = grid.rows = 1;
        grid.boxWidth = area.width;
        grid.boxHeight = area.height;
        return grid;
    }
    const int upright = PrintsAcross(area.width, dpiX, type.widthMils)
        * PrintsAcross(area.height, dpiY, type.heightMils);
    const int turned = PrintsAcross(area.width, dpiX, type.heightMils)
        * PrintsAcross(area.height, dpiY, type.widthMils);
    if (upright == 0 && turned == 0)
        return grid;
    // Ties go to the turned arrangement; the winner's product is above 0, so columns and rows are
    // then both at least 1.
    grid.turned = turned >= upright;
    const int widthMils = grid.turned ? type.heightMils : type.widthMils;
    const int heightMils = grid.turned ? type.widthMils : type.heightMils;
    grid.columns = PrintsAcross(area.width, dpiX, widthMils);
    grid.rows = PrintsAcross(area.height, dpiY, heightMils);
    // Box sizes truncate: 3500 mils at 300 dpi is 1050 pixels.
    grid.boxWidth = static_cast<int>(static_cast<std::int64_t>(dpiX) * widthMils / 1000);
    grid.boxHeight = static_cast<int>(static_cast<std::int64_t>(dpiY) * heightMils / 1000);
    PlaceAxis(grid.columns, grid.boxWidth, area.width, area.left, dpiX, grid.gapX, grid.originX);
    PlaceAxis(grid.rows, grid.boxHeight, area.height, area.top, dpiY, grid.gapY, grid.originY);
    return grid;
}

int PhotoPrintPages(const PhotoGrid &grid, int photos, int copies)
{
    const std::int64_t perPage = grid.perPage();
    if (perPage <= 0 || photos <= 0 || copies <= 0)
        return 0;
    const std::int64_t prints = static_cast<std::int64_t>(photos) * copies;
    // Rounds the print count up: 5 photos in 2 copies on a 4-box page need ceil(10 / 4) = 3 pages.
    return static_cast<int>((prints + perPage - 1) / perPage);
}

int PhotoOfBox(const PhotoGrid &grid, int column, int row, int page, int photos, int copies)
{
    if (copies <= 0)
        return -1;
    // Boxes are numbered row by row across pages and the copies of one photo are consecutive; with
    // 2 x 2 boxes and 2 copies, page 1, row 0, column 1 is slot 5, which is photo 2.
    const std::int64_t slot = column
        + static_cast<std::int64_t>(grid.columns)
            * (row + static_cast<std::int64_t>(page) * grid.rows);
    const std::int64_t photo = slot / copies;
    return photo < photos ? static_cast<int>(photo) : -1;
}

bool TurnPhotoForBox(int width, int height, int boxWidth, int boxHeight, bool crop)
{
    if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0)
        return false;
    // Cropping turns only when one side is landscape and the other portrait; a square photo or a
    // square box never turns.
    if (crop)
        return (width > height) != (boxWidth > boxHeight) && width != height
            && boxWidth != boxHeight;
    // The fitted scale upright and turned, compared without division.
    const auto scale = [](std::int64_t w, std::int64_t h, std::int64_t bw, std::int64_t bh) {
        // min(bw / w, bh / h) as a fraction; compared by cross-multiplying below.
        return bw * h <= bh * w ? std::pair{bw, w} : std::pair{bh, h};
    };
    // A 600 x 400 photo in a 400 x 600 box scales by 400/600 upright and 400/400 turned, so it
    // turns; equal scales stay upright because the comparison is strict.
    const auto [uprightNum, uprightDen] = scale(width, height, boxWidth, boxHeight);
    const auto [turnedNum, turnedDen] = scale(height, width, boxWidth, boxHeight);
    return turnedNum * uprightDen > uprightNum * turnedDen;
}

PrintRect FitInBox(int width, int height, const PrintRect &box)
{
    if (width <= 0 || height <= 0 || box.empty())
        return {box.x, box.y, 0, 0};
    int fittedWidth = box.width;
    // The width is filled first and the height only when that would overflow; 600 x 400 in a 300 x
    // 300 box at (10, 10) becomes 300 x 200 at (10, 60).
    int fittedHeight = static_cast<int>(static_cast<std::int64_t>(height) * box.width / width);
    if (fittedHeight > box.height) {
        fittedHeight = box.height;
        fittedWidth = static_cast<int>(static_cast<std::int64_t>(width) * box.height / height);
    }
    fittedWidth = std::max(fittedWidth, 1);
    fittedHeight = std::max(fittedHeight, 1);
    return {box.x + (box.width - fittedWidth) / 2, box.y + (box.height - fittedHeight) / 2,
            fittedWidth, fittedHeight};
}

} // namespace vmk
