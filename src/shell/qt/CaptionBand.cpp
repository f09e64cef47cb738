/*
 * Paints a left-to-right gradient band with a bold white caption and an optional smaller second
 * line. Text changes repaint; a second-line change also calls updateGeometry, because sizeHint's
 * height depends on it.
 */
#include "shell/qt/CaptionBand.h"

#include <QLinearGradient>
#include <QPainter>

namespace vmk {

namespace {

const QColor kNavy(0, 0, 128);
constexpr int kTextPixels = 18;
constexpr int kLeftMargin = 5;

} // namespace

CaptionBand::CaptionBand(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CaptionBand"));
    setFace(QStringLiteral("Verdana"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CaptionBand::setText(const QString &text)
{
    // Identical text skips the repaint.
    if (text == m_text)
        return;
    m_text = text;
    update();
}

void CaptionBand::setFace(const QString &family)
{
    m_font = QFont(family);
    m_font.setPixelSize(kTextPixels);
    m_font.setBold(true);
    update();
}

void CaptionBand::setSecondLine(const QString &text)
{
    m_secondLine = text;
    updateGeometry();
    update();
}

QSize CaptionBand::sizeHint() const
{
    const int lines = m_secondLine.isEmpty() ? 1 : 2;
    // Each line takes 22 pixels plus 8 overall: one line gives 30, two give 52; the 200 width is
    // only a hint under the expanding policy.
    return {200, lines * (kTextPixels + 4) + 8};
}

void CaptionBand::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The gradient runs from the left edge to the right edge, a light blue shading into navy.
    QLinearGradient shade(0, 0, width(), 0);
    shade.setColorAt(0, QColor(96, 128, 208));
    shade.setColorAt(1, kNavy);
    painter.fillRect(rect(), shade);
    painter.setPen(Qt::white);
    painter.setFont(m_font);
    const int lineHeight = kTextPixels + 4;
    painter.drawText(QRect(kLeftMargin, 4, width() - kLeftMargin, lineHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, m_text);
    if (!m_secondLine.isEmpty()) {
        QFont small = m_font;
        // The second line is 18 * 2 / 3 = 12 pixels and not bold.
        small.setPixelSize(kTextPixels * 2 / 3);
        small.setBold(false);
        painter.setFont(small);
        painter.drawText(QRect(kLeftMargin, 4 + lineHeight, width() - kLeftMargin, lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, m_secondLine);
    }
}

} // namespace vmk
