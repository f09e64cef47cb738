/*
 * Implements the geometry and state changes behind the layout page: rectangle arithmetic that
 * saturates at 32-bit bounds, hit tests and handle positions for plain rectangles, lines, rounded
 * rectangles, ovals, text and photos, photo resizing and cropping, and the document's ordered list
 * of objects. Objects report repaints and drag outlines to a LayoutView when one is given, and
 * mark their owning document modified. A move or handle drag with final false only updates
 * dragRect and the outline; final true commits position. The document's list order is the stacking
 * order, with the last object on top.
 */
#include "print/LayoutObjects.h"

#include "images/CIDImage.h"
#include "print/LayoutUnits.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace vmk {
namespace {

// Intermediate arithmetic runs in 64 bits and is narrowed back through ClampToInt32 with these
// bounds.
constexpr std::int64_t kMinInt32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMaxInt32 = std::numeric_limits<std::int32_t>::max();
// A crop edge keeps at least this far from the opposite edge.
constexpr std::int64_t kMinCropSpan = 20;

// The sum is taken in 64 bits, so two int32 extremes cannot overflow; the division truncates
// toward zero, e.g. (-3 + 0) / 2 = -1.
std::int64_t CentreOf(std::int64_t a, std::int64_t b)
{
    return (a + b) / 2;
}

// Whether the point (relative to the centre of a w x h box) lies in the rounded rectangle whose
// corner ellipse is rx x ry (full sizes); an ellipse is the case rx = w, ry = h.
bool InRoundedBox(double dx, double dy, double w, double h, double rx, double ry)
{
    // Half sizes of the box and half corner radii, with the radii clamped so a corner never
    // exceeds half the box and a negative radius counts as zero.
    const double hw = w / 2, hh = h / 2;
    const double ex = std::clamp(rx / 2, 0.0, hw), ey = std::clamp(ry / 2, 0.0, hh);
    // Folding the point into one quadrant is enough because the shape is symmetric on both axes.
    dx = std::abs(dx);
    dy = std::abs(dy);
    if (dx > hw || dy > hh)
        return false;
    // Points in the straight cross-shaped band are inside, and a zero radius leaves a plain
    // rectangle.
    if (dx <= hw - ex || dy <= hh - ey || ex <= 0 || ey <= 0)
        return true;
    // Scales the corner offset to a unit circle: for an ellipse with w = h = rx = ry = 100, the
    // point (40, 40) gives nx = ny = 0.8, so 1.28 > 1 and it lies outside.
    const double nx = (dx - (hw - ex)) / ex, ny = (dy - (hh - ey)) / ey;
    return nx * nx + ny * ny <= 1.0;
}

// Whether the test rectangle touches the rounded region of the box. The region shrinks toward
// its centre along both axes, so the point of the test rectangle nearest to the centre decides.
bool TouchesRoundedRegion(const LayoutRect &box, const LayoutRect &test, double rx, double ry)
{
    // The centre is computed in double so adding two int32 edges cannot overflow.
    const double cx = (double(box.left) + box.right) / 2, cy = (double(box.top) + box.bottom) / 2;
    const double lo = std::max<double>(box.left, test.left);
    const double hi = std::min<double>(box.right, test.right);
    const double bo = std::max<double>(box.top, test.top);
    const double to = std::min<double>(box.bottom, test.bottom);
    // Clamping the centre into the overlap gives the overlap point nearest the centre. Callers
    // check overlaps first, which keeps lo <= hi as std::clamp requires.
    const double px = std::clamp(cx, lo, hi), py = std::clamp(cy, bo, to);
    return InRoundedBox(px - cx, py - cy, double(box.width()), double(box.height()), rx, ry);
}

// The line test: the rectangle grown by 3 more units, the line stepped only where it overlaps
// the rectangle.
bool LineTouches(const LayoutRect &line, const LayoutRect &grownTest)
{
    // Callers have already grown the test by 2, so the line is tested against a rectangle 5 units
    // larger on every side.
    const LayoutRect test = grownTest.grown(3);
    const double x1 = line.left, y1 = line.top, x2 = line.right, y2 = line.bottom;
    double m = 0;
    // A vertical line gets a huge slope so it is stepped by y, and (y - b) / m then stays at x1; a
    // horizontal line keeps m = 0 and b = y1.
    if (x2 == x1)
        m = 9999999999.0;
    else if (y2 != y1)
        m = (y2 - y1) / (x2 - x1);
    const double b = y1 - m * x1;
    // Samples that are not finite or lie outside the int32 range are rejected before the cast,
    // which would otherwise be out of range.
    const auto inside = [&](double x, double y) {
        if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > double(kMaxInt32)
            || std::abs(y) > double(kMaxInt32))
            return false;
        return test.contains({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
    };
    // Steep lines are stepped along y and shallow ones along x, so neighbouring samples differ by
    // at most one unit on the other axis. Each loop covers only the part of the line's span inside
    // the test rectangle.
    if (std::abs(m) >= 1) {
        const std::int64_t from = std::max<std::int64_t>(std::min(line.top, line.bottom), test.top);
        const std::int64_t to =
            std::min<std::int64_t>(std::max(line.top, line.bottom), test.bottom);
        for (std::int64_t y = from; y <= to; ++y)
            if (inside((double(y) - b) / m, double(y)))
                return true;
        return false;
    }
    const std::int64_t from = std::max<std::int64_t>(std::min(line.left, line.right), test.left);
    const std::int64_t to = std::min<std::int64_t>(std::max(line.left, line.right), test.right);
    for (std::int64_t x = from; x <= to; ++x)
        if (inside(double(x), m * double(x) + b))
            return true;
    return false;
}

// Handles are numbered clockwise from the top-left corner: 2 and 6 are the top and bottom
// midpoints, 4 and 8 the side midpoints, 3 and 7 the remaining corners; 1, 5 and any other number
// take the last cursor.
HandleCursor EdgeCursor(int point)
{
    switch (point) {
    case 2:
    case 6:
        return HandleCursor::NorthSouth;
    case 4:
    case 8:
        return HandleCursor::WestEast;
    case 3:
    case 7:
        return HandleCursor::NorthWestSouthEast;
    default:
        return HandleCursor::NorthEastSouthWest;
    }
}

// Handle point n (1..8) of a rectangle as it is stored (normalised except for a line).
LayoutPoint RectHandlePoint(const LayoutRect &r, int n)
{
    // The centres are computed in 64 bits and then clamped back to int32.
    const auto cx = ClampToInt32(CentreOf(r.left, r.right));
    const auto cy = ClampToInt32(CentreOf(r.top, r.bottom));
    switch (n) {
    case 1:
        return {r.left, r.top};
    case 2:
        return {cx, r.top};
    case 3:
        return {r.right, r.top};
    case 4:
        return {r.right, cy};
    case 5:
        return {r.right, r.bottom};
    case 6:
        return {cx, r.bottom};
    case 7:
        return {r.left, r.bottom};
    default:
        return {r.left, cy};
    }
}

// a x b / c truncated toward zero; the product of two 33-bit values needs more than 64 bits.
std::int64_t MulDiv(std::int64_t a, std::int64_t b, std::int64_t c)
{
    // A zero divisor returns a unchanged instead of dividing.
    if (c == 0)
        return a;
    // A 128-bit intermediate holds the product without overflow. The quotient is clamped to four
    // times the int32 range, e.g. MulDiv(300, 4, 3) = 400.
    __extension__ using Wide = __int128;
    const Wide q = Wide{a} * b / c;
    return static_cast<std::int64_t>(std::clamp<Wide>(q, kMinInt32 * Wide{4}, kMaxInt32 * Wide{4}));
}

} // namespace

// Saturates rather than wraps: any value above the int32 maximum becomes that maximum.
std::int32_t ClampToInt32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp(value, kMinInt32, kMaxInt32));
}

