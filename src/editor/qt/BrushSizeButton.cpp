/*
 * Draws the brush as a circle in a square at the widget's left and places a slider to its right.
 * resizeEvent sets the slider's range from the widget's height, and the value the slider settles
 * on becomes m_size and is signalled, while setBrushSize sets the size quietly, clamped to the
 * current range.
 */
#include "editor/qt/BrushSizeButton.h"

#include <algorithm>

#include <QPainter>
#include <QSlider>

namespace vmk::editor {
namespace {

// The slider ends this far above the button's bottom, leaving room for its ticks' labels.
constexpr int kBelowSlider = 28;

} // namespace

BrushSizeButton::BrushSizeButton(QWidget *parent)
    : QWidget(parent)
    , m_slider(new QSlider(Qt::Horizontal, this))
{
    setObjectName(QStringLiteral("brushSize"));
    setAccessibleName(QStringLiteral("Brush size"));
    setToolTip(QStringLiteral("Selection Tool Hover prompt"));
    m_slider->setObjectName(QStringLiteral("brushSlider"));
    m_slider->setAccessibleName(QStringLiteral("Brush size"));
    m_slider->setTickPosition(QSlider::TicksBelow);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
    m_slider->setTracking(false);
    // With tracking off this runs on release or a step; a value equal to m_size is ignored.
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        if (value == m_size)
            return;
        m_size = value;
        update();
        Q_EMIT brushSizeChanged(value);
    });
}

QSize BrushSizeButton::sizeHint() const
{
    return {220, 76};
}

void BrushSizeButton::setBrushSize(int size)
{
    // The upper bound is never below the lower, as std::clamp requires; the blocker keeps a
    // programmatic set from emitting brushSizeChanged.
    m_size =
        std::clamp(size, m_slider->minimum(), std::max(m_slider->minimum(), m_slider->maximum()));
    const QSignalBlocker quiet(m_slider);
    m_slider->setValue(m_size);
    update();
}

void BrushSizeButton::resizeEvent(QResizeEvent *)
{
    // Right of the square, from the top to kBelowSlider above the bottom.
    const int square = height();
    // At height 76: h is 48, the slider starts at x 76, its range is 5..96 and ticks fall every
    // (48 - 5) / 5 + 1 = 9.
    const int h = std::max(1, height() - kBelowSlider);
    m_slider->setGeometry(square, 0, std::max(1, width() - square), h);
    const QSignalBlocker quiet(m_slider);
    m_slider->setRange(5, std::max(5, 2 * h));
    m_slider->setTickInterval((h - 5) / 5 + 1);
    // A shrink clamps the current size down into the new range without a signal.
    m_size = std::clamp(m_size, m_slider->minimum(), m_slider->maximum());
    m_slider->setValue(m_size);
}

void BrushSizeButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square(0, 0, height(), height());
    painter.fillRect(square, palette().button());
    const QPointF centre = square.center();
    // The circle as large as the brush, the outline kept inside the square.
    const double d = std::min<double>(m_size, height() - 2);
    painter.setPen(QPen(QColor(128, 128, 128), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, d / 2, d / 2);
    if (d > 4) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 192));
        painter.drawEllipse(centre, d / 2 - 2, d / 2 - 2);
    }
}

} // namespace vmk::editor
