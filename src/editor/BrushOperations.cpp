#include "editor/BrushOperations.h"

#include "images/CIDImage.h"

#include <algorithm>
#include <cmath>

namespace vmk::editor {
namespace {

// The transparency of ring level of levels: the outermost ring the most transparent.
std::vector<int> RingTransparency(int transparency, int levels)
{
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
    for (std::size_t i = 0; i < points.size(); ++i) {
        const MaskPoint a = points[i];
        const MaskPoint b = i + 1 < points.size() ? points[i + 1] : a;
        if (i + 1 == points.size() && points.size() > 1)
            break;
        const int top = std::max(0, std::min(a.y, b.y) - reach);
        const int bottom = std::min(height - 1, std::max(a.y, b.y) + reach);
        const int left = std::max(0, std::min(a.x, b.x) - reach);
        const int right = std::min(width - 1, std::max(a.x, b.x) + reach);
        const double ex = double(b.x) - a.x, ey = double(b.y) - a.y;
        const double length2 = ex * ex + ey * ey;
        for (int y = top; y <= bottom; ++y) {
            // The run of this row within reach of the segment (a capsule is convex).
            int from = -1, to = -1;
            for (int x = left; x <= right; ++x) {
                const double px = double(x) - a.x, py = double(y) - a.y;
                const double along =
                    length2 > 0 ? std::clamp((px * ex + py * ey) / length2, 0.0, 1.0) : 0.0;
                const double dx = px - along * ex, dy = py - along * ey;
                if (dx * dx + dy * dy <= r * r) {
                    if (from < 0)
                        from = x;
                    to = x + 1;
                }
            }
            if (from >= 0)
                stroke.set(y, from, to);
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
    const std::vector<std::uint8_t> source(image.Pixels(), image.Pixels() + stride * height);
    const std::vector<int> t = RingTransparency(transparency, feather.levels());
    const std::uint8_t *const base = image.Pixels();
    ApplyWithinSelection(image, stroke, feather, threads, [&](std::uint8_t *p, int level) {
        const auto offset = static_cast<std::size_t>(p - base);
        const int x = static_cast<int>(offset % stride / 3) + dx;
        const int y = static_cast<int>(offset / stride) + dy;
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        const std::uint8_t *from = source.data() + stride * y + static_cast<std::size_t>(x) * 3;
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
