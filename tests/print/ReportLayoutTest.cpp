#include "print/ReportLayout.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace vmk {
namespace {

// 40 device units a line, a line per "\n"; counts its calls.
class LineMeasurer final : public TextMeasurer
{
public:
    int wrappedHeight(std::string_view text, int) override
    {
        ++calls;
        return 40 * static_cast<int>(1 + std::count(text.begin(), text.end(), '\n'));
    }
    int calls = 0;
};

// Letter at 300 dpi with the default inch of margin.
constexpr ReportPage kLetter{2550, 3300, 300, 300, 1000, 1000, 1000, 1000};

std::vector<std::string> Captions(int count, const std::string &text = "Name")
{
    return std::vector<std::string>(static_cast<std::size_t>(count), text);
}

std::vector<std::size_t> CellsPerPage(const ReportLayout &layout)
{
    std::vector<std::size_t> counts;
    for (const auto &page : layout.pages)
        counts.push_back(page.size());
    return counts;
}

TEST(ReportLayoutTest, BandsAndBodyInDeviceUnits)
{
    LineMeasurer measurer;
    const ReportLayout layout = LayOutReport(kLetter, {}, Captions(1), measurer);
    // Primary title 12 pt: 50 units and a quarter of that below; secondary 10 pt: 41 and 10.
    EXPECT_EQ(layout.primaryBand, (PrintRect{300, 300, 1950, 50}));
    EXPECT_EQ(layout.secondaryBand, (PrintRect{300, 362, 1950, 41}));
    // Page number: (80 + 1) x 300 / 720 = 33 above the bottom margin.
    EXPECT_EQ(layout.pageNumberBand, (PrintRect{300, 2967, 1950, 33}));
    // Half an inch below the titles down to an eighth above the page number.
    EXPECT_EQ(layout.body, (PrintRect{300, 563, 1950, 2930 - 563}));
    ASSERT_EQ(layout.pages.size(), 1u);
    const ReportCell &cell = layout.pages[0][0];
    EXPECT_EQ(cell.picture, (PrintRect{300, 563, 399, 300}));
    EXPECT_EQ(cell.text, (PrintRect{300 + 399 + 75, 563, 1950 - 399 - 75, 300}));
}

TEST(ReportLayoutTest, ReportRules)
{
    struct Case
    {
        const char *name;
        ReportShape shape;
        std::vector<std::string> captions;
        std::vector<std::size_t> cellsPerPage;
    };
    ReportShape twoColumns;
    twoColumns.twoColumns = true;
    ReportShape untitled;
    untitled.primaryTitle = untitled.secondaryTitle = false;
    const std::string tall(99, '\n'); // 4000 units: taller than the body
    const Case cases[] = {
        // Rows 375 apart from 563 (450 untitled); a row needs 300 above 2930: six rows a page.
        {"one column", {}, Captions(13), {6, 6, 1}},
        {"two columns", twoColumns, Captions(13), {12, 1}},
        {"1,001 photos print as 1,000", {}, Captions(1001), std::vector<std::size_t>(166, 6)},
        {"no titles", untitled, Captions(7), {6, 1}},
        {"an overflowing cell starts a page of its own", {}, {"a", tall, "b"}, {1, 1, 1}},
        {"an overflowing first cell", {}, {tall, "b", "c"}, {1, 2}},
        {"no photos", {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LineMeasurer measurer;
        const ReportLayout layout = LayOutReport(kLetter, c.shape, c.captions, measurer);
        auto expected = c.cellsPerPage;
        if (c.captions.size() == 1001)
            expected.push_back(4); // 166 x 6 + 4
        EXPECT_EQ(CellsPerPage(layout), expected);
    }
}

TEST(ReportLayoutTest, TwoColumnCellsShareTheTallerHeight)
{
    ReportShape shape;
    shape.twoColumns = true;
    shape.photosRight = true;
    LineMeasurer measurer;
    const ReportLayout layout =
        LayOutReport(kLetter, shape, {"one", std::string(9, '\n'), "three"}, measurer);
    ASSERT_EQ(layout.pages.size(), 1u);
    const auto &cells = layout.pages[0];
    ASSERT_EQ(cells.size(), 3u);
    // Column width 1950 / 2 - 75 = 900; the second column 1050 to the right.
    EXPECT_EQ(cells[0].picture, (PrintRect{300 + 900 - 399, 563, 399, 300}));
    EXPECT_EQ(cells[0].text, (PrintRect{300, 563, 900 - 399 - 75, 400}));
    EXPECT_EQ(cells[1].picture.x, cells[0].picture.x + 1050);
    EXPECT_EQ(cells[1].text.height, 400);
    // The next row starts below the taller cell and a quarter inch.
    EXPECT_EQ(cells[2].picture.y, 563 + 400 + 75);
}

TEST(ReportLayoutTest, NoRoomGivesNoPagesAndNoText)
{
    LineMeasurer measurer;
    ReportPage narrow = kLetter;
    narrow.leftMils = narrow.rightMils = 4300; // no body
    EXPECT_TRUE(LayOutReport(narrow, {}, Captions(5), measurer).pages.empty());
    narrow.leftMils = narrow.rightMils = 1500; // 1650 wide: a 5.33 inch photo leaves no text
    ReportShape large;
    large.sizeIndex = 6;
    const ReportLayout layout = LayOutReport(narrow, large, Captions(1), measurer);
    ASSERT_EQ(layout.pages.size(), 1u);
    EXPECT_EQ(layout.pages[0][0].text.width, 0);
    EXPECT_EQ(measurer.calls, 0);
}

TEST(ReportLayoutTest, CaptionHeightsAreMeasuredOnce)
{
    LineMeasurer measurer;
    CachedTextMeasurer cached(measurer);
    LayOutReport(kLetter, {}, Captions(50, "same"), cached);
    LayOutReport(kLetter, {}, Captions(50, "same"), cached);
    EXPECT_EQ(measurer.calls, 1);
}

TEST(ReportLayoutTest, PhotoSizesAndTheTwoColumnRule)
{
    EXPECT_EQ(ReportPhotoSizeText(0), "1.33\"W x 1.00\"H sized to fit in box");
    EXPECT_EQ(ReportPhotoSizeText(4), "4.00\"W x 3.00\"H sized to fit in box");
    EXPECT_EQ(ReportPhotoSizeText(6), "5.33\"W x 4.00\"H sized to fit in box");
    EXPECT_EQ(ReportPhotoWidthMils(6), 5329);
    EXPECT_EQ(ReportPhotoHeightMils(6), 4000);
    EXPECT_TRUE(TwoColumnsAllowed(2));
    EXPECT_FALSE(TwoColumnsAllowed(3)); // 3.33 inches
}

} // namespace
} // namespace vmk