LayoutRect LayoutRect::normalized() const
{
    return {std::min(left, right), std::min(top, bottom), std::max(left, right),
            std::max(top, bottom)};
}

// A negative d shrinks the rectangle; each edge saturates at the int32 bounds.
LayoutRect LayoutRect::grown(std::int64_t d) const
{
    return {ClampToInt32(left - d), ClampToInt32(top - d), ClampToInt32(right + d),
            ClampToInt32(bottom + d)};
}

LayoutRect LayoutRect::offset(std::int64_t dx, std::int64_t dy) const
{
    return {ClampToInt32(left + dx), ClampToInt32(top + dy), ClampToInt32(right + dx),
            ClampToInt32(bottom + dy)};
}

// Half-open test: the right and bottom edges are excluded, so an empty rectangle contains no
// point.
bool LayoutRect::contains(LayoutPoint p) const
{
    return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
}

// Strict comparison: rectangles that only share an edge do not overlap, and an empty rectangle
// overlaps nothing.
bool LayoutRect::overlaps(const LayoutRect &other) const
{
    return std::max(left, other.left) < std::min(right, other.right)
        && std::max(top, other.top) < std::min(bottom, other.bottom);
}

// --- CDrawObj ---

CDrawObj::CDrawObj(const LayoutRect &at, ShapeKind kind)
    : position(at)
    , dragRect(at)
    , shapeKind(kind)
{ }

