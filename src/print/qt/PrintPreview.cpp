/*
 * Draws one page on a scaled sheet of paper. showPage and showMessage store the paper size with
 * either a paint callback or a message, each clearing the other, and ask for a repaint; paintEvent
 * fits the paper into the widget and runs the callback in device pixels.
 */
#include "print/qt/PrintPreview.h"

#include <algorithm>

#include <QPainter>

namespace vmk {
namespace {

// Grey margin kept round the sheet, in widget pixels.
constexpr int kBorder = 8;

} // namespace

PrintPreview::PrintPreview(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PrintPreview"));
    setMinimumSize(240, 300);
}

void PrintPreview::showPage(QSize paper, QPoint origin, Paint paint)
{
    m_paper = paper;
    m_origin = origin;
    m_paint = std::move(paint);
    m_message.clear();
    update();
}

void PrintPreview::showMessage(QSize paper, const QString &message)
{
    m_paper = paper;
    m_paint = nullptr;
    m_message = message;
    update();
}

double PrintPreview::scale() const
{
    if (m_paper.isEmpty())
        return 0;
    // The smaller fit wins: paper 2550x3300 in a 400x500 widget gives min(384/2550, 484/3300),
    // about 0.147.
    return std::min((width() - 2.0 * kBorder) / m_paper.width(),
                    (height() - 2.0 * kBorder) / m_paper.height());
}

QRectF PrintPreview::sheet() const
{
    const double s = scale();
    const QSizeF size(m_paper.width() * s, m_paper.height() * s);
    return {QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size};
}

void PrintPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Mid));
    // Without a paper size only the grey background shows.
    if (scale() <= 0)
        return;
    const QRectF paper = sheet();
    painter.fillRect(paper, Qt::white);
    painter.setPen(Qt::black);
    painter.drawRect(paper.adjusted(0, 0, -1, -1));
    if (!m_message.isEmpty()) {
        painter.drawText(paper, Qt::AlignCenter, m_message);
        return;
    }
    if (!m_paint)
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setClipRect(paper);
    // First to the sheet's corner, then scaled down to device pixels, then shifted by origin, so
    // the callback paints in the printer's own coordinates.
    painter.translate(paper.topLeft());
    painter.scale(scale(), scale());
    painter.translate(m_origin);
    m_paint(painter);
}

} // namespace vmk
