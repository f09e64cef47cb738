#pragma once

// The clone and paint brush on the image view: a press starts a stroke, dragging adds points (in
// picture pixels, repeats skipped, at most kMaxMaskPoints) and a release ends it. Holding Ctrl
// at the release keeps the stroke open: a rubber-band line follows the pointer from its last
// point, the next press adds a straight segment to the pressed point (horizontal or vertical
// with Shift, along the axis the pointer moved more) and dragging goes on from there; letting
// go of Ctrl ends the open stroke. The clone brush first takes a source point: its first left
// click, or any right click.

#include "editor/EditMask.h"

#include <vector>

#include <QObject>

class QMouseEvent;

namespace vmk::editor {

class ImageView;

class BrushTool final : public QObject
{
    Q_OBJECT
public:
    // The tool watches the view's mouse and keys until it is destroyed.
    BrushTool(ImageView &view, bool needsSource, QObject *parent = nullptr);
    ~BrushTool() override;

    // Clone: the next left click sets the source point again.
    void resetSource() { m_hasSource = false; }
    const std::vector<MaskPoint> &stroke() const { return m_points; }
    // While another tool has the view (the mask panel over the brush's), the brush ignores it.
    void setActive(bool active) { m_active = active; }

Q_SIGNALS:
    void sourceChosen(vmk::editor::MaskPoint point);
    // Paint: a right click.
    void rightClicked(vmk::editor::MaskPoint point);
    void strokeStarted(vmk::editor::MaskPoint first);
    // A point was added to the stroke being drawn.
    void strokeChanged();
    void strokeFinished(std::vector<vmk::editor::MaskPoint> points);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MaskPoint pictureAt(const QMouseEvent &event) const;
    void add(MaskPoint point);
    void finish();

    ImageView &m_view;
    bool m_needsSource;
    bool m_hasSource = false;
    bool m_active = true;
    bool m_pressed = false;
    bool m_open = false; // Ctrl held at the last release
    std::vector<MaskPoint> m_points;
};

} // namespace vmk::editor
