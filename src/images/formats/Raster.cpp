/*
 * Draws onto a caller-owned packed RGB buffer, three bytes a pixel, rows of `m_width` pixels with
 * no padding. SetClip sets a rectangle that the loops of FillPolygons, Blit and Blend are bounded
 * by, and Line reaches the canvas only through FillPolygons, so it is clipped the same way.
 * FillPolygons scan-converts at pixel centres; Line turns a segment into a rectangle for it. Blit
 * copies the nearest source pixels, and Blend mixes a colour by coverage. Only Blend mixes with
 * what is already there; the others overwrite pixels.
 */
#include "images/formats/Raster.h"

#include <algorithm>
#include <cmath>

namespace vmk::codec {
namespace {

// A coordinate as an index clamped to [low, high]; NaN gives low. Converting an out-of-range
// double straight to int is undefined.
int Clamped(double value, int low, int high)
{
    if (!(value >= low))
        return low;
    if (value > high)
        return high;
    // The cast truncates toward zero, so 4.9 gives 4; callers floor, ceil or round before calling
    // where the direction matters.
    return static_cast<int>(value);
}

} // namespace

// Right and bottom are held at or past left and top, so an inverted rectangle becomes empty rather
// than negative: SetClip(50, 0, 20, 10) on a 100-wide canvas gives left 50 and right 50, and every
// loop from left to right then draws nothing.
void Raster::SetClip(int left, int top, int right, int bottom)
{
    m_clipLeft = std::clamp(left, 0, m_width);
    m_clipTop = std::clamp(top, 0, m_height);
    m_clipRight = std::clamp(right, m_clipLeft, m_width);
    m_clipBottom = std::clamp(bottom, m_clipTop, m_height);
}

void Raster::FillPolygons(const std::vector<std::vector<PointF>> &polygons, Rgb8 colour,
                          bool winding, const Pattern *pattern)
{
    // Starting from the canvas's own extremes bounds the scanned rows; with no points, first ends
    // at the clip bottom and last near the top, so no row is scanned.
    double top = m_height;
    double bottom = 0;
    for (const auto &polygon : polygons) {
        for (const PointF &p : polygon) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
    }
    const int first = Clamped(std::floor(top), m_clipTop, m_clipBottom);
    // Last is inclusive, hence the minus ones: a shape wholly above the clip gives last below
    // first, and one wholly below gives first at clip bottom, past last.
    const int last = Clamped(std::ceil(bottom), m_clipTop - 1, m_clipBottom - 1);
    struct Crossing
    {
        double x;
        int direction;
    };
    std::vector<Crossing> crossings;
    for (int y = first; y <= last; ++y) {
        const double centre = y + 0.5;
        crossings.clear();
        for (const auto &polygon : polygons) {
            for (std::size_t i = 0; i < polygon.size(); ++i) {
                const PointF &a = polygon[i];
                const PointF &b = polygon[(i + 1) % polygon.size()];
                // An edge counts for a row only when its ends lie on opposite sides of the row's
                // centre. The test is half-open, so a vertex exactly on the centre is counted once
                // between its two edges, and horizontal edges never count.
                if ((a.y <= centre) == (b.y <= centre))
                    continue;
                // Division is defined because the test above ensures a.y differs from b.y.
                // Example: edge (0,0) to (10,10) at centre 2.5 crosses at x 2.5.
                const double x = a.x + (centre - a.y) * (b.x - a.x) / (b.y - a.y);
                crossings.push_back({x, a.y < b.y ? 1 : -1});
            }
        }
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing &l, const Crossing &r) { return l.x < r.x; });
        int count = 0;
        // The span between crossing i and i + 1 is inside when the running sum of directions is
        // nonzero (winding) or the count of crossings so far is odd (alternate).
        for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
            count += winding ? crossings[i].direction : 1;
            const bool inside = winding ? count != 0 : count % 2 == 1;
            if (!inside)
                continue;
            // A pixel is filled when its centre lies in [crossing i, crossing i + 1). Crossings
            // 2.5 and 5.5 give from 2 and to 5, filling pixels 2, 3 and 4.
            const int from = Clamped(std::ceil(crossings[i].x - 0.5), m_clipLeft, m_clipRight);
            const int to = Clamped(std::ceil(crossings[i + 1].x - 0.5), m_clipLeft, m_clipRight);
            for (int x = from; x < to; ++x) {
                Rgb8 c = colour;
                if (pattern && !(pattern->rows[y % 8] >> (x % 8) & 1)) {
                    if (!pattern->opaque)
                        continue;
                    c = pattern->background;
                }
                std::uint8_t *o = m_pixels + (static_cast<std::size_t>(y) * m_width + x) * 3;
                o[0] = c.r;
                o[1] = c.g;
                o[2] = c.b;
            }
        }
    }
}

