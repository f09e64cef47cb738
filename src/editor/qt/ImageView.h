#pragma once

// The editor's view of the picture at the current zoom: a scroll area that draws the picture
// itself, centred when it is smaller than the viewport, navy without one and light grey around
// it. Only the visible part is resampled, into a tile kept until the zoom, the picture or the part
// shown leaves it, so scrolling a large picture copies pixels instead of scaling them. It shows a
// copy made when told, so the edited picture can change under it between two showings. While a
// panel previews its values the view is split: left of the divider the picture before them,
// from it on the preview; the divider sits at a percentage (1..99) of the viewport's width and is
// dragged with the left button anywhere on the viewport. Outside the edit mask (when shown) it
// lays a cross hatch over the picture; with a drawing tool set, a drag draws a mask shape,
// reported in picture pixels when the button is released. Points are the viewport's.

#include "editor/BackgroundOperations.h"
#include "editor/CropFrame.h"
#include "editor/EditMask.h"

#include <optional>
#include <vector>

#include <QAbstractScrollArea>
#include <QImage>
#include <QLine>
#include <QRegion>

namespace vmk {
class CIDImage;
}

namespace vmk::editor {

// A rectangle or ellipse that can still be changed: eight handles on its box move its edges (1
// top left, clockwise to 8 left), a drag inside may move it, and a round rectangle's ninth
// handle sets its corners. The crop's rectangle is one too.
struct AdjustableBox
{
    CropRect rect; // picture pixels, right and bottom exclusive
    bool ellipse = false;
    bool movable = false; // a drag inside moves it, else draws a new shape
    std::optional<CornerSize> corner; // the ninth handle's
    // A locked width : height: only the corner handles move, the height following the width.
    std::optional<double> ratio;
    bool shadeOutside = false; // the picture outside the box dimmed (what a crop cuts off)
};

class ImageView final : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit ImageView(QWidget *parent = nullptr);

    void showPicture(const CIDImage &picture);
    // The two copies of a split view, of one size.
    void showSplit(const CIDImage &original, const CIDImage &modified);
    bool isSplit() const { return !m_original.isNull(); }
    // Percent of the viewport's width, 1..99; 50 at first.
    double divider() const { return m_divider; }
    void setDivider(double percent);
    // The divider's column in the viewport.
    int dividerX() const;
    // Percent.
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    const QImage &shown() const { return m_picture; }
    // The picture at the zoom, in the viewport's pixels (empty without a picture).
    QRect pictureRect() const;
    // The part of the picture the viewport shows, as fractions of its width and height.
    QRectF visiblePart() const;
    // Scrolls so that a point given as fractions of the picture's size is in the middle.
    void centreOn(QPointF fraction);

    // The selection to hatch outside of (an empty one: no hatch).
    void setMaskOverlay(const Selection &selection);
    bool hasMaskOverlay() const { return !m_unselected.isNull(); }
    // The outline of the part defocus or fade keeps (none: no outline).
    void setOutline(std::optional<ShapeBox> outline);
    // The shape a drag draws; none: a drag does nothing.
    void setDrawingTool(std::optional<MaskKind> tool);
    // The box the handles change (none: no handles); a press on a handle or inside the box is
    // the box's, elsewhere the drawing tool's.
    void setAdjustableBox(std::optional<AdjustableBox> box);
    const std::optional<AdjustableBox> &adjustableBox() const { return m_box; }
    // A dashed line in the viewport's pixels (an open brush stroke's next segment), or none.
    void setRubberBand(std::optional<QLine> line);
    // A point of the viewport in picture pixels, kept within 0..size; and back.
    MaskPoint toPicture(const QPoint &point) const;
    QPoint fromPicture(MaskPoint point) const;

Q_SIGNALS:
    // Two corners (rectangle, ellipse; right and bottom exclusive) or the outline's points, at
    // most kMaxMaskPoints; cut says that the outline had more.
    void shapeDrawn(vmk::editor::MaskKind kind, std::vector<vmk::editor::MaskPoint> points,
                    bool cut);
    // A handle of the adjustable box, or the box itself, was dragged and let go.
    void boxAdjusted(vmk::editor::AdjustableBox box);
    // Scrolled, zoomed, resized or given another picture.
    void visiblePartChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // After a new picture or zoom: the scroll ranges, and the tile made again when painted.
    void rescale();
    void updateScrollBars();
    QSize contentSize() const;
    // Where the zoomed picture's top left corner lies in the viewport.
    QPoint origin() const;
    // Resamples the visible part (in zoomed pixels) and a margin round it, unless the tile
    // already covers it.
    void updateTile(const QRect &visible);
    // The unselected pixels under a part of the zoomed picture, a bit each.
    QImage hatchBits(const QRect &tile) const;
    bool nearDivider(const QPoint &point) const;
    void restoreCursor();
    // 1..8 the edge handles, 9 the corner handle, 10 inside the box, 0 none.
    int boxPartAt(const QPoint &point) const;
    void dragBox(const QPoint &point);

    QImage m_picture;
    QImage m_original; // left of the divider while split
    // The resampled part of both and the hatch over it, at m_tileRect in zoomed pixels.
    QRect m_tileRect;
    QImage m_tile;
    QImage m_originalTile;
    QRegion m_tileOutside;
    double m_divider = 50;
    std::optional<int> m_dividerDrag; // the pointer's column while the divider is dragged
    double m_zoom = 100;
    // The unselected pixels at the picture's size.
    QImage m_unselected;
    std::optional<MaskKind> m_tool;
    std::optional<ShapeBox> m_outline;
    std::vector<QPoint> m_drag; // viewport pixels while a drag goes on
    std::optional<QLine> m_rubberBand;
    std::optional<AdjustableBox> m_box;
    struct BoxDrag
    {
        int part;
        MaskPoint from; // picture pixels
        CropRect start;
    };
    std::optional<BoxDrag> m_boxDrag;
};

} // namespace vmk::editor
