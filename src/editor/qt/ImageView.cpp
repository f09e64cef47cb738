#include "editor/qt/ImageView.h"

#include "images/qt/ImageDrawing.h"

#include <algorithm>
#include <cstdlib>

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>

namespace vmk::editor {

namespace {

// The divider's four columns, from its left.
constexpr QColor kDividerLines[] = {
    {255, 255, 255}, {192, 192, 192}, {128, 128, 128}, {128, 128, 128}};

} // namespace

ImageView::ImageView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("imageView"));
    setMouseTracking(true); // the sizing cursor over the divider
}

void ImageView::showPicture(const CIDImage &picture)
{
    m_picture = ToQImage(picture);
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
    m_divider = std::clamp(percent, 1.0, 99.0);
    update();
}

int ImageView::clientWidth() const
{
    return parentWidget() ? parentWidget()->width() : width();
}

int ImageView::clientLeft() const
{
    return parentWidget() ? x() : 0;
}

int ImageView::dividerX() const
{
    return static_cast<int>(clientWidth() * m_divider / 100) - clientLeft();
}

bool ImageView::nearDivider(const QPoint &point) const
{
    return isSplit() && std::abs(point.x() - dividerX()) <= std::max(1, clientWidth() / 100);
}

void ImageView::restoreCursor()
{
    setCursor(m_tool ? Qt::CrossCursor : Qt::ArrowCursor);
}

void ImageView::setZoom(double zoom)
{
    m_zoom = zoom;
    rescale();
}

void ImageView::setMaskOverlay(const Selection &selection)
{
    m_unselected = QImage();
    if (!selection.empty() && selection.any()) {
        // One bit a pixel, set where the mask does not select.
        m_unselected = QImage(selection.width(), selection.height(), QImage::Format_Mono);
        m_unselected.setColor(0, qRgb(255, 255, 255));
        m_unselected.setColor(1, qRgb(0, 0, 0));
        for (int y = 0; y < selection.height(); ++y) {
            const std::uint8_t *bits = selection.row(y);
            uchar *line = m_unselected.scanLine(y);
            for (int b = 0; b < (selection.width() + 7) / 8; ++b)
                line[b] = static_cast<uchar>(~bits[b]);
        }
    }
    updateOutside();
    update();
}

void ImageView::setOutline(std::optional<ShapeBox> outline)
{
    m_outline = outline;
    update();
}

void ImageView::setDrawingTool(std::optional<MaskKind> tool)
{
    m_tool = tool;
    m_drag.clear();
    restoreCursor();
    update();
}

void ImageView::setAdjustableBox(std::optional<AdjustableBox> box)
{
    m_box = box;
    m_boxDrag.reset();
    update();
}

