/*
 * Edits the crop rectangle in picture coordinates: a starting rectangle, dragging one of eight
 * handles with or without a fixed width-to-height ratio, moving the whole rectangle, the
 * round-corner handle and the rectangle finally recorded. Drags and moves keep the rectangle
 * within the picture.
 */
#include "editor/CropFrame.h"

#include <algorithm>

namespace vmk::editor {
namespace {

// Ratios are width over height; 0 leaves the frame free and -1 takes the picture's own ratio in
// ChooseAspect.
constexpr AspectChoice kChoices[] = {
    {"No Restrictions", 0},
    {"Use Photo Ratio", -1},
    {"3.0 x 4.0 (DVD)", 4.0 / 3.0},
    {"3.5 x 5.0   (Landscape)", 5 / 3.5},
    {"4.0 x 6.0   (Landscape)", 6.0 / 4.0},
    {"5.0 x 7.0   (Landscape)", 7.0 / 5.0},
    {"8.0 x 10.0 (Landscape)", 10.0 / 8.0},
    {"3.5 x 5.0   (Portrait)", 3.5 / 5},
    {"4.0 x 6.0   (Portrait)", 4.0 / 6.0},
    {"5.0 x 7.0   (Portrait)", 5.0 / 7.0},
    {"8.0 x 10.0 (Portrait)", 8.0 / 10.0},
    {"Square", 1.0},
};

bool Inside(const CropRect &rect, int width, int height)
{
    return rect.left >= 0 && rect.top >= 0 && rect.right <= width && rect.bottom <= height;
}

} // namespace

std::span<const AspectChoice> AspectChoices()
{
    return kChoices;
}

CropRect InitialCropRect(const CropRect &visible)
{
    // Insets 30% on each side: a view 1000 wide gives 300..700.
    const int dx = static_cast<int>(0.3 * (visible.right - visible.left));
    const int dy = static_cast<int>(0.3 * (visible.bottom - visible.top));
    return {visible.left + dx, visible.top + dy, visible.right - dx, visible.bottom - dy};
}

CropRect MoveHandle(const CropRect &rect, int handle, int x, int y, std::optional<double> ratio,
                    int pictureWidth, int pictureHeight)
{
    CropRect moved = rect;
    // Handles run clockwise from 1 at the top left to 8 on the left side, corners odd. With a
    // ratio, x alone sets the height: handle 5 at x = 200 on a rect from (0, 0) with q = 4 / 3
    // gives bottom 150.
    if (ratio) {
        const double q = *ratio;
        switch (handle) {
        case 1:
            moved.left = x;
            moved.top = static_cast<int>(rect.bottom - (rect.right - x) / q);
            break;
        case 3:
            moved.right = x;
            moved.top = static_cast<int>(rect.bottom - (x - rect.left) / q);
            break;
        case 5:
            moved.right = x;
            moved.bottom = static_cast<int>(rect.top + (x - rect.left) / q);
            break;
        case 7:
            moved.left = x;
            moved.bottom = static_cast<int>(rect.top + (rect.right - x) / q);
            break;
        default:
            return rect; // only the corners can be grabbed
        }
    } else {
        if (handle == 1 || handle == 7 || handle == 8)
            moved.left = x;
        if (handle == 3 || handle == 4 || handle == 5)
            moved.right = x;
        if (handle == 1 || handle == 2 || handle == 3)
            moved.top = y;
        if (handle == 5 || handle == 6 || handle == 7)
            moved.bottom = y;
    }
    // A drag that would leave the picture is dropped whole, not clipped.
    return Inside(moved, pictureWidth, pictureHeight) ? moved : rect;
}

CropRect MoveRect(const CropRect &rect, int dx, int dy, int pictureWidth, int pictureHeight)
{
    // The max with 0 keeps a rectangle already past the right or bottom edge from being pushed
    // further out.
    dx = std::clamp(dx, -rect.left, std::max(0, pictureWidth - rect.right));
    dy = std::clamp(dy, -rect.top, std::max(0, pictureHeight - rect.bottom));
    return {rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

namespace {

// The handle's reach: from the centre to one pixel inside the far edge.
std::pair<int, int> KeepCornerHandle(const CropRect &rect, int x, int y)
{
    const int cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
    return {std::clamp(x, cx, std::max(cx, rect.right - 1)),
            std::clamp(y, cy, std::max(cy, rect.bottom - 1))};
}

} // namespace

CornerSize CornerFromHandle(const CropRect &rect, int x, int y)
{
    const auto [hx, hy] = KeepCornerHandle(rect, x, y);
    // Twice the handle's distance from the right and bottom edges: right 100 with handle x 90
    // gives width 20, which CornerHandle turns back into 90.
    return {2 * (rect.right - hx), 2 * (rect.bottom - hy)};
}

std::pair<int, int> CornerHandle(const CropRect &rect, const CornerSize &corner)
{
    return KeepCornerHandle(rect, rect.right - corner.width / 2, rect.bottom - corner.height / 2);
}

AspectRect ChooseAspect(std::size_t index, const CropRect &visible, int pictureWidth,
                        int pictureHeight)
{
    double q = kChoices[index].ratio;
    if (q < 0)
        q = static_cast<double>(pictureWidth) / pictureHeight;
    CropRect rect = InitialCropRect(visible);
    if (q >= 1)
        rect.bottom = static_cast<int>(rect.right / q);
    else
        rect.right = static_cast<int>(rect.right * q);
    // Handle 5 resets bottom to top + width / q: a 1000 x 800 view with q = 1.5 gives 300..700 and
    // bottom 240 + 266 = 506; if that leaves the picture, the rect above stays.
    rect = MoveHandle(rect, 5, rect.right, rect.bottom, q, pictureWidth, pictureHeight);
    return {rect, q};
}

std::optional<CropRect> CropToRecord(const CropRect &rect, int pictureWidth, int pictureHeight)
{
    const CropRect kept{std::max(rect.left, 0), std::max(rect.top, 0),
                        std::min(rect.right, pictureWidth), std::min(rect.bottom, pictureHeight)};
    // An empty overlap, like the whole picture, leaves nothing to record.
    if (kept.right <= kept.left || kept.bottom <= kept.top)
        return std::nullopt;
    if (kept == CropRect{0, 0, pictureWidth, pictureHeight})
        return std::nullopt;
    return kept;
}

} // namespace vmk::editor
