#pragma once

// Photo prints: the list of print types and how prints of one size are laid out on a page, as
// many as fit, upright or turned, with the gaps between them and the photo each box shows.

#include "print/BandTiles.h"

#include <span>
#include <string_view>
#include <vector>

namespace vmk {

// One entry of the print-type list; a title groups the entries below it and cannot be chosen.
struct PrintType
{
    std::string_view text; // an entry's two lines are separated by a newline
    bool title = false;
    int widthMils = 0; // thousandths of an inch; 0 for the printable page
    int heightMils = 0;
    bool crop = false; // turned and cropped to fill the print, else turned to fit
    bool fileName = false; // the file name is written under the photo

    bool fullPage() const { return !title && widthMils == 0; }
};

// The list as shown, titles included.
std::span<const PrintType> PrintTypes();
// The first entry that is not a title.
inline constexpr int kFirstPrintType = 1;

// How prints of one type sit on a page.
struct PhotoGrid
{
    int columns = 0;
    int rows = 0;
    bool turned = false; // the print's width and height are exchanged
    int boxWidth = 0; // device pixels
    int boxHeight = 0;
    int gapX = 0;
    int gapY = 0;
    int originX = 0; // the first box, relative to the printable area
    int originY = 0;

    int perPage() const { return columns * rows; }
    // The box of column c, row r, relative to the printable area.
    PrintRect box(int column, int row) const;
};

// The printable area in device pixels, placed on the paper.
struct PrintableArea
{
    int left = 0; // from the paper's edge
    int top = 0;
    int width = 0;
    int height = 0;
};

// The grid of a print type on a printable area: the full page is one box filling the area;
// otherwise columns = floor((AW + dpiX / 8) / (dpiX x (W + 1/8))) and rows likewise, upright and
// turned, the arrangement with more prints winning (ties to the turned one). Gaps start at
// 1/8 inch and grow in steps of 1/24 inch while a row of prints with a gap before, between and
// after them still fits. No room for one print gives a grid of 0 prints.
PhotoGrid LayOutPhotoGrid(const PrintType &type, const PrintableArea &area, int dpiX, int dpiY);

// Pages for copies of each of photos; 0 when no print fits.
int PhotoPrintPages(const PhotoGrid &grid, int photos, int copies);
// The photo (0-based) the box in column c, row r of page (0-based) shows; -1 past the last.
int PhotoOfBox(const PhotoGrid &grid, int column, int row, int page, int photos, int copies);

// Whether a width x height photo is turned a quarter to go into a boxWidth x boxHeight box: when
// it fits larger turned (fitting) or when its orientation differs from the box's (cropping).
bool TurnPhotoForBox(int width, int height, int boxWidth, int boxHeight, bool crop);

// The largest photo that fits the box keeping its proportions, centred.
PrintRect FitInBox(int width, int height, const PrintRect &box);

} // namespace vmk
