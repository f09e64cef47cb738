/*
 * One table test of PlaceEditWindow. A stored corner stays when it lies inside the screen area and
 * no more than 100 pixels from its right or bottom edge would cut in. Otherwise each coordinate
 * that breaks the rule moves to 10 pixels inside the area's left or top edge.
 */
#include "infoedit/WindowPlace.h"

#include <string>

#include <gtest/gtest.h>

namespace vmk {
namespace {

TEST(WindowPlaceTest, CornerWithin100PixelsOfTheRightOrBottomEdgeMovesTo10)
{
    const ScreenArea screen{0, 0, 1280, 800};
    // On this area, "10 in" means 1290 and 34. The corner (2500, 1000) lies past 2460 and 924, so
    // both coordinates move.
    const ScreenArea offset{1280, 24, 2560, 1024}; // a second screen below a panel
    const struct
    {
        ScreenArea area;
        WindowCorner stored;
        WindowCorner placed;
    } cases[] = {
        {screen, {0, 0}, {0, 0}},           {screen, {300, 200}, {300, 200}},
        {screen, {1180, 700}, {1180, 700}}, // exactly 100 pixels left: stays
        {screen, {1181, 701}, {10, 10}},    {screen, {5000, 200}, {10, 200}},
        {screen, {300, 800}, {300, 10}},    {screen, {-40, 200}, {10, 200}}, // left of the area
        {offset, {1400, 100}, {1400, 100}}, {offset, {300, 10}, {1290, 34}},
        {offset, {2500, 1000}, {1290, 34}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.stored.left) + "," + std::to_string(c.stored.top) + " on "
                     + std::to_string(c.area.right));
        EXPECT_EQ(PlaceEditWindow(c.stored, c.area), c.placed);
    }
}

} // namespace
} // namespace vmk