void Raster::Line(PointF a, PointF b, double width, Rgb8 colour)
{
    // Adding 0.5 moves endpoints onto pixel centres. A zero-length segment uses direction (1, 0)
    // and is pushed half the width each way, giving a width-by-width square; otherwise the
    // rectangle stops at the endpoints. Example: (0,0) to (10,0), width 2, covers rows -1 and 0
    // and columns 0 to 9.
    width = std::max(width, 1.0);
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length = std::hypot(dx, dy);
    const double half = width / 2;
    // Unit direction and normal; a point gets a square of the pen's width.
    const double ux = length > 0 ? dx / length : 1;
    const double uy = length > 0 ? dy / length : 0;
    const double nx = -uy * half;
    const double ny = ux * half;
    const PointF start{a.x + 0.5 - ux * half * (length > 0 ? 0 : 1), a.y + 0.5};
    const PointF end{b.x + 0.5 + ux * half * (length > 0 ? 0 : 1), b.y + 0.5};
    FillPolygons({{{start.x + nx, start.y + ny},
                   {end.x + nx, end.y + ny},
                   {end.x - nx, end.y - ny},
                   {start.x - nx, start.y - ny}}},
                 colour, false);
}

void Raster::Blit(const std::uint8_t *source, int sourceWidth, int sourceHeight, int sx, int sy,
                  int sw, int sh, double dx, double dy, double dw, double dh)
{
    // Zero sizes return early; dw and dh divide below.
    if (sw == 0 || sh == 0 || dw == 0 || dh == 0)
        return;
    const double left = std::min(dx, dx + dw);
    const double right = std::max(dx, dx + dw);
    const double top = std::min(dy, dy + dh);
    const double bottom = std::max(dy, dy + dh);
    const int x0 = Clamped(std::round(left), m_clipLeft, m_clipRight);
    const int x1 = Clamped(std::round(right), m_clipLeft, m_clipRight);
    const int y0 = Clamped(std::round(top), m_clipTop, m_clipBottom);
    const int y1 = Clamped(std::round(bottom), m_clipTop, m_clipBottom);
    for (int y = y0; y < y1; ++y) {
        const double v = (y + 0.5 - dy) / dh; // 0..1 across the target, mirrored when dh < 0
        // Clamping to one past either end keeps the cast defined far outside the source, and those
        // rows are then skipped. Example: dy 0, dh 10, sy 0, sh 5: target row 3 gives v 0.35 and
        // source row 1.
        const int row = Clamped(std::floor(sy + v * sh), -1, sourceHeight);
        if (row < 0 || row >= sourceHeight)
            continue;
        for (int x = x0; x < x1; ++x) {
            const double u = (x + 0.5 - dx) / dw;
            const int column = Clamped(std::floor(sx + u * sw), -1, sourceWidth);
            if (column < 0 || column >= sourceWidth)
                continue;
            const std::uint8_t *in =
                source + (static_cast<std::size_t>(row) * sourceWidth + column) * 3;
            std::uint8_t *o = m_pixels + (static_cast<std::size_t>(y) * m_width + x) * 3;
            o[0] = in[0];
            o[1] = in[1];
            o[2] = in[2];
        }
    }
}

void Raster::Blend(const std::uint8_t *coverage, int pitch, int width, int rows, int left, int top,
                   Rgb8 colour)
{
    // Bounds are 64-bit so left + width cannot overflow; only the part of the coverage map inside
    // the clip is read.
    const std::int64_t x0 = std::max<std::int64_t>(left, m_clipLeft);
    const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{left} + width, m_clipRight);
    const std::int64_t y0 = std::max<std::int64_t>(top, m_clipTop);
    const std::int64_t y1 = std::min<std::int64_t>(std::int64_t{top} + rows, m_clipBottom);
    // Rounded mix: alpha 255 gives `over` exactly, and alpha 128 of 255 over 0 gives 128.
    const auto mix = [](std::uint8_t under, std::uint8_t over, unsigned alpha) {
        return static_cast<std::uint8_t>((under * (255 - alpha) + over * alpha + 127) / 255);
    };
    for (std::int64_t y = y0; y < y1; ++y) {
        const std::uint8_t *in = coverage + (y - top) * pitch;
        for (std::int64_t x = x0; x < x1; ++x) {
            const unsigned alpha = in[x - left];
            if (alpha == 0)
                continue;
            std::uint8_t *o = m_pixels + (static_cast<std::size_t>(y) * m_width + x) * 3;
            o[0] = mix(o[0], colour.r, alpha);
            o[1] = mix(o[1], colour.g, alpha);
            o[2] = mix(o[2], colour.b, alpha);
        }
    }
}

} // namespace vmk::codec
