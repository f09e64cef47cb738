// The edit mask's selection on 20 x 20 pictures, its feather rings against plain peeling, the
// masked functions, red eye and the replay of a masked operation.

#include "editor/EditMask.h"

#include "editor/Adjustments.h"
#include "editor/ApplyOperation.h"
#include "editor/AreaOperations.h"
#include "editor/EditSession.h"
#include "editor/FeatherRings.h"
#include "images/CIDImage.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vmk::editor {
namespace {

// Rectangles and ellipses take their two points as opposite corners of the box, and either corner
// may come first.
MaskShape Shape(MaskKind kind, MaskCombine combine, std::vector<MaskPoint> points)
{
    return {kind, combine, std::move(points)};
}

MaskShape Rect(MaskCombine combine, int l, int t, int r, int b)
{
    return Shape(MaskKind::Rectangle, combine, {{l, t}, {r, b}});
}

MaskShape Ellipse(MaskCombine combine, int l, int t, int r, int b)
{
    return Shape(MaskKind::Ellipse, combine, {{l, t}, {r, b}});
}

constexpr MaskCombine kAdd = MaskCombine::Union;
constexpr MaskCombine kSub = MaskCombine::Difference;
constexpr MaskCombine kXor = MaskCombine::Xor;
// An invert takes no points; as a later shape it flips the selection built so far, and on its own
// it selects all 400 pixels of a 20 x 20 picture.
const MaskShape kInvert{MaskKind::Rectangle, MaskCombine::Invert, {}};

struct PixelCase
{
    int x, y;
    bool selected;
};

struct MaskCase
{
    const char *name;
    EditMask mask;
    std::size_t count;
    std::vector<PixelCase> pixels;
};

TEST(EditMaskTest, ShapesCombineIntoTheSelection)
{
    const MaskCase cases[] = {
        {"rectangle, right and bottom exclusive",
         {Rect(kAdd, 12, 15, 5, 5)}, // corners in any order
         7 * 10,
         {{5, 5, true}, {11, 14, true}, {12, 14, false}, {11, 15, false}, {4, 5, false}}},
        {"rectangle and invert",
         {Rect(kAdd, 5, 5, 12, 15), kInvert},
         400 - 70,
         {{5, 5, false}, {11, 14, false}, {12, 14, true}, {0, 0, true}, {19, 19, true}}},
        {"rectangle minus ellipse",
         {Rect(kAdd, 0, 0, 20, 20), Ellipse(kSub, 4, 4, 16, 16)},
         0, // checked below by area
         {{10, 10, false},
          {9, 9, false},
          {4, 4, true},
          {15, 15, true},
          {0, 0, true},
          {19, 19, true},
          {10, 4, false},
          {4, 10, false},
          {10, 3, true},
          {16, 10, true}}},
        {"exclusive or of two rectangles",
         {Rect(kAdd, 0, 0, 10, 10), Rect(kXor, 5, 5, 15, 15)},
         200 - 50,
         {{2, 2, true}, {7, 7, false}, {12, 12, true}, {9, 4, true}, {4, 9, true}}},
        {"outside the picture is cut off",
         {Rect(kAdd, -5, -5, 3, 3), Rect(kAdd, 18, 18, 400, 400)},
         9 + 4,
         {{0, 0, true}, {2, 2, true}, {3, 3, false}, {19, 19, true}}},
        {"a pentagram by winding has its centre",
         {Shape(MaskKind::Freehand, kAdd, {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}})},
         0,
         {{10, 10, true}, {10, 2, true}, {1, 7, true}, {10, 18, false}, {0, 0, false}}},
        {"shapes without area select nothing",
         {Rect(kAdd, 4, 4, 4, 10), Ellipse(kAdd, 2, 9, 12, 9),
          Shape(MaskKind::Freehand, kAdd, {{0, 0}, {19, 19}}),
          Shape(MaskKind::Freehand, kAdd, {{0, 0}, {10, 10}, {19, 19}})},
         0,
         {}},
        {"an invert alone selects everything", {kInvert}, 400, {}},
    };
    for (const MaskCase &c : cases) {
        SCOPED_TRACE(c.name);
        const Selection selection = RasteriseMask(c.mask, 20, 20);
        ASSERT_EQ(selection.stride(), 4u); // 20 bits padded to 32
        // A zero count is checked only when a case has no sample pixels, so the ellipse and
        // pentagram cases rely on their samples alone.
        if (c.count > 0 || c.pixels.empty()) {
            EXPECT_EQ(selection.count(), c.count);
        }
        for (const PixelCase &p : c.pixels) {
            SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
            EXPECT_EQ(selection.at(p.x, p.y), p.selected);
        }
    }
}