int CDrawObj::HandleCount() const
{
    return 8;
}

LayoutPoint CDrawObj::HandlePoint(int n) const
{
    return RectHandlePoint(position, n);
}

HandleCursor CDrawObj::HandleCursorOf(int n) const
{
    return EdgeCursor(n);
}

// Clones and removed objects have no owner, so their changes mark no document.
void CDrawObj::markModified()
{
    if (owner)
        owner->modified = true;
}

// Without a view the colour is still set and the document still marked modified; only the repaint
// is skipped.
void CDrawObj::SetLineColor(std::uint32_t colour, LayoutView *view)
{
    pen.colour = colour;
    if (view)
        view->invalidate(*this);
    markModified();
}

void CDrawObj::SetFillColor(std::uint32_t colour, LayoutView *view)
{
    brush.colour = colour;
    if (view)
        view->invalidate(*this);
    markModified();
}

// An unselected object answers 1 for any point inside its normalised box, meaning inside rather
// than handle 1. A selected one tests an 8-pixel square around each handle in turn, converted to
// units, and lower numbers win where squares overlap. With size 7 the square runs from h - 3 to h
// + 4, half-open.
int CDrawObj::HitHandle(LayoutPoint point, const LayoutView *view, bool selected) const
{
    if (!selected)
        return position.normalized().contains(point) ? 1 : 0;
    // Without a view the handle square is 8 units wide.
    const LayoutPoint size = view ? view->unitsForPixels(8) : LayoutPoint{8, 8};
    for (int n = 1; n <= HandleCount(); ++n) {
        const LayoutPoint h = HandlePoint(n);
        const LayoutRect square{ClampToInt32(std::int64_t{h.x} - size.x / 2),
                                ClampToInt32(std::int64_t{h.y} - size.y / 2),
                                ClampToInt32(std::int64_t{h.x} + (size.x + 1) / 2),
                                ClampToInt32(std::int64_t{h.y} + (size.y + 1) / 2)};
        if (square.contains(point))
            return n;
    }
    return 0;
}

// The test rectangle is grown by 2 units as a click tolerance.
bool CDrawObj::Intersects(const LayoutRect &rect) const
{
    return rect.normalized().grown(2).overlaps(position.normalized());
}

// An unchanged rectangle while dragging does nothing. Otherwise a drag step only redraws the
// outline and updates dragRect. The final move repaints the old area, commits, then repaints the
// new one. Both paths mark the document modified.
void CDrawObj::MoveTo(const LayoutRect &rect, LayoutView *view, bool final)
{
    if (rect == dragRect && !final)
        return;
    if (!final) {
        if (view)
            view->dragOutline(*this, dragRect, rect);
        dragRect = rect;
    } else {
        if (view)
            view->invalidate(*this);
        // A line keeps its endpoints in order because its two corners are its ends; every other
        // shape is stored normalised.
        position = isLine() ? rect : rect.normalized();
        dragRect = position;
        if (view)
            view->invalidate(*this);
    }
    markModified();
}

