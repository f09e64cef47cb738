#include "print/PhotoGrid.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

// Letter and A4 at 300 dpi with a quarter inch of margin all round.
constexpr PrintableArea kLetter{75, 75, 2400, 3150};
constexpr PrintableArea kA4{75, 75, 2330, 3358};

const PrintType &TypeNamed(std::string_view start, bool crop = false)
{
    for (const PrintType &type : PrintTypes()) {
        if (!type.title && type.text.starts_with(start) && type.crop == crop)
            return type;
    }
    throw std::logic_error("no such print type");
}

TEST(PhotoGridTest, ListHasTitlesAndEntriesAsShown)
{
    const auto types = PrintTypes();
    ASSERT_EQ(types.size(), 21u);
    int titles = 0;
    for (const PrintType &type : types)
        titles += type.title ? 1 : 0;
    EXPECT_EQ(titles, 7);
    EXPECT_TRUE(types[0].title);
    EXPECT_FALSE(types[kFirstPrintType].title);
    EXPECT_EQ(types[6].text, "8 x 10 in. Prints");
    EXPECT_EQ(types[5].text, "  Contact Sheet\n  1.25 x 1 inch prints with filename");
    EXPECT_TRUE(types[5].fileName);
    EXPECT_EQ(types[5].heightMils, 1370);
    EXPECT_EQ(types[10].widthMils, 7000);
    EXPECT_EQ(types[10].heightMils, 5000);
}

TEST(PhotoGridTest, GridsOfPrintTypesOnPages)
{
    struct Case
    {
        const char *name;
        const PrintType &type;
        PrintableArea area;
        int columns;
        int rows;
        bool turned;
        int boxWidth;
        int boxHeight;
    };
    const Case cases[] = {
        {"full page", TypeNamed("  Full Page"), kLetter, 1, 1, false, 2400, 3150},
        {"contact", TypeNamed("  Contact Sheet\n  1.25 x 1 inch prints"), kLetter, 7, 7, true, 300,
         375},
        {"wallet on Letter", TypeNamed("  Wallet"), kLetter, 3, 3, false, 750, 975},
        {"wallet on A4", TypeNamed("  Wallet", true), kA4, 3, 3, false, 750, 975},
        {"8 x 10 on Letter", TypeNamed("  8 x 10"), kLetter, 1, 1, false, 2400, 3000},
        {"5 x 7 on Letter", TypeNamed("  5 x 7"), kLetter, 1, 2, false, 2100, 1500},
        {"no fit", TypeNamed("  8 x 10"), PrintableArea{0, 0, 1200, 1800}, 0, 0, false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PhotoGrid grid = LayOutPhotoGrid(c.type, c.area, 300, 300);
        EXPECT_EQ(grid.columns, c.columns);
        EXPECT_EQ(grid.rows, c.rows);
        EXPECT_EQ(grid.turned, c.turned);
        EXPECT_EQ(grid.boxWidth, c.boxWidth);
        EXPECT_EQ(grid.boxHeight, c.boxHeight);
        if (grid.perPage() == 0)
            continue;
        // Every box inside the printable area, the gaps at least 1/8 inch.
        const PrintRect last = grid.box(grid.columns - 1, grid.rows - 1);
        EXPECT_GE(grid.originX, 0);
        EXPECT_GE(grid.originY, 0);
        EXPECT_LE(last.right(), c.area.width);
        EXPECT_LE(last.bottom(), c.area.height);
        if (grid.columns > 1) {
            EXPECT_GE(grid.gapX, 38);
        }
    }
}

TEST(PhotoGridTest, WalletOnLetterFitsMoreUprightThanTurned)
{
    // 3 x 3 upright against 2 x 4 turned: the formula gives 9 against 8.
    const PrintType &wallet = TypeNamed("  Wallet");
    PrintType turned = wallet;
    std::swap(turned.widthMils, turned.heightMils);
    EXPECT_EQ(LayOutPhotoGrid(wallet, kLetter, 300, 300).perPage(), 9);
    const PhotoGrid other = LayOutPhotoGrid(turned, kLetter, 300, 300);
    EXPECT_EQ(other.perPage(), 9);
    EXPECT_TRUE(other.turned); // the same arrangement, reached by turning back
}

TEST(PhotoGridTest, GapsGrowInTwentyFourthsWhileTheRowStillFits)
{
    const PhotoGrid grid = LayOutPhotoGrid(TypeNamed("  Wallet"), kLetter, 300, 300);
    // Across: 3 x 750 + 4 gaps <= 2400 holds up to 37; the gap stays at its start, 38 (1/8 inch
    // rounded up), the grid then starts at the area's edge. Down: 3 x 975 + 4 gaps <= 3150 allows
    // 38 + 13 = 51, not 64.
    EXPECT_EQ(grid.gapX, 38);
    EXPECT_EQ(grid.gapY, 51);
    EXPECT_EQ(grid.originX, 0);
    // On paper the first row starts at the larger of the gap (51) and the margin (75).
    EXPECT_EQ(grid.originY, 0);
    const PhotoGrid a4 = LayOutPhotoGrid(TypeNamed("  Contact Sheet\n  1.25 x 1 inch prints"),
                                         PrintableArea{0, 0, 2480, 3508}, 300, 300);
    // With no margin the gap itself keeps the grid off the paper's edge.
    EXPECT_EQ(a4.originX, a4.gapX);
    EXPECT_EQ(a4.originY, a4.gapY);
}

TEST(PhotoGridTest, PagesAndTheBoxIndex)
{
    PhotoGrid grid;
    grid.columns = 3;
    grid.rows = 3;
    // Three copies of two photos on a page of nine: six boxes filled, three empty.
    std::vector<int> shown;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            shown.push_back(PhotoOfBox(grid, column, row, 0, 2, 3));
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 0, 1, 1, 1, -1, -1, -1}));
    EXPECT_EQ(PhotoPrintPages(grid, 2, 3), 1);
    EXPECT_EQ(PhotoPrintPages(grid, 20, 1), 3);
    EXPECT_EQ(PhotoOfBox(grid, 1, 2, 1, 20, 1), 16);
    EXPECT_EQ(PhotoOfBox(grid, 2, 2, 2, 20, 1), -1);
    // No room for one print: no pages, where the formula would divide by zero.
    EXPECT_EQ(PhotoPrintPages(PhotoGrid{}, 5, 1), 0);
}

TEST(PhotoGridTest, PhotosTurnToFitOrToFill)
{
    struct Case
    {
        int width;
        int height;
        int boxWidth;
        int boxHeight;
        bool crop;
        bool turned;
    };
    for (const Case c :
         {Case{1600, 1200, 750, 975, false, true}, Case{1600, 1200, 975, 750, false, false},
          Case{1200, 1600, 975, 750, true, true}, Case{1000, 1000, 975, 750, true, false},
          Case{1600, 1200, 1000, 1000, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " in " << c.boxWidth << "x"
                                        << c.boxHeight << (c.crop ? " crop" : ""));
        EXPECT_EQ(TurnPhotoForBox(c.width, c.height, c.boxWidth, c.boxHeight, c.crop), c.turned);
    }
    EXPECT_EQ(FitInBox(1600, 1200, {10, 20, 400, 400}), (PrintRect{10, 70, 400, 300}));
}

} // namespace
} // namespace vmk
