/*
 * Shows a picture in a scrollable viewport at a zoom given in percent, optionally split against an
 * original picture, with overlays for the mask, an outline shape, an adjustable box with handles,
 * and the drags of a drawing tool. rescale drops the cached tile; paintEvent rebuilds it through
 * updateTile as a zoomed copy of the visible part plus a margin, and also resamples the original
 * and turns the unselected mask into a hatch clip region. origin, toPicture and fromPicture
 * convert between viewport and picture pixels for painting and for the mouse. The mouse handlers
 * check the divider, then the box, then the drawing tool, and emit boxAdjusted or shapeDrawn when
 * a drag ends.
 */
#include "editor/qt/ImageView.h"

#include "images/qt/ImageDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollBar>

namespace vmk::editor {

namespace {

// The divider's four columns, from its left.
constexpr QColor kDividerLines[] = {
    {255, 255, 255}, {192, 192, 192}, {128, 128, 128}, {128, 128, 128}};

} // namespace

ImageView::ImageView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("viewArea"));
    // Every pixel of the viewport is painted: the picture or the colour around it.
    viewport()->setAutoFillBackground(false);
    // WA_OpaquePaintEvent lets Qt skip clearing the viewport before each paint.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Tracking delivers moves with no button pressed, which the cursor change near the divider
    // needs.
    viewport()->setMouseTracking(true); // the sizing cursor over the divider
}

void ImageView::showPicture(const CIDImage &picture)
{
    m_picture = ToQImage(picture);
    // A null original ends split mode.
    m_original = QImage();
    rescale();
}

void ImageView::showSplit(const CIDImage &original, const CIDImage &modified)
{
    m_picture = ToQImage(modified);
    m_original = ToQImage(original);
    rescale();
}

void ImageView::setDivider(double percent)
{
    // The divider stays between 1 and 99 percent, so both halves keep some width.
    m_divider = std::clamp(percent, 1.0, 99.0);
    viewport()->update();
}

int ImageView::dividerX() const
{
    // An 800-pixel viewport at 37.5 % puts the divider at x 300.
    return static_cast<int>(viewport()->width() * m_divider / 100);
}

bool ImageView::nearDivider(const QPoint &point) const
{
    // The reach is one percent of the viewport width, at least 1 pixel, so an 800-pixel viewport
    // grabs the divider within 8 pixels.
    return isSplit() && std::abs(point.x() - dividerX()) <= std::max(1, viewport()->width() / 100);
}

void ImageView::restoreCursor()
{
    // The cross cursor shows while a drawing tool is active.
    viewport()->setCursor(m_tool ? Qt::CrossCursor : Qt::ArrowCursor);
}

void ImageView::setZoom(double zoom)
{
    m_zoom = zoom;
    rescale();
}

QSize ImageView::contentSize() const
{
    if (m_picture.isNull())
        return {};
    // Each side is truncated but kept at least 1, so 3 pixels at 25 % gives 1, not 0.
    return {std::max(1, static_cast<int>(m_picture.width() * m_zoom / 100)),
            std::max(1, static_cast<int>(m_picture.height() * m_zoom / 100))};
}

QPoint ImageView::origin() const
{
    const QSize content = contentSize();
    const QSize port = viewport()->size();
    const auto axis = [](int length, int room, const QScrollBar *bar) {
        // Shorter content is centred and longer content is shifted by the scroll value: content
        // 300 wide in a 500-wide viewport starts at 100.
        return length < room ? (room - length) / 2 : -bar->value();
    };
    return {axis(content.width(), port.width(), horizontalScrollBar()),
            axis(content.height(), port.height(), verticalScrollBar())};
}

QRect ImageView::pictureRect() const
{
    return m_picture.isNull() ? QRect() : QRect(origin(), contentSize());
}

QRectF ImageView::visiblePart() const
{
    const QRect picture = pictureRect();
    if (picture.isEmpty())
        return {};
    // The picture is intersected with the viewport and made relative to the picture's top-left,
    // then divided down to fractions.
    const QRect visible = (viewport()->rect() & picture).translated(-picture.topLeft());
    const double width = picture.width();
    const double height = picture.height();
    return {visible.x() / width, visible.y() / height, visible.width() / width,
            visible.height() / height};
}

