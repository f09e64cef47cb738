/*
 * Exercises the view and crop helpers as plain functions, with no window involved. The zoom slider
 * maps positions 0–500 to 0–100 % in steps of 0.2, and 500–1000 to 100–600 % in steps of 1. The
 * percentage text depends on whether the slider is being dragged. Fit and fill zoom are computed
 * from the view's client sizes. The crop frame code turns an aspect choice, a handle drag, a
 * whole-rectangle move or a corner handle into a new rectangle, clamped to the picture.
 */
#include "editor/CropFrame.h"
#include "editor/ZoomModel.h"

#include <string>

#include <gtest/gtest.h>

namespace vmk::editor {
namespace {

TEST(ZoomModel, SliderPositionsAndTheirTexts)
{
    struct Case
    {
        int position;
        double zoom;
        const char *text;
    };
    // Zoom is never shown below 10 %, so 0 and 9 both read "10%", and 99.8 reads "100%".
    const Case cases[] = {{0, 0, "10%"},      {45, 9, "10%"},      {499, 99.8, "100%"},
                          {500, 100, "100%"}, {505, 105, "105%"},  {600, 200, "200%"},
                          {900, 500, "500%"}, {1000, 600, "600%"}, {250, 50, "50%"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_DOUBLE_EQ(PositionToZoom(c.position), c.zoom);
        EXPECT_EQ(ZoomText(c.zoom, false), c.text);
        // Only positions on multiples of 5 are checked back. For those cases the zoom maps to that
        // same position again.
        if (c.position % 5 == 0) {
            EXPECT_EQ(ZoomToPosition(c.zoom), c.position);
        }
    }
}

TEST(ZoomModel, DraggingWidensTheBandsBelow500)
{
    struct Case
    {
        double zoom;
        const char *still;
        const char *dragged;
    };
    // While dragging, zooms below 500 show the next hundred: 195 becomes 200 and 497 becomes 500.
    // 304 and 601 read the same still or dragged.
    const Case cases[] = {{195, "195%", "200%"}, {297, "297%", "300%"}, {398, "398%", "400%"},
                          {497, "497%", "500%"}, {304, "300%", "300%"}, {601, "600%", "600%"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zoom);
        EXPECT_EQ(ZoomText(c.zoom, false), c.still);
        EXPECT_EQ(ZoomText(c.zoom, true), c.dragged);
    }
}

TEST(ZoomModel, FitAndFill)
{
    // The limits are the view less 4 pixels each way, 800 × 400. Height governs because 400/1200
    // is below 800/1600.
    EXPECT_DOUBLE_EQ(*FitZoom(804, 404, 1600, 1200), 100.0 * 400 / 1200);
    // A picture with no size has no zoom, so the optional is empty.
    EXPECT_FALSE(FitZoom(804, 404, 0, 0));
    // Fill is checked on a view whose usable width is 800, with 16 taken for a scroll bar: 800 −
    // 16 = 784.
    const ViewClient view{804, 604, 800, 600, 16};
    // Wider than the view's proportion: as Fit.
    EXPECT_DOUBLE_EQ(*FillZoom(view, 2000, 1000), 100.0 * 800 / 2000);
    // Taller: the width less a scroll bar.
    EXPECT_DOUBLE_EQ(*FillZoom(view, 1000, 2000), 100.0 * 784 / 1000);
    // A zero width gives no zoom, even though the height is non-zero.
    EXPECT_FALSE(FillZoom(view, 0, 10));
}

TEST(CropFrame, EveryAspectChoiceGivesItsRatio)
{
    const CropRect whole{0, 0, 1000, 800};
    // Index 0 is skipped because it carries no ratio.
    for (std::size_t i = 1; i < AspectChoices().size(); ++i) {
        SCOPED_TRACE(std::string(AspectChoices()[i].text));
        const AspectRect chosen = ChooseAspect(i, whole, 1000, 800);
        const CropRect &r = chosen.rect;
        ASSERT_GT(r.right, r.left);
        ASSERT_GT(r.bottom, r.top);
        EXPECT_LE(r.right, 1000);
        EXPECT_LE(r.bottom, 800);
        // Truncation costs at most one row.
        EXPECT_NEAR(r.bottom - r.top, (r.right - r.left) / chosen.ratio, 1.0);
    }
    // 0.8 is a portrait 8 : 10. Indices 6 and 1 both give 1.25, which is the picture's own
    // 1000/800.
    EXPECT_DOUBLE_EQ(ChooseAspect(10, whole, 1000, 800).ratio, 0.8);
    EXPECT_DOUBLE_EQ(ChooseAspect(6, whole, 1000, 800).ratio, 1.25);
    EXPECT_DOUBLE_EQ(ChooseAspect(1, whole, 1000, 800).ratio, 1.25);
    // 260 wide and 325 high keeps 0.8 exactly, starting from the initial rectangle's top-left
    // corner at (300, 240).
    EXPECT_EQ(ChooseAspect(10, whole, 1000, 800).rect, (CropRect{300, 240, 560, 565}));
}

TEST(CropFrame, HandlesMoveFreeOrLockedAndStayInside)
{
    const CropRect start{100, 100, 300, 200};
    struct Case
    {
        int handle, x, y;
        std::optional<double> ratio;
        CropRect expected;
    };
    // Handles 1, 3, 5 and 7 are the corners, clockwise from the top left; 2, 4 and 8 are the top,
    // right and left edges. With ratio 2 the new width sets the height: handle 5 to x = 400 gives
    // width 300 and height 150, so the bottom is 250. Handle 3 to x = 500 gives width 400 and
    // height 200, so the top is 0. A move that cannot be kept inside 640 × 480 returns the start
    // unchanged.
    const Case cases[] = {
        {2, 0, 50, std::nullopt, {100, 50, 300, 200}},
        {8, 20, 0, std::nullopt, {20, 100, 300, 200}},
        {5, 350, 260, std::nullopt, {100, 100, 350, 260}},
        {5, 400, 0, 2.0, {100, 100, 400, 250}},
        {1, 0, 0, 2.0, {0, 50, 300, 200}},
        {3, 500, 0, 2.0, {100, 0, 500, 200}},
        {7, 60, 0, 2.0, {60, 100, 300, 220}},
        {2, 0, 10, 2.0, start}, // edges are not grabbed with the lock
        {4, 700, 0, std::nullopt, start}, // beyond the picture
        {3, 700, 0, 2.0, start}, // the top would go above 0
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.handle);
        EXPECT_EQ(MoveHandle(start, c.handle, c.x, c.y, c.ratio, 640, 480), c.expected);
    }
    // The initial rectangle is 30 % in from each side: 300 and 240 from the left and top, 700 and
    // 560 at the far edges.
    EXPECT_EQ(InitialCropRect({0, 0, 1000, 800}), (CropRect{300, 240, 700, 560}));
}

TEST(CropFrame, AMovedRectangleStopsAtThePicturesEdges)
{
    const CropRect rect{10, 20, 50, 60};
    struct Case
    {
        int dx, dy;
        CropRect expected;
    };
    // The rectangle keeps its 40 × 40 size and is pushed back inside 100 × 80. For example, dy =
    // 500 puts the bottom at 80 and the top at 40.
    const Case cases[] = {{5, -5, {15, 15, 55, 55}},
                          {-30, 0, {0, 20, 40, 60}},
                          {0, 500, {10, 40, 50, 80}},
                          {100, -100, {60, 0, 100, 40}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        EXPECT_EQ(MoveRect(rect, c.dx, c.dy, 100, 80), c.expected);
    }
}

TEST(CropFrame, TheCornerHandleSetsTwiceItsDistanceFromTheFarCorner)
{
    // The far corner is (110, 80). Handle (100, 70) is 10 and 10 from it, giving a corner of 20 ×
    // 20. A handle past the centre (60, 50) is held there, and one past the corner is held one
    // pixel inside it.
    const CropRect rect{10, 20, 110, 80}; // centre 60, 50
    struct Case
    {
        int x, y;
        CornerSize expected;
    };
    const Case cases[] = {{100, 70, {20, 20}},
                          {90, 75, {40, 10}},
                          {0, 0, {100, 60}}, // held at the centre
                          {200, 200, {2, 2}}}; // held one pixel inside the corner
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(CornerFromHandle(rect, c.x, c.y), c.expected);
    }
    // The inverse: a 32 × 32 corner puts the handle 16 in from (110, 80). An oversized corner is
    // held at the centre.
    EXPECT_EQ(CornerHandle(rect, {32, 32}), std::make_pair(94, 64));
    EXPECT_EQ(CornerHandle(rect, {500, 500}), std::make_pair(60, 50));
    // The handle where the corner puts it gives that corner again.
    const auto [x, y] = CornerHandle(rect, {40, 10});
    EXPECT_EQ(CornerFromHandle(rect, x, y), (CornerSize{40, 10}));
}

} // namespace
} // namespace vmk::editor
