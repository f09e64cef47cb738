/*
 * Plays the drawing records of Windows and enhanced metafiles onto a raster canvas. Each primitive
 * maps logical coordinates to canvas pixels through the current state's window, viewport,
 * transform and mapping mode. Inside a path it stores the result as figures; otherwise it clips,
 * checks the work budget and paints. `m_work` accumulates an estimate of fill, stroke, bitmap and
 * text cost across all records, and any record that pushes it past `kFillBudget` fails. Helpers at
 * the end size the background canvas, build pens, brushes and fonts from record fields, and decode
 * face names and text from code pages or UTF-16.
 */
#include "images/formats/MetafilePlayer.h"

#include "platform/Text.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>

namespace vmk::codec::metafile {
namespace {

// The requested resolution is lowered to this before the side limit is applied.
constexpr double kMaxPlayDpi = 300;
constexpr double kMaxSide = 4000; // the longest side a metafile is ever played at
// Grey written to every canvas pixel before any record is played.
constexpr Rgb8 kBackground{128, 128, 128};
// Filling costs rows x edges plus the pixels painted; a file asking for more than this in all
// (some seconds of work) is not drawn.
constexpr double kFillBudget = 2e9;

// Mapping can overflow or divide by a zero extent, so every mapped point is checked before it
// reaches the raster.
bool Finite(const PointF &p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Rows of the 8 x 8 hatch patterns: horizontal, vertical, falling and rising diagonals, cross,
// diagonal cross.
constexpr std::uint8_t kHatches[6][8] = {
    {0, 0, 0, 0, 0xFF, 0, 0, 0},
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10},
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},
    {0x10, 0x10, 0x10, 0x10, 0xFF, 0x10, 0x10, 0x10},
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},
};

// A path's figures hold at most this many points in all.
constexpr std::size_t kMaxPathPoints = 4'000'000;