void ImageView::centreOn(QPointF fraction)
{
    const QSize content = contentSize();
    const QSize port = viewport()->size();
    horizontalScrollBar()->setValue(
        static_cast<int>(fraction.x() * content.width() - port.width() / 2.0));
    verticalScrollBar()->setValue(
        static_cast<int>(fraction.y() * content.height() - port.height() / 2.0));
}

void ImageView::updateScrollBars()
{
    const QSize content = contentSize();
    // A picture that fits without the bars needs none, even while they still take room.
    const QSize whole = maximumViewportSize();
    // maximumViewportSize is the room with no bars, so a picture that fits there gets empty ranges
    // and the bars can go away.
    const bool fits = content.width() <= whole.width() && content.height() <= whole.height();
    const QSize port = fits ? whole : viewport()->size();
    const auto set = [](QScrollBar *bar, int length, int room) {
        bar->setPageStep(room);
        bar->setSingleStep(std::max(1, room / 20));
        // The range is the overhang: content 1200 wide in an 800-wide port gives 0..400, and
        // content that fits gives 0..0.
        bar->setRange(0, std::max(0, length - room));
    };
    set(horizontalScrollBar(), content.width(), port.width());
    set(verticalScrollBar(), content.height(), port.height());
}

void ImageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Listeners are told after the bars are updated, so they read the new visible part.
    updateScrollBars();
    Q_EMIT visiblePartChanged();
}

void ImageView::scrollContentsBy(int, int)
{
    // Painting places the picture through origin, which reads the bars, so a repaint is enough to
    // scroll.
    viewport()->update();
    Q_EMIT visiblePartChanged();
}

void ImageView::setMaskOverlay(const Selection &selection)
{
    m_unselected = QImage();
    // A selection that is empty or selects nothing shows no hatch.
    if (!selection.empty() && selection.any()) {
        // One bit a pixel, set where the mask does not select.
        m_unselected = QImage(selection.width(), selection.height(), QImage::Format_Mono);
        // Index 0 is white and 1 black, and the bits are inverted, so a set bit marks an
        // unselected pixel.
        m_unselected.setColor(0, qRgb(255, 255, 255));
        m_unselected.setColor(1, qRgb(0, 0, 0));
        for (int y = 0; y < selection.height(); ++y) {
            const std::uint8_t *bits = selection.row(y);
            uchar *line = m_unselected.scanLine(y);
            // The byte count per row rounds up, so a width of 10 takes 2 bytes; the padding bits
            // past the width are inverted too but never read.
            for (int b = 0; b < (selection.width() + 7) / 8; ++b)
                line[b] = static_cast<uchar>(~bits[b]);
        }
    }
    // Dropping the tile makes the next paint rebuild the hatch region from the new overlay.
    m_tileRect = QRect(); // the hatch is part of the tile
    viewport()->update();
}

void ImageView::setOutline(std::optional<ShapeBox> outline)
{
    m_outline = outline;
    viewport()->update();
}

void ImageView::setDrawingTool(std::optional<MaskKind> tool)
{
    m_tool = tool;
    // A pending drag is dropped so it cannot finish under the new tool.
    m_drag.clear();
    restoreCursor();
    viewport()->update();
}

void ImageView::setAdjustableBox(std::optional<AdjustableBox> box)
{
    m_box = box;
    // A drag in progress on the old box ends here.
    m_boxDrag.reset();
    viewport()->update();
}

