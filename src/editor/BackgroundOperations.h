#pragma once

// "Defocus background" and "Fade out background": everything outside an oval or a rectangle
// (round or square cornered) is blurred or faded toward a colour, with a soft transition inward
// of the shape's edge.

#include <cstdint>
#include <optional>
#include <utility>

namespace vmk {
class CIDImage;
}

namespace vmk::editor {

enum class AreaShape : int { Oval = 0, RoundRectangle = 1, SquareRectangle = 2 };

struct ShapeBox
{
    AreaShape shape = AreaShape::Oval;
    int left = 0, top = 0, right = 0, bottom = 0; // right and bottom exclusive
    int cornerWidth = 32, cornerHeight = 32; // of the round rectangle's corners
};

// The pixels [first, second) of row y inside the shape drawn in its box, or none.
std::optional<std::pair<int, int>> ShapeRowRun(const ShapeBox &box, int y);

// Blurs the outside of the shape with the 11 x 11 blend at strength 0..100, reading the picture
// as it was. Soft edges: the ring between the box shrunk i - 1 and i times (by width / 200 and
// height / 200 each time) gets (20 - i) strength / 20, for i = 1..20.
void DefocusBackground(CIDImage &image, const ShapeBox &box, int strength, bool soft, int threads);

// Fades the band within o = transition min(width, height) / 200 of the shape's edge toward the
// colour (0xRRGGBB; t = min(o, 50) steps, the edge taking the colour) and fills the outside with
// it. A transition of 0 colours one band of a pixel.
void FadeBackground(CIDImage &image, const ShapeBox &box, int transition, std::uint32_t colour,
                    int threads);

} // namespace vmk::editor
