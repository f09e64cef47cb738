#pragma once

// "Clone" and "Paint": a stroke of round brush dabs along a polyline, clipped to the edit mask
// (an empty mask is the whole picture), blended with a transparency that grows toward the edge
// when feathered: ring k of N at T + (100 - T)(N - k) / N.

#include "editor/EditMask.h"
#include "editor/FeatherRings.h"

#include <cstdint>
#include <vector>

namespace vmk {
class CIDImage;
}

namespace vmk::editor {

// The pixels whose centres lie within diameter / 2 of the polyline through the points (each the
// centre of its pixel); one point is a round dab.
Selection StrokeSelection(const std::vector<MaskPoint> &points, int diameter, int width,
                          int height);

// Each stroke pixel whose source (x + dx, y + dy) lies in the picture takes
// source (100 - T) / 100 + itself T / 100; sources are read from the picture as it was.
void CloneStroke(CIDImage &image, const Selection &stroke, const Feather &feather, int transparency,
                 int dx, int dy, int threads);

// Each stroke pixel takes colour (0xRRGGBB) (100 - T) / 100 + itself T / 100.
void PaintStroke(CIDImage &image, const Selection &stroke, const Feather &feather, int transparency,
                 std::uint32_t colour, int threads);

} // namespace vmk::editor