// Overwrites the coordinates that handle n controls; an unknown n returns the rectangle unchanged.
// The result may be inverted, and a final MoveTo normalises it except for lines.
LayoutRect CDrawObj::withHandleAt(LayoutRect rect, int n, LayoutPoint point)
{
    switch (n) {
    case 1:
        rect.left = point.x;
        rect.top = point.y;
        break;
    case 2:
        rect.top = point.y;
        break;
    case 3:
        rect.right = point.x;
        rect.top = point.y;
        break;
    case 4:
        rect.right = point.x;
        break;
    case 5:
        rect.right = point.x;
        rect.bottom = point.y;
        break;
    case 6:
        rect.bottom = point.y;
        break;
    case 7:
        rect.left = point.x;
        rect.bottom = point.y;
        break;
    case 8:
        rect.left = point.x;
        break;
    default:
        break;
    }
    return rect;
}

void CDrawObj::MoveHandleTo(int n, LayoutPoint point, LayoutView *view, bool final)
{
    // A line's second handle is its end point, stored as the bottom-right corner (handle 5).
    if (isLine() && n == 2)
        n = 5;
    // Each step starts from the committed position, not the last drag outline.
    MoveTo(withHandleAt(position, n, point), view, final);
}

CDrawObj &CDrawObj::Duplicate(LayoutDocument &document) const
{
    // The copy is appended by add, so it lands on top of the stacking order and is owned by the
    // document.
    return document.add(clone());
}

// --- CDrawRect ---

CDrawRect::CDrawRect(const LayoutRect &at, ShapeKind kind)
    : CDrawObj(at, kind)
{ }

// A line has its two ends, a rounded rectangle gets a ninth handle for its corner size, and every
// other shape has eight.
int CDrawRect::HandleCount() const
{
    switch (shapeKind) {
    case ShapeKind::Line:
        return 2;
    case ShapeKind::RoundRectangle:
        return 9;
    default:
        return 8;
    }
}

LayoutPoint CDrawRect::HandlePoint(int n) const
{
    if (isLine() && n == 2)
        n = 5;
    // The roundness handle sits inside the bottom-right corner at half the roundness: right 100,
    // bottom 50 and roundness (20, 10) put it at (90, 45).
    if (shapeKind == ShapeKind::RoundRectangle && n == 9) {
        const LayoutRect r = position.normalized();
        return {ClampToInt32(std::int64_t{r.right} - roundness.x / 2),
                ClampToInt32(std::int64_t{r.bottom} - roundness.y / 2)};
    }
    return CDrawObj::HandlePoint(n);
}

HandleCursor CDrawRect::HandleCursorOf(int n) const
{
    if (isLine() && n == 2)
        n = 5;
    if (shapeKind == ShapeKind::RoundRectangle && n == 9)
        return HandleCursor::Move;
    return CDrawObj::HandleCursorOf(n);
}

// A line is tested on its raw, unnormalised ends; other shapes must overlap the box before their
// rounded outline is checked.
bool CDrawRect::Intersects(const LayoutRect &rect) const
{
    const LayoutRect test = rect.normalized().grown(2);
    const LayoutRect box = position.normalized();
    if (isLine())
        return LineTouches(position, test);
    if (!test.overlaps(box))
        return false;
    switch (shapeKind) {
    case ShapeKind::RoundRectangle:
        return TouchesRoundedRegion(box, test, roundness.x, roundness.y);
    case ShapeKind::Oval:
        return TouchesRoundedRegion(box, test, double(box.width()), double(box.height()));
    default:
        return true;
    }
}

// The point is clamped between the centre and one unit inside the right and bottom edges; the
// roundness is twice its distance from those edges. With right 100 and centre 50, x = 120 clamps
// to 99 for a roundness of 2, and x = 10 clamps to 50 for a roundness of 100, the full width. The
// shape is repainted before and after, and there is no separate drag state.
void CDrawRect::moveRoundnessTo(LayoutPoint point, LayoutView *view)
{
    const LayoutRect r = position.normalized();
    const std::int64_t x =
        std::clamp<std::int64_t>(point.x, CentreOf(r.left, r.right), std::int64_t{r.right} - 1);
    const std::int64_t y =
        std::clamp<std::int64_t>(point.y, CentreOf(r.top, r.bottom), std::int64_t{r.bottom} - 1);
    if (view)
        view->invalidate(*this);
    roundness = {ClampToInt32(2 * (r.right - x)), ClampToInt32(2 * (r.bottom - y))};
    markModified();
    if (view)
        view->invalidate(*this);
}

