/*
 * Tests for the pure geometry functions behind the photo pane. PreviewShownSize and
 * PreviewTargetBox choose the size a picture is drawn at, from fitting, the doubling limit and the
 * full-screen box. PreviewScrollSizes decides whether the pane scrolls and gives the extent and
 * step sizes. PlacePreview centres the picture above the caption band. No widgets are involved, so
 * each case can be checked with plain arithmetic.
 */
#include "views/PreviewGeometry.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

TEST(PreviewGeometryTest, ShownSizeFollowsFittingDoublingAndFullScreenBox)
{
    struct Case
    {
        const char *what;
        PictureSize picture;
        PictureSize pane;
        int caption;
        PreviewSettings settings;
        PictureSize shown;
    };
    // Worked cases: 3000 x 2000 in 1000 x 800 scales by 1/3 to 1000 x 666, with the fraction
    // dropped. A 40 px caption leaves 1000 x 760, so a square becomes 760. In the full-screen box
    // 1 with a 30 px caption, the height is 600 + 30 = 630, so 600 x 900 becomes 420 x 630.
    // Pictures smaller than the box keep their size. Sizes that would drop below 1 px are clamped
    // to 1 x 1.
    const Case cases[] = {
        {"small picture doubled at most", {100, 80}, {1000, 800}, 0, {true, true, 1}, {200, 160}},
        {"small picture filling without the limit",
         {100, 80},
         {1000, 800},
         0,
         {true, false, 1},
         {1000, 800}},
        {"large picture reduced to the pane",
         {3000, 2000},
         {1000, 800},
         0,
         {true, true, 1},
         {1000, 666}},
        {"caption takes its height from the pane",
         {1000, 1000},
         {1000, 800},
         40,
         {true, true, 1},
         {760, 760}},
        {"full-screen box 1 when not filling",
         {3000, 2000},
         {500, 400},
         0,
         {false, true, 1},
         {800, 533}},
        {"full-screen box 0 is 640 x 400",
         {3000, 2000},
         {500, 400},
         0,
         {false, true, 0},
         {600, 400}},
        {"caption height added to the full-screen box",
         {600, 900},
         {500, 400},
         30,
         {false, true, 1},
         {420, 630}},
        {"smaller than the box is not resampled",
         {300, 200},
         {1000, 800},
         0,
         {false, true, 4},
         {300, 200}},
        {"unknown full-screen format shows the picture as it is",
         {3000, 2000},
         {500, 400},
         0,
         {false, true, 7},
         {3000, 2000}},
        {"pane smaller than its caption still gets a picture",
         {400, 300},
         {200, 20},
         50,
         {true, true, 1},
         {1, 1}},
        {"pane not laid out yet", {400, 300}, {0, 0}, 0, {true, true, 1}, {1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PreviewShownSize(c.picture, c.pane, c.caption, c.settings), c.shown) << c.what;
    }
}

TEST(PreviewGeometryTest, TargetBoxIsNeverBelowOnePixelAndUnknownFormatHasNone)
{
    // A pane 0 wide with a caption taller than itself still yields a 1 x 1 box instead of zero or
    // negative.
    const std::optional<Box> squeezed = PreviewTargetBox({400, 300}, {0, 10}, 50, {});
    ASSERT_TRUE(squeezed.has_value());
    EXPECT_EQ(squeezed->width, 1);
    EXPECT_EQ(squeezed->height, 1);
    // Format numbers -1 and 5 have no box, which callers treat as showing the picture unscaled.
    EXPECT_FALSE(PreviewTargetBox({400, 300}, {800, 600}, 0, {false, true, -1}).has_value());
    EXPECT_FALSE(PreviewTargetBox({400, 300}, {800, 600}, 0, {false, true, 5}).has_value());
    // Filling does not use the full-screen format at all.
    EXPECT_TRUE(PreviewTargetBox({400, 300}, {800, 600}, 0, {true, true, 9}).has_value());
}

TEST(PreviewGeometryTest, ScrollsOnlyWhenNotFillingAndLargerThanThePane)
{
    struct Case
    {
        bool fit;
        PictureSize shown;
        int caption;
        PictureSize pane;
        bool scrolls;
        PictureSize extent;
        int stepX;
        int stepY;
    };
    // When scrolling, the extent height adds the caption (533 + 30 = 563), and the steps are a
    // tenth of the pane (500 gives 50, 550 gives 55). A 900 x 550 pane scrolls because 563 > 550,
    // even though the width fits. Without scrolling, the extent is the pane and the steps are 1.
    // At 5 x 5, 5 / 10 rounds to 0 and is raised to 1.
    const Case cases[] = {
        {false, {800, 533}, 0, {500, 400}, true, {800, 533}, 50, 40},
        {false, {800, 533}, 30, {900, 550}, true, {800, 563}, 90, 55},
        {false, {800, 533}, 30, {900, 600}, false, {900, 600}, 1, 1},
        {true, {800, 533}, 0, {500, 400}, false, {500, 400}, 1, 1},
        {false, {800, 533}, 0, {5, 5}, true, {800, 533}, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.pane.width) + "x" + std::to_string(c.pane.height)
                     + (c.fit ? " fitted" : ""));
        const PreviewScroll scroll = PreviewScrollSizes(c.fit, c.shown, c.caption, c.pane);
        EXPECT_EQ(scroll.scrolls, c.scrolls) << c.pane.width << "x" << c.pane.height;
        EXPECT_EQ(scroll.extent, c.extent) << c.pane.width << "x" << c.pane.height;
        EXPECT_EQ(scroll.stepX, c.stepX);
        EXPECT_EQ(scroll.stepY, c.stepY);
    }
}

TEST(PreviewGeometryTest, PictureIsCentredAboveTheCaptionBand)
{
    // With a 40 px caption, the band starts at 800 - 40 = 760. The picture is centred in the area
    // above it: (1000-200)/2 = 400 and (760-160)/2 = 300.
    const PreviewPlacement withCaption = PlacePreview({200, 160}, 40, {1000, 800});
    EXPECT_EQ(withCaption.bandTop, 760);
    EXPECT_EQ(withCaption.pictureX, 400);
    EXPECT_EQ(withCaption.pictureY, 300);
    const PreviewPlacement without = PlacePreview({200, 160}, 0, {1000, 800});
    EXPECT_EQ(without.bandTop, 800);
    EXPECT_EQ(without.pictureY, 320);
    // Wider and taller than the area: drawn from its corner, to be scrolled.
    const PreviewPlacement large = PlacePreview({800, 533}, 30, {800, 563});
    EXPECT_EQ(large.pictureX, 0);
    EXPECT_EQ(large.pictureY, 0);
    EXPECT_EQ(large.bandTop, 533);
}

} // namespace
} // namespace vmk
