#pragma once

// Drawing shared by the photo list and the thumbnail grid: the thumbnail cell, the sound mark,
// wrapped cell texts, and the thumbnail messages that are shown once while the program runs.

#include "views/CellText.h"

#include <functional>
#include <string>

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

class QFont;
class QObject;
class QPainter;

namespace vmk {

inline const QColor kDarkBlue(0, 0, 64);
inline const QColor kCellFrame(224, 224, 224);

// Where a picture goes in a cell: fitted into the cell less its bottom pixel, centred.
QRect ThumbnailPlacement(const QRect &cell, const QSize &picture);

// Fills the cell dark blue and draws the picture fitted into it (fast resampling). Without a
// picture (not loaded yet) a faint frame marks the place; a null picture leaves the cell dark.
void PaintThumbnail(QPainter &painter, const QRect &cell, const QImage *picture);

// The 17 x 16 mark of a photo with a sound clip: a small loudspeaker.
const QImage &SoundMark();

// The width of text in font, rounded up to whole pixels so that what it says fits is never cut.
TextWidth CellTextWidth(const QFont &font);

// Text in a cell shrunk by 6 pixels left and right and 5 at the bottom, wrapped at blanks only
// (WrapCellText), with an ellipsis at the end of a line that does not fit.
void DrawCellText(QPainter &painter, const QRect &cell, const QString &text, const QFont &font);

inline constexpr std::string_view kInvalidThumbnailMessage =
    "Error drawing thumbnail, Photo is invalid";
// "Error drawing thumbnail, rectangle incorrect (%d,%d,%d,%d)".
std::string BadRectangleMessage(const QRect &cell);

// Posts the message to tell (queued, never from inside painting) unless a thumbnail message was
// already shown while the program runs.
void PostThumbnailMessageOnce(QObject *context,
                              const std::function<void(const std::string &)> &tell,
                              std::string text);

} // namespace vmk
