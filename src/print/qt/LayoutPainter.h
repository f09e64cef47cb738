#pragma once

// Drawing a print layout's objects with a QPainter, on the screen or on a printer. The painter's
// origin is the top left corner of the printable area; every point goes through the layout's
// unit mapping, so nothing is drawn with a negative scale.

#include "print/LayoutObjects.h"
#include "print/LayoutUnits.h"

#include <map>
#include <memory>

#include <QImage>

class QPainter;

namespace vmk {

struct LayoutPaint
{
    UnitMapping mapping;
    // Printing: the default text is left out, pens are dpi / 36 pixels wide and photos are
    // loaded afresh from photos and printed in bands.
    bool printing = false;
    LayoutPhotos *photos = nullptr;
    // Screen copies of the working pictures, kept while the pictures live.
    std::map<const CIDImage *, std::pair<std::weak_ptr<const CIDImage>, QImage>> *screenCopies =
        nullptr;
};

// The printable area in the paper colour, then every object in drawing order. False when a
// photo could not be printed (kPrintRoutineFailed).
bool PaintLayout(QPainter &painter, const LayoutDocument &document, const LayoutPaint &paint);
bool PaintLayoutObject(QPainter &painter, const CDrawObj &object, const LayoutPaint &paint);
// The selection marks: a text box's dotted frame, then each handle as an inverted 6 x 6 square.
void PaintSelection(QPainter &painter, const CDrawObj &object, const LayoutPaint &paint);

// A colour kept as 0x00BBGGRR.
QColor LayoutColour(std::uint32_t colour);
std::uint32_t StoredColour(const QColor &colour);

} // namespace vmk