namespace {

// The handles' centres in the view's pixels: 1..8 round the box, 9 the corner handle.
std::vector<QPointF> HandleCentres(const AdjustableBox &box, double k)
{
    const CropRect &r = box.rect;
    const double l = r.left * k, t = r.top * k, rr = r.right * k, b = r.bottom * k;
    const double mx = (l + rr) / 2, my = (t + b) / 2;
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
    // The corner handle lies inside the box, above the edges' handles.
    for (std::size_t i = centres.size(); i-- > 0;) {
        if (std::abs(centres[i].x() - point.x()) <= kHandleReach
            && std::abs(centres[i].y() - point.y()) <= kHandleReach)
            return static_cast<int>(i) + 1;
    }
    const MaskPoint p = toPicture(point);
    const CropRect &r = m_box->rect;
    return m_box->movable && p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom ? 10
                                                                                              : 0;
}

void ImageView::dragBox(const QPoint &point)
{
    const MaskPoint p = toPicture(point);
    AdjustableBox &box = *m_box;
    const BoxDrag &drag = *m_boxDrag;
    if (drag.part == 9) {
        box.corner = CornerFromHandle(box.rect, p.x, p.y);
    } else if (drag.part == 10) {
        box.rect = MoveRect(drag.start, p.x - drag.from.x, p.y - drag.from.y, m_picture.width(),
                            m_picture.height());
    } else {
        const CropRect moved = MoveHandle(box.rect, drag.part, p.x, p.y, std::nullopt,
                                          m_picture.width(), m_picture.height());
        if (moved.right > moved.left && moved.bottom > moved.top)
            box.rect = moved;
    }
    update();
}

void ImageView::setRubberBand(std::optional<QLine> line)
{
    m_rubberBand = line;
    update();
}

void ImageView::rescale()
{
    m_originalScaled = QImage();
    if (m_picture.isNull()) {
        m_scaled = QImage();
        resize(1, 1);
    } else {
        const QSize size(std::max(1, static_cast<int>(m_picture.width() * m_zoom / 100)),
                         std::max(1, static_cast<int>(m_picture.height() * m_zoom / 100)));
        // Scaled once per showing or zoom; painting only copies.
        const auto scaled = [&size](const QImage &picture) {
            return size == picture.size()
                ? picture
                : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        };
        m_scaled = scaled(m_picture);
        if (!m_original.isNull())
            m_originalScaled = scaled(m_original);
        resize(size);
    }
    updateOutside();
    update();
}

void ImageView::updateOutside()
{
    m_outside = QRegion();
    if (m_unselected.isNull() || m_scaled.isNull())
        return;
    const QImage scaled = m_unselected.size() == m_scaled.size()
        ? m_unselected
        : m_unselected.scaled(m_scaled.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    m_outside = QRegion(QBitmap::fromImage(scaled, Qt::MonoOnly));
}

MaskPoint ImageView::toPicture(const QPoint &point) const
{
    const auto scale = [this](int value, int limit) {
        return std::clamp(static_cast<int>(value * 100.0 / m_zoom), 0, limit);
    };
    return {scale(point.x(), m_picture.width()), scale(point.y(), m_picture.height())};
}

void ImageView::paintEvent(QPaintEvent *)
{
    if (m_scaled.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, m_scaled);
    const int divider = m_dividerDrag.value_or(dividerX());
    if (!m_originalScaled.isNull() && divider > 0) {
        const QRect left(0, 0, std::min(divider, width()), height());
        painter.drawImage(left, m_originalScaled, left);
    }
    if (!m_outside.isEmpty()) {
        painter.save();
        painter.setClipRegion(m_outside);
        painter.fillRect(rect(), QBrush(Qt::black, Qt::DiagCrossPattern));
        painter.restore();
    }
    if (isSplit()) {
        for (int i = 0; i < 4; ++i) {
            painter.setPen(kDividerLines[i]);
            painter.drawLine(divider - 2 + i, 0, divider - 2 + i, height());
        }
    }
    if (m_outline) {
        const double k = m_zoom / 100;
        const QRectF box(m_outline->left * k, m_outline->top * k,
                         (m_outline->right - m_outline->left) * k,
                         (m_outline->bottom - m_outline->top) * k);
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
            painter.setBrush(i == 8 ? QColor(255, 255, 0) : QColor(Qt::white));
            painter.drawRect(QRectF(centres[i] - QPointF(kHandleReach - 1, kHandleReach - 1),
                                    QSizeF(2 * kHandleReach - 2, 2 * kHandleReach - 2)));
        }
        painter.setBrush(Qt::NoBrush);
    }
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
    if (event->button() == Qt::LeftButton && nearDivider(event->position().toPoint())) {
        m_dividerDrag = event->position().toPoint().x();
        return;
    }
    if (event->button() != Qt::LeftButton || m_picture.isNull())
        return;
    const QPoint point = event->position().toPoint();
    if (const int part = boxPartAt(point)) {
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
        update();
        return;
    }
    if (m_boxDrag) {
        dragBox(point);
        return;
    }
    if (m_drag.empty()) {
        if (nearDivider(point))
            setCursor(Qt::SizeHorCursor);
        else
            restoreCursor();
        return;
    }
    if (*m_tool == MaskKind::Freehand) {
        if (point != m_drag.back())
            m_drag.push_back(point);
    } else {
        m_drag.resize(1);
        m_drag.push_back(point);
    }
    update();
}

void ImageView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dividerDrag && event->button() == Qt::LeftButton) {
        m_dividerDrag.reset();
        const int x = event->position().toPoint().x() + clientLeft();
        setDivider(100.0 * x / std::max(1, clientWidth()));
        return;
    }
    if (m_boxDrag && event->button() == Qt::LeftButton) {
        dragBox(event->position().toPoint());
        m_boxDrag.reset();
        Q_EMIT boxAdjusted(*m_box);
        return;
    }
    if (m_drag.empty() || event->button() != Qt::LeftButton)
        return;
    mouseMoveEvent(event);
    std::vector<MaskPoint> points;
    bool cut = false;
    if (*m_tool == MaskKind::Freehand) {
        for (const QPoint &point : m_drag) {
            const MaskPoint p = toPicture(point);
            if (!points.empty() && points.back() == p)
                continue;
            if (points.size() == kMaxMaskPoints) {
                cut = true;
                break;
            }
            points.push_back(p);
        }
    } else {
        points = {toPicture(m_drag.front()), toPicture(m_drag.back())};
    }
    m_drag.clear();
    update();
    Q_EMIT shapeDrawn(*m_tool, std::move(points), cut);
}

} // namespace vmk::editor