TEST(EditMaskTest, AnEllipseIsSymmetricAndHasTheEllipsesArea)
{
    // The sizes include odd widths and a width of 1, where the mirror checks must still hold.
    for (const auto &[w, h] : {std::pair{12, 12}, {13, 7}, {20, 5}, {1, 9}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const Selection s = RasteriseMask({Ellipse(kAdd, 0, 0, w, h)}, 20, 20);
        const double area = std::numbers::pi * w * h / 4;
        // The count may miss the true area by about half the box perimeter: 12 x 12 gives pi times
        // 36, about 113.1, with a tolerance of 13.
        EXPECT_NEAR(static_cast<double>(s.count()), area, (w + h) / 2.0 + 1);
        // Inside its box and the same mirrored either way.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                if (!s.at(x, y))
                    continue;
                ASSERT_TRUE(x < w && y < h) << x << "," << y;
                // Mirroring x to w - 1 - x and y to h - 1 - y must land on selected pixels, so the
                // ellipse is symmetric about both axes of its box.
                ASSERT_TRUE(s.at(w - 1 - x, y) && s.at(x, h - 1 - y)) << x << "," << y;
            }
        // The middle row and column run from edge to edge.
        EXPECT_TRUE(s.at(0, h / 2) && s.at(w - 1, h / 2));
        EXPECT_TRUE(s.at(w / 2, 0) && s.at(w / 2, h - 1));
    }
}

TEST(EditMaskTest, SerialisedMasksReadBackAndDamageIsRefused)
{
    const EditMask mask{Rect(kAdd, 1, 2, 3, 4), kInvert,
                        Shape(MaskKind::Freehand, kXor, {{0, 0}, {5, 0}, {5, 5}})};
    // The layout is the shape count, then for each shape its kind, combine, point count and x, y
    // pairs; the invert here serialises as 0, -1, 0 with no points.
    const std::vector<std::int32_t> data = SerialiseMask(mask);
    EXPECT_EQ(data, (std::vector<std::int32_t>{3, 0, 2, 2, 1, 2, 3, 4, 0, -1,
                                               0, 2, 3, 3, 0, 0, 5, 0, 5, 5}));
    // ParseMask's result compares equal to the mask on good data and converts to false on each
    // damaged vector below.
    EXPECT_EQ(ParseMask(data), mask);
    const std::vector<std::vector<std::int32_t>> damaged = {
        {1}, // a shape missing
        {1, 5, 2, 0}, // unknown kind
        {1, 0, 1, 0}, // unknown combine
        {1, 0, 2, 2, 1, 2}, // points missing
        {1, 0, 2, 1001}, // too many points
        {0, 7}, // left over
        {-1},
    };
    for (const auto &d : damaged) {
        SCOPED_TRACE(::testing::PrintToString(d));
        EXPECT_FALSE(ParseMask(d));
    }
}