namespace {

// The handles' centres in the view's pixels: 1..8 round the box, 9 the corner handle.
std::vector<QPointF> HandleCentres(const AdjustableBox &box, double k)
{
    const CropRect &r = box.rect;
    const double l = r.left * k, t = r.top * k, rr = r.right * k, b = r.bottom * k;
    const double mx = (l + rr) / 2, my = (t + b) / 2;
    // The handles run clockwise from the top-left, with the edge midpoints at the odd indices;
    // boxPartAt reports index + 1.
    std::vector<QPointF> centres{{l, t},  {mx, t}, {rr, t}, {rr, my},
                                 {rr, b}, {mx, b}, {l, b},  {l, my}};
    if (box.corner) {
        const auto [x, y] = CornerHandle(r, *box.corner);
        centres.push_back({x * k, y * k});
    }
    return centres;
}

constexpr double kHandleReach = 4; // view pixels either side of a handle's centre

} // namespace

int ImageView::boxPartAt(const QPoint &point) const
{
    if (!m_box)
        return 0;
    const std::vector<QPointF> centres = HandleCentres(*m_box, m_zoom / 100);
    const QPoint at = point - origin();
    // The corner handle lies inside the box, above the edges' handles.
    for (std::size_t i = centres.size(); i-- > 0;) {
        // These are the edge midpoints, part numbers 2, 4, 6 and 8.
        if (m_box->ratio && i < 8 && i % 2 == 1)
            continue; // with a locked ratio only the corners
        if (std::abs(centres[i].x() - at.x()) <= kHandleReach
            && std::abs(centres[i].y() - at.y()) <= kHandleReach)
            return static_cast<int>(i) + 1;
    }
    const MaskPoint p = toPicture(point);
    const CropRect &r = m_box->rect;
    // Parts 1 to 9 are handles, 10 means inside a movable box and 0 means nothing; the inside test
    // uses the half-open rectangle in picture pixels.
    return m_box->movable && p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom ? 10
                                                                                              : 0;
}

void ImageView::dragBox(const QPoint &point)
{
    const MaskPoint p = toPicture(point);
    AdjustableBox &box = *m_box;
    const BoxDrag &drag = *m_boxDrag;
    // Part 9 drags the corner handle and reshapes the box's corner.
    if (drag.part == 9) {
        box.corner = CornerFromHandle(box.rect, p.x, p.y);
    } else if (drag.part == 10) {
        // The move starts from the rectangle at the start of the drag and adds the total pointer
        // offset, so rounding does not build up over many moves.
        box.rect = MoveRect(drag.start, p.x - drag.from.x, p.y - drag.from.y, m_picture.width(),
                            m_picture.height());
    } else {
        const CropRect moved = MoveHandle(box.rect, drag.part, p.x, p.y, box.ratio,
                                          m_picture.width(), m_picture.height());
        // A handle drag that would leave the box empty or turned inside out leaves it unchanged.
        if (moved.right > moved.left && moved.bottom > moved.top)
            box.rect = moved;
    }
    viewport()->update();
}

void ImageView::setRubberBand(std::optional<QLine> line)
{
    m_rubberBand = line;
    viewport()->update();
}

void ImageView::rescale()
{
    // The tiles and the hatch all depend on the picture and the zoom, so they are rebuilt on the
    // next paint.
    m_tileRect = QRect();
    m_tile = m_originalTile = QImage();
    m_tileOutside = QRegion();
    updateScrollBars();
    viewport()->update();
    Q_EMIT visiblePartChanged();
}

