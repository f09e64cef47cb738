/*
 * Turns a polyline of brush centres into a selection of pixel runs, then blends the selected
 * pixels with shifted pixels of the unchanged picture (CloneStroke) or with a flat colour
 * (PaintStroke). Both pass a per-pixel callback to ApplyWithinSelection and look up each pixel's
 * transparency by the ring level it is given, in a table built by RingTransparency.
 */
#include "editor/BrushOperations.h"

#include "images/CIDImage.h"

#include <algorithm>
#include <cmath>

namespace vmk::editor {
namespace {

// The transparency of ring level of levels: the outermost ring the most transparent.
std::vector<int> RingTransparency(int transparency, int levels)
{
    // Sized levels + 1 so a ring level indexes it directly; entry 0 is not set by the loop and
    // stays 0. Example: T = 20 with 4 levels gives 80, 60, 40, 20 for rings 1 to 4.
    std::vector<int> t(static_cast<std::size_t>(levels) + 1);
    for (int k = 1; k <= levels; ++k)
        t[static_cast<std::size_t>(k)] =
            transparency + (100 - transparency) * (levels - k) / levels;
    return t;
}

} // namespace

Selection StrokeSelection(const std::vector<MaskPoint> &points, int diameter, int width, int height)
{
    Selection stroke(width, height);
    if (points.empty() || diameter < 1)
        return stroke;
    const double r = diameter / 2.0;
    const auto reach = static_cast<int>(std::ceil(r));
    // A single point is one zero-length segment with a == b, so the capsule is a disc.
    const std::size_t segments = points.size() > 1 ? points.size() - 1 : 1;
    for (std::size_t i = 0; i < segments; ++i) {
        const MaskPoint a = points[i];
        const MaskPoint b = points.size() > 1 ? points[i + 1] : a;
        const double ex = double(b.x) - a.x, ey = double(b.y) - a.y;
        const double length2 = ex * ex + ey * ey;
        const auto inside = [&](int x, int y) {
            const double px = double(x) - a.x, py = double(y) - a.y;
            const double along =
                length2 > 0 ? std::clamp((px * ex + py * ey) / length2, 0.0, 1.0) : 0.0;
            const double dx = px - along * ex, dy = py - along * ey;
            return dx * dx + dy * dy <= r * r;
        };
        const int top = std::max(0, std::min(a.y, b.y) - reach);
        // Only rows within ceil(r) of the segment's vertical span can hold pixels, clipped to the
        // picture.
        const int bottom = std::min(height - 1, std::max(a.y, b.y) + reach);
        for (int y = top; y <= bottom; ++y) {
            // The capsule is convex: its pixels on a row are one run, found from the extent of
            // the row's chord (estimated, then settled pixel by pixel at both ends).
            double lo = std::max(a.x, b.x) + r, hi = std::min(a.x, b.x) - r;
            for (const MaskPoint end : {a, b}) {
                const double dy = double(y) - end.y;
                if (dy * dy <= r * r) {
                    const double half = std::sqrt(r * r - dy * dy);
                    lo = std::min(lo, end.x - half);
                    hi = std::max(hi, end.x + half);
                }
            }
            if (length2 > 0 && ey != 0) {
                // Where the line through the segment crosses the row, widened by the
                // horizontal extent of the band, and kept within the segment's span.
                const double cross = a.x + (double(y) - a.y) * ex / ey;
                // Points within r of the line span r / cos of its slope along a row, that is r *
                // length / |ey| on each side.
                const double half = r * std::sqrt(length2) / std::abs(ey);
                lo = std::min(lo, std::max(cross - half, double(std::min(a.x, b.x)) - r));
                hi = std::max(hi, std::min(cross + half, double(std::max(a.x, b.x)) + r));
            } else if (length2 > 0 && std::abs(double(y) - a.y) <= r) {
                lo = std::min(lo, double(std::min(a.x, b.x)));
                hi = std::max(hi, double(std::max(a.x, b.x)));
            }
            if (lo > hi)
                continue;
            // Example: one point at (10, 10) with diameter 5: row 10 gives 7.5..12.5, widened to
            // 6..14, then settled to 8..12, since (7, 10) lies 3 > 2.5 away.
            int from = std::max(0, static_cast<int>(std::floor(lo)) - 1);
            int to = std::min(width - 1, static_cast<int>(std::ceil(hi)) + 1);
            while (from <= to && !inside(from, y))
                ++from;
            while (to >= from && !inside(to, y))
                --to;
            if (from <= to)
                stroke.set(y, from, to + 1);
        }
    }
    return stroke;
}

void CloneStroke(CIDImage &image, const Selection &stroke, const Feather &feather, int transparency,
                 int dx, int dy, int threads)
{
    if (image.IsEmpty())
        return;
    const int width = image.Width();
    const int height = image.Height();
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    // Sources come from this copy, so a pixel already cloned never passes on its new value.
    const std::vector<std::uint8_t> source(image.Pixels(), image.Pixels() + stride * height);
    const std::vector<int> t = RingTransparency(transparency, feather.levels());
    const std::uint8_t *const base = image.Pixels();
    ApplyWithinSelection(image, stroke, feather, threads, [&](std::uint8_t *p, int level) {
        // The pixel's column and row are recovered from its offset into the picture buffer.
        const auto offset = static_cast<std::size_t>(p - base);
        const int x = static_cast<int>(offset % stride / 3) + dx;
        const int y = static_cast<int>(offset / stride) + dy;
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        const std::uint8_t *from = source.data() + stride * y + static_cast<std::size_t>(x) * 3;
        // Example: keep 25 blending source 200 into 100 gives 200 * 75 / 100 + 100 * 25 / 100 =
        // 175, each term truncated on its own.
        const int keep = t[static_cast<std::size_t>(level)];
        for (int c = 0; c < 3; ++c)
            p[c] = static_cast<std::uint8_t>(from[c] * (100 - keep) / 100 + p[c] * keep / 100);
    });
}

void PaintStroke(CIDImage &image, const Selection &stroke, const Feather &feather, int transparency,
                 std::uint32_t colour, int threads)
{
    const int paint[3] = {static_cast<int>(colour >> 16 & 0xFF),
                          static_cast<int>(colour >> 8 & 0xFF), static_cast<int>(colour & 0xFF)};
    const std::vector<int> t = RingTransparency(transparency, feather.levels());
    ApplyWithinSelection(image, stroke, feather, threads, [&](std::uint8_t *p, int level) {
        const int keep = t[static_cast<std::size_t>(level)];
        for (int c = 0; c < 3; ++c)
            p[c] = static_cast<std::uint8_t>(paint[c] * (100 - keep) / 100 + p[c] * keep / 100);
    });
}

} // namespace vmk::editor
