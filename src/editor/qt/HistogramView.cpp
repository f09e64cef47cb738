/*
 * Draws the histogram of m_counts: showCounts stores the counts and schedules a repaint, and
 * paintEvent scales a fixed logical frame to the widget, then draws two axes and one polyline for
 * each colour channel.
 */
#include "editor/qt/HistogramView.h"

#include <QPainter>
#include <QPolygonF>

namespace vmk::editor {
namespace {

// The logical frame and the plot inside it, left of and above the axes.
constexpr double kFrameWidth = 276;
constexpr double kFrameHeight = 296;
constexpr double kLeft = 10;
constexpr double kTop = 10;
constexpr double kPlotWidth = 256;
constexpr double kPlotHeight = 276;

} // namespace

HistogramView::HistogramView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("histogram"));
}

void HistogramView::showCounts(const ChannelCounts &counts)
{
    m_counts = counts;
    update();
}

void HistogramView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // The scale differs on each axis, so the frame fills the widget whatever its shape.
    painter.scale(width() / kFrameWidth, height() / kFrameHeight);
    const double bottom = kTop + kPlotHeight;
    // A pen width of 0 draws cosmetic one-pixel lines, unaffected by the scale.
    painter.setPen(QPen(Qt::black, 0));
    painter.drawLine(QPointF(kLeft, kTop), QPointF(kLeft, bottom));
    painter.drawLine(QPointF(kLeft, bottom), QPointF(kLeft + kPlotWidth, bottom));
    const double peak = m_counts.peak();
    const auto curve = [&](const std::array<std::uint32_t, 256> &channel, QColor colour) {
        QPolygonF line;
        for (int value = 0; value < 256; ++value)
            line << QPointF(kLeft + value * kPlotWidth / 255,
                            bottom - channel[static_cast<std::size_t>(value)] * kPlotHeight / peak);
        painter.setPen(QPen(colour, 0));
        painter.drawPolyline(line);
    };
    // Blue is drawn last, so it lies on top where the curves cross.
    curve(m_counts.red, Qt::red);
    curve(m_counts.green, QColor(0, 255, 0));
    curve(m_counts.blue, Qt::blue);
}

} // namespace vmk::editor
