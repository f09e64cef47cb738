#pragma once

// Where the photo information dialog opens: at its stored corner ("Edit Window Left", "Edit
// Window Top"), unless a coordinate would put it within 100 pixels of the right or bottom edge
// of the screen's available area, beyond it, or before the area's start: that coordinate is then
// 10 pixels into the area.

namespace vmk {

struct WindowCorner
{
    int left = 0;
    int top = 0;
    bool operator==(const WindowCorner &) const = default;
};

// The available area of the screen; right and bottom are one past its last pixel.
struct ScreenArea
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

WindowCorner PlaceEditWindow(WindowCorner stored, const ScreenArea &area);

} // namespace vmk
