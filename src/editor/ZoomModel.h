#pragma once

// The editor view's zoom: the slider's position p (0..1000) against the zoom z in percent (p / 5
// below 500, p - 400 from there, so 500 is 100 % and 1000 is 600 %), Fit and Fill, and the
// rounded text beside the slider.

#include <optional>
#include <string>

namespace vmk::editor {

inline constexpr int kZoomSliderMax = 1000;

double PositionToZoom(int position);
int ZoomToPosition(double zoom);

// The zoom that shows the whole picture in a window of outer size windowWidth x windowHeight;
// nothing for an empty picture.
std::optional<double> FitZoom(int windowWidth, int windowHeight, int width, int height);

struct ViewClient
{
    int windowWidth = 0, windowHeight = 0; // outer size
    int clientWidth = 0, clientHeight = 0; // without scroll bars
    int scrollBarWidth = 0;
};
// The zoom that fills the view's width (less a vertical scroll bar when the picture is then
// taller than the view); Fit's when the picture is wider than the window's proportion.
std::optional<double> FillZoom(const ViewClient &view, int width, int height);

// "%d%%" of the zoom with the display bands: at most 9 shows 10, 99..103 shows 100, and so on up
// to 600; while the slider is dragged the bands below 500 start further down.
std::string ZoomText(double zoom, bool dragging);

} // namespace vmk::editor
