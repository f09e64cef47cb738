/*
 * Helpers for drawing the photo list's cells: placing and painting a thumbnail in its cell, the
 * sound mark, wrapped and elided cell text, and the error text for a bad cell rectangle.
 * PaintThumbnail uses ThumbnailPlacement to fit and centre the picture, and DrawCellText wraps its
 * text with WrapCellText, measuring widths with CellTextWidth. PostThumbnailMessageOnce shares the
 * flag g_thumbnailMessageShown across the process, so at most one message is passed on.
 */
#include "views/qt/ThumbnailPainting.h"

#include "images/CIDImage.h"
#include "views/CellText.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QMetaObject>
#include <QPainter>
#include <QPainterPath>

namespace vmk {
namespace {

// Atomic, so that when several callers arrive together only one wins the exchange; the flag is
// never reset.
std::atomic<bool> g_thumbnailMessageShown{false};

} // namespace

// The picture is fitted by FitWithinSize into the cell's width and its height less one, then
// centred; for example a fitted width of 60 in a 100-wide cell starts 20 pixels in. An empty cell
// or picture gives an empty rectangle.
QRect ThumbnailPlacement(const QRect &cell, const QSize &picture)
{
    const int width = cell.width();
    const int height = cell.height() - 1; // the usable bottom is one pixel above the edge
    if (width <= 0 || height <= 0 || picture.isEmpty())
        return {};
    const PictureSize fitted = FitWithinSize(picture.width(), picture.height(), width, height);
    return {cell.left() + (width - fitted.width) / 2, cell.top() + (height - fitted.height) / 2,
            fitted.width, fitted.height};
}

void PaintThumbnail(QPainter &painter, const QRect &cell, const QImage *picture)
{
    painter.fillRect(cell, kDarkBlue);
    // No picture at all draws a faint square set in a quarter of the cell from each side; a null
    // image draws only the background.
    if (picture == nullptr) {
        const QRect mark = cell.adjusted(cell.width() / 4, cell.height() / 4, -cell.width() / 4,
                                         -cell.height() / 4);
        if (mark.width() > 2 && mark.height() > 2) {
            painter.setPen(QColor(40, 40, 96));
            painter.drawRect(mark.adjusted(0, 0, -1, -1));
        }
        return;
    }
    if (picture->isNull())
        return;
    const QRect target = ThumbnailPlacement(cell, picture->size());
    if (target.isEmpty())
        return;
    painter.save();
    // Drawn without smoothing; save and restore give the caller back its render hints.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, *picture);
    painter.restore();
}

const QImage &SoundMark()
{
    // Built once, at the first call, and kept as a function-local static that C++ initialises only
    // once.
    static const QImage mark = [] {
        QImage image(17, 16, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(32, 32, 32));
        // The loudspeaker: a box and its cone.
        painter.drawRect(QRectF(1, 5.5, 3.5, 5));
        QPainterPath cone;
        cone.moveTo(4.5, 5.5);
        cone.lineTo(9, 1.5);
        cone.lineTo(9, 14.5);
        cone.lineTo(4.5, 10.5);
        cone.closeSubpath();
        painter.drawPath(cone);
        // Two sound waves.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(0, 96, 192), 1.3));
        // Qt angles are in sixteenths of a degree: each arc runs from -60 to +60 degrees, opening
        // to the right of the cone.
        painter.drawArc(QRectF(7, 4.5, 5, 7), -60 * 16, 120 * 16);
        painter.drawArc(QRectF(7, 2, 9, 12), -60 * 16, 120 * 16);
        return image;
    }();
    return mark;
}

TextWidth CellTextWidth(const QFont &font)
{
    // The metrics are captured in the returned function; widths are rounded up, so a line measured
    // as fitting never needs more than the box.
    return [metrics = QFontMetricsF(font)](std::string_view text) {
        return static_cast<int>(std::ceil(metrics.horizontalAdvance(
            QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())))));
    };
}

void DrawCellText(QPainter &painter, const QRect &cell, const QString &value, const QFont &font)
{
    const QRect box =
        cell.adjusted(kCellTextSideMargin, 0, -kCellTextSideMargin, -kCellTextBottomMargin);
    if (value.isEmpty() || box.width() <= 0 || box.height() <= 0)
        return;
    const QFontMetrics metrics(font);
    // At least 1, so the division that gives the line count below can never be by zero.
    const int lineHeight = std::max(metrics.lineSpacing(), 1);
    const std::vector<std::string> lines =
        WrapCellText(value.toStdString(), box.width(), std::max(1, box.height() / lineHeight),
                     CellTextWidth(font));
    painter.save();
    painter.setFont(font);
    painter.setClipRect(box);
    int top = box.top();
    for (const std::string &line : lines) {
        // Each wrapped line is also elided to the box width, and the clip keeps any overflow
        // inside the box.
        const QString shown =
            metrics.elidedText(QString::fromStdString(line), Qt::ElideRight, box.width());
        painter.drawText(QRect(box.left(), top, box.width(), lineHeight),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
        top += lineHeight;
    }
    painter.restore();
}

std::string BadRectangleMessage(const QRect &cell)
{
    // The last two numbers are left plus width and top plus height; a cell at (10, 20) of size 30
    // by 40 gives "(10,20,40,60)".
    return "Error drawing thumbnail, rectangle incorrect (" + std::to_string(cell.left()) + ","
        + std::to_string(cell.top()) + "," + std::to_string(cell.left() + cell.width()) + ","
        + std::to_string(cell.top() + cell.height()) + ")";
}

void PostThumbnailMessageOnce(QObject *context,
                              const std::function<void(const std::string &)> &tell,
                              std::string text)
{
    // An empty tell returns before the exchange, so it does not use up the one message.
    if (!tell || g_thumbnailMessageShown.exchange(true))
        return;
    // Queued on context's event loop, so tell runs later on context's thread, outside the painting
    // that reported the error.
    QMetaObject::invokeMethod(
        context, [tell, text = std::move(text)] { tell(text); }, Qt::QueuedConnection);
}

} // namespace vmk
