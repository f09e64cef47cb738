/*
 * Builds per-pixel nesting levels from a shape and shrunken copies of it, then uses them to pick a
 * blur strength per pixel (DefocusBackground, through BlurPixels) or a fade step per pixel
 * (FadeBackground). ShapeRowRun gives each shape's run on a row. NestingLevels paints the boxes
 * from the outermost inward, so each pixel ends with the count of shapes covering it. Both
 * operations change the picture in place and then call ClearCached.
 */
#include "editor/BackgroundOperations.h"

#include "editor/EditMask.h"
#include "editor/SharpenBlurKernels.h"
#include "images/CIDImage.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vmk::editor {
namespace {

// Shrinks the left and right sides by dx and the top and bottom by dy; a large inset can leave
// left >= right, which ShapeRowRun answers with no run.
ShapeBox Inset(const ShapeBox &box, int dx, int dy)
{
    ShapeBox inset = box;
    inset.left += dx;
    inset.right -= dx;
    inset.top += dy;
    inset.bottom -= dy;
    return inset;
}

// Per pixel, the number of nested shapes it lies inside: boxes[0] is the largest, each next one
// inside it; 0 outside them all.
std::vector<std::uint8_t> NestingLevels(const CIDImage &image, const std::vector<ShapeBox> &boxes)
{
    const int width = image.Width();
    std::vector<std::uint8_t> levels(static_cast<std::size_t>(width) * image.Height(), 0);
    for (int y = 0; y < image.Height(); ++y) {
        std::uint8_t *row = levels.data() + static_cast<std::size_t>(width) * y;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const auto run = ShapeRowRun(boxes[i], y);
            // The boxes are nested, so once one misses this row the ones inside it are taken to
            // miss too.
            if (!run)
                break;
            const int from = std::clamp(run->first, 0, width);
            const int to = std::clamp(run->second, 0, width);
            // Each inner box overwrites with i + 1, so a pixel keeps the count of the innermost
            // box covering it; runs are clipped to the picture.
            if (from < to)
                std::memset(row + from, static_cast<int>(i + 1),
                            static_cast<std::size_t>(to - from));
        }
    }
    return levels;
}

} // namespace

std::optional<std::pair<int, int>> ShapeRowRun(const ShapeBox &box, int y)
{
    if (y < box.top || y >= box.bottom || box.left >= box.right)
        return std::nullopt;
    if (box.shape == AreaShape::Oval)
        return EllipseRowRun(box.left, box.top, box.right, box.bottom, y);
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    const int cw =
        box.shape == AreaShape::RoundRectangle ? std::clamp(box.cornerWidth, 0, width) : 0;
    const int ch =
        box.shape == AreaShape::RoundRectangle ? std::clamp(box.cornerHeight, 0, height) : 0;
    if (cw == 0 || ch == 0)
        return std::pair{box.left, box.right};
    // The corners are quarters of a cw x ch ellipse; between them the sides are straight.
    if (y - box.top >= ch / 2 && box.bottom - 1 - y >= ch / 2)
        return std::pair{box.left, box.right};
    // Rows near the top use the corner ellipse placed at the box top, the rest the one at the
    // bottom; only its left offset is measured and mirrored to the right edge.
    const int ellipseTop = y - box.top < ch / 2 ? box.top : box.bottom - ch;
    const auto run = EllipseRowRun(box.left, ellipseTop, box.left + cw, ellipseTop + ch, y);
    if (!run)
        return std::nullopt;
    const int inset = run->first - box.left;
    return std::pair{box.left + inset, box.right - inset};
}

void DefocusBackground(CIDImage &image, const ShapeBox &box, int strength, bool soft, int threads)
{
    if (image.IsEmpty() || strength <= 0)
        return;
    std::vector<ShapeBox> boxes{box};
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    // Example: a 400-wide box gets insets of 2, 4, ..., 40 pixels across its width.
    if (soft)
        for (int i = 1; i <= 20; ++i)
            boxes.push_back(Inset(box, i * width / 200, i * height / 200));
    const std::vector<std::uint8_t> levels = NestingLevels(image, boxes);
    // Outside: the full strength; in ring i (inside i shapes of 21): (20 - i) s / 20; inside
    // the last shape (or the only one): none.
    std::uint8_t strengthOf[22] = {};
    strengthOf[0] = static_cast<std::uint8_t>(std::min(strength, 100));
    // With s = 100, level 1 gets 95 and level 20 gets 0; level 21 keeps the zero fill, as level 1
    // does without soft edges.
    if (soft)
        for (int i = 1; i <= 20; ++i)
            strengthOf[i] = static_cast<std::uint8_t>((20 - i) * strengthOf[0] / 20);
    const std::size_t stride = static_cast<std::size_t>(image.Width()) * 3;
    // The blur reads this copy, so already blurred pixels never feed their neighbours.
    const std::vector<std::uint8_t> source(image.Pixels(),
                                           image.Pixels() + stride * image.Height());
    const int pictureWidth = image.Width();
    BlurPixels(image, source, threads, [&](int x, int y) {
        return int{strengthOf[levels[static_cast<std::size_t>(y) * pictureWidth + x]]};
    });
    image.ClearCached();
}

void FadeBackground(CIDImage &image, const ShapeBox &box, int transition, std::uint32_t colour,
                    int threads)
{
    if (image.IsEmpty())
        return;
    // Example: transition 10 on a box whose shorter side is 400 gives o = 20 and t = 20 one-pixel
    // steps; transition 100 gives o = 200 and t = 50 steps of 4 pixels.
    int o = transition * std::min(box.right - box.left, box.bottom - box.top) / 200;
    int t = 1;
    if (o <= 0)
        o = 1;
    else
        t = std::min(o, 50);
    // boxes[j] is the shape inset by o j / t: a pixel inside j + 1 of them but not the next lies
    // in ring t - j; inside them all it stays as it is.
    std::vector<ShapeBox> boxes;
    for (int j = 0; j <= t; ++j)
        boxes.push_back(Inset(box, o * j / t, o * j / t));
    const std::vector<std::uint8_t> levels = NestingLevels(image, boxes);
    const int target[3] = {static_cast<int>(colour >> 16 & 0xFF),
                           static_cast<int>(colour >> 8 & 0xFF), static_cast<int>(colour & 0xFF)};
    const std::size_t stride = static_cast<std::size_t>(image.Width()) * 3;
    const int width = image.Width();
    std::uint8_t *pixels = image.Pixels();
    ForEachRowBand(image.Height(), threads, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const std::uint8_t *level = levels.data() + static_cast<std::size_t>(width) * y;
            std::uint8_t *p = pixels + stride * y;
            for (int x = 0; x < width; ++x, p += 3) {
                const int inside = level[x];
                if (inside > t)
                    continue;
                // Inside 0 or 1 box gives k = t, the full colour; inside t boxes gives k = 1, one
                // t-th of the way. The quotient truncates toward zero, so a byte moves toward the
                // target without passing it.
                const int k = inside == 0 ? t : t - (inside - 1);
                for (int c = 0; c < 3; ++c)
                    p[c] = static_cast<std::uint8_t>(p[c] - k * (p[c] - target[c]) / t);
            }
        }
    });
    image.ClearCached();
}

} // namespace vmk::editor