void ImageView::updateTile(const QRect &visible)
{
    // The tile is reused while it still covers the visible part.
    if (m_tileRect.contains(visible) || visible.isEmpty())
        return;
    // Half a viewport round the visible part, so that small scroll steps reuse the tile.
    const QSize content = contentSize();
    // A visible part of 800 x 600 at (1000, 500) asks for 1600 x 1200 from (600, 200), clipped to
    // the content.
    const QRect wanted = visible.adjusted(-visible.width() / 2, -visible.height() / 2,
                                          visible.width() / 2, visible.height() / 2)
        & QRect(QPoint(0, 0), content);
    // The picture's pixels under it, whole ones, and where they land at the zoom, computed as
    // the content's size is, so that a tile of the whole picture covers all of it.
    const auto down = [this](int v) {
        // Floor for starts and ceiling for ends make the source cover every picture pixel that
        // touches the wanted area.
        return static_cast<int>(std::floor(v * 100.0 / m_zoom));
    };
    const auto up = [this](int v) {
        return static_cast<int>(std::ceil(v * 100.0 / m_zoom));
    };
    const auto zoomed = [this](int v) {
        return static_cast<int>(v * m_zoom / 100);
    };
    // At zoom 200, a wanted span from 601 to 2199 takes picture columns 300 to 1099.
    const QRect source = QRect(QPoint(down(wanted.left()), down(wanted.top())),
                               QPoint(up(wanted.right() + 1) - 1, up(wanted.bottom() + 1) - 1))
        & m_picture.rect();
    const QPoint at(zoomed(source.left()), zoomed(source.top()));
    // The last column and row end at the content's edge rather than at the zoomed value, matching
    // the at-least-1 rounding in contentSize.
    const QPoint end(
        source.right() + 1 == m_picture.width() ? content.width() : zoomed(source.right() + 1),
        source.bottom() + 1 == m_picture.height() ? content.height() : zoomed(source.bottom() + 1));
    const QSize size(std::max(1, end.x() - at.x()), std::max(1, end.y() - at.y()));
    const auto resample = [&source, &size](const QImage &picture) {
        const QImage part = picture.copy(source);
        // At 100 % the sizes match and the copy is used unscaled.
        return size == part.size()
            ? part
            : part.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    m_tileRect = QRect(at, size);
    m_tile = resample(m_picture);
    m_originalTile = m_original.isNull() ? QImage() : resample(m_original);
    m_tileOutside = QRegion();
    // The hatch is built only when the mask has the picture's size.
    if (!m_unselected.isNull() && m_unselected.size() == m_picture.size())
        m_tileOutside =
            QRegion(QBitmap::fromImage(hatchBits(m_tileRect), Qt::MonoOnly)).translated(at);
}

QImage ImageView::hatchBits(const QRect &tile) const
{
    // Each zoomed pixel takes the bit of the picture pixel toPicture gives for it, so what is
    // hatched is exactly what a drawn shape leaves out.
    QImage bits(tile.size(), QImage::Format_Mono);
    bits.setColor(0, qRgb(255, 255, 255));
    bits.setColor(1, qRgb(0, 0, 0));
    bits.fill(0);
    const auto source = [this](int zoomed, int limit) {
        // The same truncation as toPicture, clamped inside the mask.
        return std::clamp(static_cast<int>(zoomed * 100.0 / m_zoom), 0, limit - 1);
    };
    // The source columns are computed once and used for every row.
    std::vector<int> columns(static_cast<std::size_t>(tile.width()));
    for (int x = 0; x < tile.width(); ++x)
        columns[static_cast<std::size_t>(x)] = source(tile.left() + x, m_unselected.width());
    for (int y = 0; y < tile.height(); ++y) {
        const uchar *from =
            m_unselected.constScanLine(source(tile.top() + y, m_unselected.height()));
        uchar *to = bits.scanLine(y);
        for (int x = 0; x < tile.width(); ++x) {
            const int sx = columns[static_cast<std::size_t>(x)];
            // Format_Mono stores the most significant bit first, so pixel x is bit 7 - x % 8 of
            // byte x / 8.
            if (from[sx >> 3] & (0x80 >> (sx & 7)))
                to[x >> 3] |= static_cast<uchar>(0x80 >> (x & 7));
        }
    }
    return bits;
}

MaskPoint ImageView::toPicture(const QPoint &point) const
{
    const QPoint p = point - origin();
    const auto scale = [this](int value, int limit) {
        // The clamp goes up to limit, not limit - 1, so a point at or past the right edge maps to
        // the width and can serve as a shape's exclusive end.
        return std::clamp(static_cast<int>(value * 100.0 / m_zoom), 0, limit);
    };
    return {scale(p.x(), m_picture.width()), scale(p.y(), m_picture.height())};
}

QPoint ImageView::fromPicture(MaskPoint point) const
{
    const double k = m_zoom / 100;
    // Picture pixels are scaled by the zoom and truncated.
    return origin() + QPoint(static_cast<int>(point.x * k), static_cast<int>(point.y * k));
}

void ImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const QRect port = viewport()->rect();
    const QRect picture = pictureRect();
    // Navy without a picture; around one, light grey.
    const QColor background = m_picture.isNull() ? QColor(0, 0, 128) : QColor(192, 192, 192);
    // Only the area outside the picture is filled, because opaque painting leaves nothing cleared.
    for (const QRect &part : QRegion(port).subtracted(picture))
        painter.fillRect(part, background);
    if (m_picture.isNull())
        return;
    const QPoint at = picture.topLeft();
    // The visible part is passed in content coordinates.
    updateTile((port & picture).translated(-at));
    const QRect tile = m_tileRect.translated(at);
    painter.drawImage(tile.topLeft(), m_tile);
    // During a divider drag the pointer's x is shown, and it is applied only on release.
    const int divider = m_dividerDrag.value_or(dividerX());
    if (!m_originalTile.isNull() && divider > tile.left()) {
        // The original is drawn left of the divider, cut to the tile's width.
        const QRect left(0, 0, std::min(divider - tile.left(), tile.width()), tile.height());
        painter.drawImage(tile.topLeft(), m_originalTile, left);
    }
    if (!m_tileOutside.isEmpty()) {
        painter.save();
        painter.setClipRegion(m_tileOutside.translated(at));
        // The clip limits the hatch to the unselected region.
        painter.fillRect(picture & port, QBrush(Qt::black, Qt::DiagCrossPattern));
        painter.restore();
    }
    if (isSplit()) {
        for (int i = 0; i < 4; ++i) {
            painter.setPen(kDividerLines[i]);
            // The divider is 4 pixels wide, from divider - 2 to divider + 1.
            painter.drawLine(divider - 2 + i, 0, divider - 2 + i, port.height());
        }
    }
    // The shapes on the picture are drawn in its zoomed pixels; the drags in the viewport's.
    painter.save();
    painter.translate(at);
    if (m_outline) {
        const double k = m_zoom / 100;
        const QRectF box(m_outline->left * k, m_outline->top * k,
                         (m_outline->right - m_outline->left) * k,
                         (m_outline->bottom - m_outline->top) * k);
        // A solid black line with a white dashed line on top stays visible on any picture.
        for (const QPen &pen : {QPen(Qt::black, 1), QPen(Qt::white, 1, Qt::DashLine)}) {
            painter.setPen(pen);
            if (m_outline->shape == AreaShape::Oval)
                painter.drawEllipse(box);
            else if (m_outline->shape == AreaShape::RoundRectangle)
                painter.drawRoundedRect(box, m_outline->cornerWidth * k / 2,
                                        m_outline->cornerHeight * k / 2);
            else
                painter.drawRect(box);
        }
    }
    if (m_box) {
        const double k = m_zoom / 100;
        const CropRect &r = m_box->rect;
        const QRectF box(r.left * k, r.top * k, (r.right - r.left) * k, (r.bottom - r.top) * k);
        if (m_box->shadeOutside) {
            QPainterPath outside;
            outside.addRect(QRectF(QPointF(0, 0), QSizeF(picture.size())));
            outside.addRect(box);
            painter.fillPath(outside, QColor(0, 0, 0, 128)); // odd-even: the box stays clear
        }
        // When an outline is drawn, the box's own border is left out.
        if (!m_outline) {
            for (const QPen &pen : {QPen(Qt::black, 1), QPen(Qt::white, 1, Qt::DashLine)}) {
                painter.setPen(pen);
                if (m_box->ellipse)
                    painter.drawEllipse(box);
                else
                    painter.drawRect(box);
            }
        }
        painter.setPen(QPen(Qt::black, 1));
        const std::vector<QPointF> centres = HandleCentres(*m_box, k);
        for (std::size_t i = 0; i < centres.size(); ++i) {
            if (m_box->ratio && i < 8 && i % 2 == 1)
                continue;
            // The corner handle is yellow and the others are white.
            painter.setBrush(i == 8 ? QColor(255, 255, 0) : QColor(Qt::white));
            // The handles are 6-pixel squares, a little inside their 8-pixel reach.
            painter.drawRect(QRectF(centres[i] - QPointF(kHandleReach - 1, kHandleReach - 1),
                                    QSizeF(2 * kHandleReach - 2, 2 * kHandleReach - 2)));
        }
        painter.setBrush(Qt::NoBrush);
    }
    painter.restore();
    // The rubber band is drawn in viewport coordinates, after the picture translation is restored.
    if (m_rubberBand) {
        painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
        painter.drawLine(*m_rubberBand);
    }
    if (m_drag.size() >= 2 && m_tool) {
        painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
        const QRect box = QRect(m_drag.front(), m_drag.back()).normalized();
        if (*m_tool == MaskKind::Rectangle)
            painter.drawRect(box);
        else if (*m_tool == MaskKind::Ellipse)
            painter.drawEllipse(box);
        else
            painter.drawPolyline(m_drag.data(), static_cast<int>(m_drag.size()));
    }
}

