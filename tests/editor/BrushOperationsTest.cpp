// Clone and paint strokes on 20 x 20 pictures: the stroke's pixels, transparency at both ends,
// sources outside the picture, the mask and the feathered edge.

#include "editor/BrushOperations.h"

#include "editor/ApplyOperation.h"
#include "images/CIDImage.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace vmk::editor {
namespace {

// Tests clone and paint strokes on 20 x 20 pictures. StrokeSelection turns a list of points and a
// diameter into the selected pixels, clipped to the picture. InStroke lists by hand the pixels of
// one stroke, and NearStroke gives the rule for any stroke: a pixel is selected when it lies
// within half the diameter of some segment. The clone and paint tests check each byte against a
// blend worked out again from the untouched picture.
void Fill(CIDImage &image)
{
    ASSERT_EQ(image.Allocate(20, 20), codec::kOk);
    for (int i = 0; i < 20 * 20 * 3; ++i)
        image.Pixels()[i] = static_cast<std::uint8_t>((i * 37 + i / 60 * 11) % 256);
}

const std::uint8_t *Pixel(const CIDImage &image, int x, int y)
{
    return image.Pixels() + (y * 20 + x) * 3;
}

// A stroke of diameter 3 along row 10 from x 4 to x 15: rows 9 to 11, round ends.
const std::vector<MaskPoint> kStroke{{4, 10}, {15, 10}};

// Together this is rows 9 to 11 from x 3 to 16; the corner (3, 9) lies about 1.41 from the end
// point (4, 10), inside the radius of 1.5.
bool InStroke(int x, int y)
{
    return (y >= 9 && y <= 11 && x >= 4 && x <= 15) || (y == 10 && (x == 3 || x == 16))
        || ((y == 9 || y == 11) && (x == 3 || x == 16));
}

TEST(BrushOperationsTest, AStrokeIsTheCapsuleRoundItsPoints)
{
    const Selection stroke = StrokeSelection(kStroke, 3, 20, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(stroke.at(x, y), InStroke(x, y)) << x << "," << y;
    // One point is a dab; outside the picture is cut off.
    EXPECT_EQ(StrokeSelection({{0, 0}}, 5, 20, 20).count(), 8u);
    EXPECT_EQ(StrokeSelection({}, 5, 20, 20).count(), 0u);
}

// Within diameter / 2 of some segment, pixel by pixel.
bool NearStroke(const std::vector<MaskPoint> &points, int diameter, int x, int y)
{
    const double r = diameter / 2.0;
    for (std::size_t i = 0; i < std::max<std::size_t>(1, points.size() - 1); ++i) {
        const MaskPoint a = points[i];
        const MaskPoint b = points.size() > 1 ? points[i + 1] : a;
        const double ex = b.x - a.x, ey = b.y - a.y, px = x - a.x, py = y - a.y;
        const double length2 = ex * ex + ey * ey;
        // Projects the pixel onto the segment and clamps t to 0..1 to find its nearest point; a
        // zero-length segment uses its start point.
        const double t = length2 > 0 ? std::clamp((px * ex + py * ey) / length2, 0.0, 1.0) : 0;
        const double dx = px - t * ex, dy = py - t * ey;
        if (dx * dx + dy * dy <= r * r)
            return true;
    }
    return false;
}

TEST(BrushOperationsTest, StrokesOfEveryDirectionAndSizeAreThePixelsNearThem)
{
    // The strokes include a repeated point, ends outside the picture, a stroke turning back on
    // itself, and a single point.
    const std::vector<MaskPoint> strokes[] = {
        {{3, 3}, {17, 5}, {6, 18}, {6, 18}, {19, 19}},
        {{10, -4}, {11, 30}},
        {{-5, 8}, {25, 9}},
        {{0, 19}, {19, 0}, {2, 1}},
        {{9, 9}},
    };
    for (const auto &stroke : strokes)
        for (int diameter : {1, 2, 3, 6, 9, 40}) {
            SCOPED_TRACE(::testing::PrintToString(stroke.size()) + " points, diameter "
                         + std::to_string(diameter));
            const Selection selection = StrokeSelection(stroke, diameter, 20, 20);
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 20; ++x)
                    ASSERT_EQ(selection.at(x, y), NearStroke(stroke, diameter, x, y))
                        << x << "," << y;
        }
}

TEST(BrushOperationsTest, CloneCopiesTheSourceAtItsTransparencyInsideThePictureOnly)
{
    CIDImage original;
    Fill(original);
    struct Case
    {
        int transparency, dx, dy;
    };
    for (const Case c : {Case{0, 0, -6}, Case{100, 0, -6}, Case{40, 2, 5}, Case{0, -6, 0}}) {
        SCOPED_TRACE(std::to_string(c.transparency) + " " + std::to_string(c.dx) + ","
                     + std::to_string(c.dy));
        CIDImage image;
        Fill(image);
        const EditOperation clone{FunctionId::Clone, 0, "",
                                  CloneParams{c.transparency, 3, c.dx, c.dy, {}, kStroke}};
        ASSERT_EQ(CheckOperation(clone), "");
        ASSERT_EQ(ApplyOperation(clone, image, 2), codec::kOk);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                const int sx = x + c.dx, sy = y + c.dy;
                // Stroke pixels whose source falls outside the picture stay as they were; with dx
                // = -6, pixels 3 to 5 have no source.
                const bool copied = InStroke(x, y) && sx >= 0 && sy >= 0 && sx < 20 && sy < 20;
                for (int ch = 0; ch < 3; ++ch) {
                    const int old = Pixel(original, x, y)[ch];
                    // Each part is truncated on its own; at transparency 40, a source of 200 over
                    // an old 50 gives 120 + 20 = 140.
                    const int expected = copied
                        ? Pixel(original, sx, sy)[ch] * (100 - c.transparency) / 100
                            + old * c.transparency / 100
                        : old;
                    ASSERT_EQ(Pixel(image, x, y)[ch], expected) << x << "," << y;
                }
            }
    }
}

TEST(BrushOperationsTest, PaintStaysInTheMaskAndFadesOutAtItsFeatheredEdge)
{
    CIDImage image;
    Fill(image);
    CIDImage original;
    Fill(original);
    // A wide stroke over the whole picture, clipped to the left half; feathered 2 pixels: the
    // edge ring keeps half of the old colour.
    PaintParams paint{0, 0x204060, 40, {}, {{10, 10}}};
    // The first two area values are true and a feather of 2; the mask is the rectangle from 0, 0
    // to 10, 20, which covers columns 0 to 9.
    paint.area = {true, 2,
                  SerialiseMask({{MaskKind::Rectangle, MaskCombine::Union, {{0, 0}, {10, 20}}}})};
    ASSERT_EQ(ApplyOperation({FunctionId::Paint, 0, "", paint}, image, 2), codec::kOk);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            // The outermost ring of the masked rectangle gets half paint and half old colour; the
            // pixels inside it are fully painted.
            const bool edge = x == 0 || x == 9 || y == 0 || y == 19;
            const std::uint8_t *p = Pixel(image, x, y);
            const std::uint8_t *old = Pixel(original, x, y);
            if (x >= 10) {
                ASSERT_EQ(std::memcmp(p, old, 3), 0) << x << "," << y;
            } else {
                ASSERT_EQ(p[0], edge ? 0x20 / 2 + old[0] / 2 : 0x20) << x << "," << y;
                ASSERT_EQ(p[2], edge ? 0x60 / 2 + old[2] / 2 : 0x60) << x << "," << y;
            }
        }
}

} // namespace
} // namespace vmk::editor