void CDrawRect::MoveHandleTo(int n, LayoutPoint point, LayoutView *view, bool final)
{
    if (shapeKind == ShapeKind::RoundRectangle && n == 9) {
        moveRoundnessTo(point, view);
        return;
    }
    CDrawObj::MoveHandleTo(n, point, view, final);
}

// The copy keeps every field but is detached from the document until added.
std::unique_ptr<CDrawObj> CDrawRect::clone() const
{
    auto copy = std::make_unique<CDrawRect>(*this);
    copy->owner = nullptr;
    return copy;
}

// --- CDrawText ---

CDrawText::CDrawText(const LayoutRect &at)
    : CDrawRect(at, ShapeKind::Text)
{ }

void CDrawText::BeginEdit(LayoutView *view)
{
    if (view)
        view->openTextEditor(*this);
}

// Text changes only when the view reports a closed editor; the document is marked modified only if
// the text differs, but the object is repainted either way. With no view nothing happens.
void CDrawText::EndEdit(LayoutView *view)
{
    std::string edited;
    if (view && view->closeTextEditor(*this, edited)) {
        if (edited != text) {
            text = std::move(edited);
            markModified();
        }
        view->invalidate(*this);
    }
}

std::unique_ptr<CDrawObj> CDrawText::clone() const
{
    auto copy = std::make_unique<CDrawText>(*this);
    copy->owner = nullptr;
    return copy;
}

// --- CDrawImage ---

CDrawImage::CDrawImage(const LayoutRect &at)
    : CDrawRect(at, ShapeKind::Photo)
{ }

// Crop mode shows four edge handles; otherwise there are four corners, plus a roundness handle
// when frameStyle is 1.
int CDrawImage::HandleCount() const
{
    if (cropMode)
        return 4;
    return frameStyle == 1 ? 5 : 4;
}

// Handle n maps onto the base numbering: in crop mode 2n gives the edge midpoints 2, 4, 6, 8,
// otherwise 2n - 1 gives the corners 1, 3, 5, 7. Handle 5 is the roundness point, placed as in
// CDrawRect.
LayoutPoint CDrawImage::HandlePoint(int n) const
{
    if (cropMode)
        return CDrawObj::HandlePoint(2 * n);
    if (n == 5) {
        const LayoutRect r = position.normalized();
        return {ClampToInt32(std::int64_t{r.right} - roundness.x / 2),
                ClampToInt32(std::int64_t{r.bottom} - roundness.y / 2)};
    }
    return CDrawObj::HandlePoint(2 * n - 1);
}

HandleCursor CDrawImage::HandleCursorOf(int n) const
{
    if (cropMode)
        return EdgeCursor(2 * n);
    if (n == 5)
        return HandleCursor::Move;
    return EdgeCursor(2 * n - 1);
}

// frameStyle 1 tests the rounded region, 2 the inscribed oval; any other style hits the whole box.
bool CDrawImage::Intersects(const LayoutRect &rect) const
{
    const LayoutRect test = rect.normalized().grown(2);
    const LayoutRect box = position.normalized();
    if (!test.overlaps(box))
        return false;
    switch (frameStyle) {
    case 1:
        return TouchesRoundedRegion(box, test, roundness.x, roundness.y);
    case 2:
        return TouchesRoundedRegion(box, test, double(box.width()), double(box.height()));
    default:
        return true;
    }
}