void ImageView::mousePressEvent(QMouseEvent *event)
{
    // The divider takes precedence over the box and the tools.
    if (event->button() == Qt::LeftButton && nearDivider(event->position().toPoint())) {
        m_dividerDrag = event->position().toPoint().x();
        return;
    }
    // Other buttons, and presses with no picture, are ignored.
    if (event->button() != Qt::LeftButton || m_picture.isNull())
        return;
    const QPoint point = event->position().toPoint();
    if (const int part = boxPartAt(point)) {
        // The start point and rectangle are kept so that dragBox measures from them.
        m_boxDrag = BoxDrag{part, toPicture(point), m_box->rect};
        return;
    }
    if (m_tool)
        m_drag = {point};
}

void ImageView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (m_dividerDrag) {
        m_dividerDrag = point.x();
        viewport()->update();
        return;
    }
    if (m_boxDrag) {
        dragBox(point);
        return;
    }
    // Without a drag, a move only changes the cursor.
    if (m_drag.empty()) {
        if (nearDivider(point))
            viewport()->setCursor(Qt::SizeHorCursor);
        else
            restoreCursor();
        return;
    }
    if (*m_tool == MaskKind::Freehand) {
        // Freehand records each new point, while a rectangle or ellipse keeps only the first point
        // and the latest.
        if (point != m_drag.back())
            m_drag.push_back(point);
    } else {
        m_drag.resize(1);
        m_drag.push_back(point);
    }
    viewport()->update();
}

