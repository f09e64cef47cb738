/*
 * Checks PlanBandTiles, which splits the drawing of a picture's source rectangle onto a
 * destination rectangle into a grid of tiles. Tile sizes depend on the device resolution through
 * BandTileLimit. CheckCovers confirms that every tile is non-empty and inside the destination,
 * that tile areas add up to the destination and source areas, and counts distinct columns and
 * rows. Source rows count from the picture's bottom, and empty or outside rectangles give no
 * tiles.
 */
#include "print/BandTiles.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

// Number of distinct tile columns and rows.
struct Coverage
{
    int columns = 0;
    int rows = 0;
};

// Counts distinct columns and rows and checks the tiles cover both rectangles exactly once.
Coverage CheckCovers(const std::vector<BandTile> &tiles, const PrintRect &destination,
                     const PrintRect &source)
{
    // Areas are multiplied and summed in 64 bits so that large rectangles cannot overflow int.
    std::int64_t destinationArea = 0;
    std::int64_t sourceArea = 0;
    std::vector<int> lefts;
    std::vector<int> tops;
    for (const BandTile &tile : tiles) {
        EXPECT_FALSE(tile.source.empty());
        EXPECT_FALSE(tile.destination.empty());
        EXPECT_GE(tile.destination.x, destination.x);
        EXPECT_LE(tile.destination.right(), destination.right());
        EXPECT_GE(tile.destination.y, destination.y);
        EXPECT_LE(tile.destination.bottom(), destination.bottom());
        destinationArea += std::int64_t{tile.destination.width} * tile.destination.height;
        sourceArea += std::int64_t{tile.source.width} * tile.source.height;
        // Distinct left edges count the columns, and distinct top edges count the rows.
        if (std::find(lefts.begin(), lefts.end(), tile.destination.x) == lefts.end())
            lefts.push_back(tile.destination.x);
        if (std::find(tops.begin(), tops.end(), tile.destination.y) == tops.end())
            tops.push_back(tile.destination.y);
    }
    // The tiles' areas must add up exactly to the destination area and to the source area.
    EXPECT_EQ(destinationArea, std::int64_t{destination.width} * destination.height);
    EXPECT_EQ(sourceArea, std::int64_t{source.width} * source.height);
    return {static_cast<int>(lefts.size()), static_cast<int>(tops.size())};
}

TEST(BandTilesTest, TileCountsFollowTheDeviceResolution)
{
    struct Case
    {
        int dpi;
        int width;
        int height;
        int sourceWidth;
        int sourceHeight;
        int columns;
        int rows;
    };
    // At 600 dpi, 3000 by 2000 needs 3 by 2 tiles. At 300 dpi, 998 fits in one tile while 999
    // needs two each way. A 1 by 1 source stays one tile at any size. A 2 by 900 source over 5000
    // by 300 gives only 2 columns, as many as it has pixels across.
    for (const Case c :
         {Case{600, 3000, 2000, 6000, 4000, 3, 2}, Case{300, 998, 998, 3000, 3000, 1, 1},
          Case{300, 999, 999, 3000, 3000, 2, 2}, Case{72, 998, 10, 500, 500, 1, 1},
          Case{600, 5000, 6600, 1, 1, 1, 1}, Case{600, 5000, 300, 2, 900, 2, 1}}) {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi " << c.width << "x" << c.height
                                        << " from " << c.sourceWidth << "x" << c.sourceHeight);
        const PrintRect destination{100, 200, c.width, c.height};
        const PrintRect source{0, 0, c.sourceWidth, c.sourceHeight};
        const auto tiles =
            PlanBandTiles(destination, source, c.sourceWidth, c.sourceHeight, c.dpi, c.dpi);
        ASSERT_EQ(tiles.size(), static_cast<std::size_t>(c.columns * c.rows));
        const Coverage coverage = CheckCovers(tiles, destination, source);
        EXPECT_EQ(coverage.columns, c.columns);
        EXPECT_EQ(coverage.rows, c.rows);
        // A source with fewer pixels than the limit asks for is stretched in fewer, larger tiles.
        for (const BandTile &tile : tiles) {
            // The limit is checked only when the source has enough pixels for the columns or rows
            // it asks for. A smaller source gives fewer, larger tiles.
            if (c.sourceWidth >= c.width / BandTileLimit(c.dpi) + 1) {
                EXPECT_LE(tile.destination.width, BandTileLimit(c.dpi));
            }
            if (c.sourceHeight >= c.height / BandTileLimit(c.dpi) + 1) {
                EXPECT_LE(tile.destination.height, BandTileLimit(c.dpi));
            }
        }
    }
}

TEST(BandTilesTest, SourceRowsCountFromTheBottomAndTilesRiseFromThePageBottom)
{
    // The lower half of a 100 x 80 picture: top-down rows 40..79.
    const PrintRect destination{0, 0, 3000, 2000};
    // Source y counts from the bottom, so rows 0..39 of an 80-row picture are top-down rows
    // 40..79. Widths 100 split as 33, 33 and 34, and heights 40 split as 20 and 20.
    const auto tiles = PlanBandTiles(destination, {0, 0, 100, 40}, 100, 80, 600, 600);
    ASSERT_EQ(tiles.size(), 6u);
    // The first tile is the bottom-left one, on the paper as in the picture.
    EXPECT_EQ(tiles.front().source, (PrintRect{0, 60, 33, 20}));
    // The first tile is bottom-left on the page (y 1000..1999) and takes the bottom rows 60..79.
    // The last tile is top-right and takes columns 66..99 and rows 40..59.
    EXPECT_EQ(tiles.front().destination, (PrintRect{0, 1000, 1000, 1000}));
    EXPECT_EQ(tiles.back().source, (PrintRect{66, 40, 34, 20}));
    EXPECT_EQ(tiles.back().destination, (PrintRect{2000, 0, 1000, 1000}));
    // Source coverage is checked against the same region written top-down, {0, 40, 100, 40}.
    CheckCovers(tiles, destination, {0, 40, 100, 40});
}

TEST(BandTilesTest, EmptyOrOutsideRectanglesGiveNoTiles)
{
    // No tiles come from a zero-width destination, from a source lying wholly right of the
    // 10-pixel picture, or from a picture of size zero.
    EXPECT_TRUE(PlanBandTiles({0, 0, 0, 10}, {0, 0, 10, 10}, 10, 10, 300, 300).empty());
    EXPECT_TRUE(PlanBandTiles({0, 0, 10, 10}, {20, 0, 10, 10}, 10, 10, 300, 300).empty());
    EXPECT_TRUE(PlanBandTiles({0, 0, 10, 10}, {0, 0, 10, 10}, 0, 0, 300, 300).empty());
    // A source reaching past the picture is held to it.
    const auto tiles = PlanBandTiles({0, 0, 10, 10}, {-5, -5, 100, 100}, 10, 10, 300, 300);
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0].source, (PrintRect{0, 0, 10, 10}));
}

} // namespace
} // namespace vmk
