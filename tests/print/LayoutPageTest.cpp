#include "print/LayoutPage.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

// Letter at 300 dpi with quarter-inch margins, seen at 96 dpi.
PrinterPage Letter()
{
    return {2550, 3300, 75, 75, 2400, 3150, 300, 300};
}

TEST(LayoutPageTest, ScaleOfEachZoomState)
{
    struct Case
    {
        const char *name;
        std::int64_t width, height;
        int zoom;
        ScaleFraction scale;
    };
    for (const Case &c : {
             // Width decides: 500 - 16 - 16 (scroll bar) = 468 of the paper's 816 pixels.
             Case{"whole page, narrow", 500, 700, 0, {468, 816}},
             // Without the scroll bar in the other states: 484.
             Case{"middle, narrow", 500, 700, 1, {484 + 816, 2 * 816}},
             Case{"full size, narrow", 500, 700, 2, {1, 1}},
             // Height decides and the page fits more than once: 2000 - 16 of 1056.
             Case{"whole page, large", 2000, 2000, 0, {1984, 1056}},
             Case{"middle, large", 2000, 2000, 1, {3 * 1984 - 1056, 2 * 1056}},
             Case{"full size, large", 2000, 2000, 2, {2 * 1984 - 1056, 1056}},
         }) {
        SCOPED_TRACE(c.name);
        LayoutPage page(Letter(), 96, 96);
        page.place(c.width, c.height, c.zoom, 16);
        EXPECT_EQ(page.scale(), c.scale);
    }
}

TEST(LayoutPageTest, PlacementAndMappingBothWays)
{
    LayoutPage page(Letter(), 96, 96);
    EXPECT_EQ(page.unitsWidth(), 800);
    EXPECT_EQ(page.unitsHeight(), 1050);
    page.place(500, 700, 0, 16);
    // 471 x 608 pixels with the frame, centred in the 468 x 684 available.
    EXPECT_EQ(page.pageLeft(), 8);
    EXPECT_EQ(page.pageTop(), 46);
    EXPECT_EQ(page.pageRight(), 8 + 471);
    EXPECT_EQ(page.pageBottom(), 46 + 608);
    EXPECT_EQ(page.scrollWidth(), 0);
    // The printable area's centre: 24 + 384 pixels at scale 1.
    EXPECT_EQ(page.toLayout(242, 46 + 303, 0, 0), (LayoutPoint{0, 0}));
    // y grows upward; a scroll position moves the picture.
    EXPECT_GT(page.toLayout(242, 100, 0, 0).y, 0);
    page.place(500, 700, 2, 16);
    EXPECT_EQ(page.scrollWidth(), 816 + 3 + 16);
    EXPECT_EQ(page.toLayout(8 + 408 - 100, 8 + 528 - 50, 100, 50), (LayoutPoint{0, 0}));
    for (const LayoutPoint p :
         {LayoutPoint{0, 0}, LayoutPoint{-400, 525}, LayoutPoint{123, -456}}) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        std::int64_t x = 0, y = 0;
        page.toWindow(p, 10, 20, x, y);
        const LayoutPoint back = page.toLayout(x, y, 10, 20);
        // A pixel is about one unit at full size.
        EXPECT_LE(std::abs(back.x - p.x), 1);
        EXPECT_LE(std::abs(back.y - p.y), 1);
    }
}

TEST(LayoutPageTest, NoPrinterGivesEightAndAHalfByEleven)
{
    const LayoutPage page(DefaultPrinterPage(), 96, 96);
    EXPECT_EQ(page.unitsWidth(), 850);
    EXPECT_EQ(page.unitsHeight(), 1100);
}

} // namespace
} // namespace vmk
