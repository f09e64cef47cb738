/*
 * Keeps the picture and a copy reduced to fit the control, and paints that copy centred on grey
 * with the view's visible part outlined. A left-button press starts a drag that moves the
 * outline's centre with the pointer. Releasing inside the control emits the pointer's position as
 * fractions of the reduced picture, clamped to 0..1. The reduced copy must be rebuilt after every
 * new picture and every resize, since pictureRect and the drag's fractions come from its size.
 */
#include "editor/qt/LocatorView.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>

namespace vmk::editor {

LocatorView::LocatorView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("locator"));
}

void LocatorView::showPicture(const QImage &picture)
{
    m_picture = picture;
    // Reduced before update so the paint that follows uses the new picture's copy.
    reduce();
    update();
}

void LocatorView::setVisiblePart(const QRectF &part)
{
    m_part = part;
    update();
}

void LocatorView::reduce()
{
    // Reduced once per picture and size; painting only copies.
    m_reduced = m_picture.isNull() || size().isEmpty()
        ? QImage()
        : m_picture.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QRectF LocatorView::pictureRect() const
{
    // For example, a 400x100 picture in a 200x100 control reduces to 200x50, and centring places
    // it at y 25..75 with grey above and below.
    QRectF area(QPointF(), QSizeF(m_reduced.size()));
    area.moveCenter(QRectF(rect()).center());
    return area;
}

void LocatorView::resizeEvent(QResizeEvent *)
{
    // Rebuilt so the next paint's pictureRect matches the new size.
    reduce();
}

void LocatorView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(192, 192, 192));
    if (m_reduced.isNull())
        return;
    const QRectF area = pictureRect();
    painter.drawImage(area.topLeft(), m_reduced);
    // Fractions scaled onto the reduced picture: a part of (0.25, 0, 0.5, 1) over an area at (0,
    // 25) of 200x50 gives a box at 50, 25, 100 wide and 50 high.
    QRectF box(area.left() + m_part.left() * area.width(),
               area.top() + m_part.top() * area.height(), m_part.width() * area.width(),
               m_part.height() * area.height());
    // While dragging, only the centre follows the pointer and the box keeps the part's size.
    if (m_drag)
        box.moveCenter(*m_drag);
    // Black under white dashes: seen on any picture.
    for (const QPen &pen : {QPen(Qt::black, 0), QPen(Qt::white, 0, Qt::DashLine)}) {
        painter.setPen(pen);
        painter.drawRect(box);
    }
}

void LocatorView::mousePressEvent(QMouseEvent *event)
{
    // With no reduced picture there is nothing to place, so no drag starts.
    if (event->button() != Qt::LeftButton || m_reduced.isNull())
        return;
    m_drag = event->position();
    update();
}

void LocatorView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_drag)
        return;
    m_drag = event->position();
    update();
}

void LocatorView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_drag || event->button() != Qt::LeftButton)
        return;
    m_drag.reset();
    update();
    const QPointF point = event->position();
    // A release outside the control emits nothing, so the outline returns to the last visible
    // part.
    if (!rect().contains(point.toPoint()))
        return;
    const QRectF area = pictureRect();
    // A release in the grey margin clamps to the picture's edge, e.g. left of the picture gives x
    // 0.
    Q_EMIT showPartCentredOn(
        QPointF(std::clamp((point.x() - area.left()) / area.width(), 0.0, 1.0),
                std::clamp((point.y() - area.top()) / area.height(), 0.0, 1.0)));
}

} // namespace vmk::editor
