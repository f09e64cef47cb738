/*
 * Filters the view's and its viewport's events to turn clicks and drags into strokes of picture
 * points. m_pressed marks a held left button and m_open a stroke kept open by Ctrl; add() collects
 * points, and finish() hands them on through strokeFinished and clears the state. While the tool
 * is active and a picture is shown, presses and releases are consumed, moves only while drawing or
 * open, and key releases only when Ctrl ends an open stroke.
 */
#include "editor/qt/BrushTool.h"

#include "editor/qt/ImageView.h"

#include <algorithm>
#include <cstdlib>

#include <QKeyEvent>
#include <QMouseEvent>

namespace vmk::editor {

BrushTool::BrushTool(ImageView &view, bool needsSource, QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_needsSource(needsSource)
{
    m_view.setFocusPolicy(Qt::ClickFocus); // the release of Ctrl ends an open stroke
    // The pointer's events come to the viewport, the keys to the view.
    m_view.installEventFilter(this);
    m_view.viewport()->installEventFilter(this);
}

BrushTool::~BrushTool()
{
    m_view.removeEventFilter(this);
    m_view.viewport()->removeEventFilter(this);
    // Clears any rubber band left by an open stroke.
    m_view.setRubberBand(std::nullopt);
}

MaskPoint BrushTool::pictureAt(const QMouseEvent &event) const
{
    // Within the picture's last row and column.
    const MaskPoint p = m_view.toPicture(event.position().toPoint());
    // At width 640, x is capped at 639; max(0, ...) keeps the cap at 0 for an empty picture.
    return {std::min(p.x, std::max(0, m_view.shown().width() - 1)),
            std::min(p.y, std::max(0, m_view.shown().height() - 1))};
}

void BrushTool::add(MaskPoint point)
{
    // A point equal to the last is dropped, and once kMaxMaskPoints are held nothing more is
    // added; strokeChanged fires only for kept points.
    if (m_points.size() < kMaxMaskPoints && (m_points.empty() || !(m_points.back() == point))) {
        m_points.push_back(point);
        Q_EMIT strokeChanged();
    }
}

void BrushTool::finish()
{
    m_open = false;
    m_pressed = false;
    m_view.setRubberBand(std::nullopt);
    std::vector<MaskPoint> points;
    // Swapped out first, so m_points is already empty when strokeFinished's receivers run; an
    // empty stroke sends nothing.
    points.swap(m_points);
    if (!points.empty())
        Q_EMIT strokeFinished(std::move(points));
}

bool BrushTool::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched != &m_view && watched != m_view.viewport()) || !m_active
        || m_view.shown().isNull())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto &mouse = static_cast<const QMouseEvent &>(*event);
        const MaskPoint p = pictureAt(mouse);
        if (mouse.button() == Qt::RightButton) {
            if (m_needsSource) {
                m_hasSource = true;
                Q_EMIT sourceChosen(p);
            } else {
                Q_EMIT rightClicked(p);
            }
            return true;
        }
        if (mouse.button() != Qt::LeftButton)
            return true;
        // The clone brush's first left click only sets the source; no stroke begins.
        if (m_needsSource && !m_hasSource) {
            m_hasSource = true;
            Q_EMIT sourceChosen(p);
            return true;
        }
        m_pressed = true;
        if (m_open && !m_points.empty()) {
            MaskPoint to = p;
            // From (10, 10), a Shift press at (30, 14) moves 20 across and 4 down, so the segment
            // ends at (30, 10).
            if (mouse.modifiers() & Qt::ShiftModifier) {
                const MaskPoint from = m_points.back();
                if (std::abs(p.x - from.x) >= std::abs(p.y - from.y))
                    to.y = from.y;
                else
                    to.x = from.x;
            }
            m_view.setRubberBand(std::nullopt);
            add(to);
            return true;
        }
        // Not open: a new stroke replaces any old points.
        m_points.clear();
        Q_EMIT strokeStarted(p);
        add(p);
        return true;
    }
    case QEvent::MouseMove: {
        const auto &mouse = static_cast<const QMouseEvent &>(*event);
        if (m_pressed) {
            add(pictureAt(mouse));
        } else if (m_open && !m_points.empty()) {
            m_view.setRubberBand(
                QLine(m_view.fromPicture(m_points.back()), mouse.position().toPoint()));
        }
        // Moves pass on to the view unless a stroke is being drawn or is open.
        return m_pressed || m_open;
    }
    case QEvent::MouseButtonRelease: {
        const auto &mouse = static_cast<const QMouseEvent &>(*event);
        // Releases of other buttons are swallowed.
        if (mouse.button() != Qt::LeftButton || !m_pressed)
            return true;
        add(pictureAt(mouse));
        m_pressed = false;
        if (mouse.modifiers() & Qt::ControlModifier)
            m_open = true;
        else
            finish();
        return true;
    }
    case QEvent::KeyRelease:
        // Releasing Ctrl while the button is still down leaves the stroke to end at that button's
        // release.
        if (static_cast<const QKeyEvent &>(*event).key() == Qt::Key_Control && m_open
            && !m_pressed) {
            finish();
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vmk::editor
