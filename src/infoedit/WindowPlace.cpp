/*
 * Clamps a stored dialog corner into the screen's available area, one coordinate at a time,
 * falling back near the area's start.
 */
#include "infoedit/WindowPlace.h"

namespace vmk {
namespace {

constexpr int kEdgeMargin = 100;
constexpr int kFallback = 10;

int Placed(int stored, int start, int end)
{
    return stored < start || stored > end - kEdgeMargin ? start + kFallback : stored;
}

} // namespace

WindowCorner PlaceEditWindow(WindowCorner stored, const ScreenArea &area)
{
    return {Placed(stored.left, area.left, area.right), Placed(stored.top, area.top, area.bottom)};
}

} // namespace vmk