// Rings by their definition: the selected pixels on the border or next to an unselected pixel,
// removed one ring at a time.
std::vector<std::uint8_t> Peel(const Selection &selection, int cap)
{
    // The selection is copied into an int grid so that pixels can be cleared as each ring is taken
    // off.
    const int w = selection.width(), h = selection.height();
    std::vector<int> left(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            left[y * w + x] = selection.at(x, y);
    std::vector<std::uint8_t> ring(left.size(), 0);
    for (int k = 1; k <= cap; ++k) {
        std::vector<int> edge;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (!left[y * w + x])
                    continue;
                bool outer = false;
                // All eight neighbours count, and a neighbour outside the picture counts as
                // unselected, so every selected border pixel falls into ring 1.
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        outer =
                            outer || nx < 0 || ny < 0 || nx >= w || ny >= h || !left[ny * w + nx];
                    }
                // At the cap every pixel still left joins the last ring, so no depth exceeds the
                // cap; unselected pixels keep 0.
                if (outer || k == cap)
                    edge.push_back(y * w + x);
            }
        // Pixels are cleared only after the whole scan, so removing one ring pixel cannot pull its
        // neighbours into the same ring.
        for (int i : edge) {
            ring[i] = static_cast<std::uint8_t>(k);
            left[i] = 0;
        }
    }
    return ring;
}

TEST(FeatherRingsTest, RingsOfASquareAndTheDistanceTransformEqualsPeeling)
{
    Selection square(9, 9);
    for (int y = 0; y < 9; ++y)
        square.set(y, 0, 9);
    // In a full 9 x 9 square, ring depth is the distance to the nearest edge plus one, so the
    // centre gets 5; with a cap of 3 it is held at 3.
    const std::vector<std::uint8_t> rings = RingDepths(square, 10);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(rings[y * 9 + x], std::min({x + 1, y + 1, 9 - x, 9 - y})) << x << "," << y;
    EXPECT_EQ(RingDepths(square, 3)[4 * 9 + 4], 3);

    const EditMask masks[] = {
        {Rect(kAdd, 0, 0, 20, 20), Ellipse(kSub, 4, 4, 16, 16)},
        {Ellipse(kAdd, 1, 2, 19, 17), Rect(kXor, 6, 0, 9, 20)},
        {Shape(MaskKind::Freehand, kAdd, {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}})},
        {Rect(kAdd, 3, 3, 8, 8), kInvert},
        {kInvert},
    };
    for (std::size_t i = 0; i < std::size(masks); ++i) {
        SCOPED_TRACE(i);
        const Selection selection = RasteriseMask(masks[i], 20, 20);
        // Cap 1 puts everything in one ring, 2 and 4 are small feathers, and 255 is never reached
        // on a 20 x 20 picture.
        for (int cap : {1, 2, 4, 255})
            EXPECT_EQ(RingDepths(selection, cap), Peel(selection, cap)) << "cap " << cap;
    }
}

// A 20 x 20 picture with every pixel different.
void Fill(CIDImage &image)
{
    EXPECT_EQ(image.Allocate(20, 20), codec::kOk);
    for (int i = 0; i < 20 * 20 * 3; ++i)
        image.Pixels()[i] = static_cast<std::uint8_t>((i * 37 + i / 60 * 11) % 256);
}

bool Same(const CIDImage &a, const CIDImage &b)
{
    // Compares all 1200 bytes of two 20 x 20 RGB pictures.
    return std::memcmp(a.Pixels(), b.Pixels(), 20 * 20 * 3) == 0;
}

MaskUse Use(const EditMask &mask, bool feather, int width)
{
    // The mask is stored serialised, so later edits to the EditMask do not reach the operation.
    return {feather, width, SerialiseMask(mask)};
}

