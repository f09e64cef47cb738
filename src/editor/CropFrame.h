#pragma once

// The crop rectangle's rules: its first place, the aspect-ratio list, and moving its handles with
// the ratio locked or free. Rectangles are in picture pixels; a move that would leave the picture
// is refused and the rectangle stays.

#include <optional>
#include <span>
#include <string_view>
#include <utility>

namespace vmk::editor {

struct CropRect
{
    int left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const CropRect &, const CropRect &) = default;
};

struct AspectChoice
{
    std::string_view text;
    double ratio; // width : height; 0 for "No Restrictions", -1 for the picture's own
};
// The list under "Select Aspect Ratio:". "8.0 x 10.0" keeps 10 : 8 and 8 : 10.
std::span<const AspectChoice> AspectChoices();

// The visible part of the picture shrunk by 30 % of its width and height on every side.
CropRect InitialCropRect(const CropRect &visible);

// Handles: 1 top left, 2 top, 3 top right, 4 right, 5 bottom right, 6 bottom, 7 bottom left,
// 8 left. With a ratio only the corners move, the height following the width.
CropRect MoveHandle(const CropRect &rect, int handle, int x, int y, std::optional<double> ratio,
                    int pictureWidth, int pictureHeight);

// The whole rectangle moved by (dx, dy), stopped at the picture's edges.
CropRect MoveRect(const CropRect &rect, int dx, int dy, int pictureWidth, int pictureHeight);

// A round rectangle's corner handle (the ninth): dragged to (x, y) it sets the corners to
// 2 (right - x) by 2 (bottom - y), x kept between the rectangle's horizontal centre and right - 1
// and y between its vertical centre and bottom - 1.
struct CornerSize
{
    int width = 32, height = 32;
    friend bool operator==(const CornerSize &, const CornerSize &) = default;
};
CornerSize CornerFromHandle(const CropRect &rect, int x, int y);
// Where the corner handle sits: right - width / 2, bottom - height / 2, within those bounds.
std::pair<int, int> CornerHandle(const CropRect &rect, const CornerSize &corner);

// The rectangle after choosing entry index of the list (not "No Restrictions"), and its ratio.
struct AspectRect
{
    CropRect rect;
    double ratio;
};
AspectRect ChooseAspect(std::size_t index, const CropRect &visible, int pictureWidth,
                        int pictureHeight);

// The crop OK records for the rectangle (right and bottom exclusive): the rectangle cut to the
// picture, or none when nothing of it is left or it keeps the whole picture.
std::optional<CropRect> CropToRecord(const CropRect &rect, int pictureWidth, int pictureHeight);

} // namespace vmk::editor