void ImageView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dividerDrag && event->button() == Qt::LeftButton) {
        m_dividerDrag.reset();
        const int x = event->position().toPoint().x();
        // The release position becomes a percentage, which setDivider clamps.
        setDivider(100.0 * x / std::max(1, viewport()->width()));
        return;
    }
    if (m_boxDrag && event->button() == Qt::LeftButton) {
        dragBox(event->position().toPoint());
        m_boxDrag.reset();
        // Listeners get the box after its final move.
        Q_EMIT boxAdjusted(*m_box);
        return;
    }
    if (m_drag.empty() || event->button() != Qt::LeftButton)
        return;
    // The release point is added as the drag's last point.
    mouseMoveEvent(event);
    std::vector<MaskPoint> points;
    bool cut = false;
    if (*m_tool == MaskKind::Freehand) {
        for (const QPoint &point : m_drag) {
            const MaskPoint p = toPicture(point);
            // Consecutive points that fall on the same picture pixel are kept only once.
            if (!points.empty() && points.back() == p)
                continue;
            // The shape stops at kMaxMaskPoints points and is flagged as cut.
            if (points.size() == kMaxMaskPoints) {
                cut = true;
                break;
            }
            points.push_back(p);
        }
    } else {
        // A rectangle or ellipse is sent as its two corner points.
        points = {toPicture(m_drag.front()), toPicture(m_drag.back())};
    }
    // The drag is cleared before the signal, so a listener sees no drag in progress.
    m_drag.clear();
    viewport()->update();
    Q_EMIT shapeDrawn(*m_tool, std::move(points), cut);
}

} // namespace vmk::editor