// A cubic Bézier segment flattened: the points after p0, up to and including p3.
void AppendBezier(std::vector<PointF> &out, PointF p0, PointF p1, PointF p2, PointF p3)
{
    // Each segment becomes exactly 24 points, which is why `Bezier` limits its control points to
    // `kMaxPathPoints / 24`.
    constexpr int kSteps = 24;
    for (int i = 1; i <= kSteps; ++i) {
        const double t = static_cast<double>(i) / kSteps, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.push_back(
            {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
    }
}

// Text alignment flags of the records.
constexpr unsigned kUpdateCurrentPosition = 0x01;
// The horizontal field is read by masking with `kAlignCentre`: 0 gives left, 0x02 right, 0x06
// centre, and 0x04 alone falls through to left.
constexpr unsigned kAlignRight = 0x02;
constexpr unsigned kAlignCentre = 0x06;
constexpr unsigned kAlignBottom = 0x08;
// The vertical field is read the same way: masking with 0x18 gives 0 for top, 0x08 for bottom and
// 0x18 for baseline.
constexpr unsigned kAlignBaseline = 0x18;

// The Windows code page of a font's character set; the ANSI, default, symbol and Mac sets, and
// any other, are read as Windows-1252.
unsigned CodePageOf(unsigned charset)
{
    // Unknown character sets fall through to the default.
    switch (charset) {
    case 128:
        return 932; // Shift-JIS
    case 129:
        return 949; // Hangul
    case 130:
        return 1361; // Johab
    case 134:
        return 936; // GB2312
    case 136:
        return 950; // Big5
    case 161:
        return 1253; // Greek
    case 162:
        return 1254; // Turkish
    case 163:
        return 1258; // Vietnamese
    case 177:
        return 1255; // Hebrew
    case 178:
        return 1256; // Arabic
    case 186:
        return 1257; // Baltic
    case 204:
        return 1251; // Cyrillic
    case 222:
        return 874; // Thai
    case 238:
        return 1250; // Central European
    case 255:
        return 437; // OEM
    default:
        return 1252;
    }
}

// A face name: up to the first zero.
std::string FaceName(const std::u32string &name)
{
    // Face names are stored in fixed buffers padded with zeros, so everything after the first zero
    // is dropped.
    std::string out;
    for (char32_t c : name) {
        if (c == 0)
            break;
        AppendUtf8(out, c);
    }
    return out;
}

} // namespace

// Windows metafiles map the window rectangle straight onto the whole canvas; for example, with
// window origin (0,0), extent (1000,500) and a 400 x 200 canvas, point (500,250) maps to
// (200,100).
PointF Player::Map(double x, double y) const
{
    if (!m_enhanced) {
        return {(x - state.windowOrg.x) * canvasWidth / state.windowExt.x,
                (y - state.windowOrg.y) * canvasHeight / state.windowExt.y};
    }
    // Enhanced metafiles first apply the world transform as a 2 x 3 affine matrix, then the
    // mapping mode, then the device offset and scale.
    const double *m = state.xform;
    const double px = x * m[0] + y * m[2] + m[4];
    const double py = x * m[1] + y * m[3] + m[5];
    double dx, dy;
    // These two modes scale by the ratio of viewport extent to window extent, so a zero window
    // extent yields a non-finite point that callers reject.
    if (state.mapMode == 7 || state.mapMode == 8) {
        dx = (px - state.windowOrg.x) * state.viewportExt.x / state.windowExt.x
            + state.viewportOrg.x;
        dy = (py - state.windowOrg.y) * state.viewportExt.y / state.windowExt.y
            + state.viewportOrg.y;
    } else {
        // Modes 2 to 6 give one logical unit a fixed physical size and make y grow upwards; for
        // example, mode 2 at 4 pixels per millimetre gives f = 0.4 with y negated. Other modes use
        // device units, one to one.
        double millimetres = 0; // size of one logical unit; 0 for device units
        switch (state.mapMode) {
        case 2:
            millimetres = 0.1;
            break;
        case 3:
            millimetres = 0.01;
            break;
        case 4:
            millimetres = 0.254;
            break;
        case 5:
            millimetres = 0.0254;
            break;
        case 6:
            millimetres = 25.4 / 1440;
            break;
        default:
            break;
        }
        const double f = millimetres > 0 ? millimetres * pixelsPerMm : 1;
        const double flip = millimetres > 0 ? -1 : 1;
        dx = (px - state.windowOrg.x) * f + state.viewportOrg.x;
        dy = flip * (py - state.windowOrg.y) * f + state.viewportOrg.y;
    }
    return {(dx - deviceLeft) * deviceScaleX, (dy - deviceTop) * deviceScaleY};
}

double Player::PenWidth() const
{
    // The pen width is measured as a mapped horizontal vector, so rotation and scaling of the
    // mapping are both taken into account.
    const PointF a = Map(0, 0);
    const PointF b = Map(state.pen.width, 0);
    // Wider than any canvas makes no difference; the cap keeps the geometry finite.
    return std::clamp(std::hypot(b.x - a.x, b.y - a.y), 1.0, 2 * kMaxSide);
}

// Maps every polygon before doing anything, so a single non-finite point rejects the whole shape
// without painting or recording any of it.
bool Player::Shape(const std::vector<std::vector<PointF>> &logical, bool closed, bool fill)
{
    std::vector<std::vector<PointF>> mapped;
    for (const auto &polygon : logical) {
        std::vector<PointF> points;
        for (const PointF &p : polygon) {
            points.push_back(Map(p.x, p.y));
            if (!Finite(points.back()))
                return false;
        }
        mapped.push_back(std::move(points));
    }
    // While a path is recorded, each polygon becomes its own figure, and the open flag is cleared
    // so the next `PolyTo` starts a fresh figure.
    if (m_inPath) {
        for (auto &points : mapped) {
            if (!AddToPath(points, true))
                return false;
            m_path.back().closed = closed;
            m_figureOpen = false;
        }
        return true;
    }
    return Paint(mapped, std::vector<bool>(mapped.size(), closed), fill, true);
}

// Paints already-mapped figures: fill first, then the outline on top, each using the current brush
// and pen.
bool Player::Paint(const std::vector<std::vector<PointF>> &mapped, const std::vector<bool> &closed,
                   bool fill, bool stroke)
{
    // The raster clip is refreshed from the state first, since `IntersectClip` and `Restore` only
    // change the state.
    ApplyClip();
    const double penWidth = stroke && !state.pen.null ? PenWidth() : 0;
    // The budget is charged before any pixel is touched, so a rejected shape leaves the canvas
    // unchanged.
    if (!std::isfinite(penWidth) || !Afford(mapped, fill, penWidth))
        return false;
    // A brush style that `MakeBrush` marked not drawable fails the record instead of being filled
    // with a guessed colour.
    if (fill && !state.brush.null) {
        if (!state.brush.drawable)
            return false;
        if (state.brush.hatch >= 0) {
            Pattern pattern;
            std::copy_n(kHatches[state.brush.hatch], 8, pattern.rows);
            pattern.background = state.backColour;
            pattern.opaque = state.opaqueBack;
            m_raster.FillPolygons(mapped, state.brush.colour, state.winding, &pattern);
        } else {
            m_raster.FillPolygons(mapped, state.brush.colour, state.winding);
        }
    }
    if (stroke && !state.pen.null) {
        const double width = PenWidth();
        if (!std::isfinite(width))
            return false;
        for (std::size_t f = 0; f < mapped.size(); ++f) {
            const auto &points = mapped[f];
            for (std::size_t i = 0; i + 1 < points.size(); ++i)
                m_raster.Line(points[i], points[i + 1], width, state.pen.colour);
            // Only figures with more than two points get a closing edge; a two-point closed figure
            // would just repeat its single segment.
            if (closed[f] && points.size() > 2)
                m_raster.Line(points.back(), points.front(), width, state.pen.colour);
        }
    }
    return true;
}

// Starts a fresh path, discarding any figures left from an earlier path and resetting the point
// count that `AddToPath` limits.
void Player::BeginPath()
{
    m_path.clear();
    m_pathPoints = 0;
    m_inPath = true;
    m_figureOpen = false;
}

void Player::AbortPath()
{
    m_path.clear();
    m_inPath = false;
}

// Only marks the figure closed; its points are unchanged, and the closing edge is drawn by
// `Paint`.
void Player::CloseFigure()
{
    if (m_inPath && m_figureOpen && !m_path.empty())
        m_path.back().closed = true;
    m_figureOpen = false;
}

// Ending the open figure makes the next line or curve inside a path start a new figure at this
// position.
void Player::MoveTo(double x, double y)
{
    state.position = {x, y};
    m_figureOpen = false;
}

// Fails while the path is still being recorded. After painting, or a failed budget check, the
// stored figures are gone, so each path can be painted only once.
bool Player::PaintPath(bool fill, bool stroke)
{
    if (m_inPath)
        return false; // the path is still being recorded
    std::vector<std::vector<PointF>> figures;
    std::vector<bool> closed;
    for (Figure &figure : m_path) {
        figures.push_back(std::move(figure.points));
        closed.push_back(figure.closed);
    }
    m_path.clear();
    return Paint(figures, closed, fill, stroke);
}

bool Player::PolyTo(const std::vector<PointF> &logical)
{
    if (logical.empty())
        return true;
    // The current position is mapped as the first vertex, so the polyline continues from where the
    // last drawing ended.
    std::vector<PointF> mapped{Map(state.position.x, state.position.y)};
    for (const PointF &p : logical)
        mapped.push_back(Map(p.x, p.y));
    if (!std::all_of(mapped.begin(), mapped.end(), Finite))
        return false;
    state.position = logical.back();
    if (m_inPath) {
        // An open figure already ends at the current position, so that duplicate first point is
        // dropped and the points are appended to the same figure.
        if (m_figureOpen)
            mapped.erase(mapped.begin());
        return AddToPath(mapped, !m_figureOpen);
    }
    return Paint({mapped}, {false}, false, true);
}

// Control points come in threes after a start point, so 4 points make one segment and 7 make two.
// With `to`, the current position supplies the start point.
bool Player::Bezier(const std::vector<PointF> &logical, bool to)
{
    std::vector<PointF> points = logical;
    if (to)
        points.insert(points.begin(), state.position);
    if (points.empty() || (points.size() - 1) % 3 != 0 || points.size() > kMaxPathPoints / 24)
        return false;
    std::vector<PointF> flat{points.front()};
    for (std::size_t i = 0; i + 3 < points.size(); i += 3)
        AppendBezier(flat, points[i], points[i + 1], points[i + 2], points[i + 3]);
    if (to) {
        // `PolyTo` puts the current position back in front, so it is removed here to avoid
        // doubling it.
        flat.erase(flat.begin());
        return PolyTo(flat);
    }
    return Shape({flat}, false, false);
}

bool Player::Arc(int kind, double l, double t, double r, double b, double xs, double ys, double xe,
                 double ye)
{
    // The bounding box gives the centre and radii; the start and end points only set angles,
    // measured on the ellipse scaled to a circle and with y negated because logical y grows
    // downwards.
    const double cx = (l + r) / 2, cy = (t + b) / 2;
    const double rx = std::abs(r - l) / 2, ry = std::abs(b - t) / 2;
    const double start = std::atan2(-(ys - cy) * rx, (xs - cx) * ry);
    const double end = std::atan2(-(ye - cy) * rx, (xe - cx) * ry);
    // A mapping that mirrors the picture turns counter-clockwise round.
    const PointF o = Map(0, 0), ux = Map(1, 0), uy = Map(0, 1);
    const double orientation = (ux.x - o.x) * (uy.y - o.y) - (ux.y - o.y) * (uy.x - o.x);
    double sweep = end - start;
    // The sweep is forced into (0, 2π] or [−2π, 0), so equal start and end points give a full
    // ellipse rather than nothing.
    if (orientation >= 0) {
        while (sweep <= 0)
            sweep += 2 * std::numbers::pi;
    } else {
        while (sweep >= 0)
            sweep -= 2 * std::numbers::pi;
    }
    // A full turn gets 256 steps, in proportion for less, with at least 8; for example, a quarter
    // turn gives ceil(64) = 64 steps.
    const int steps =
        std::max(8, static_cast<int>(std::ceil(std::abs(sweep) / (2 * std::numbers::pi) * 256)));
    std::vector<PointF> points;
    for (int i = 0; i <= steps; ++i) {
        const double a = start + sweep * i / steps;
        points.push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
    }
    // Kind 0 is an open, unfilled arc, kind 2 closes through the centre, and any other nonzero
    // kind closes the chord.
    if (kind == 2)
        points.push_back({cx, cy});
    return Shape({points}, kind != 0, kind != 0);
}

bool Player::IntersectClip(double l, double t, double r, double b)
{
    // A rotated or sheared transform would make the mapped rectangle non-axis-aligned, which the
    // rectangular clip cannot hold, so the record fails.
    if (m_enhanced && (state.xform[1] != 0 || state.xform[2] != 0))
        return false;
    const PointF a = Map(l, t);
    const PointF c = Map(r, b);
    if (!Finite(a) || !Finite(c))
        return false;
    // The clip is kept in canvas pixels and can only shrink; only `Restore` or Text's saved copy
    // brings back a wider one.
    state.clip[0] = std::max(state.clip[0], std::min(a.x, c.x));
    state.clip[1] = std::max(state.clip[1], std::min(a.y, c.y));
    state.clip[2] = std::min(state.clip[2], std::max(a.x, c.x));
    state.clip[3] = std::min(state.clip[3], std::max(a.y, c.y));
    return true;
}

bool Player::RoundRect(double l, double t, double r, double b, double cornerWidth,
                       double cornerHeight)
{
    const double left = std::min(l, r), right = std::max(l, r);
    const double top = std::min(t, b), bottom = std::max(t, b);
    // Corner radii are halved and limited to half the box, so oversized corners turn the shape
    // into an ellipse-ended rectangle instead of overlapping.
    const double rx = std::min(std::abs(cornerWidth) / 2, (right - left) / 2);
    const double ry = std::min(std::abs(cornerHeight) / 2, (bottom - top) / 2);
    // Each corner is a quarter of the corner ellipse, from its start angle onwards.
    const struct
    {
        double cx, cy, start;
    } corners[] = {{right - rx, top + ry, -std::numbers::pi / 2},
                   {right - rx, bottom - ry, 0},
                   {left + rx, bottom - ry, std::numbers::pi / 2},
                   {left + rx, top + ry, std::numbers::pi}};
    std::vector<PointF> points;
    for (const auto &corner : corners) {
        // Each of the four corners gives 25 points, so the outline is one closed polygon of 100
        // points, running clockwise on screen from the top right.
        for (int i = 0; i <= 24; ++i) {
            const double a = corner.start + i * (std::numbers::pi / 2) / 24;
            points.push_back({corner.cx + rx * std::cos(a), corner.cy + ry * std::sin(a)});
        }
    }
    return Shape({points}, true, true);
}

bool Player::Rectangle(double l, double t, double r, double b)
{
    return Shape({{{l, t}, {r, t}, {r, b}, {l, b}}}, true, true);
}

bool Player::Ellipse(double l, double t, double r, double b)
{
    std::vector<PointF> points;
    const double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
    // 96 points, with the end point not repeated because the figure is drawn closed.
    for (int i = 0; i < 96; ++i) {
        const double a = i * 2 * std::numbers::pi / 96;
        points.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return Shape({points}, true, true);
}

bool Player::LineTo(double x, double y)
{
    // Inside a path a line is just a one-point polyline; the current position is moved by
    // `PolyTo`.
    if (m_inPath)
        return PolyTo({{x, y}});
    ApplyClip();
    const PointF from = Map(state.position.x, state.position.y);
    const PointF to = Map(x, y);
    const double width = PenWidth();
    if (!Finite(from) || !Finite(to) || !std::isfinite(width))
        return false;
    // With a null pen nothing is charged, but the budget is still checked, so a line after the
    // budget is spent also fails.
    if (!Afford({{from, to}}, false, state.pen.null ? 0 : width))
        return false;
    if (!state.pen.null)
        m_raster.Line(from, to, width, state.pen.colour);
    // The position moves only after a successful draw; a failed line leaves it where it was.
    state.position = {x, y};
    return true;
}

bool Player::Bitmap(std::span<const std::uint8_t> data, std::size_t dibStart, std::uint64_t bitsAt,
                    std::uint32_t rop, double sx, double sy, double sw, double sh, double dx,
                    double dy, double dw, double dh)
{
    // Only plain source copy is rendered, and bitmaps cannot be part of a path.
    if (rop != kSrcCopy || m_inPath)
        return false;
    ApplyClip();
    DecodeOptions options;
    // The embedded bitmap is limited separately from the canvas, to 16 777 216 pixels.
    options.maxPixels = std::uint64_t{4096} * 4096;
    Decoded dib;
    if (DecodeDib(data, dibStart, bitsAt, options, dib) != kOk)
        return false;
    const PointF a = Map(dx, dy);
    const PointF b = Map(dx + dw, dy + dh);
    if (!Finite(a) || !Finite(b) || std::abs(sx) > 1e6 || std::abs(sy) > 1e6 || std::abs(sw) > 1e6
        || std::abs(sh) > 1e6)
        return false;
    // A blit is charged as a full canvas of work, whatever its size.
    m_work += canvasWidth * canvasHeight;
    if (m_work > kFillBudget)
        return false;
    // Source rows are counted from the bottom of a bitmap.
    const double top = dib.height - sy - sh;
    m_raster.Blit(BlockData(dib.pixels), dib.width, dib.height, static_cast<int>(sx),
                  static_cast<int>(top), static_cast<int>(sw), static_cast<int>(sh), a.x, a.y,
                  b.x - a.x, b.y - a.y);
    return true;
}

bool Player::Select(std::uint32_t index)
{
    // With the high bit set in an enhanced metafile, the index names a stock object rather than a
    // table slot.
    if (m_enhanced && (index & 0x80000000u)) {
        switch (index & 0x7FFFFFFF) {
        case 0:
            // Stock indices 0 to 4 select solid brushes from white through greys to black, 5 a
            // null brush, 6 and 7 white and black pens, and 8 a null pen.
            state.brush = {false, true, {255, 255, 255}};
            break;
        case 1:
            state.brush = {false, true, {192, 192, 192}};
            break;
        case 2:
            state.brush = {false, true, {128, 128, 128}};
            break;
        case 3:
            state.brush = {false, true, {64, 64, 64}};
            break;
        case 4:
            state.brush = {false, true, {0, 0, 0}};
            break;
        case 5:
            state.brush = {true, true, {}};
            break;
        case 6:
            state.pen = {false, 0, {255, 255, 255}};
            break;
        case 7:
            state.pen = {false, 0, {0, 0, 0}};
            break;
        case 8:
            state.pen = {true, 0, {}};
            break;
        case 10: // the stock fonts: the default face
        case 11:
        case 12:
        case 13:
        case 14:
        case 16:
        case 17:
            state.font = {};
            break;
        default:
            break; // the default palette, the DC pen and brush
        }
        // Stock selections always succeed, including the indices that change nothing.
        return true;
    }
    if (index >= objects.size())
        return false;
    const Object &object = objects[index];
    if (object.kind == Object::PenObject)
        state.pen = object.pen;
    else if (object.kind == Object::BrushObject)
        state.brush = object.brush;
    else if (object.kind == Object::FontObject)
        state.font = object.font;
    // An empty slot fails, while a slot of any other kind succeeds even if it holds nothing the
    // state uses.
    return object.kind != Object::Empty;
}

// For example, with 3 saved states, −1 restores `saved[2]` and leaves 2 saved, and 2 restores
// `saved[1]` and leaves 1 saved. Zero and out-of-range levels change nothing.
void Player::Restore(std::int32_t which)
{
    // Negative: relative to the newest saved state; positive: an absolute level.
    std::int64_t level =
        which < 0 ? static_cast<std::int64_t>(saved.size()) + which : std::int64_t{which} - 1;
    if (level < 0 || level >= static_cast<std::int64_t>(saved.size()))
        return;
    state = saved[static_cast<std::size_t>(level)];
    saved.resize(static_cast<std::size_t>(level));
}

bool Player::Text(const std::u32string &text, double x, double y, const std::vector<double> &dx,
                  unsigned options, const double *rect)
{
    if (m_inPath)
        return false; // glyph outlines are not made into figures
    const Font &font = state.font;
    // The text height and the advance scale are measured in canvas pixels by mapping unit vectors,
    // so a mirroring or rotating mapping still gives positive lengths.
    const PointF origin = Map(0, 0);
    const PointF unitX = Map(1, 0);
    const PointF high = Map(0, font.height);
    const double scaleX = std::hypot(unitX.x - origin.x, unitX.y - origin.y);
    double height = std::hypot(high.x - origin.x, high.y - origin.y);
    if (font.height == 0) // the default face: 12 points at the reference device
        height = 16 * (m_enhanced ? deviceScaleY * pixelsPerMm * 25.4 / 96 : 1);
    // Glyphs larger than the canvas are a damaged or hostile file, not a picture.
    if (!std::isfinite(height) || !std::isfinite(scaleX)
        || height > 2 * std::max(canvasWidth, canvasHeight))
        return false;
    // Each glyph is charged as a square of the text height plus margins, and an opaque or clipping
    // rectangle as a full canvas.
    m_work += static_cast<double>(text.size() + 2) * (height + 2) * (height + 2)
        + canvasWidth * canvasHeight * (rect ? 1 : 0);
    if (m_work > kFillBudget)
        return false;

    TextRun run;
    run.text = text;
    run.family = font.family;
    run.weight = font.weight;
    run.italic = font.italic;
    run.underline = font.underline;
    run.strikeOut = font.strikeOut;
    run.height = std::max(height, 0.0);
    // A negative logical height marks the character height, excluding internal leading, as opposed
    // to the cell height.
    run.characterHeight = font.height < 0;
    // The escapement is in tenths of a degree; for example, 900 becomes π/2.
    run.angle = font.escapement / 10 * std::numbers::pi / 180;
    const bool fromPosition = state.textAlign & kUpdateCurrentPosition;
    const PointF reference = fromPosition ? state.position : PointF{x, y};
    run.reference = Map(reference.x, reference.y);
    const unsigned horizontal = state.textAlign & kAlignCentre;
    run.horizontal = horizontal == kAlignCentre ? TextRun::Centre
        : horizontal == kAlignRight             ? TextRun::Right
                                                : TextRun::Left;
    const unsigned vertical = state.textAlign & kAlignBaseline;
    run.vertical = vertical == kAlignBaseline ? TextRun::Baseline
        : vertical == kAlignBottom            ? TextRun::Bottom
                                              : TextRun::Top;
    // Per-character advances are logical distances and are scaled by the mapped x unit.
    for (double advance : dx)
        run.advances.push_back(advance * scaleX);
    run.colour = state.textColour;
    run.fillCell = state.opaqueBack;
    run.background = state.backColour;
    if (!Finite(run.reference))
        return false;

    // The text rectangle may narrow the clip for this record only; the saved copy is put back
    // after drawing.
    const double savedClip[4] = {state.clip[0], state.clip[1], state.clip[2], state.clip[3]};
    ApplyClip();
    if (rect && (options & kTextOpaque)) {
        std::vector<PointF> corners = {Map(rect[0], rect[1]), Map(rect[2], rect[1]),
                                       Map(rect[2], rect[3]), Map(rect[0], rect[3])};
        if (!std::all_of(corners.begin(), corners.end(), Finite))
            return false;
        m_raster.FillPolygons({corners}, state.backColour, false);
    }
    if (rect && (options & kTextClipped)) {
        if (!IntersectClip(rect[0], rect[1], rect[2], rect[3]))
            return false;
        ApplyClip();
    }
    if (!m_painter)
        m_painter = std::make_unique<TextPainter>();
    double width = 0;
    const bool drawn = m_painter->Draw(m_raster, run, width);
    std::copy_n(savedClip, 4, state.clip);
    // The cell painted behind the text: a band no longer than the canvas's width and height.
    if (run.fillCell)
        m_work += std::min(std::abs(width), canvasWidth + canvasHeight) * (height + 2);
    if (!drawn || m_work > kFillBudget)
        return false;
    if (fromPosition && scaleX > 0) {
        // The drawn width is converted back to logical units to advance the position; centred text
        // leaves the position unchanged.
        const double logical = width / scaleX;
        if (run.horizontal == TextRun::Left)
            state.position = {reference.x + logical, reference.y};
        else if (run.horizontal == TextRun::Right)
            state.position = {reference.x - logical, reference.y};
    }
    return true;
}

// Estimates the cost of painting mapped figures from their bounding box grown by the pen width,
// clamped to the canvas. For example, a filled 100 x 100 square with no pen gives 102 rows and 102
// columns, adding 4·102 + 102·102 = 10 812.
bool Player::Afford(const std::vector<std::vector<PointF>> &mapped, bool fill, double penWidth)
{
    double top = 0, bottom = 0, left = 0, right = 0, edges = 0;
    bool first = true;
    for (const auto &points : mapped) {
        for (const PointF &p : points) {
            top = first ? p.y : std::min(top, p.y);
            bottom = first ? p.y : std::max(bottom, p.y);
            left = first ? p.x : std::min(left, p.x);
            right = first ? p.x : std::max(right, p.x);
            first = false;
        }
        edges += static_cast<double>(points.size());
    }
    const double rows = std::clamp(bottom - top + penWidth + 2, 1.0, canvasHeight + 1);
    const double columns = std::clamp(right - left + penWidth + 2, 1.0, canvasWidth + 1);
    if (fill)
        m_work += edges * rows + rows * columns;
    // A stroke costs about four row passes per edge, plus the pixels under the pen, limited by the
    // box area.
    if (penWidth > 0)
        m_work += edges * (4 * rows + std::min(rows * columns, (rows + columns) * penWidth));
    return m_work <= kFillBudget;
}

// The limit counts every point added since `BeginPath`, so a record that overruns it fails without
// adding its points.
bool Player::AddToPath(const std::vector<PointF> &points, bool newFigure)
{
    m_pathPoints += points.size();
    if (m_pathPoints > kMaxPathPoints)
        return false;
    if (newFigure || m_path.empty())
        m_path.push_back({});
    m_path.back().points.insert(m_path.back().points.end(), points.begin(), points.end());
    m_figureOpen = true;
    return true;
}

void Player::ApplyClip()
{
    // Rounds to the nearest pixel with halves going down (2.5 gives 2, 2.6 gives 3), limited to −1
    // through twice the largest side.
    const auto edge = [](double v) {
        return static_cast<int>(std::clamp(std::ceil(v - 0.5), -1.0, 2 * kMaxSide));
    };
    m_raster.SetClip(edge(state.clip[0]), edge(state.clip[1]), edge(state.clip[2]),
                     edge(state.clip[3]));
}

Brush MakeBrush(std::uint32_t style, std::uint32_t colour, std::uint32_t hatch)
{
    Brush brush;
    // Style 0 is solid, 1 is null, and 2 is hatched only with hatch indexes 0 to 5; all other
    // combinations give a brush that `Paint` refuses to fill.
    brush.null = style == 1;
    brush.drawable = style == 0 || style == 1 || (style == 2 && hatch <= 5);
    brush.hatch = style == 2 && hatch <= 5 ? static_cast<int>(hatch) : -1;
    brush.colour = FromColorRef(colour);
    return brush;
}

Pen MakePen(std::uint32_t style, double width, std::uint32_t colour)
{
    // The pen is null when its low four style bits equal 5; the other bits are ignored.
    return {(style & 0x0F) == 5, width, FromColorRef(colour)};
}

// Chooses the canvas: at most kMaxPlayDpi and kMaxSide, at least one pixel.
CodecError Canvas(double widthInches, double heightInches, double dpi, const DecodeOptions &options,
                  Decoded &out)
{
    // Failing for a zero, negative or non-finite size or resolution keeps the arithmetic below
    // defined.
    if (!std::isfinite(widthInches) || !std::isfinite(heightInches) || !std::isfinite(dpi)
        || widthInches <= 0 || heightInches <= 0 || dpi <= 0)
        return kBadMetafile;
    // For example, 20 x 10 inches at 600 dpi drops to 300 dpi, whose longest side would be 6000,
    // so the dpi becomes 200, giving 4000 x 2000 pixels recorded as 200 dpi.
    dpi = std::min(dpi, kMaxPlayDpi);
    const double longest = std::max(widthInches, heightInches) * dpi;
    if (longest > kMaxSide)
        dpi *= kMaxSide / longest;
    const auto width = std::max<std::int64_t>(1, std::llround(widthInches * dpi));
    const auto height = std::max<std::int64_t>(1, std::llround(heightInches * dpi));
    MemoryHandle block = nullptr;
    if (const CodecError result = AllocatePixels(width, height, options.maxPixels, block))
        return result;
    out.pixels = block;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.resolutionX = out.resolutionY = static_cast<unsigned>(std::lround(dpi));
    // One row pixel by pixel, then copied: a canvas of tens of megapixels is filled at memory
    // speed.
    std::uint8_t *p = BlockData(block);
    // Three bytes per pixel with no row padding is assumed here, matching the memcpy steps below.
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    for (std::size_t i = 0; i < row; i += 3) {
        p[i] = kBackground.r;
        p[i + 1] = kBackground.g;
        p[i + 2] = kBackground.b;
    }
    // Copies stop at the last whole row that fits in the block.
    for (std::size_t at = row; at + row <= BlockSize(block); at += row)
        std::memcpy(p + at, p, row);
    return kOk;
}

// A logical font: 16-bit fields and a face name in the code page (Windows metafiles), or 32-bit
// fields and a UTF-16 face name (enhanced metafiles). The face name may be cut short by the
// record's end.
bool ReadFont(ByteReader &in, bool enhanced, Font &font)
{
    // Numeric fields are 32-bit in enhanced records and 16-bit otherwise; the order of the reads
    // follows the record layout, so skipped fields must still be read.
    const auto field = [&] {
        return enhanced ? static_cast<double>(S32(in)) : S16(in);
    };
    font.height = field();
    field(); // the average width: the face's own proportions are kept
    font.escapement = field();
    field(); // the orientation of each glyph follows the escapement
    font.weight = static_cast<int>(std::clamp(field(), 0.0, 1000.0));
    font.italic = in.U8() != 0;
    font.underline = in.U8() != 0;
    font.strikeOut = in.U8() != 0;
    font.charset = in.U8();
    in.Skip(4); // precision, quality, pitch and family
    // Only the fixed part must be complete; the face name below takes whatever bytes remain, up to
    // its buffer size.
    if (!in.Ok())
        return false;
    // 64 bytes hold 32 UTF-16 units; Windows metafiles have a 32-byte single-byte name.
    const std::uint64_t nameBytes = std::min<std::uint64_t>(in.Remaining(), enhanced ? 64 : 32);
    const auto name = in.Bytes(nameBytes);
    std::u32string face;
    if (enhanced)
        face = FromUtf16(name);
    else
        FromCharset(name, 0, face); // Windows-1252 always decodes
    font.family = FaceName(face);
    // The escapement is a signed angle in tenths of a degree; whole turns make no difference.
    font.escapement = std::fmod(font.escapement, 3600);
    return true;
}

// Text in the code page of a character set. Bytes the code page does not define become U+FFFD.
// False when the code page is not available at all.
bool FromCharset(std::span<const std::uint8_t> bytes, unsigned charset, std::u32string &text)
{
    // The bytes are decoded through UTF-8 to UTF-32, so the result is only as complete as
    // `DecodeCodePage` allows.
    const std::optional<std::string> decoded = DecodeCodePage(
        {reinterpret_cast<const char *>(bytes.data()), bytes.size()}, CodePageOf(charset));
    if (!decoded)
        return false;
    text = Utf32FromUtf8(*decoded);
    return true;
}

std::u32string FromUtf16(std::span<const std::uint8_t> bytes)
{
    std::u32string text;
    // Little-endian units; a trailing odd byte is ignored.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const char32_t unit = bytes[i] | bytes[i + 1] << 8;
        // A high surrogate followed by a low one forms a single code point; for example, D83D DE00
        // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
            const char32_t low = bytes[i + 2] | bytes[i + 3] << 8;
            if (low >= 0xDC00 && low < 0xE000) {
                text.push_back(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        // Any surrogate not paired above is replaced by U+FFFD so the output holds only valid code
        // points.
        text.push_back(unit >= 0xD800 && unit < 0xE000 ? U'\uFFFD' : unit);
    }
    return text;
}

} // namespace vmk::codec::metafile
