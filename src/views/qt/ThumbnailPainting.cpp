#include "views/qt/ThumbnailPainting.h"

#include "images/CIDImage.h"

#include <atomic>

#include <QFontMetrics>
#include <QMetaObject>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace vmk {
namespace {

std::atomic<bool> g_thumbnailMessageShown{false};

} // namespace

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
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, *picture);
    painter.restore();
}

const QImage &SoundMark()
{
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
        painter.drawArc(QRectF(7, 4.5, 5, 7), -60 * 16, 120 * 16);
        painter.drawArc(QRectF(7, 2, 9, 12), -60 * 16, 120 * 16);
        return image;
    }();
    return mark;
}

void DrawCellText(QPainter &painter, const QRect &cell, const QString &value, const QFont &font)
{
    if (value.isEmpty())
        return;
    QString text = value;
    text.remove(QLatin1Char('\r'));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    const QRect box = cell.adjusted(6, 0, -6, -5);
    if (box.width() <= 0 || box.height() <= 0)
        return;
    const QFontMetrics metrics(font);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int shown = 0;
    const int lineHeight = metrics.lineSpacing();
    std::vector<std::pair<int, int>> lines; // start, length
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(box.width());
        lines.emplace_back(line.textStart(), line.textLength());
    }
    layout.endLayout();
    const int fit = std::max(1, box.height() / std::max(lineHeight, 1));
    painter.save();
    painter.setFont(font);
    painter.setClipRect(box);
    for (std::size_t i = 0; i < lines.size() && static_cast<int>(i) < fit; ++i) {
        QString part = text.mid(lines[i].first, lines[i].second);
        const bool last = static_cast<int>(i) == fit - 1 && i + 1 < lines.size();
        if (last)
            part = metrics.elidedText(text.mid(lines[i].first), Qt::ElideRight, box.width());
        part.replace(QChar::LineSeparator, QLatin1Char(' '));
        painter.drawText(QRect(box.left(), box.top() + shown * lineHeight, box.width(), lineHeight),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, part.trimmed());
        ++shown;
    }
    painter.restore();
}

std::string BadRectangleMessage(const QRect &cell)
{
    return "Error drawing thumbnail, rectangle incorrect (" + std::to_string(cell.left()) + ","
        + std::to_string(cell.top()) + "," + std::to_string(cell.left() + cell.width()) + ","
        + std::to_string(cell.top() + cell.height()) + ")";
}

void PostThumbnailMessageOnce(QObject *context,
                              const std::function<void(const std::string &)> &tell,
                              std::string text)
{
    if (!tell || g_thumbnailMessageShown.exchange(true))
        return;
    QMetaObject::invokeMethod(
        context, [tell, text = std::move(text)] { tell(text); }, Qt::QueuedConnection);
}

} // namespace vmk