// In crop mode handles move crop edges; handle 5 moves the roundness. Corners resize keeping the
// displayed proportions, starting from dragRect so each drag step builds on the last outline.
void CDrawImage::MoveHandleTo(int n, LayoutPoint point, LayoutView *view, bool final)
{
    if (cropMode) {
        moveCropEdge(n, point, view, final);
        return;
    }
    if (n == 5) {
        moveRoundnessTo(point, view);
        return;
    }
    const std::int64_t w = displayedSize.x, h = displayedSize.y;
    // Before a picture is prepared there are no proportions, so the matching corner moves freely.
    if (w <= 0 || h <= 0) {
        CDrawObj::MoveHandleTo(2 * n - 1, point, view, final);
        return;
    }
    // The corner follows the pointer's x; the height keeps the displayed proportions.
    LayoutRect r = dragRect;
    const std::int64_t x = point.x;
    switch (n) {
    case 1:
        r.left = point.x;
        r.top = ClampToInt32(r.bottom - MulDiv(r.right - x, h, w));
        break;
    case 2:
        r.right = point.x;
        r.top = ClampToInt32(r.bottom - MulDiv(x - r.left, h, w));
        break;
    case 3:
        r.right = point.x;
        r.bottom = ClampToInt32(r.top + MulDiv(x - r.left, h, w));
        break;
    case 4:
        r.left = point.x;
        r.bottom = ClampToInt32(r.top + MulDiv(r.right - x, h, w));
        break;
    default:
        return;
    }
    MoveTo(r, view, final);
    // After a final resize the picture is reloaded at the new size, keeping the crop.
    if (final && owner && owner->photos)
        PreparePicture(*this, *owner->photos, false);
}

// Handles 1 to 4 move the top, right, bottom and left crop edges. A new edge must stay inside the
// frame and at least kMinCropSpan from the opposite edge, or the frame stays as it was: with top 0
// and bottom 100, moving the top to 90 fails because it needs y < 80.
void CDrawImage::moveCropEdge(int n, LayoutPoint point, LayoutView *view, bool final)
{
    const LayoutRect old = position.normalized();
    const std::int64_t x = point.x, y = point.y;
    LayoutRect r = old;
    switch (n) {
    case 1:
        if (old.top < y && y < old.bottom - kMinCropSpan)
            r.top = point.y;
        break;
    case 2:
        if (old.left + kMinCropSpan < x && x < old.right)
            r.right = point.x;
        break;
    case 3:
        if (old.top + kMinCropSpan < y && y < old.bottom)
            r.bottom = point.y;
        break;
    case 4:
        if (old.left < x && x < old.right - kMinCropSpan)
            r.left = point.x;
        break;
    default:
        return;
    }
    // During the drag only the outline moves; the crop is unchanged.
    if (!final) {
        MoveTo(r, view, false);
        return;
    }
    if (view)
        view->invalidate(*this);
    // The edge's move is mapped proportionally onto cropRect in photo pixels, and only the first
    // changed edge applies. With the frame 0 to 200, a crop 1000 wide and a new left of 50,
    // cropRect.left grows by 1000 * 50 / 200 = 250.
    const std::int64_t cropWidth = cropRect.width(), cropHeight = cropRect.height();
    const std::int64_t L = old.left, R = old.right, B = old.top, T = old.bottom;
    if (r.left != old.left)
        cropRect.left = ClampToInt32(cropRect.left + MulDiv(cropWidth, r.left - L, R - L));
    else if (r.right != old.right)
        cropRect.right = ClampToInt32(cropRect.left + MulDiv(cropWidth, r.right - L, R - L));
    else if (r.top != old.top)
        cropRect.top = ClampToInt32(cropRect.top + MulDiv(cropHeight, r.top - B, T - B));
    else if (r.bottom != old.bottom)
        cropRect.bottom = ClampToInt32(cropRect.top + MulDiv(cropHeight, r.bottom - B, T - B));
    // r came from the normalised frame and each edge stayed inside it, so it is stored without
    // normalising.
    position = r;
    dragRect = r;
    markModified();
    if (owner && owner->photos)
        PreparePicture(*this, *owner->photos, false);
    if (view)
        view->invalidate(*this);
}

std::unique_ptr<CDrawObj> CDrawImage::clone() const
{
    auto copy = std::make_unique<CDrawImage>(*this);
    copy->owner = nullptr;
    return copy;
}