TEST(AreaOperationsTest, AWholeMaskEqualsTheWholePictureFunctionAndWidthZeroIsNoFeather)
{
    const EditMask all{kInvert};
    struct Pair
    {
        EditOperation area;
        EditOperation whole;
    };
    const Pair pairs[] = {
        {{FunctionId::AreaBrightness, 0, "", AreaBrightnessParams{{30, -20, 10, 40}, {}}},
         {FunctionId::BrightnessContrast, 0, "", BrightnessContrastParams{30, -20, 10, 40}}},
        {{FunctionId::AreaBalance, 0, "", AreaBalanceParams{{40, -30, 5}, {}}},
         {FunctionId::ColorBalance, 0, "", BalanceParams{40, -30, 5}}},
        {{FunctionId::AreaHsl, 0, "", AreaHslParams{{45, 30, -20}, {}}},
         {FunctionId::HueSaturationLightness, 0, "", HslParams{45, 30, -20}}},
        {{FunctionId::AreaSharpenBlur, 0, "", AreaSharpenParams{{60}, {}}},
         {FunctionId::SharpenBlur, 0, "", SharpenParams{60}}},
        {{FunctionId::AreaSharpenBlur, 0, "", AreaSharpenParams{{-70}, {}}},
         {FunctionId::SharpenBlur, 0, "", SharpenParams{-70}}},
    };
    for (const Pair &pair : pairs) {
        SCOPED_TRACE(FunctionName(pair.area.type));
        CIDImage whole;
        Fill(whole);
        ASSERT_EQ(ApplyOperation(pair.whole, whole, 2), codec::kOk);
        // An invert alone selects every pixel, so with feathering off, or on at width 0, the
        // masked function must give the same bytes as the whole-picture one.
        for (const MaskUse &use : {Use(all, false, 0), Use(all, true, 0)}) {
            EditOperation area = pair.area;
            // Only parameter types that have an area member get the mask; the requires test picks
            // them out at compile time.
            std::visit(
                [&](auto &p) {
                    if constexpr (requires { p.area; })
                        p.area = use;
                },
                area.params);
            EXPECT_EQ(CheckOperation(area), "");
            CIDImage image;
            Fill(image);
            ASSERT_EQ(ApplyOperation(area, image, 2), codec::kOk);
            EXPECT_TRUE(Same(image, whole));
        }
        // An empty mask selects nothing.
        CIDImage untouched;
        Fill(untouched);
        // pair.area still holds its default MaskUse, whose empty mask selects nothing, so the
        // picture must keep its original bytes.
        ASSERT_EQ(ApplyOperation(pair.area, untouched, 1), codec::kOk);
        CIDImage original;
        Fill(original);
        EXPECT_TRUE(Same(untouched, original));
    }
}

TEST(AreaOperationsTest, FeatheredRingsTakeTheirFractionOfTheChange)
{
    // Brightness: a flat grey picture, the table's change of 100 split over 4 rings.
    CIDImage image;
    ASSERT_EQ(image.Allocate(20, 20), codec::kOk);
    std::memset(image.Pixels(), 100, 20 * 20 * 3);
    ToneTable table;
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<std::uint8_t>(std::min(255, i + 100));
    // The rectangle covers x and y from 2 to 17, so ring 1 lies at 2 and 17, and full strength
    // begins at ring 4, which is x = 5 and x = 14 along row 10.
    const Selection selection = RasteriseMask({Rect(kAdd, 2, 2, 18, 18)}, 20, 20);
    AreaToneTable(image, selection, Feather{true, 4}, table, 1);
    // Ring k of 4 gets k quarters of the change of 100, giving 125, 150, 175 and then 200 from
    // ring 4 inward; x = 0, 1 and 18 are outside the mask and stay at 100.
    const std::pair<int, int> expected[] = {{0, 100},  {1, 100},  {2, 125},  {3, 150},
                                            {4, 175},  {5, 200},  {10, 200}, {14, 200},
                                            {15, 175}, {16, 150}, {17, 125}, {18, 100}};
    for (const auto &[x, value] : expected) {
        SCOPED_TRACE(x);
        // Red is read along row 10 here and blue down column 10 on the next line, so both
        // directions and two channels are checked.
        EXPECT_EQ(image.Pixels()[(10 * 20 + x) * 3], value);
        EXPECT_EQ(image.Pixels()[(x * 20 + 10) * 3 + 2], value);
    }
}

