/*
 * Converts between slider positions and zoom percentages, computes the Fit and Fill zooms from the
 * view's sizes, and formats the zoom for display, snapping values near whole hundreds to them.
 */
#include "editor/ZoomModel.h"

#include <algorithm>

namespace vmk::editor {
namespace {

struct Band
{
    // Inclusive range of truncated zooms, and the value shown in its place.
    int low, high, shown;
};

constexpr Band kBands[] = {
    {99, 103, 100}, {199, 203, 200}, {299, 304, 300}, {399, 404, 400}, {499, 504, 500}};
// While dragging, the bands from 200 to 500 begin further below their hundred.
constexpr Band kDragBands[] = {
    {99, 103, 100}, {194, 203, 200}, {296, 304, 300}, {396, 404, 400}, {496, 504, 500}};

} // namespace

double PositionToZoom(int position)
{
    // Position 250 gives 50 %, and 700 gives 300 %.
    return position < 500 ? position / 5.0 : static_cast<double>(position - 400);
}

int ZoomToPosition(double zoom)
{
    // Truncates: 33.3 % gives 166, and 600 % gives 1000. Results are held to 0..1000.
    return std::clamp(static_cast<int>(zoom < 100 ? 5 * zoom : zoom + 400), 0, kZoomSliderMax);
}

std::optional<double> FitZoom(int windowWidth, int windowHeight, int width, int height)
{
    if (width <= 0 || height <= 0)
        return std::nullopt;
    // 4 pixels are taken off each side. A 804 x 604 window and a 1600 x 1200 picture give 50.
    return std::min(100.0 * (windowWidth - 4) / width, 100.0 * (windowHeight - 4) / height);
}

std::optional<double> FillZoom(const ViewClient &view, int width, int height)
{
    if (width <= 0 || height <= 0)
        return std::nullopt;
    const double zx = 100.0 * (view.windowWidth - 4) / width;
    const double zy = 100.0 * (view.windowHeight - 4) / height;
    // When the width ratio is the smaller one, the picture is relatively wider than the window and
    // Fit's value is returned.
    if (zx < zy)
        return zx;
    // Otherwise the larger of the two ratios is used: the width less the scroll bar, or the client
    // height.
    return std::max(100.0 * (view.clientWidth - view.scrollBarWidth) / width,
                    100.0 * view.clientHeight / height);
}

std::string ZoomText(double zoom, bool dragging)
{
    // Truncated, so 101.9 becomes 101 and then shows as 100.
    int shown = static_cast<int>(zoom);
    if (shown <= 9)
        shown = 10;
    else if (shown > 600)
        shown = 600;
    for (const Band &band : dragging ? kDragBands : kBands) {
        // 197 shows 200 while dragging, and 197 otherwise.
        if (shown >= band.low && shown <= band.high)
            shown = band.shown;
    }
    return std::to_string(shown) + "%";
}

} // namespace vmk::editor