// With no usable pixels-per-inch the photo is loaded plainly. Otherwise the frame is sized at ppi
// pixels per 100 units: a 150-unit frame at 96 ppi asks for 144 pixels.
bool LoadLayoutPicture(const CDrawImage &image, LayoutPhotos &photos, CIDImage &picture, int &width,
                       int &height)
{
    const std::int64_t ppi = photos.screenPixelsPerInch;
    if (ppi <= 0)
        return photos.load(image.photoName, picture, width, height);
    const LayoutRect frame = image.position.normalized();
    std::int64_t boxWidth = std::max<std::int64_t>(frame.width() * ppi / 100, 1);
    std::int64_t boxHeight = std::max<std::int64_t>(frame.height() * ppi / 100, 1);
    // A crop shows a part of the photo in the frame: the whole photo is that much larger.
    const LayoutRect crop = image.cropRect.normalized();
    if (crop.width() > 0 && crop.height() > 0 && image.fullRect.width() > 0
        && image.fullRect.height() > 0) {
        // If the crop shows half the photo's width, the requested width doubles, e.g. 144 becomes
        // 288.
        boxWidth = MulDiv(boxWidth, image.fullRect.width(), crop.width());
        boxHeight = MulDiv(boxHeight, image.fullRect.height(), crop.height());
    } else {
        // A square of the larger side fits the photo whichever way it turns out.
        boxHeight = std::max(boxWidth, boxHeight); // proportions not known yet
        boxWidth = boxHeight;
    }
    const auto side = [](std::int64_t v) {
        // Sizes are clamped to between 1 and 1,000,000 pixels before narrowing to int.
        return static_cast<int>(std::clamp<std::int64_t>(v, 1, 1'000'000));
    };
    return photos.loadReduced(image.photoName, picture, width, height, side(boxWidth),
                              side(boxHeight));
}

bool PreparePicture(CDrawImage &image, LayoutPhotos &photos, bool reset)
{
    // Each call loads into a fresh picture, so a failed load returns false and leaves the image
    // untouched.
    auto picture = std::make_shared<CIDImage>();
    int width = 0, height = 0;
    if (!LoadLayoutPicture(image, photos, *picture, width, height))
        return false;
    return PrepareLoadedPicture(image, std::move(picture), width, height, reset);
}

bool PrepareLoadedPicture(CDrawImage &image, std::shared_ptr<CIDImage> picture, int width,
                          int height, bool reset)
{
    // Zero sizes or a missing or empty picture are rejected before anything changes.
    if (width <= 0 || height <= 0 || !picture || picture->IsEmpty())
        return false;
    // A reset takes the loaded size as the photo's full size, shows all of it, and sets the
    // frame's height from its width: width 150 and a 400 x 300 photo give a height of 112.
    if (reset) {
        image.displayedSize = {width, height};
        image.fullRect = {0, 0, width, height};
        image.cropRect = image.fullRect;
        LayoutRect r = image.position.normalized();
        r.bottom = ClampToInt32(r.top + MulDiv(r.width(), height, width));
        image.position = r;
        image.dragRect = r;
    }
    // The crop is kept in photo pixels; the picture may have been decoded smaller.
    const LayoutRect crop = TopRowRect(image.cropRect, height);
    // Scales photo pixels to the decoded picture: a 4000-pixel-wide photo decoded at 1000 maps
    // crop.left 800 to 200.
    const auto scaleX = [&](std::int64_t v) {
        return static_cast<int>(MulDiv(v, picture->Width(), width));
    };
    const auto scaleY = [&](std::int64_t v) {
        return static_cast<int>(MulDiv(v, picture->Height(), height));
    };
    // A crop covering the whole photo skips cropping; otherwise right and bottom stay at least one
    // pixel past left and top, so the crop is never empty.
    if (crop != LayoutRect{0, 0, width, height}) {
        const int left = scaleX(crop.left), top = scaleY(crop.top);
        const int right = std::max(scaleX(crop.right), left + 1);
        const int bottom = std::max(scaleY(crop.bottom), top + 1);
        // A failed crop returns false with working and displayedSize unchanged, though a reset has
        // already changed the frame and crop fields.
        if (picture->Crop(left, top, right, bottom) != codec::kOk)
            return false;
    }
    // displayedSize becomes the crop size in photo pixels, the proportions that corner resizing
    // keeps.
    image.displayedSize = {ClampToInt32(image.cropRect.width()),
                           ClampToInt32(image.cropRect.height())};
    image.working = std::move(picture);
    return true;
}

