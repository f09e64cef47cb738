/*
 * Paints layout objects with a QPainter through the layout's unit mapping. PaintLayout walks the
 * document's objects in order and hands each one to PaintLayoutObject, which picks photo, text or
 * shape drawing by the object's dynamic type. The LayoutPaint flags switch pens, fonts and photos
 * between screen and printer. Screen pictures are converted once and kept in the caller's
 * screenCopies map while the source picture lives.
 */
#include "print/qt/LayoutPainter.h"

#include "images/CIDImage.h"
#include "images/qt/ImageDrawing.h"
#include "print/LayoutText.h"
#include "print/qt/PrintPhotoBanded.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace vmk {
namespace {

QRect ToQRect(const DeviceRect &r)
{
    // Device coordinates are 64-bit; clamping to ±1,000,000 keeps the cast to int in range for
    // QRect, so an object far off the page is drawn off the page instead of wrapping.
    const auto clamp = [](std::int64_t v) {
        return static_cast<int>(std::clamp<std::int64_t>(v, -1'000'000, 1'000'000));
    };
    return QRect(QPoint(clamp(r.left), clamp(r.top)), QPoint(clamp(r.right), clamp(r.bottom)));
}

Qt::PenStyle PenStyle(std::uint32_t style)
{
    switch (style) {
    case 1:
        return Qt::DashLine;
    case 2:
        return Qt::DotLine;
    case 3:
        return Qt::DashDotLine;
    case 4:
        return Qt::DashDotDotLine;
    case 5:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

int PenWidth(const LayoutPaint &paint)
{
    // When printing the width is dpi / 36, at least 1, so 600 dpi gives 16 pixels; on the screen
    // it is 3 layout units through the mapping, at least 1 pixel.
    if (paint.printing)
        return std::max(paint.mapping.dpiX() / 36, 1);
    return static_cast<int>(std::max<std::int64_t>(paint.mapping.lengthX(3), 1));
}

void SetPenAndBrush(QPainter &painter, const CDrawObj &object, int width)
{
    if (object.penFlag)
        painter.setPen(QPen(LayoutColour(object.pen.colour), width, PenStyle(object.pen.style),
                            Qt::FlatCap, Qt::MiterJoin));
    else
        painter.setPen(Qt::NoPen);
    if (object.brushFlag)
        painter.setBrush(LayoutColour(object.brush.colour));
    else
        painter.setBrush(Qt::NoBrush);
}

// The corner ellipse of a rounded shape in device pixels, as radii.
QSizeF CornerRadii(const CDrawRect &rect, const LayoutPaint &paint)
{
    // Roundness holds the whole corner ellipse in layout units, so each mapped length is halved to
    // get the radius that Qt expects.
    return {paint.mapping.lengthX(rect.roundness.x) / 2.0,
            paint.mapping.lengthY(rect.roundness.y) / 2.0};
}

// The clip of a rounded or oval photo: the frame in device pixels shrunk by 1.
QPainterPath FrameClip(const CDrawImage &image, const QRect &frame, const LayoutPaint &paint)
{
    QPainterPath path;
    const QRectF inner = QRectF(frame).adjusted(1, 1, -1, -1);
    // Frame style 2 clips to an ellipse; every other style that reaches here (1 from DrawPhoto)
    // clips to a rounded rectangle.
    if (image.frameStyle == 2) {
        path.addEllipse(inner);
    } else {
        const QSizeF radii = CornerRadii(image, paint);
        path.addRoundedRect(inner, radii.width(), radii.height());
    }
    return path;
}

void DrawShape(QPainter &painter, const CDrawRect &rect, const LayoutPaint &paint)
{
    const int width = PenWidth(paint);
    SetPenAndBrush(painter, rect, width);
    if (rect.isLine()) {
        const DevicePoint a =
            paint.mapping.toDevice(LayoutPoint{rect.position.left, rect.position.top});
        const DevicePoint b =
            paint.mapping.toDevice(LayoutPoint{rect.position.right, rect.position.bottom});
        // Each end moves inward by half the pen, so the line ends where it was drawn to.
        const auto inward = [&](std::int64_t from, std::int64_t to, bool first) {
            // Example with width 3 from x 10 to 50: the first end moves (3 + 1) / 2 = 2 to 12 and
            // the last end moves 3 / 2 = 1 back to 49. A zero difference leaves that coordinate
            // alone.
            const int sign = to > from ? 1 : (to < from ? -1 : 0);
            return first ? from + sign * ((width + 1) / 2) : to - sign * (width / 2);
        };
        painter.drawLine(QPointF(double(inward(a.x, b.x, true)), double(inward(a.y, b.y, true))),
                         QPointF(double(inward(a.x, b.x, false)), double(inward(a.y, b.y, false))));
        return;
    }
    // The inside-frame pen keeps the outline within the rectangle.
    const QRect box = ToQRect(paint.mapping.toDevice(rect.position));
    // Qt centres the stroke on the outline, so the box shrinks by half the pen on each side;
    // without a pen nothing shrinks.
    const double half = rect.penFlag ? width / 2.0 : 0.0;
    const QRectF inner = QRectF(box).adjusted(half, half, -half, -half);
    switch (rect.shapeKind) {
    case ShapeKind::RoundRectangle: {
        const QSizeF radii = CornerRadii(rect, paint);
        painter.drawRoundedRect(inner, radii.width(), radii.height());
        break;
    }
    case ShapeKind::Oval:
        painter.drawEllipse(inner);
        break;
    default:
        painter.drawRect(inner);
        break;
    }
}

QFont TextFont(const CDrawText &text, const LayoutPaint &paint)
{
    QFont font(QString::fromStdString(text.font.face));
    // Tenths of a point: on the screen in layout units (100 an inch), on paper in pixels.
    const std::int64_t tenths = std::max(text.font.height, 1);
    // Example, 100 tenths (10 pt): at 600 dpi 100 × 600 / 720 = 83 pixels; on the screen 100 × 100
    // / 720 = 13 layout units, which are then mapped. The result is clamped to 1..10,000 pixels.
    const std::int64_t pixels = paint.printing ? tenths * paint.mapping.dpiY() / 720
                                               : paint.mapping.lengthY(tenths * 100 / 720);
    font.setPixelSize(static_cast<int>(std::clamp<std::int64_t>(pixels, 1, 10'000)));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(text.font.weight, 100, 900)));
    font.setItalic(text.font.italic != 0);
    font.setUnderline(text.font.underline != 0);
    font.setStrikeOut(text.font.strikeOut != 0);
    return font;
}

void DrawText(QPainter &painter, const CDrawText &text, const LayoutPaint &paint)
{
    // Empty text draws nothing, and the default placeholder text appears only on the screen.
    if (text.text.empty() || (paint.printing && text.text == kDefaultLayoutText))
        return;
    const LayoutRect r = text.position.normalized();
    // A box whose width plus height comes to less than 10 layout units is skipped.
    if (std::abs(r.width()) + std::abs(r.height()) < 10)
        return;
    const QRect box = ToQRect(paint.mapping.toDevice(r));
    const QFont font = TextFont(text, paint);
    const QFontMetrics metrics(font);
    // Lines are broken to the box's device width, and each character is measured by its advance in
    // the chosen font.
    const auto lines = BreakTextLines(
        text.text,
        [&](char32_t c) {
            return static_cast<long long>(metrics.horizontalAdvance(QString::fromUcs4(&c, 1)));
        },
        box.left(), box.right());
    painter.save();
    painter.setFont(font);
    painter.setPen(LayoutColour(text.textColour));
    painter.setBrush(Qt::NoBrush);
    // The clip cuts off a last line that overhangs the box, and the loop stops at the first line
    // that starts below it.
    painter.setClipRect(box, Qt::IntersectClip);
    int y = box.top() + 1;
    for (const std::string &line : lines) {
        if (y > box.bottom())
            break;
        painter.drawText(QPoint(box.left() + 1, y + metrics.ascent()),
                         QString::fromStdString(line));
        y += metrics.height();
    }
    painter.restore();
}

QImage ScreenCopy(const CDrawImage &image, const LayoutPaint &paint)
{
    if (!paint.screenCopies)
        return ToQImage(*image.working);
    auto &copies = *paint.screenCopies;
    for (auto it = copies.begin(); it != copies.end();)
        it = it->second.first.expired() ? copies.erase(it) : std::next(it);
    auto &entry = copies[image.working.get()];
    // A null image marks a new entry, so the picture is converted once and later calls reuse the
    // copy.
    if (entry.second.isNull()) {
        entry.first = image.working;
        entry.second = ToQImage(*image.working);
    }
    return entry.second;
}

bool DrawPhoto(QPainter &painter, const CDrawImage &image, const LayoutPaint &paint)
{
    const QRect frame = ToQRect(paint.mapping.toDevice(image.position));
    if (frame.isEmpty())
        return true;
    painter.save();
    if (image.frameStyle == 1 || image.frameStyle == 2)
        painter.setClipPath(FrameClip(image, frame, paint), Qt::IntersectClip);
    bool done = true;
    if (paint.printing && paint.photos) {
        CIDImage fresh;
        int width = 0, height = 0;
        // width and height are the photo's own size from load; when loading fails or reports a
        // zero size, nothing is drawn and the result stays true.
        if (paint.photos->load(image.photoName, fresh, width, height) && width > 0 && height > 0) {
            const LayoutRect crop = image.cropRect.normalized();
            // The crop is in photo pixels; the picture may have been decoded smaller.
            const auto sx = [&](std::int64_t v) {
                // Example: a photo 4000 pixels wide decoded at 1000 maps a crop left of 800 to
                // 200. The source keeps at least 1 pixel in each direction.
                return static_cast<int>(v * fresh.Width() / width);
            };
            const auto sy = [&](std::int64_t v) {
                return static_cast<int>(v * fresh.Height() / height);
            };
            const PrintRect source{sx(crop.left), sy(crop.top),
                                   std::max(sx(crop.right) - sx(crop.left), 1),
                                   std::max(sy(crop.bottom) - sy(crop.top), 1)};
            done = PrintPhotoBanded(PrintRect{frame.x(), frame.y(), frame.width(), frame.height()},
                                    source, fresh, paint.mapping.dpiX(), paint.mapping.dpiY(),
                                    painter);
        }
    } else if (image.working && !image.working->IsEmpty()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, paint.printing);
        painter.drawImage(frame, ScreenCopy(image, paint));
    }
    painter.restore();
    return done;
}

} // namespace

QColor LayoutColour(std::uint32_t colour)
{
    // Red is the lowest byte: 0x00336699 gives red 0x99, green 0x66 and blue 0x33. The top byte is
    // ignored.
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

std::uint32_t StoredColour(const QColor &colour)
{
    return static_cast<std::uint32_t>(colour.red())
        | static_cast<std::uint32_t>(colour.green()) << 8
        | static_cast<std::uint32_t>(colour.blue()) << 16;
}

bool PaintLayoutObject(QPainter &painter, const CDrawObj &object, const LayoutPaint &paint)
{
    // Images are tested before text; anything that is neither is treated as a CDrawRect shape.
    if (const auto *image = dynamic_cast<const CDrawImage *>(&object))
        return DrawPhoto(painter, *image, paint);
    if (const auto *text = dynamic_cast<const CDrawText *>(&object)) {
        DrawText(painter, *text, paint);
        return true;
    }
    DrawShape(painter, static_cast<const CDrawRect &>(object), paint);
    return true;
}

bool PaintLayout(QPainter &painter, const LayoutDocument &document, const LayoutPaint &paint)
{
    // Objects paint in list order, so later ones cover earlier ones; the first photo that fails
    // stops the walk and returns false.
    for (const auto &object : document.objects())
        if (!PaintLayoutObject(painter, *object, paint))
            return false;
    return true;
}

void PaintSelection(QPainter &painter, const CDrawObj &object, const LayoutPaint &paint)
{
    painter.save();
    if (object.shapeKind == ShapeKind::Text) {
        const QRect box = ToQRect(paint.mapping.toDevice(object.position));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.drawRect(box.adjusted(-1, -1, 0, 0));
        painter.setPen(QPen(LayoutColour(object.pen.colour), 1));
        painter.drawRect(box.adjusted(0, 0, -1, -1));
    }
    // XOR with white inverts the pixels under each handle, so the marks show on any colour, and
    // drawing them again in the same place restores those pixels.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // Handles are numbered from 1, and each square spans from 3 pixels left of and above the
    // handle point to 3 pixels beyond it.
    for (int n = 1; n <= object.HandleCount(); ++n) {
        const DevicePoint p = paint.mapping.toDevice(object.HandlePoint(n));
        painter.drawRect(QRect(int(p.x) - 3, int(p.y) - 3, 6, 6));
    }
    painter.restore();
}

} // namespace vmk
