#pragma once

// The caption band under a photo, as the preview pane and the slide show draw it: four lines
// (white, grey, grey, dark grey), then the caption in white, centred and wrapped at blanks.

#include <QFont>
#include <QString>

class QPainter;

namespace vmk {

struct FontRecord;

// The caption font of a font record ("PictureFont", "SlideShowFont"); the system font when it
// is unset or its face is not to be had.
QFont CaptionFontOf(const FontRecord &record);

// The band's height for the caption wrapped at width: the text and the four lines; 0 without a
// caption.
int CaptionBandHeight(const QFont &font, const QString &caption, int width);

// Draws the band of the given height with its top at bandTop, width wide.
void PaintCaptionBand(QPainter &painter, int bandTop, int width, int height, const QFont &font,
                      const QString &caption);

} // namespace vmk