TEST(AreaOperationsTest, RedEyeTakesTheHuesOfItsRangeAboveTheThreshold)
{
    // Saturation 0.5 each: the hue is set by the one channel that moves.
    struct Hue
    {
        int degrees;
        std::uint8_t r, g, b;
    };
    // Each pair sits on either side of a boundary: 7 and 8, 284 and 285, 308 and 309 degrees.
    const Hue hues[] = {{7, 120, 67, 60},    {8, 120, 68, 60},    {284, 104, 60, 120},
                        {285, 105, 60, 120}, {308, 120, 60, 112}, {309, 120, 60, 111}};
    struct Case
    {
        int range, threshold;
        std::vector<int> red; // the hues treated as red
    };
    // With range 75 only hues up to 7 and from 309 count as red; with range 0 the band runs from
    // 285 instead; a threshold of 50 excludes these saturation 0.5 colours whatever the range.
    const Case cases[] = {{75, 49, {7, 309}}, {0, 49, {285, 308, 309}}, {75, 50, {}}, {0, 50, {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE("range " + std::to_string(c.range) + " threshold "
                     + std::to_string(c.threshold));
        for (const Hue &hue : hues) {
            SCOPED_TRACE(hue.degrees);
            ASSERT_DOUBLE_EQ(RedEyeHue(hue.r, hue.g, hue.b), hue.degrees);
            CIDImage image;
            ASSERT_EQ(image.Allocate(5, 5), codec::kOk);
            for (int i = 0; i < 25; ++i) {
                image.Pixels()[i * 3] = hue.r;
                image.Pixels()[i * 3 + 1] = hue.g;
                image.Pixels()[i * 3 + 2] = hue.b;
            }
            const EditOperation op{FunctionId::RedEye, 0, "",
                                   RedEyeParams{1, 1, 4, 4, c.threshold, c.range}};
            ASSERT_EQ(ApplyOperation(op, image, 1), codec::kOk);
            const bool red = std::find(c.red.begin(), c.red.end(), hue.degrees) != c.red.end();
            // A pixel taken as red has its red replaced by the mean of its green and blue, while
            // green is kept.
            EXPECT_EQ(image.Pixels()[(2 * 5 + 2) * 3], red ? (hue.g + hue.b) / 2 : hue.r);
            EXPECT_EQ(image.Pixels()[(2 * 5 + 2) * 3 + 1], hue.g);
            // Outside the ellipse nothing changes.
            EXPECT_EQ(image.Pixels()[0], hue.r);
            EXPECT_EQ(image.Pixels()[(4 * 5 + 4) * 3], hue.r);
        }
    }
}

TEST(AreaOperationsTest, AMaskedUndoAfterTheMaskChangedReplaysIdentically)
{
    CIDImage image;
    Fill(image);
    const auto apply = [](const EditOperation &op, CIDImage &picture) {
        return ApplyOperation(op, picture, 2);
    };
    // The reload callback refills the start picture, so a replay from the start can rebuild the
    // same bytes.
    EditSession session(
        image,
        [](CIDImage &start, std::string &) {
            Fill(start);
            return true;
        },
        apply);
    EditMask mask{Ellipse(kAdd, 2, 3, 17, 15)};
    const auto record = [&](EditOperation op) {
        ASSERT_EQ(apply(op, image), codec::kOk);
        session.AddOperation(std::move(op));
    };
    record({FunctionId::AreaBrightness, 0, "",
            AreaBrightnessParams{{40, 0, 0, 20}, Use(mask, true, 3)}});
    // The view's mask changes before the next masked function.
    mask.push_back(Rect(kXor, 0, 0, 10, 20));
    record({FunctionId::AreaSharpenBlur, 0, "", AreaSharpenParams{{-50}, Use(mask, false, 0)}});
    // Clearing the view's mask shows that the recorded operations carry their own serialised
    // copies of it.
    mask.clear();
    CIDImage edited;
    ASSERT_EQ(edited.CopyFrom(image), codec::kOk);
    // Undoing to index 1 takes back the sharpen, so the picture must differ; a redo of index 0 and
    // then a full replay from the start must each bring back the exact edited bytes.
    ASSERT_TRUE(session.UndoTo(1));
    EXPECT_FALSE(Same(image, edited));
    ASSERT_TRUE(session.RedoTo(0));
    EXPECT_TRUE(Same(image, edited));
    ASSERT_TRUE(session.ReplayHistory(0));
    EXPECT_TRUE(Same(image, edited));
}

} // namespace
} // namespace vmk::editor