// --- LayoutDocument ---

CDrawObj &LayoutDocument::add(std::unique_ptr<CDrawObj> object)
{
    // The document takes ownership and appends the object, placing it on top of the stacking
    // order.
    object->owner = this;
    m_objects.push_back(std::move(object));
    modified = true;
    return *m_objects.back();
}

std::unique_ptr<CDrawObj> LayoutDocument::remove(CDrawObj &object)
{
    // Editing is ended and the object deselected before the lookup, even when it turns out not to
    // belong to this document and nullptr is returned.
    object.EndEdit(view);
    if (view)
        view->deselect(object);
    const int at = indexOf(object);
    if (at < 0)
        return nullptr;
    auto taken = std::move(m_objects[static_cast<std::size_t>(at)]);
    m_objects.erase(m_objects.begin() + at);
    taken->owner = nullptr;
    modified = true;
    return taken;
}

void LayoutDocument::destroyAll()
{
    // Editing is ended on every object before they are destroyed; the modified flag is left as it
    // is.
    for (auto &object : m_objects)
        object->EndEdit(view);
    m_objects.clear();
}

CDrawObj *LayoutDocument::objectAt(LayoutPoint point) const
{
    // Objects are tested from last to first, so the topmost one under the point wins; nullptr when
    // none is hit.
    const LayoutRect unit = UnitRectAt(point);
    for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it)
        if ((*it)->Intersects(unit))
            return it->get();
    return nullptr;
}

int LayoutDocument::indexOf(const CDrawObj &object) const
{
    for (std::size_t i = 0; i < m_objects.size(); ++i)
        if (m_objects[i].get() == &object)
            return static_cast<int>(i);
    return -1;
}

void LayoutDocument::moveToTop(CDrawObj &object)
{
    const int at = indexOf(object);
    if (at < 0)
        return;
    // The object moves to the end and the others keep their order: [A, B, C, D] with B at index 1
    // becomes [A, C, D, B].
    std::rotate(m_objects.begin() + at, m_objects.begin() + at + 1, m_objects.end());
    modified = true;
}

void LayoutDocument::moveToBottom(CDrawObj &object)
{
    const int at = indexOf(object);
    if (at < 0)
        return;
    // The object moves to the front and the others keep their order: [A, B, C, D] with C at index
    // 2 becomes [C, A, B, D].
    std::rotate(m_objects.begin(), m_objects.begin() + at, m_objects.begin() + at + 1);
    modified = true;
}

// Compares the stored fields, not the owner or the working picture. Both objects must be at least
// CDrawRect, so two plain CDrawObj never match, and both must agree on being text or image before
// those fields are compared.
bool SameStoredFields(const CDrawObj &a, const CDrawObj &b)
{
    if (a.position != b.position || a.dragRect != b.dragRect || a.shapeKind != b.shapeKind
        || a.frameStyle != b.frameStyle || a.penFlag != b.penFlag || a.pen != b.pen
        || a.brushFlag != b.brushFlag || a.brush != b.brush)
        return false;
    const auto *ra = dynamic_cast<const CDrawRect *>(&a);
    const auto *rb = dynamic_cast<const CDrawRect *>(&b);
    if (!ra || !rb || ra->roundness != rb->roundness)
        return false;
    const auto *ta = dynamic_cast<const CDrawText *>(&a);
    const auto *tb = dynamic_cast<const CDrawText *>(&b);
    if ((ta == nullptr) != (tb == nullptr))
        return false;
    if (ta && (ta->text != tb->text || ta->font != tb->font || ta->textColour != tb->textColour))
        return false;
    const auto *ia = dynamic_cast<const CDrawImage *>(&a);
    const auto *ib = dynamic_cast<const CDrawImage *>(&b);
    if ((ia == nullptr) != (ib == nullptr))
        return false;
    return !ia
        || (ia->cropMode == ib->cropMode && ia->cropRect == ib->cropRect
            && ia->displayedSize == ib->displayedSize && ia->fullRect == ib->fullRect
            && ia->photoName == ib->photoName);
}

} // namespace vmk
