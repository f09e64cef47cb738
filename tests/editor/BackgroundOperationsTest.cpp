// Defocus and fade of everything outside an oval or a rectangle, on 20 x 20 pictures.

#include "editor/BackgroundOperations.h"

#include "editor/Adjustments.h"
#include "editor/ApplyOperation.h"
#include "images/CIDImage.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace vmk::editor {
namespace {

// Tests defocus and fade outside a shape, and the row runs that define the shapes. Fill gives
// every 20 x 20 picture the same uneven byte pattern, so a picture filled once can serve as the
// expected result for another. Pixel only works for pictures 20 pixels wide. The tests compare
// each pixel either to the untouched picture, to a fixed colour, or to a whole picture blurred by
// SharpenBlur at the matching strength.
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

TEST(BackgroundOperationsTest, FadeWithoutTransitionColoursTheOutsideAndOneBandInside)
{
    CIDImage image, original;
    Fill(image);
    Fill(original);
    // The area is shape 2 on the box 4, 4 to 16, 16 with no transition, and the colour 0x102030
    // splits into red 0x10, green 0x20 and blue 0x30.
    const EditOperation fade{FunctionId::Fade, 0, "",
                             FadeParams{{2, 4, 4, 16, 16, 0, 0}, 0, 0x102030}};
    ASSERT_EQ(CheckOperation(fade), "");
    ASSERT_EQ(ApplyOperation(fade, image, 2), codec::kOk);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            // Only 5 to 14 is kept, one pixel inside the box on every side, so the box's outermost
            // band is coloured along with the outside.
            const bool kept = x >= 5 && x < 15 && y >= 5 && y < 15;
            const std::uint8_t *p = Pixel(image, x, y);
            if (kept) {
                ASSERT_EQ(std::memcmp(p, Pixel(original, x, y), 3), 0);
            } else {
                ASSERT_EQ(p[0], 0x10);
                ASSERT_EQ(p[1], 0x20);
                ASSERT_EQ(p[2], 0x30);
            }
        }
}

TEST(BackgroundOperationsTest, FadeStepsTowardTheColourFromTheDepthToTheEdge)
{
    // o = 100 x 20 / 200 = 10 steps: a pixel d inward of the edge lies in ring 10 - d.
    CIDImage image;
    ASSERT_EQ(image.Allocate(20, 20), codec::kOk);
    std::memset(image.Pixels(), 200, 20 * 20 * 3);
    // With transition 100 on a box the size of the picture, every pixel within 10 of an edge steps
    // toward black.
    FadeBackground(image, {AreaShape::SquareRectangle, 0, 0, 20, 20, 0, 0}, 100, 0x000000, 1);
    for (int d = 0; d < 10; ++d) {
        SCOPED_TRACE(d);
        // Ring 10 - d moves (10 - d) tenths of the way to black: d = 0 gives 0 and d = 9 gives 200
        // - 20 = 180.
        const int expected = 200 - (10 - d) * 200 / 10;
        EXPECT_EQ(Pixel(image, d, 10)[0], expected);
        // Each edge is checked on a different channel, so all four edges and all three channels
        // are covered.
        EXPECT_EQ(Pixel(image, 19 - d, 10)[1], expected);
        EXPECT_EQ(Pixel(image, 10, 19 - d)[2], expected);
    }
}

TEST(BackgroundOperationsTest, DefocusBlursOnlyOutsideTheShapeSoftlyInward)
{
    CIDImage blurred, softly, original;
    Fill(blurred);
    Fill(softly);
    Fill(original);
    SharpenBlur(blurred, -80, 1);
    // The soft ring's blur is expected to match a whole-picture blur at -16, that is 80 * 4 / 20.
    SharpenBlur(softly, -16, 1);
    // The box runs from 5, 4 to 15, 17, exclusive, which is 10 x 13 pixels.
    const BackgroundArea box{2, 5, 4, 15, 17, 0, 0};
    for (const bool soft : {false, true}) {
        SCOPED_TRACE(soft);
        CIDImage image;
        Fill(image);
        const EditOperation defocus{FunctionId::Defocus, 0, "", DefocusParams{box, 80, soft}};
        ASSERT_EQ(CheckOperation(defocus), "");
        ASSERT_EQ(ApplyOperation(defocus, image, 2), codec::kOk);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
                const bool outside = x < 5 || x >= 15 || y < 4 || y >= 17;
                // Soft edges on a 10 x 13 box: the box shrinks first by a row at top and
                // bottom (i = 16, blurred at 4 / 20 of 80), then by a column each side (i = 20,
                // not blurred).
                const bool ring16 = (y == 4 || y == 16) && !outside;
                // Outside pixels must equal the whole-picture blur at -80, and inside pixels the
                // original, except the soft ring in the soft case.
                const CIDImage &expected = outside ? blurred : (soft && ring16 ? softly : original);
                ASSERT_EQ(std::memcmp(Pixel(image, x, y), Pixel(expected, x, y), 3), 0);
            }
    }
    // Strength 0 changes nothing.
    CIDImage image;
    Fill(image);
    ASSERT_EQ(ApplyOperation({FunctionId::Defocus, 0, "", DefocusParams{box, 0, true}}, image, 1),
              codec::kOk);
    EXPECT_EQ(std::memcmp(image.Pixels(), original.Pixels(), 20 * 20 * 3), 0);
}

// ShapeRowRun gives the start and exclusive end of a shape's pixels on row y, or nothing when the
// row misses the shape. The bottom row 9 of a box from 3 to 9 is excluded, and an oval with no
// width yields nothing.
TEST(BackgroundOperationsTest, ShapesInTheirBox)
{
    struct Case
    {
        ShapeBox box;
        int y;
        std::optional<std::pair<int, int>> run;
    };
    const Case cases[] = {
        {{AreaShape::SquareRectangle, 2, 3, 12, 9, 6, 6}, 3, std::pair{2, 12}},
        {{AreaShape::SquareRectangle, 2, 3, 12, 9, 6, 6}, 9, std::nullopt},
        // Corners of a 6 x 6 ellipse: the top row is inset, the middle rows are not.
        {{AreaShape::RoundRectangle, 2, 3, 12, 13, 6, 6}, 3, std::pair{3, 11}},
        {{AreaShape::RoundRectangle, 2, 3, 12, 13, 6, 6}, 6, std::pair{2, 12}},
        {{AreaShape::RoundRectangle, 2, 3, 12, 13, 6, 6}, 12, std::pair{3, 11}},
        {{AreaShape::RoundRectangle, 2, 3, 12, 13, 0, 6}, 3, std::pair{2, 12}},
        {{AreaShape::Oval, 0, 0, 10, 10, 0, 0}, 5, std::pair{0, 10}},
        {{AreaShape::Oval, 0, 0, 10, 10, 0, 0}, 0, std::pair{3, 7}},
        {{AreaShape::Oval, 4, 4, 4, 10, 0, 0}, 5, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.box.shape)) + " row " + std::to_string(c.y));
        EXPECT_EQ(ShapeRowRun(c.box, c.y), c.run);
    }
}

} // namespace
} // namespace vmk::editor
