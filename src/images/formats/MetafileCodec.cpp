// Windows metafiles (WMF, with or without the placeable header) and enhanced metafiles (EMF):
// writers that wrap the picture in one stretched-bitmap record, and a player for the records
// real metafiles use (window/viewport mapping, pens, solid and hatched brushes, lines,
// rectangles, ellipses, arcs, chords, pies, polygons, Bézier curves, paths, bitmaps, text) onto a
// grey canvas. Whatever it cannot draw (clip regions and paths, raster operations other than a
// plain copy, bitmap brushes) makes the whole file fail with 27, rather than showing an
// incomplete picture.

#include "images/Codec.h"
#include "images/formats/Bytes.h"
#include "images/formats/Raster.h"
#include "images/formats/TextPainter.h"
#include "platform/Text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <optional>
#include <string>

namespace vmk::codec {
namespace {

// The first 32-bit little-endian value of a placeable WMF. DecodeWmf checks for it to find the
// extra 22-byte header, and EncodeWmf writes it.
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
// The raster operation of a plain source copy. Bitmap refuses every other, and both encoders write
// it.
constexpr std::uint32_t kSrcCopy = 0x00CC0020;
constexpr double kMaxPlayDpi = 300;
// Also caps the pen width at twice this and clip edges at twice this, so converted values stay
// finite and fit an int.
constexpr double kMaxSide = 4000; // the longest side a metafile is ever played at
// The canvas colour before any record draws, so areas a picture leaves unpainted show up grey.
constexpr Rgb8 kBackground{128, 128, 128};
// Filling costs rows x edges plus the pixels painted; a file asking for more than this in all
// (some seconds of work) is not drawn.
constexpr double kFillBudget = 2e9;

// Every mapped point passes this check. Extents and world transforms read from the file can yield
// infinities or NaN, and those must not reach the raster.
bool Finite(const PointF &p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// A COLORREF: red in the low byte, then green, then blue; the top byte is ignored. For example,
// 0x00FF8000 gives r 0x00, g 0x80, b 0xFF.
Rgb8 FromColorRef(std::uint32_t c)
{
    return {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
            static_cast<std::uint8_t>(c >> 16)};
}

// null draws no outline. width is in logical units, and PenWidth turns it into canvas pixels.
struct Pen
{
    bool null = false;
    double width = 0;
    Rgb8 colour{0, 0, 0};
};

// null paints no fill. drawable false marks a brush this player cannot paint: selecting it
// succeeds, and only a fill with it fails.
struct Brush
{
    bool null = false;
    bool drawable = true;
    Rgb8 colour{255, 255, 255};
    int hatch = -1; // the hatch style of a hatched brush, else -1
};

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
    // Each cubic is cut into 24 straight segments. The four Bernstein weights always sum to 1, and
    // at i = 24, t is 1, so the last point is exactly p3. Bezier relies on these 24 points per
    // segment to bound a path's size.
    constexpr int kSteps = 24;
    for (int i = 1; i <= kSteps; ++i) {
        const double t = static_cast<double>(i) / kSteps, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.push_back(
            {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
    }
}

// Copied into the state by SelectObject and read by Text. weight is clamped to 0..1000 by
// ReadFont. charset picks the code page for byte text.
struct Font
{
    std::string family; // UTF-8
    double height = 0; // logical units: negative the character height, positive the cell's
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    double escapement = 0; // tenths of a degree, counter-clockwise
    unsigned charset = 0;
};

// One slot of the object table. Only the member that matches kind means anything. Empty marks a
// free or deleted slot: Select refuses it and WMF creation reuses it.
struct Object
{
    enum Kind { Empty, PenObject, BrushObject, FontObject, Other } kind = Empty;
    Pen pen;
    Brush brush;
    Font font;
};

// Text alignment flags and text output options of the records.
constexpr unsigned kUpdateCurrentPosition = 0x01;
constexpr unsigned kAlignRight = 0x02;
// The alignment values share bits. Masking with kAlignCentre gives 0 for left, kAlignRight for
// right and kAlignCentre for centre. Masking with kAlignBaseline likewise tells top, bottom and
// baseline apart.
constexpr unsigned kAlignCentre = 0x06;
constexpr unsigned kAlignBottom = 0x08;
constexpr unsigned kAlignBaseline = 0x18;
// The text output options are a separate bit set from the alignment flags, so their values may
// coincide with alignment values without conflict.
constexpr unsigned kTextOpaque = 0x02;
constexpr unsigned kTextClipped = 0x04;

// The Windows code page of a font's character set; the ANSI, default, symbol and Mac sets, and
// any other, are read as Windows-1252.
unsigned CodePageOf(unsigned charset)
{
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

// Text in the code page of a character set. Bytes the code page does not define become U+FFFD.
// False when the code page is not available at all.
bool FromCharset(std::span<const std::uint8_t> bytes, unsigned charset, std::u32string &text)
{
    // The bytes are viewed as chars without copying. DecodeCodePage yields no value when the code
    // page cannot be used at all.
    const std::optional<std::string> decoded = DecodeCodePage(
        {reinterpret_cast<const char *>(bytes.data()), bytes.size()}, CodePageOf(charset));
    if (!decoded)
        return false;
    text = Utf32FromUtf8(*decoded);
    return true;
}

// Little-endian UTF-16; an odd last byte is dropped. A high surrogate followed by a low one forms
// one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A lone surrogate
// becomes U+FFFD.
std::u32string FromUtf16(std::span<const std::uint8_t> bytes)
{
    std::u32string text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const char32_t unit = bytes[i] | bytes[i + 1] << 8;
        // The low unit is read only when all of its two bytes are present.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
            const char32_t low = bytes[i + 2] | bytes[i + 3] << 8;
            if (low >= 0xDC00 && low < 0xE000) {
                text.push_back(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        text.push_back(unit >= 0xD800 && unit < 0xE000 ? U'\uFFFD' : unit);
    }
    return text;
}

// A face name: up to the first zero.
std::string FaceName(const std::u32string &name)
{
    // The face name fields have a fixed size with zeros after the name. Stopping at the first zero
    // keeps the padding out of the family that is looked up.
    std::string out;
    for (char32_t c : name) {
        if (c == 0)
            break;
        AppendUtf8(out, c);
    }
    return out;
}

// A clip edge this far out lets everything through. ApplyClip clamps it to just beyond the canvas
// before the raster sees it.
constexpr double kUnbounded = 1e12;

// The drawing state that SaveDC copies whole and RestoreDC puts back. The player's state member is
// the current one.
struct DcState
{
    Pen pen;
    Brush brush;
    // Set by SetPolyFillMode: mode 2 fills by winding, any other value alternates.
    bool winding = false;
    PointF position;
    // Map treats any mode outside 2..8, this default included, as logical units equal to device
    // pixels with y downward.
    int mapMode = 1;
    PointF windowOrg{0, 0}, windowExt{1, 1}, viewportOrg{0, 0}, viewportExt{1, 1};
    double xform[6] = {1, 0, 0, 1, 0, 0}; // eM11, eM12, eM21, eM22, eDx, eDy
    // The clip rectangle in canvas pixels: left, top, right, bottom; unbounded until one is set.
    double clip[4] = {-kUnbounded, -kUnbounded, kUnbounded, kUnbounded};
    Font font;
    Rgb8 textColour{0, 0, 0};
    Rgb8 backColour{255, 255, 255};
    bool opaqueBack = true;
    unsigned textAlign = 0;
};

// Plays metafile records onto a Raster over the canvas. DecodeWmf and DecodeEmf set the canvas
// size and the device mapping fields before the first record. The record functions then change
// state and objects and call the drawing methods, which map logical units to canvas pixels through
// Map. m_work adds up the estimated drawing cost over the whole file, so any drawing method fails
// once kFillBudget is spent.
class Player
{
public:
    Player(std::uint8_t *pixels, int width, int height, bool enhanced)
        : m_raster(pixels, width, height)
        , m_enhanced(enhanced)
    { }

    DcState state;
    // The SaveDC stack, capped at 1000 entries by the record handlers.
    std::vector<DcState> saved;
    // Indexed by the handles in the records. WMF fills free slots in order, while EMF grows the
    // table to the index a record names.
    std::vector<Object> objects;
    // Enhanced metafiles: device units to canvas pixels. Windows metafiles: window to canvas.
    double deviceLeft = 0, deviceTop = 0, deviceScaleX = 1, deviceScaleY = 1;
    // Device pixels per millimetre of the reference device. It sizes the metric map modes and the
    // default font; 96 dpi until DecodeEmf sets it.
    double pixelsPerMm = 96 / 25.4;
    // For WMF the window's extent is stretched over exactly these sizes.
    double canvasWidth = 1, canvasHeight = 1;

    // For WMF, the window maps straight onto the canvas. For example, window origin (0, 0) and
    // extent (1000, 500) on a 200 x 100 canvas take (500, 250) to (100, 50).
    PointF Map(double x, double y) const
    {
        if (!m_enhanced) {
            return {(x - state.windowOrg.x) * canvasWidth / state.windowExt.x,
                    (y - state.windowOrg.y) * canvasHeight / state.windowExt.y};
        }
        // For EMF, the world transform comes first (x' = x*eM11 + y*eM21 + eDx), then the page
        // mapping, then device pixels to canvas.
        const double *m = state.xform;
        const double px = x * m[0] + y * m[2] + m[4];
        const double py = x * m[1] + y * m[3] + m[5];
        double dx, dy;
        // Modes 7 and 8 scale by viewport extent over window extent, each axis on its own.
        if (state.mapMode == 7 || state.mapMode == 8) {
            dx = (px - state.windowOrg.x) * state.viewportExt.x / state.windowExt.x
                + state.viewportOrg.x;
            dy = (py - state.windowOrg.y) * state.viewportExt.y / state.windowExt.y
                + state.viewportOrg.y;
        } else {
            // Metric modes: f is one logical unit's size in millimetres times pixelsPerMm, and y
            // is flipped. For example, mode 2 at 96 dpi gives 0.1 * 3.78 = 0.378, so 100 units are
            // about 37.8 device pixels.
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
        // Device pixels to canvas: the frame's top-left in device pixels is taken away, then the
        // result is scaled to the canvas.
        return {(dx - deviceLeft) * deviceScaleX, (dy - deviceTop) * deviceScaleY};
    }

    // Maps a horizontal run of pen.width logical units, so the window, viewport and world scaling
    // all apply. A zero width, and anything under one pixel, is drawn one pixel wide.
    double PenWidth() const
    {
        const PointF a = Map(0, 0);
        const PointF b = Map(state.pen.width, 0);
        // Wider than any canvas makes no difference; the cap keeps the geometry finite.
        return std::clamp(std::hypot(b.x - a.x, b.y - a.y), 1.0, 2 * kMaxSide);
    }

    // Fills (brush) and outlines (pen) shapes given in logical units, or adds them to the path
    // being recorded.
    bool Shape(const std::vector<std::vector<PointF>> &logical, bool closed, bool fill)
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
        if (m_inPath) {
            for (auto &points : mapped) {
                if (!AddToPath(points, true))
                    return false;
                m_path.back().closed = closed;
                m_figureOpen = false;
            }
            return true;
        }
        // Outside a path, every polygon gets the same closed flag. Stroking is asked for, and a
        // null pen turns it off in Paint.
        return Paint(mapped, std::vector<bool>(mapped.size(), closed), fill, true);
    }

    // Fills and/or outlines shapes in canvas pixels.
    bool Paint(const std::vector<std::vector<PointF>> &mapped, const std::vector<bool> &closed,
               bool fill, bool stroke)
    {
        // The clip is sent first so the raster uses the current one. Afford runs before any
        // drawing, so a shape over budget paints nothing.
        ApplyClip();
        const double penWidth = stroke && !state.pen.null ? PenWidth() : 0;
        if (!std::isfinite(penWidth) || !Afford(mapped, fill, penWidth))
            return false;
        if (fill && !state.brush.null) {
            // An undrawable brush fails the record only here, when a fill is actually attempted.
            if (!state.brush.drawable)
                return false;
            if (state.brush.hatch >= 0) {
                // The hatch rows come from kHatches. The gaps show the background colour only when
                // the background mode is opaque.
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
            // One segment between each pair of neighbouring points. The closing segment is added
            // only for closed figures of more than two points, because a two-point figure is
            // already a single line.
            for (std::size_t f = 0; f < mapped.size(); ++f) {
                const auto &points = mapped[f];
                for (std::size_t i = 0; i + 1 < points.size(); ++i)
                    m_raster.Line(points[i], points[i + 1], width, state.pen.colour);
                if (closed[f] && points.size() > 2)
                    m_raster.Line(points.back(), points.front(), width, state.pen.colour);
            }
        }
        return true;
    }

    // Paths: figures recorded in canvas pixels between BeginPath and EndPath, then filled
    // and/or outlined as one shape.
    void BeginPath()
    {
        // Discards any figures from an earlier path, painted or not, and restarts the point count.
        m_path.clear();
        m_pathPoints = 0;
        m_inPath = true;
        m_figureOpen = false;
    }
    // The figures stay for FillPath, StrokePath or StrokeAndFillPath.
    void EndPath() { m_inPath = false; }
    void AbortPath()
    {
        m_path.clear();
        m_inPath = false;
    }
    bool InPath() const { return m_inPath; }
    // Marks the last figure closed only while one is open. Either way, the next drawing starts a
    // new figure.
    void CloseFigure()
    {
        if (m_inPath && m_figureOpen && !m_path.empty())
            m_path.back().closed = true;
        m_figureOpen = false;
    }
    // Where the current position moves without drawing, a new figure begins.
    void MoveTo(double x, double y)
    {
        state.position = {x, y};
        m_figureOpen = false;
    }
    // The figures are moved out and the path is cleared, so a second paint of the same path finds
    // no figures. Painting while the path is still being recorded fails the record.
    bool PaintPath(bool fill, bool stroke)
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

    // Lines from the current position through the points (logical units), which it ends at.
    bool PolyTo(const std::vector<PointF> &logical)
    {
        if (logical.empty())
            return true;
        // The current position is mapped along with the points. It moves to the last logical point
        // only after all of them are known finite.
        std::vector<PointF> mapped{Map(state.position.x, state.position.y)};
        for (const PointF &p : logical)
            mapped.push_back(Map(p.x, p.y));
        if (!std::all_of(mapped.begin(), mapped.end(), Finite))
            return false;
        state.position = logical.back();
        // Inside a path with an open figure, the start point is already that figure's last point
        // and is dropped. Otherwise a new figure starts there. For example, in a path,
        // MoveTo(0,0), LineTo(10,0), LineTo(10,10) make one figure of three points.
        if (m_inPath) {
            if (m_figureOpen)
                mapped.erase(mapped.begin());
            return AddToPath(mapped, !m_figureOpen);
        }
        // Outside a path, the lines are drawn as one open polyline, stroked only.
        return Paint({mapped}, {false}, false, true);
    }

    // Bézier segments from the current position (to) or from the first point; false when the
    // count of points does not make whole segments.
    bool Bezier(const std::vector<PointF> &logical, bool to)
    {
        std::vector<PointF> points = logical;
        if (to)
            points.insert(points.begin(), state.position);
        // The first point plus three per segment: 7 points make 2 segments and 1 + 2 * 24 = 49
        // flattened points. Dividing kMaxPathPoints by 24 keeps the flattened count within that
        // bound.
        if (points.empty() || (points.size() - 1) % 3 != 0 || points.size() > kMaxPathPoints / 24)
            return false;
        std::vector<PointF> flat{points.front()};
        for (std::size_t i = 0; i + 3 < points.size(); i += 3)
            AppendBezier(flat, points[i], points[i + 1], points[i + 2], points[i + 3]);
        // In the To form, the first flattened point is the current position, which PolyTo adds
        // itself. The plain form is drawn as an open shape that neither fills nor moves the
        // position.
        if (to) {
            flat.erase(flat.begin());
            return PolyTo(flat);
        }
        return Shape({flat}, false, false);
    }

    // Arc (0), chord (1) or pie (2) of the ellipse in a box, from the radial through the start
    // point counter-clockwise (as seen on the canvas) to the radial through the end point.
    bool Arc(int kind, double l, double t, double r, double b, double xs, double ys, double xe,
             double ye)
    {
        // Scaling by the other radius makes atan2 give the ellipse's parameter angle for each
        // point, with y negated because y grows downward. For example, box (0,0)-(100,100) with
        // start (100,50) and end (50,0) gives start 0 and end pi/2.
        const double cx = (l + r) / 2, cy = (t + b) / 2;
        const double rx = std::abs(r - l) / 2, ry = std::abs(b - t) / 2;
        const double start = std::atan2(-(ys - cy) * rx, (xs - cx) * ry);
        const double end = std::atan2(-(ye - cy) * rx, (xe - cx) * ry);
        // A mapping that mirrors the picture turns counter-clockwise round.
        const PointF o = Map(0, 0), ux = Map(1, 0), uy = Map(0, 1);
        const double orientation = (ux.x - o.x) * (uy.y - o.y) - (ux.y - o.y) * (uy.x - o.x);
        double sweep = end - start;
        // Equal start and end angles make a sweep of a whole turn, so the full ellipse is drawn.
        // The sign of the sweep follows the mapping's orientation, so the arc always turns
        // counter-clockwise on the canvas.
        if (orientation >= 0) {
            while (sweep <= 0)
                sweep += 2 * std::numbers::pi;
        } else {
            while (sweep >= 0)
                sweep -= 2 * std::numbers::pi;
        }
        // 256 points per full turn, at least 8. A quarter arc gets ceil(0.25 * 256) = 64 steps.
        const int steps = std::max(
            8, static_cast<int>(std::ceil(std::abs(sweep) / (2 * std::numbers::pi) * 256)));
        std::vector<PointF> points;
        for (int i = 0; i <= steps; ++i) {
            const double a = start + sweep * i / steps;
            points.push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
        }
        // A pie closes through the centre. A chord closes straight from end to start, through the
        // closed flag. Chords and pies are filled and outlined, arcs are only stroked.
        if (kind == 2)
            points.push_back({cx, cy});
        return Shape({points}, kind != 0, kind != 0);
    }

    // Narrows the clip rectangle by a logical rectangle. False when the mapping turns it, as the
    // clip would then no longer be a rectangle on the canvas.
    bool IntersectClip(double l, double t, double r, double b)
    {
        // Only EMF has a world transform that can rotate or shear; the WMF mapping only scales and
        // shifts.
        if (m_enhanced && (state.xform[1] != 0 || state.xform[2] != 0))
            return false;
        const PointF a = Map(l, t);
        const PointF c = Map(r, b);
        if (!Finite(a) || !Finite(c))
            return false;
        // The clip is kept in canvas pixels, so later changes to the mapping do not move it. It
        // only ever narrows, until ResetClip or RestoreDC.
        state.clip[0] = std::max(state.clip[0], std::min(a.x, c.x));
        state.clip[1] = std::max(state.clip[1], std::min(a.y, c.y));
        state.clip[2] = std::min(state.clip[2], std::max(a.x, c.x));
        state.clip[3] = std::min(state.clip[3], std::max(a.y, c.y));
        return true;
    }

    // A default-constructed DcState supplies the unbounded clip.
    void ResetClip() { std::copy_n(DcState().clip, 4, state.clip); }

    bool RoundRect(double l, double t, double r, double b, double cornerWidth, double cornerHeight)
    {
        const double left = std::min(l, r), right = std::max(l, r);
        const double top = std::min(t, b), bottom = std::max(t, b);
        // The corner radii are half the corner ellipse's size, capped at half the box, so corners
        // as large as the box give an ellipse.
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
        // 4 corners of 25 points each, 100 in all. The straight sides are the polygon edges
        // between one corner's last point and the next corner's first.
        for (const auto &corner : corners) {
            for (int i = 0; i <= 24; ++i) {
                const double a = corner.start + i * (std::numbers::pi / 2) / 24;
                points.push_back({corner.cx + rx * std::cos(a), corner.cy + ry * std::sin(a)});
            }
        }
        return Shape({points}, true, true);
    }

    bool Rectangle(double l, double t, double r, double b)
    {
        return Shape({{{l, t}, {r, t}, {r, b}, {l, b}}}, true, true);
    }

    bool Ellipse(double l, double t, double r, double b)
    {
        std::vector<PointF> points;
        // Reversed box corners only make rx or ry negative, which reverses the direction the 96
        // points run; the shape is unchanged.
        const double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
        for (int i = 0; i < 96; ++i) {
            const double a = i * 2 * std::numbers::pi / 96;
            points.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
        }
        return Shape({points}, true, true);
    }

    bool LineTo(double x, double y)
    {
        // Inside a path, a line joins the open figure like any PolyTo.
        if (m_inPath)
            return PolyTo({{x, y}});
        ApplyClip();
        const PointF from = Map(state.position.x, state.position.y);
        const PointF to = Map(x, y);
        const double width = PenWidth();
        if (!Finite(from) || !Finite(to) || !std::isfinite(width))
            return false;
        // The position moves even with a null pen, as long as the points are finite and the budget
        // holds.
        if (!Afford({{from, to}}, false, state.pen.null ? 0 : width))
            return false;
        if (!state.pen.null)
            m_raster.Line(from, to, width, state.pen.colour);
        state.position = {x, y};
        return true;
    }

    // A packed bitmap drawn into a logical rectangle; only a plain copy is drawn.
    bool Bitmap(std::span<const std::uint8_t> data, std::size_t dibStart, std::uint64_t bitsAt,
                std::uint32_t rop, double sx, double sy, double sw, double sh, double dx, double dy,
                double dw, double dh)
    {
        // Bitmaps cannot be made into path figures, so one drawn while recording a path fails the
        // record.
        if (rop != kSrcCopy || m_inPath)
            return false;
        ApplyClip();
        DecodeOptions options;
        // Decoded bitmaps are limited to 4096 x 4096 pixels whatever the picture's own limit.
        options.maxPixels = std::uint64_t{4096} * 4096;
        Decoded dib;
        if (DecodeDib(data, dibStart, bitsAt, options, dib) != kOk)
            return false;
        const PointF a = Map(dx, dy);
        const PointF b = Map(dx + dw, dy + dh);
        // Source coordinates are limited to a million so their conversion to int below stays in
        // range.
        if (!Finite(a) || !Finite(b) || std::abs(sx) > 1e6 || std::abs(sy) > 1e6
            || std::abs(sw) > 1e6 || std::abs(sh) > 1e6)
            return false;
        // A blit is charged a whole canvas against the budget.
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

    bool Select(std::uint32_t index)
    {
        // EMF stock objects carry the high bit. Stock 0..4 are solid brushes from white to black,
        // 5 the null brush, 6 and 7 white and black pens, 8 the null pen, and the listed font
        // numbers reset the font. Any other stock number is accepted without change.
        if (m_enhanced && (index & 0x80000000u)) {
            switch (index & 0x7FFFFFFF) {
            case 0:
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
            return true;
        }
        // Pens, brushes and fonts are copied into the state, so deleting the object later does not
        // change what is selected. Palettes and regions are accepted without change; an empty slot
        // fails.
        if (index >= objects.size())
            return false;
        const Object &object = objects[index];
        if (object.kind == Object::PenObject)
            state.pen = object.pen;
        else if (object.kind == Object::BrushObject)
            state.brush = object.brush;
        else if (object.kind == Object::FontObject)
            state.font = object.font;
        return object.kind != Object::Empty;
    }

    void Restore(std::int32_t which)
    {
        // Negative: relative to the newest saved state; positive: an absolute level.
        std::int64_t level =
            which < 0 ? static_cast<std::int64_t>(saved.size()) + which : std::int64_t{which} - 1;
        if (level < 0 || level >= static_cast<std::int64_t>(saved.size()))
            return;
        state = saved[static_cast<std::size_t>(level)];
        saved.resize(static_cast<std::size_t>(level));
    }

    // Text at a logical reference point (the current position when the alignment says so), with
    // optional advances per character and an optional logical rectangle (left, top, right,
    // bottom) to fill and/or clip to.
    bool Text(const std::u32string &text, double x, double y, const std::vector<double> &dx,
              unsigned options, const double *rect)
    {
        if (m_inPath)
            return false; // glyph outlines are not made into figures
        const Font &font = state.font;
        // The font height and the advances are measured as mapped lengths, so any scaling of the
        // mapping applies to text.
        const PointF origin = Map(0, 0);
        const PointF unitX = Map(1, 0);
        const PointF high = Map(0, font.height);
        const double scaleX = std::hypot(unitX.x - origin.x, unitX.y - origin.y);
        double height = std::hypot(high.x - origin.x, high.y - origin.y);
        // Zero asks for the default face: 16 pixels at 96 dpi. For EMF this is scaled by the
        // reference device's resolution and the device-to-canvas scale, so with 96 dpi it is 16 *
        // deviceScaleY.
        if (font.height == 0) // the default face: 12 points at the reference device
            height = 16 * (m_enhanced ? deviceScaleY * pixelsPerMm * 25.4 / 96 : 1);
        // Glyphs larger than the canvas are a damaged or hostile file, not a picture.
        if (!std::isfinite(height) || !std::isfinite(scaleX)
            || height > 2 * std::max(canvasWidth, canvasHeight))
            return false;
        // Each character is charged a square of the height plus two pixels, and a given rectangle
        // a whole canvas.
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
        // A negative font height sets the character height, a positive one the cell's; run.height
        // takes the size without its sign.
        run.characterHeight = font.height < 0;
        // Tenths of a degree to radians: 900 becomes pi / 2.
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
        for (double advance : dx)
            run.advances.push_back(advance * scaleX);
        run.colour = state.textColour;
        run.fillCell = state.opaqueBack;
        run.background = state.backColour;
        if (!Finite(run.reference))
            return false;

        // A clip from the text's own rectangle applies to this text only. The clip is put back
        // after drawing, whether Draw succeeds or not.
        const double savedClip[4] = {state.clip[0], state.clip[1], state.clip[2], state.clip[3]};
        ApplyClip();
        // The opaque rectangle is filled with the background colour whatever the background mode.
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
        // The position advances by the drawn width converted back to logical units. Centred text
        // leaves it where it was, and scaleX > 0 keeps the division defined.
        if (fromPosition && scaleX > 0) {
            const double logical = width / scaleX;
            if (run.horizontal == TextRun::Left)
                state.position = {reference.x + logical, reference.y};
            else if (run.horizontal == TextRun::Right)
                state.position = {reference.x - logical, reference.y};
        }
        return true;
    }

private:
    // Counts what painting shapes will cost against the budget: filling visits every edge on
    // every row of their extent and paints up to every pixel of it; each outline segment is a
    // band of the pen's width. False when the budget is spent.
    bool Afford(const std::vector<std::vector<PointF>> &mapped, bool fill, double penWidth)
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
        // Each outline segment costs four visits per row plus the smaller of the whole box and a
        // band of the pen's width around it.
        if (penWidth > 0)
            m_work += edges * (4 * rows + std::min(rows * columns, (rows + columns) * penWidth));
        return m_work <= kFillBudget;
    }

    struct Figure
    {
        std::vector<PointF> points; // canvas pixels
        bool closed = false;
    };

    // Appends points to the open figure, or begins a new one with them.
    bool AddToPath(const std::vector<PointF> &points, bool newFigure)
    {
        // The count rises before the check, and a record past the limit adds nothing to the path.
        m_pathPoints += points.size();
        if (m_pathPoints > kMaxPathPoints)
            return false;
        // A new figure starts when asked or when there is none yet; otherwise the points extend
        // the last figure.
        if (newFigure || m_path.empty())
            m_path.push_back({});
        m_path.back().points.insert(m_path.back().points.end(), points.begin(), points.end());
        m_figureOpen = true;
        return true;
    }

    // A pixel is inside when its centre is.
    void ApplyClip()
    {
        // A clip edge goes to the first pixel whose centre is at or past it. For example, 10.3
        // gives 10, because centre 10.5 is inside, and 10.6 gives 11. The clamp keeps the value an
        // int and the unbounded clip just outside the canvas.
        const auto edge = [](double v) {
            return static_cast<int>(std::clamp(std::ceil(v - 0.5), -1.0, 2 * kMaxSide));
        };
        m_raster.SetClip(edge(state.clip[0]), edge(state.clip[1]), edge(state.clip[2]),
                         edge(state.clip[3]));
    }

    Raster m_raster;
    bool m_enhanced;
    // The running cost of everything drawn in the file, compared against kFillBudget.
    double m_work = 0;
    std::unique_ptr<TextPainter> m_painter; // made when the first text is drawn
    std::vector<Figure> m_path;
    // Reset only by BeginPath, so it counts every point added since then.
    std::size_t m_pathPoints = 0;
    bool m_inPath = false;
    // Whether the next PolyTo continues the last figure instead of starting one.
    bool m_figureOpen = false;
};

// Style 0 is a plain colour fill and 1 the null brush. Style 2 is hatched with hatch 0..5 indexing
// kHatches. Anything else becomes undrawable.
Brush MakeBrush(std::uint32_t style, std::uint32_t colour, std::uint32_t hatch)
{
    Brush brush;
    brush.null = style == 1;
    brush.drawable = style == 0 || style == 1 || (style == 2 && hatch <= 5);
    brush.hatch = style == 2 && hatch <= 5 ? static_cast<int>(hatch) : -1;
    brush.colour = FromColorRef(colour);
    return brush;
}

Pen MakePen(std::uint32_t style, double width, std::uint32_t colour)
{
    // The low four bits of the style: 5 is the null pen, and every other style is drawn as a solid
    // line.
    return {(style & 0x0F) == 5, width, FromColorRef(colour)};
}

// Chooses the canvas: at most kMaxPlayDpi and kMaxSide, at least one pixel.
CodecError Canvas(double widthInches, double heightInches, double dpi, const DecodeOptions &options,
                  Decoded &out)
{
    // For example, 8.5 x 11 inches asked at 600 dpi is capped at 300 dpi, giving 2550 x 3300. A
    // 50-inch side at 96 dpi would be 4800 pixels, so the dpi drops to 80 and the side to 4000.
    if (!std::isfinite(widthInches) || !std::isfinite(heightInches) || !std::isfinite(dpi)
        || widthInches <= 0 || heightInches <= 0 || dpi <= 0)
        return kBadMetafile;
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
    // The resolution recorded is the dpi actually played at, after capping.
    out.resolutionX = out.resolutionY = static_cast<unsigned>(std::lround(dpi));
    std::uint8_t *p = BlockData(block);
    // The grey is written three bytes per pixel.
    for (std::size_t i = 0; i < BlockSize(block); i += 3) {
        p[i] = kBackground.r;
        p[i + 1] = kBackground.g;
        p[i + 2] = kBackground.b;
    }
    return kOk;
}

std::int16_t S16(ByteReader &in)
{
    // The unsigned value is reinterpreted as two's complement, so 0xFFFF reads as -1.
    return static_cast<std::int16_t>(in.Le16());
}

std::int32_t S32(ByteReader &in)
{
    return static_cast<std::int32_t>(in.Le32());
}

// A logical font: 16-bit fields and a face name in the code page (Windows metafiles), or 32-bit
// fields and a UTF-16 face name (enhanced metafiles). The face name may be cut short by the
// record's end.
bool ReadFont(ByteReader &in, bool enhanced, Font &font)
{
    const auto field = [&] {
        return enhanced ? static_cast<double>(S32(in)) : S16(in);
    };
    // Fields in record order: height, width, escapement, orientation, weight; then the italic,
    // underline and strike-out bytes and the character set.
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
    // The record fails only when the fixed fields run past its end. A short or missing face name
    // gives a shorter or empty family.
    if (!in.Ok())
        return false;
    // WMF face names take up to 32 bytes, EMF names up to 64 bytes, which is 32 UTF-16 units.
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

// One WMF record; false when it cannot be drawn or is damaged.
bool PlayWmfRecord(Player &player, std::span<const std::uint8_t> data, std::size_t start,
                   std::size_t size, unsigned function)
{
    // The reader starts past the 6-byte record header and is bounded by the record's end, so
    // reading past it turns in.Ok() false.
    ByteReader in(data.first(start + size), start + 6);
    DcState &s = player.state;
    // WMF creation records name no slot: each object takes the lowest empty one. That matches the
    // indices later SelectObject and DeleteObject records use.
    auto newObject = [&](Object object) {
        for (Object &slot : player.objects) {
            if (slot.kind == Object::Empty) {
                slot = object;
                return true;
            }
        }
        if (player.objects.size() >= 65535)
            return false;
        player.objects.push_back(object);
        return true;
    };
    switch (function) {
    // WMF records list their parameters in reverse order, so y is read before x here and in the
    // records below.
    case 0x020B: { // SetWindowOrg
        const double y = S16(in);
        s.windowOrg = {static_cast<double>(S16(in)), y};
        break;
    }
    case 0x020C: { // SetWindowExt
        const double y = S16(in);
        const double x = S16(in);
        // A zero extent would divide by zero in Map.
        if (x == 0 || y == 0)
            return false;
        s.windowExt = {x, y};
        break;
    }
    case 0x0214: { // MoveTo
        const double y = S16(in);
        player.MoveTo(S16(in), y);
        break;
    }
    case 0x0817: // Arc
    case 0x0830: // Chord
    case 0x081A: { // Pie
        // In reverse: end point, start point, then the box from bottom to left.
        const double ye = S16(in), xe = S16(in), ys = S16(in), xs = S16(in);
        const double b = S16(in), r = S16(in), t = S16(in), l = S16(in);
        if (!in.Ok())
            return false;
        const int kind = function == 0x0817 ? 0 : function == 0x0830 ? 1 : 2;
        return player.Arc(kind, l, t, r, b, xs, ys, xe, ye);
    }
    case 0x0213: { // LineTo
        const double y = S16(in);
        const double x = S16(in);
        if (!in.Ok())
            return false;
        return player.LineTo(x, y);
    }
    case 0x041B: // Rectangle
    case 0x0418: // Ellipse
    case 0x061C: { // RoundRect
        // The corner height and width come before the box.
        double cornerHeight = 0, cornerWidth = 0;
        if (function == 0x061C) {
            cornerHeight = S16(in);
            cornerWidth = S16(in);
        }
        const double b = S16(in), r = S16(in), t = S16(in), l = S16(in);
        if (!in.Ok())
            return false;
        if (function == 0x061C)
            return player.RoundRect(l, t, r, b, cornerWidth, cornerHeight);
        return function == 0x0418 ? player.Ellipse(l, t, r, b) : player.Rectangle(l, t, r, b);
    }
    case 0x0416: { // IntersectClipRect
        const double b = S16(in), r = S16(in), t = S16(in), l = S16(in);
        return in.Ok() && player.IntersectClip(l, t, r, b);
    }
    case 0x0324: // Polygon
    case 0x0325: // Polyline
    case 0x0538: { // PolyPolygon
        std::vector<unsigned> counts;
        if (function == 0x0538) {
            const unsigned polygons = in.Le16();
            // The loops stop as soon as the reader fails, so a large count in a short record ends
            // quickly.
            for (unsigned i = 0; i < polygons && in.Ok(); ++i)
                counts.push_back(in.Le16());
        } else {
            counts.push_back(in.Le16());
        }
        std::vector<std::vector<PointF>> shapes;
        for (unsigned count : counts) {
            std::vector<PointF> points;
            for (unsigned i = 0; i < count && in.Ok(); ++i) {
                const double x = S16(in);
                points.push_back({x, static_cast<double>(S16(in))});
            }
            shapes.push_back(std::move(points));
        }
        if (!in.Ok())
            return false;
        // A polyline is open and only stroked; polygons are closed, filled and outlined.
        return player.Shape(shapes, function != 0x0325, function != 0x0325);
    }
    case 0x0F43: { // StretchDIB
        const std::uint32_t rop = in.Le32();
        in.Skip(2); // colour usage
        const double sh = S16(in), sw = S16(in), sy = S16(in), sx = S16(in);
        const double dh = S16(in), dw = S16(in), dy = S16(in), dx = S16(in);
        if (!in.Ok())
            return false;
        // The bitmap header starts right after the parameters, at the reader's position within the
        // record.
        return player.Bitmap(data.first(start + size), in.Position(), 0, rop, sx, sy, sw, sh, dx,
                             dy, dw, dh);
    }
    case 0x0B41: // DIBStretchBlt
    case 0x0940: { // DIBBitBlt
        const std::uint32_t rop = in.Le32();
        double sh = 0, sw = 0;
        if (function == 0x0B41) {
            sh = S16(in);
            sw = S16(in);
        }
        const double sy = S16(in), sx = S16(in);
        const double dh = S16(in), dw = S16(in), dy = S16(in), dx = S16(in);
        // The unstretched form copies a source the size of the destination.
        if (function == 0x0940) {
            sh = dh;
            sw = dw;
        }
        if (!in.Ok() || in.Remaining() < 40)
            return false; // the form without a bitmap paints with the brush's pattern
        return player.Bitmap(data.first(start + size), in.Position(), 0, rop, sx, sy, sw, sh, dx,
                             dy, dw, dh);
    }
    case 0x02FA: { // CreatePenIndirect
        const unsigned style = in.Le16();
        const double width = S16(in);
        // The unused second half of the width point.
        in.Skip(2);
        const std::uint32_t colour = in.Le32();
        if (!in.Ok())
            return false;
        Object object;
        object.kind = Object::PenObject;
        object.pen = MakePen(style, width, colour);
        return newObject(object);
    }
    case 0x02FC: { // CreateBrushIndirect
        const unsigned style = in.Le16();
        const std::uint32_t colour = in.Le32();
        // The hatch word is optional at the end of the record; when it is missing, zero is used.
        const unsigned hatch = in.Remaining() >= 2 ? in.Le16() : 0;
        if (!in.Ok())
            return false;
        Object object;
        object.kind = Object::BrushObject;
        object.brush = MakeBrush(style, colour, hatch);
        return newObject(object);
    }
    case 0x0142: // DIBCreatePatternBrush
    case 0x01F9: { // CreatePatternBrush
        Object object;
        object.kind = Object::BrushObject;
        // Pattern brushes get a slot so later indices stay in step. They cannot be painted, so a
        // fill with them fails the file.
        object.brush.drawable = false;
        return newObject(object);
    }
    case 0x02FB: { // CreateFontIndirect
        Object object;
        object.kind = Object::FontObject;
        if (!ReadFont(in, false, object.font))
            return false;
        return newObject(object);
    }
    case 0x0521: { // TextOut
        const unsigned length = in.Le16();
        const auto bytes = in.Bytes(length);
        // The string is padded to an even byte count.
        in.Skip(length % 2);
        const double y = S16(in);
        const double x = S16(in);
        std::u32string text;
        if (!in.Ok() || !FromCharset(bytes, s.font.charset, text))
            return false;
        return player.Text(text, x, y, {}, 0, nullptr);
    }
    case 0x0A32: { // ExtTextOut
        const double y = S16(in);
        const double x = S16(in);
        // Read signed, so a negative length is caught below.
        const int length = S16(in);
        const unsigned options = in.Le16();
        double rect[4] = {};
        // The rectangle's four values are present only when the options include opaque or clipped.
        const bool hasRect = options & (kTextOpaque | kTextClipped);
        if (hasRect) {
            for (double &v : rect)
                v = S16(in);
        }
        if (!in.Ok() || length < 0)
            return false;
        const auto bytes = in.Bytes(static_cast<unsigned>(length));
        in.Skip(static_cast<unsigned>(length) % 2);
        // The advances are there when the record has room for them.
        std::vector<double> dx;
        if (in.Ok() && in.Remaining() >= 2 * static_cast<std::uint64_t>(length)) {
            for (int i = 0; i < length; ++i)
                dx.push_back(S16(in));
        }
        std::u32string text;
        if (!in.Ok() || !FromCharset(bytes, s.font.charset, text))
            return false;
        return player.Text(text, x, y, dx, options, hasRect ? rect : nullptr);
    }
    case 0x0209: // SetTextColor
    case 0x0201: { // SetBkColor
        const std::uint32_t colour = in.Le32();
        (function == 0x0209 ? s.textColour : s.backColour) = FromColorRef(colour);
        break;
    }
    case 0x0102: // SetBkMode
        s.opaqueBack = in.Le16() == 2;
        break;
    case 0x012E: // SetTextAlign
        s.textAlign = in.Le16();
        break;
    // Palettes and regions take a slot so later indices stay in step, though nothing draws them.
    case 0x00F7: // CreatePalette
    case 0x06FF: { // CreateRegion
        Object object;
        object.kind = Object::Other;
        return newObject(object);
    }
    case 0x012D: // SelectObject
        return player.Select(in.Le16()) && in.Ok();
    case 0x01F0: { // DeleteObject
        const unsigned index = in.Le16();
        if (!in.Ok() || index >= player.objects.size())
            return false;
        // The slot becomes Empty and reusable. A state that selected the object keeps its own
        // copy.
        player.objects[index] = {};
        break;
    }
    case 0x0106: // SetPolyFillMode
        s.winding = in.Le16() == 2;
        break;
    case 0x001E: // SaveDC
        // The saved stack is capped at 1000 states.
        if (player.saved.size() >= 1000)
            return false;
        player.saved.push_back(s);
        break;
    case 0x0127: // RestoreDC
        player.Restore(S16(in));
        break;
    // Records that change nothing this player draws.
    case 0x020D: // SetViewportOrg: the canvas is the viewport
    case 0x020E: // SetViewportExt
    case 0x0103: // SetMapMode: the window is always mapped onto the canvas
    case 0x0104: // SetROP2
    case 0x0107: // SetStretchBltMode
    case 0x0105: // SetRelAbs
    case 0x0231: // SetMapperFlags
    case 0x0626: // Escape
    case 0x0108: // SetTextCharExtra
    case 0x020A: // SetTextJustification
    case 0x0035: // RealizePalette
    case 0x0234: // SelectPalette
        break;
    default:
        return false; // flood fills, regions, palette animations, ...
    }
    return in.Ok();
}

} // namespace

CodecError DecodeWmf(std::span<const std::uint8_t> data, const DecodeOptions &options, Decoded &out)
{
    ByteReader in(data);
    std::size_t headerAt = 0;
    bool placeable = false;
    double left = 0, top = 0, right = 0, bottom = 0, inch = 0;
    if (in.Le32() == kPlaceableKey) {
        placeable = true;
        in.Skip(2);
        left = S16(in);
        top = S16(in);
        right = S16(in);
        bottom = S16(in);
        inch = in.Le16();
        // The placeable header is 22 bytes, and the standard header follows it.
        headerAt = 22;
    }
    in.Seek(headerAt);
    const unsigned type = in.Le16();
    const unsigned headerWords = in.Le16();
    // The rest of the 18-byte header: version, size, object count, largest record and a reserved
    // word.
    in.Skip(14);
    if (!in.Ok() || (type != 1 && type != 2) || headerWords != 9)
        return kBadMetafile;
    const std::size_t recordsAt = headerAt + 18;

    // The picture's size: the placeable header's box, else the first window extent (in pixels).
    double widthInches, heightInches, dpi;
    PointF windowOrg{left, top}, windowExt{right - left, bottom - top};
    if (placeable) {
        if (inch == 0 || right == left || bottom == top)
            return kBadMetafile;
        // For example, a box 1440 x 720 at 1440 per inch is 1 x 0.5 inches at 1440 dpi, which
        // Canvas plays at 300 dpi as 300 x 150.
        widthInches = std::abs(right - left) / inch;
        heightInches = std::abs(bottom - top) / inch;
        dpi = inch;
    } else {
        ByteReader scan(data, recordsAt);
        bool found = false;
        for (std::size_t guard = 0; guard < data.size() && scan.Remaining() >= 6 && !found;
             ++guard) {
            const std::size_t at = scan.Position();
            // Record sizes are counted in 16-bit words and include the 6-byte header.
            const std::uint64_t size = std::uint64_t{scan.Le32()} * 2;
            const unsigned function = scan.Le16();
            if (size < 6 || size > data.size() - at || function == 0)
                break;
            // 10 bytes: the header plus the two extent values.
            if (function == 0x020C && size >= 10) {
                const double y = S16(scan);
                windowExt = {static_cast<double>(S16(scan)), y};
                found = windowExt.x != 0 && windowExt.y != 0;
            }
            scan.Seek(at + size);
        }
        if (!found)
            return kBadMetafile;
        widthInches = std::abs(windowExt.x) / 96;
        heightInches = std::abs(windowExt.y) / 96;
        dpi = 96;
        // Without a placeable header the window origin starts at zero, until a SetWindowOrg record
        // says otherwise.
        windowOrg = {0, 0};
    }
    if (const CodecError result = Canvas(widthInches, heightInches, dpi, options, out))
        return result;
    Player player(BlockData(out.pixels), out.width, out.height, false);
    player.canvasWidth = out.width;
    player.canvasHeight = out.height;
    player.state.windowOrg = windowOrg;
    player.state.windowExt = windowExt;
    in.Seek(recordsAt);
    // Every record is at least 6 bytes, so the loop always moves forward. The guard is a further
    // bound.
    for (std::size_t guard = 0; guard <= data.size(); ++guard) {
        const std::size_t at = in.Position();
        const std::uint64_t size = std::uint64_t{in.Le32()} * 2;
        const unsigned function = in.Le16();
        // Data that ends before the end record fails the file.
        if (!in.Ok() || size < 6 || size > data.size() - at)
            return kBadMetafile;
        if (function == 0)
            return kOk;
        if (!PlayWmfRecord(player, data, at, static_cast<std::size_t>(size), function))
            return kBadMetafile;
        in.Seek(at + size);
    }
    return kBadMetafile;
}

namespace {

bool PlayEmfRecord(Player &player, std::span<const std::uint8_t> record, std::uint32_t type)
{
    // The record's bytes only, read from past the 8-byte type and size.
    ByteReader in(record, 8);
    DcState &s = player.state;
    // EMF records name their slot. Slot 0 is reserved, and the table grows to fit indices below
    // 65536.
    auto objectAt = [&](std::uint32_t index) -> Object * {
        if (index == 0 || index >= 65536)
            return nullptr;
        if (index >= player.objects.size())
            player.objects.resize(index + 1);
        return &player.objects[index];
    };
    auto points = [&](std::uint64_t count, bool wide) {
        std::vector<PointF> list;
        // The count is checked against the remaining bytes before any point is read: 8 bytes per
        // wide point, 4 per short one. A count that does not fit forces the reader into failure by
        // skipping past the end, so nothing large is allocated or looped over.
        if (count > in.Remaining() / (wide ? 8 : 4)) {
            in.Skip(in.Remaining() + 1);
            return list;
        }
        for (std::uint64_t i = 0; i < count; ++i) {
            const double x = wide ? S32(in) : S16(in);
            list.push_back({x, static_cast<double>(wide ? S32(in) : S16(in))});
        }
        return list;
    };
    switch (type) {
    case 9: // SetWindowExtEx
    case 11: { // SetViewportExtEx
        const double x = S32(in), y = S32(in);
        if (x == 0 || y == 0)
            return false;
        (type == 9 ? s.windowExt : s.viewportExt) = {x, y};
        break;
    }
    case 10: // SetWindowOrgEx
    case 12: { // SetViewportOrgEx
        const double x = S32(in), y = S32(in);
        (type == 10 ? s.windowOrg : s.viewportOrg) = {x, y};
        break;
    }
    case 17: // SetMapMode
        s.mapMode = static_cast<int>(in.Le32());
        if (s.mapMode < 1 || s.mapMode > 8)
            return false;
        break;
    case 19: // SetPolyFillMode
        s.winding = in.Le32() == 2;
        break;
    case 33: // SaveDC
        if (player.saved.size() >= 1000)
            return false;
        player.saved.push_back(s);
        break;
    case 34: // RestoreDC
        player.Restore(S32(in));
        break;
    case 35: // SetWorldTransform
    case 36: { // ModifyWorldTransform
        // The six XFORM values are stored as 32-bit floats.
        double x[6];
        for (double &v : x) {
            const std::uint32_t bits = in.Le32();
            float f;
            std::memcpy(&f, &bits, 4);
            v = f;
        }
        // SetWorldTransform acts as mode 4: the values replace the transform.
        const std::uint32_t mode = type == 35 ? 4 : in.Le32();
        if (!in.Ok()
            || !std::all_of(std::begin(x), std::end(x), [](double v) { return std::isfinite(v); }))
            return false;
        double *m = s.xform;
        // Composes two affine transforms, applying a first and then b. The temporary array lets r
        // be the same array as a or b.
        auto multiply = [](const double *a, const double *b, double *r) {
            const double t[6] = {
                a[0] * b[0] + a[1] * b[2],        a[0] * b[1] + a[1] * b[3],
                a[2] * b[0] + a[3] * b[2],        a[2] * b[1] + a[3] * b[3],
                a[4] * b[0] + a[5] * b[2] + b[4], a[4] * b[1] + a[5] * b[3] + b[5]};
            std::copy(t, t + 6, r);
        };
        if (mode == 1) {
            const double identity[6] = {1, 0, 0, 1, 0, 0};
            std::copy(identity, identity + 6, m);
        } else if (mode == 2) {
            // Mode 2 puts the new transform before the current one; mode 3 puts it after.
            multiply(x, m, m);
        } else if (mode == 3) {
            multiply(m, x, m);
        } else if (mode == 4) {
            std::copy(x, x + 6, m);
        } else {
            return false;
        }
        break;
    }
    case 27: { // MoveToEx
        const double x = S32(in);
        player.MoveTo(x, S32(in));
        break;
    }
    case 45: // Arc
    case 46: // Chord
    case 47: { // Pie
        const double l = S32(in), t = S32(in), r = S32(in), b = S32(in);
        const double xs = S32(in), ys = S32(in), xe = S32(in), ye = S32(in);
        return in.Ok() && player.Arc(static_cast<int>(type) - 45, l, t, r, b, xs, ys, xe, ye);
    }
    case 2: // PolyBezier
    case 5: // PolyBezierTo
    case 6: // PolylineTo
    case 85: // PolyBezier16
    case 88: // PolyBezierTo16
    case 89: { // PolylineTo16
        // Skips the bounds rectangle.
        in.Skip(16);
        const std::uint32_t count = in.Le32();
        // Types below 80 carry 32-bit points; their 16-bit forms are numbered from 85.
        const auto list = points(count, type < 80);
        if (!in.Ok())
            return false;
        if (type == 6 || type == 89)
            return player.PolyTo(list);
        return player.Bezier(list, type == 5 || type == 88);
    }
    case 59: // BeginPath
        player.BeginPath();
        break;
    case 60: // EndPath
        player.EndPath();
        break;
    case 61: // CloseFigure
        player.CloseFigure();
        break;
    case 68: // AbortPath
        player.AbortPath();
        break;
    case 62: // FillPath
    case 63: // StrokePath
    case 64: // StrokeAndFillPath
        // FillPath only fills, StrokePath only strokes, StrokeAndFillPath does both.
        return player.PaintPath(type != 63, type != 62);
    case 54: { // LineTo
        const double x = S32(in), y = S32(in);
        return in.Ok() && player.LineTo(x, y);
    }
    case 42: // Ellipse
    case 43: // Rectangle
    case 44: { // RoundRect
        const double l = S32(in), t = S32(in), r = S32(in), b = S32(in);
        if (type == 44) {
            const double cornerWidth = S32(in), cornerHeight = S32(in);
            return in.Ok() && player.RoundRect(l, t, r, b, cornerWidth, cornerHeight);
        }
        if (!in.Ok())
            return false;
        return type == 42 ? player.Ellipse(l, t, r, b) : player.Rectangle(l, t, r, b);
    }
    case 30: { // IntersectClipRect
        const double l = S32(in), t = S32(in), r = S32(in), b = S32(in);
        return in.Ok() && player.IntersectClip(l, t, r, b);
    }
    case 75: { // ExtSelectClipRgn: only "no clip at all" (an empty region copied) is drawn
        const std::uint32_t regionBytes = in.Le32();
        const std::uint32_t mode = in.Le32();
        if (!in.Ok() || regionBytes != 0 || mode != 5)
            return false;
        player.ResetClip();
        break;
    }
    case 3: // Polygon
    case 4: // Polyline
    case 86: // Polygon16
    case 87: { // Polyline16
        in.Skip(16);
        const std::uint32_t count = in.Le32();
        const auto list = points(count, type < 80);
        if (!in.Ok())
            return false;
        const bool closed = type == 3 || type == 86;
        return player.Shape({list}, closed, closed);
    }
    case 8: // PolyPolygon
    case 91: { // PolyPolygon16
        in.Skip(16);
        // Skips the total point count.
        const std::uint32_t polygons = in.Le32();
        in.Skip(4);
        // Each polygon's count takes 4 bytes, so a count of polygons larger than the record could
        // hold fails before any allocation.
        if (polygons > in.Remaining() / 4)
            return false;
        std::vector<std::uint32_t> counts(polygons);
        for (std::uint32_t &count : counts)
            count = in.Le32();
        std::vector<std::vector<PointF>> shapes;
        for (std::uint32_t count : counts)
            shapes.push_back(points(count, type == 8));
        return in.Ok() && player.Shape(shapes, true, true);
    }
    case 81: { // StretchDIBits
        in.Skip(16);
        const double dx = S32(in), dy = S32(in), sx = S32(in), sy = S32(in);
        const double sw = S32(in), sh = S32(in);
        // The bitmap header and bits offsets are counted from the record's start.
        const std::uint32_t offBmi = in.Le32(), cbBmi = in.Le32(), offBits = in.Le32();
        in.Skip(8); // size of the bits, colour usage
        const std::uint32_t rop = in.Le32();
        const double dw = S32(in), dh = S32(in);
        // Fewer than 12 bytes cannot hold even the smallest bitmap header.
        if (!in.Ok() || cbBmi < 12 || offBmi > record.size() || offBits > record.size())
            return false;
        return player.Bitmap(record, offBmi, offBits, rop, sx, sy, sw, sh, dx, dy, dw, dh);
    }
    case 76: // BitBlt
    case 77: { // StretchBlt
        in.Skip(16);
        const double dx = S32(in), dy = S32(in), dw = S32(in), dh = S32(in);
        const std::uint32_t rop = in.Le32();
        const double sx = S32(in), sy = S32(in);
        // Skips the source transform, background colour and colour usage.
        in.Skip(24 + 4 + 4); // transform, background colour, colour usage
        const std::uint32_t offBmi = in.Le32(), cbBmi = in.Le32(), offBits = in.Le32();
        in.Skip(4);
        double sw = dw, sh = dh;
        if (type == 77) {
            sw = S32(in);
            sh = S32(in);
        }
        if (!in.Ok())
            return false;
        if (cbBmi == 0) {
            // No bitmap: the rectangle is painted with the brush.
            if (rop != 0x00F00021 || s.brush.null || !s.brush.drawable)
                return rop == 0x00AA0029; // leaves the destination as it is
            // The pen is turned off for the rectangle so only the brush paints, then put back.
            const Pen pen = s.pen;
            s.pen.null = true;
            const bool drawn = player.Rectangle(dx, dy, dx + dw, dy + dh);
            s.pen = pen;
            return drawn;
        }
        if (offBmi > record.size() || offBits > record.size())
            return false;
        return player.Bitmap(record, offBmi, offBits, rop, sx, sy, sw, sh, dx, dy, dw, dh);
    }
    case 38: { // CreatePen
        // The slot index comes first. A record that then fails leaves the slot as it was.
        Object *object = objectAt(in.Le32());
        const std::uint32_t style = in.Le32();
        const double width = S32(in);
        in.Skip(4);
        const std::uint32_t colour = in.Le32();
        if (!object || !in.Ok())
            return false;
        object->kind = Object::PenObject;
        object->pen = MakePen(style, width, colour);
        break;
    }
    case 95: { // ExtCreatePen
        Object *object = objectAt(in.Le32());
        // Skips the offsets and sizes of the pen's bitmap.
        in.Skip(16);
        const std::uint32_t style = in.Le32();
        const std::uint32_t width = in.Le32();
        const std::uint32_t brushStyle = in.Le32();
        const std::uint32_t colour = in.Le32();
        // Only brush styles 0 and 1 are drawable as a pen. Style 1 gives the null pen through
        // style 5.
        if (!object || !in.Ok() || brushStyle > 1)
            return false;
        object->kind = Object::PenObject;
        object->pen = MakePen(brushStyle == 1 ? 5 : style, width, colour);
        break;
    }
    case 39: { // CreateBrushIndirect
        Object *object = objectAt(in.Le32());
        const std::uint32_t style = in.Le32();
        const std::uint32_t colour = in.Le32();
        const std::uint32_t hatch = in.Le32();
        if (!object || !in.Ok())
            return false;
        object->kind = Object::BrushObject;
        object->brush = MakeBrush(style, colour, hatch);
        break;
    }
    case 93: // CreateMonoBrush
    case 94: { // CreateDIBPatternBrushPt
        Object *object = objectAt(in.Le32());
        if (!object)
            return false;
        object->kind = Object::BrushObject;
        object->brush.drawable = false;
        break;
    }
    case 82: { // ExtCreateFontIndirectW
        Object *object = objectAt(in.Le32());
        Font font;
        if (!object || !ReadFont(in, true, font))
            return false;
        object->kind = Object::FontObject;
        object->font = font;
        break;
    }
    case 83: // ExtTextOutA
    case 84: { // ExtTextOutW
        // Skips the bounds, graphics mode and scales before the reference point.
        in.Skip(16 + 4 + 8); // bounds, graphics mode, scales
        const double x = S32(in), y = S32(in);
        const std::uint32_t count = in.Le32();
        const std::uint32_t stringAt = in.Le32();
        const std::uint32_t options = in.Le32();
        double rect[4] = {};
        // Option 0x100 means the record carries no rectangle fields at all.
        const bool hasRect = !(options & 0x100); // no rectangle with ETO_NO_RECT
        if (hasRect) {
            for (double &v : rect)
                v = S32(in);
        }
        const std::uint32_t dxAt = in.Le32();
        const std::uint64_t unit = type == 84 ? 2 : 1;
        // The string offset is counted from the record's start; W records take 2 bytes per
        // character.
        if (!in.Ok() || stringAt > record.size() || count > (record.size() - stringAt) / unit)
            return false;
        const auto bytes = record.subspan(stringAt, count * unit);
        // Advances, or pairs of horizontal and vertical advances with ETO_PDY.
        const std::uint64_t perChar = (options & 0x2000) ? 2 : 1;
        std::vector<double> dx;
        if (dxAt != 0 && count > 0) {
            if (dxAt > record.size() || count * perChar > (record.size() - dxAt) / 4)
                return false;
            ByteReader advances(record, dxAt);
            for (std::uint32_t i = 0; i < count; ++i) {
                dx.push_back(S32(advances));
                // With pairs, the vertical advance is skipped.
                advances.Skip((perChar - 1) * 4);
            }
        }
        std::u32string text;
        if (type == 84)
            text = FromUtf16(bytes);
        else if (!FromCharset(bytes, s.font.charset, text))
            return false;
        // The rectangle is passed only when it is to be filled or clipped to.
        const bool clipOrFill = hasRect && (options & (kTextOpaque | kTextClipped));
        return player.Text(text, x, y, dx, options, clipOrFill ? rect : nullptr);
    }
    case 24: // SetTextColor
    case 25: { // SetBkColor
        const std::uint32_t colour = in.Le32();
        (type == 24 ? s.textColour : s.backColour) = FromColorRef(colour);
        break;
    }
    case 18: // SetBkMode
        s.opaqueBack = in.Le32() == 2;
        break;
    case 22: // SetTextAlign
        s.textAlign = in.Le32();
        break;
    case 49: { // CreatePalette
        Object *object = objectAt(in.Le32());
        if (!object)
            return false;
        object->kind = Object::Other;
        break;
    }
    case 37: // SelectObject
        return player.Select(in.Le32()) && in.Ok();
    case 40: { // DeleteObject
        const std::uint32_t index = in.Le32();
        if (!in.Ok() || index == 0 || index >= player.objects.size())
            return false;
        player.objects[index] = {};
        break;
    }
    // Records that change nothing this player draws.
    case 13: // SetBrushOrgEx
    case 16: // SetMapperFlags
    case 20: // SetROP2
    case 21: // SetStretchBltMode
    case 48: // SelectPalette
    case 52: // RealizePalette
    case 58: // SetMiterLimit
    case 70: // GdiComment
    case 98: // SetIcmMode
    case 115: // SetLayout
        break;
    default:
        return false; // clip paths and regions, poly-text, gradients, ...
    }
    return in.Ok();
}

} // namespace

CodecError DecodeEmf(std::span<const std::uint8_t> data, const DecodeOptions &options, Decoded &out)
{
    ByteReader in(data);
    const std::uint32_t type = in.Le32();
    const std::uint32_t headerSize = in.Le32();
    in.Skip(16); // bounds
    const double frameLeft = S32(in), frameTop = S32(in), frameRight = S32(in),
                 frameBottom = S32(in);
    const std::uint32_t signature = in.Le32();
    in.Skip(12);
    const unsigned handles = in.Le16();
    in.Skip(14);
    const double deviceX = S32(in), deviceY = S32(in);
    double millimetresX = S32(in), millimetresY = S32(in);
    if (!in.Ok() || type != 1 || signature != 0x464D4520 || headerSize < 88
        || headerSize > data.size() || deviceX <= 0 || deviceY <= 0 || millimetresX <= 0
        || millimetresY <= 0 || frameRight <= frameLeft || frameBottom <= frameTop)
        return kBadMetafile;
    // A header of at least 108 bytes holds the device's size in micrometres at offset 100.
    if (headerSize >= 108) {
        // The reference device's size in micrometres, when given, is the more precise.
        in.Seek(100);
        const double microX = S32(in), microY = S32(in);
        if (microX > 0 && microY > 0) {
            millimetresX = microX / 1000;
            millimetresY = microY / 1000;
        }
    }
    const double pixelsPerMmX = deviceX / millimetresX;
    const double pixelsPerMmY = deviceY / millimetresY;
    // 2540 hundredths of a millimetre per inch. For example, a frame of 21000 x 29700 is about
    // 8.27 x 11.69 inches, which at 96 dpi becomes 794 x 1123.
    const double widthInches = (frameRight - frameLeft) / 2540;
    const double heightInches = (frameBottom - frameTop) / 2540;
    if (const CodecError result =
            Canvas(widthInches, heightInches, pixelsPerMmX * 25.4, options, out))
        return result;
    Player player(BlockData(out.pixels), out.width, out.height, true);
    player.canvasWidth = out.width;
    player.canvasHeight = out.height;
    player.objects.resize(std::min<unsigned>(handles, 65535));
    player.pixelsPerMm = pixelsPerMmX;
    // The frame's top-left in device pixels, subtracted in Map.
    player.deviceLeft = frameLeft / 100 * pixelsPerMmX;
    player.deviceTop = frameTop / 100 * pixelsPerMmY;
    // Canvas pixels per device pixel. In the 96-dpi example, 794 / 793.7 is about 1.0004.
    player.deviceScaleX = out.width / ((frameRight - frameLeft) / 100 * pixelsPerMmX);
    player.deviceScaleY = out.height / ((frameBottom - frameTop) / 100 * pixelsPerMmY);
    std::size_t at = headerSize;
    for (std::size_t guard = 0; guard <= data.size(); ++guard) {
        ByteReader record(data, at);
        const std::uint32_t recordType = record.Le32();
        const std::uint32_t size = record.Le32();
        // Each record is at least 8 bytes, a multiple of 4, and lies wholly within the data.
        if (!record.Ok() || size < 8 || size % 4 != 0 || size > data.size() - at)
            return kBadMetafile;
        if (recordType == 14)
            return kOk;
        if (!PlayEmfRecord(player, data.subspan(at, size), recordType))
            return kBadMetafile;
        at += size;
    }
    return kBadMetafile;
}

CodecError EncodeWmf(const EncodeInput &input, std::vector<std::uint8_t> &out)
{
    // Coordinates are 16-bit: larger pictures cannot be described.
    if (input.width > 0x7FFF || input.height > 0x7FFF)
        return kFileWrite;
    // Rows are padded to 4 bytes: width 5 takes 15 bytes, padded to 16.
    const std::size_t stride = (static_cast<std::size_t>(input.width) * 3 + 3) / 4 * 4;
    const std::uint64_t dibBytes = 40 + std::uint64_t{stride} * input.height;
    // 28 bytes of record before the bitmap: 6 of header, 4 of raster operation, 2 of colour usage
    // and 16 of coordinates, rounded up to whole words.
    const std::uint64_t bitmapWords = (28 + dibBytes + 1) / 2;
    if (bitmapWords > UINT32_MAX / 2)
        return kFileWrite;
    // The units per inch must fit 16 bits and be non-zero, or DecodeWmf refuses the file.
    const unsigned inch = std::clamp(input.resolutionX, 1u, 0xFFFFu);
    out.clear();
    PutLe32(out, kPlaceableKey);
    PutLe16(out, 0);
    PutLe16(out, 0);
    PutLe16(out, 0);
    PutLe16(out, static_cast<unsigned>(input.width));
    PutLe16(out, static_cast<unsigned>(input.height));
    PutLe16(out, inch);
    PutLe32(out, 0);
    unsigned checksum = 0;
    // The XOR of the first ten 16-bit words, which is everything written before it.
    for (std::size_t i = 0; i < 20; i += 2)
        checksum ^= out[i] | out[i + 1] << 8;
    PutLe16(out, checksum);
    // Header: memory metafile, 9 words, version 3.0, total size, no objects, largest record.
    const std::uint64_t totalWords = 9 + 5 + 5 + bitmapWords + 3;
    PutLe16(out, 1);
    PutLe16(out, 9);
    PutLe16(out, 0x0300);
    PutLe32(out, static_cast<std::uint32_t>(totalWords));
    PutLe16(out, 0);
    // The largest record is the StretchDIB.
    PutLe32(out, static_cast<std::uint32_t>(bitmapWords));
    PutLe16(out, 0);
    // SetWindowOrg (0, 0), SetWindowExt (height, width).
    PutLe32(out, 5);
    PutLe16(out, 0x020B);
    PutLe16(out, 0);
    PutLe16(out, 0);
    PutLe32(out, 5);
    PutLe16(out, 0x020C);
    PutLe16(out, static_cast<unsigned>(input.height));
    PutLe16(out, static_cast<unsigned>(input.width));
    // StretchDIB of the whole picture onto the whole window.
    PutLe32(out, static_cast<std::uint32_t>(bitmapWords));
    PutLe16(out, 0x0F43);
    PutLe32(out, kSrcCopy);
    PutLe16(out, 0); // colours are RGB values
    // In reverse order: source height, width, y and x, then the destination's, both covering the
    // whole picture.
    for (unsigned v : {input.height, input.width, 0, 0, input.height, input.width, 0, 0})
        PutLe16(out, v);
    AppendPackedDib(input, out);
    // Pads the bitmap to a whole word, as bitmapWords counted.
    if (out.size() % 2)
        out.push_back(0);
    // The end record: 3 words, function 0.
    PutLe32(out, 3);
    PutLe16(out, 0);
    return kOk;
}

CodecError EncodeEmf(const EncodeInput &input, std::vector<std::uint8_t> &out)
{
    const std::size_t stride = (static_cast<std::size_t>(input.width) * 3 + 3) / 4 * 4;
    const std::uint64_t bits = std::uint64_t{stride} * input.height;
    const std::uint64_t recordSize = 80 + 40 + bits;
    const std::uint64_t total = 108 + recordSize + 20;
    if (total > UINT32_MAX)
        return kFileWrite;
    const double dpiX = std::max(1u, input.resolutionX);
    const double dpiY = std::max(1u, input.resolutionY);
    out.clear();
    // Header: the reference device is the picture itself at its resolution.
    PutLe32(out, 1);
    PutLe32(out, 108);
    // Inclusive bounds in pixels: the last pixel is width - 1.
    for (std::int64_t v : {std::int64_t{0}, std::int64_t{0}, std::int64_t{input.width} - 1,
                           std::int64_t{input.height} - 1})
        PutLe32(out, static_cast<std::uint32_t>(v));
    PutLe32(out, 0);
    PutLe32(out, 0);
    // The frame in 0.01 mm. For example, 600 pixels at 300 dpi give 5080, which is 50.8 mm.
    PutLe32(out, static_cast<std::uint32_t>(std::lround(input.width * 2540 / dpiX)));
    PutLe32(out, static_cast<std::uint32_t>(std::lround(input.height * 2540 / dpiY)));
    PutLe32(out, 0x464D4520);
    PutLe32(out, 0x10000);
    PutLe32(out, static_cast<std::uint32_t>(total));
    PutLe32(out, 3); // records
    PutLe16(out, 1); // handles: the reserved one
    PutLe16(out, 0);
    PutLe32(out, 0); // no description
    PutLe32(out, 0);
    PutLe32(out, 0); // no palette
    // Device size in pixels and millimetres; their ratio is the resolution. The micrometre fields
    // below give it more precisely.
    PutLe32(out, static_cast<std::uint32_t>(input.width));
    PutLe32(out, static_cast<std::uint32_t>(input.height));
    PutLe32(out, static_cast<std::uint32_t>(std::max(1L, std::lround(input.width * 25.4 / dpiX))));
    PutLe32(out, static_cast<std::uint32_t>(std::max(1L, std::lround(input.height * 25.4 / dpiY))));
    PutLe32(out, 0); // no pixel format
    PutLe32(out, 0);
    PutLe32(out, 0); // not OpenGL
    PutLe32(out, static_cast<std::uint32_t>(std::lround(input.width * 25400 / dpiX)));
    PutLe32(out, static_cast<std::uint32_t>(std::lround(input.height * 25400 / dpiY)));
    // StretchDIBits of the whole picture.
    PutLe32(out, 81);
    PutLe32(out, static_cast<std::uint32_t>(recordSize));
    for (std::int64_t v : {std::int64_t{0}, std::int64_t{0}, std::int64_t{input.width} - 1,
                           std::int64_t{input.height} - 1})
        PutLe32(out, static_cast<std::uint32_t>(v));
    // In read order: destination x and y, source x and y, source width and height, the offsets 80
    // and 120 with the 40-byte header between, the size of the bits, colour usage, the raster
    // operation and the destination size.
    for (std::uint32_t v :
         {0u, 0u, 0u, 0u, static_cast<std::uint32_t>(input.width),
          static_cast<std::uint32_t>(input.height), 80u, 40u, 120u,
          static_cast<std::uint32_t>(bits), 0u, kSrcCopy, static_cast<std::uint32_t>(input.width),
          static_cast<std::uint32_t>(input.height)})
        PutLe32(out, v);
    AppendPackedDib(input, out);
    // End of file: no palette.
    for (std::uint32_t v : {14u, 20u, 0u, 16u, 20u})
        PutLe32(out, v);
    return kOk;
}

} // namespace vmk::codec
