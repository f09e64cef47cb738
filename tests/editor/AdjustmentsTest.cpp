/*
 * Tests the editor's pixel adjustments, geometry operations and their parameter checks on small
 * RGB pictures filled with a known pattern. Fill writes colour(x, y) into each 3-byte pixel of a
 * freshly allocated picture, and At reads one pixel back. Each expected value is worked out again
 * inside the test from Pattern, so the tests compare exact bytes. Most tests call ApplyOperation
 * with an EditOperation, while CheckOperation returns an empty string when the parameters are
 * accepted. CropToRecord, ResizeToRecord and ResizeBox are checked as the steps that decide what
 * gets recorded.
 */
#include "editor/Adjustments.h"

#include "editor/ApplyOperation.h"
#include "editor/CropFrame.h"
#include "editor/ResizeChoice.h"
#include "editor/RowBands.h"
#include "images/CIDImage.h"

#include <cstring>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace vmk::editor {
namespace {

// A picture of width x height whose pixel (x, y) is colour (x, y).
using Colour = std::array<std::uint8_t, 3>;

// Pixels are packed as 3 bytes per pixel, row after row, with no padding, so (x, y) starts at byte
// (y * width + x) * 3.
void Fill(CIDImage &image, int width, int height, const std::function<Colour(int x, int y)> &colour)
{
    ASSERT_EQ(image.Allocate(width, height), codec::kOk);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Colour c = colour(x, y);
            std::memcpy(image.Pixels() + (static_cast<std::size_t>(y) * width + x) * 3, c.data(),
                        3);
        }
}

Colour At(const CIDImage &image, int x, int y)
{
    Colour c;
    std::memcpy(c.data(), image.Pixels() + (static_cast<std::size_t>(y) * image.Width() + x) * 3,
                3);
    return c;
}

// Each channel takes a different combination of x and y, so neighbouring pixels differ and a wrong
// offset or mixed-up channel changes some bytes.
Colour Pattern(int x, int y)
{
    return {static_cast<std::uint8_t>((x * 37 + y * 11) & 255),
            static_cast<std::uint8_t>((x * 5 + y * 71) & 255),
            static_cast<std::uint8_t>((x * y + 3) & 255)};
}

// Copies all width * height * 3 pixel bytes so two pictures can be compared in full.
std::vector<std::uint8_t> Bytes(const CIDImage &image)
{
    return {image.Pixels(),
            image.Pixels() + static_cast<std::size_t>(image.Width()) * image.Height() * 3};
}

// Strength -100 should give each pixel the mean of the 11 x 11 window around it, clipped to the
// picture and truncated by integer division.
TEST(Adjustments, BlurAtFullStrengthIsTheClippedWindowMean)
{
    CIDImage image;
    Fill(image, 23, 17, Pattern);
    SharpenBlur(image, -100, kOnePerCore);
    // Corners and edges check the clipping; at (0, 0) the window covers x and y from 0 to 5, so
    // the mean is taken over 36 pixels.
    for (const auto &[x, y] : {std::pair{0, 0}, {5, 5}, {11, 8}, {22, 16}, {20, 3}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        for (int c = 0; c < 3; ++c) {
            int sum = 0, count = 0;
            for (int wy = std::max(0, y - 5); wy <= std::min(16, y + 5); ++wy)
                for (int wx = std::max(0, x - 5); wx <= std::min(22, x + 5); ++wx, ++count)
                    sum += Pattern(wx, wy)[c];
            EXPECT_EQ(At(image, x, y)[c], sum / count);
        }
    }
}

TEST(Adjustments, SharpenKeepsTheBorderAndUsesTheLaplacian)
{
    CIDImage image;
    Fill(image, 9, 7, Pattern);
    SharpenBlur(image, 60, kOnePerCore);
    for (int x = 0; x < 9; ++x) {
        EXPECT_EQ(At(image, x, 0), Pattern(x, 0));
        EXPECT_EQ(At(image, x, 6), Pattern(x, 6));
    }
    for (int y = 0; y < 7; ++y) {
        EXPECT_EQ(At(image, 0, y), Pattern(0, y));
        EXPECT_EQ(At(image, 8, y), Pattern(8, y));
    }
    for (int c = 0; c < 3; ++c) {
        int neighbours = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (dx || dy)
                    neighbours += Pattern(4 + dx, 3 + dy)[c];
        const int centre = Pattern(4, 3)[c];
        const double value = centre - 0.3 * (neighbours - 8 * centre);
        EXPECT_EQ(At(image, 4, 3)[c], static_cast<int>(std::clamp(value, 0.0, 255.0)));
    }
}

TEST(Adjustments, GreyUsesTheLumaWeightsTruncated)
{
    CIDImage image;
    Fill(image, 4, 1, [](int x, int) {
        const Colour colours[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {10, 200, 90}};
        return colours[x];
    });
    ConvertToGrey(image, kOnePerCore);
    // The weights are truncated, not rounded: 0.587 * 255 = 149.685 gives 149, and the last pixel
    // 2.99 + 117.4 + 10.26 = 130.65 gives 130.
    const int expected[] = {76, 149, 29, static_cast<int>(0.299 * 10 + 0.587 * 200 + 0.114 * 90)};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(
            At(image, x, 0),
            (Colour{static_cast<std::uint8_t>(expected[x]), static_cast<std::uint8_t>(expected[x]),
                    static_cast<std::uint8_t>(expected[x])}));
}

TEST(Adjustments, AutoAdjustStretchesOnlyFromSum750)
{
    // The grey 100 beside the brightest pixel: stretched by 255 / 250 to 102 or not, then its
    // lightness scaled by 1 + (150 - mean lightness) / 100 and rounded.
    struct Case
    {
        Colour brightest;
        int grey; // afterwards
    };
    // The mean lightness is taken before the stretch: 175 and 174.75.
    const Case cases[] = {{{250, 250, 250}, 77}, // 102 * 0.75 = 76.5
                          {{249, 250, 250}, 75}}; // 100 * 0.7525 = 75.25
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.brightest[0]));
        CIDImage image;
        // Pixel 0 sets the brightest value; pixel 1 is the grey checked afterwards.
        Fill(image, 2, 1, [&](int x, int) { return x == 0 ? c.brightest : Colour{100, 100, 100}; });
        AutoAdjust(image, 0, 0, kOnePerCore);
        const auto grey = static_cast<std::uint8_t>(c.grey);
        EXPECT_EQ(At(image, 1, 0), (Colour{grey, grey, grey}));
    }
}

TEST(Adjustments, AutoAdjustClampsTheStretchAt255)
{
    // (255, 0, 0) is not the brightest pixel, so red's maximum is 250; 255 * 255 / 250 = 260.
    CIDImage image;
    Fill(image, 2, 1, [](int x, int) {
        return x == 0 ? Colour{250, 250, 250} : Colour{255, 0, 0};
    });
    AutoAdjust(image, 0, 0, kOnePerCore);
    EXPECT_GT(At(image, 1, 0)[0], 100); // a wrapped 4 would end near black
}

TEST(Adjustments, BalanceOfRedChangesOnlyRed)
{
    CIDImage image;
    Fill(image, 16, 16, Pattern);
    // BalanceParams{100, 0, 0}: only the first (red) value is non-zero, so green and blue must
    // stay byte for byte.
    EditOperation op{FunctionId::ColorBalance, 0, "Color Balance", BalanceParams{100, 0, 0}};
    ASSERT_EQ(ApplyOperation(op, image, kOnePerCore), codec::kOk);
    bool redChanged = false;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            EXPECT_EQ(At(image, x, y)[1], Pattern(x, y)[1]);
            EXPECT_EQ(At(image, x, y)[2], Pattern(x, y)[2]);
            redChanged |= At(image, x, y)[0] != Pattern(x, y)[0];
        }
    EXPECT_TRUE(redChanged);
}

TEST(Adjustments, GeometryOperations)
{
    struct Case
    {
        EditOperation op;
        int width, height; // of a 40 x 30 picture afterwards
        Colour topLeft;
    };
    // Right rotation swaps the sides and puts the source's bottom-left pixel (0, 29) at the top
    // left. A crop from 5, 6 to 25, 16 leaves 20 x 10, so right and bottom are exclusive. A
    // 45-degree turn grows to 50 x 50, and its uncovered corner is white.
    const Case cases[] = {
        {{FunctionId::RotateRight, 0, "", RotateParams{90}}, 30, 40, Pattern(0, 29)},
        {{FunctionId::RotateLeft, 0, "", RotateParams{-90}}, 30, 40, Pattern(39, 0)},
        {{FunctionId::Rotate180, 0, "", RotateParams{180}}, 40, 30, Pattern(39, 29)},
        {{FunctionId::Mirror, 0, "", RotateParams{0}}, 40, 30, Pattern(39, 0)},
        {{FunctionId::Crop, 0, "", CropParams{5, 6, 25, 16}}, 20, 10, Pattern(5, 6)},
        {{FunctionId::RotateAngle, 0, "", RotateParams{45}}, 50, 50, {255, 255, 255}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(FunctionName(c.op.type));
        CIDImage image;
        Fill(image, 40, 30, Pattern);
        ASSERT_EQ(ApplyOperation(c.op, image, kOnePerCore), codec::kOk);
        EXPECT_EQ(image.Width(), c.width);
        EXPECT_EQ(image.Height(), c.height);
        EXPECT_EQ(At(image, 0, 0), c.topLeft);
    }
}

TEST(Adjustments, ResizeBoxGoesToThePortraitsLongSide)
{
    // The landscape picture keeps the 640 x 480 box; only the portrait picture changes it, to the
    // results listed.
    EXPECT_EQ(ResizeBox(1000, 1500, 640, 480), (PictureSize{640, 640}));
    EXPECT_EQ(ResizeBox(1500, 1000, 640, 480), (PictureSize{640, 480}));
    EXPECT_EQ(ResizeBox(1000, 1500, 480, 640), (PictureSize{480, 480}));
    EXPECT_EQ(ResizeBox(1000, 1500, 400, 640), (PictureSize{400, 640}));
    CIDImage image;
    Fill(image, 100, 150, Pattern);
    ASSERT_EQ(ApplyOperation({FunctionId::Resize, 0, "", ResizeParams{64, 48}}, image, kOnePerCore),
              codec::kOk);
    EXPECT_EQ(image.Width(), 42); // 100 x 150 into 64 x 64, truncated
    EXPECT_EQ(image.Height(), 64);
}

// CropToRecord cuts a crop to a 100 x 80 picture and records nothing when no pixel or every pixel
// would remain; for example, "over every edge" becomes 0, 0, 60, 80.
TEST(Adjustments, ACropIsCutToThePictureAndNothingOfItOrAllOfItRecordsNothing)
{
    struct Case
    {
        const char *what;
        CropRect rect;
        std::optional<CropRect> recorded;
    };
    const Case cases[] = {
        {"inside", {10, 20, 60, 70}, CropRect{10, 20, 60, 70}},
        {"over every edge", {-5, -3, 60, 95}, CropRect{0, 0, 60, 80}},
        {"one pixel", {99, 79, 100, 80}, CropRect{99, 79, 100, 80}},
        {"no width", {30, 20, 30, 70}, std::nullopt},
        {"upside down", {30, 50, 60, 40}, std::nullopt},
        {"right of the picture", {120, 10, 150, 40}, std::nullopt},
        {"the whole picture", {0, 0, 100, 80}, std::nullopt},
        {"more than the whole picture", {-1, -1, 101, 81}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<CropRect> recorded = CropToRecord(c.rect, 100, 80);
        EXPECT_EQ(recorded, c.recorded);
        if (!recorded)
            continue;
        const CropRect &r = *recorded;
        CIDImage image;
        Fill(image, 100, 80, Pattern);
        const EditOperation crop{FunctionId::Crop, 0, "",
                                 CropParams{r.left, r.top, r.right, r.bottom}};
        // A recorded crop must also pass CheckOperation and cut to exactly its size, with its
        // first and last pixels in place.
        ASSERT_TRUE(CheckOperation(crop).empty());
        ASSERT_EQ(ApplyOperation(crop, image, kOnePerCore), codec::kOk);
        EXPECT_EQ(image.Width(), r.right - r.left);
        EXPECT_EQ(image.Height(), r.bottom - r.top);
        EXPECT_EQ(At(image, 0, 0), Pattern(r.left, r.top));
        EXPECT_EQ(At(image, image.Width() - 1, image.Height() - 1),
                  Pattern(r.right - 1, r.bottom - 1));
    }
}

// In these cases a resize is refused whenever either side of the picture is below the matching
// side of the box; for example, 640 x 400 against 640 x 480 is refused unless allow is set. The
// 1000 x 1500 portrait fits a 640 x 640 box: 640 / 1500 * 1000 = 426.67, truncated to 426.
TEST(Adjustments, ResizeRefusesToEnlargeUnlessAllowed)
{
    struct Case
    {
        int pictureWidth, pictureHeight, width, height;
        bool allow;
        bool records;
        int resultWidth, resultHeight;
    };
    const Case cases[] = {
        {1000, 1500, 640, 480, false, true, 426, 640}, // portrait: the box's long side
        {1500, 1000, 640, 480, false, true, 640, 426},
        {800, 600, 800, 600, false, true, 800, 600}, // the same size
        {640, 400, 640, 480, false, false, 0, 0}, // too low for the box
        {300, 200, 640, 480, false, false, 0, 0},
        {300, 200, 640, 480, true, true, 640, 426},
        {500, 700, 600, 400, false, false, 0, 0}, // portrait into 600 x 600
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.pictureWidth) + "x" + std::to_string(c.pictureHeight)
                     + " into " + std::to_string(c.width) + "x" + std::to_string(c.height));
        const std::optional<EditOperation> op =
            ResizeToRecord(c.width, c.height, c.allow, c.pictureWidth, c.pictureHeight);
        ASSERT_EQ(op.has_value(), c.records);
        if (!op)
            continue;
        EXPECT_EQ(op->name, "Resize");
        CIDImage image;
        Fill(image, c.pictureWidth, c.pictureHeight, Pattern);
        ASSERT_EQ(ApplyOperation(*op, image, kOnePerCore), codec::kOk);
        EXPECT_EQ(image.Width(), c.resultWidth);
        EXPECT_EQ(image.Height(), c.resultHeight);
    }
}

// 130 rows split among 3 threads makes uneven bands, so any seam between bands would show up as a
// different byte.
TEST(Adjustments, OneThreadOrSeveralGiveTheSameBytes)
{
    const EditOperation ops[] = {
        {FunctionId::BrightnessContrast, 0, "", BrightnessContrastParams{30, -20, 10, 40}},
        {FunctionId::HueSaturationLightness, 0, "", HslParams{40, 30, -10}},
        {FunctionId::AutoAdjust, 0, "", AutoAdjustParams{20, -10}},
        {FunctionId::SharpenBlur, 0, "", SharpenParams{70}},
        {FunctionId::SharpenBlur, 0, "", SharpenParams{-40}},
        {FunctionId::Grey, 0, "", NoParams{}},
    };
    for (const EditOperation &op : ops) {
        SCOPED_TRACE(FunctionName(op.type));
        std::vector<std::uint8_t> results[2];
        for (int threads : {1, 3}) {
            CIDImage image;
            Fill(image, 70, 130, Pattern);
            ASSERT_EQ(ApplyOperation(op, image, threads), codec::kOk);
            // A bool used as an index puts the 1-thread result in results[0] and the 3-thread
            // result in results[1].
            results[threads == 3] = Bytes(image);
        }
        EXPECT_EQ(results[0], results[1]);
    }
}

TEST(Adjustments, OutOfRangeParametersAreRefused)
{
    // Each operation has one parameter just outside its range: contrast 101, hue -101, strength
    // -200, width 4001, a crop with no width, and an angle of 361.
    const EditOperation bad[] = {
        {FunctionId::BrightnessContrast, 0, "", BrightnessContrastParams{0, 101, 0, 0}},
        {FunctionId::HueSaturationLightness, 0, "", HslParams{-101, 0, 0}},
        {FunctionId::SharpenBlur, 0, "", SharpenParams{-200}},
        {FunctionId::Resize, 0, "", ResizeParams{4001, 10}},
        {FunctionId::Crop, 0, "", CropParams{10, 0, 10, 5}},
        {FunctionId::RotateAngle, 0, "", RotateParams{361}},
    };
    for (const EditOperation &op : bad) {
        SCOPED_TRACE(FunctionName(op.type));
        EXPECT_FALSE(CheckOperation(op).empty());
    }
    // 100 and -100 are accepted, so both ends of the range are allowed.
    EXPECT_TRUE(
        CheckOperation({FunctionId::AutoAdjust, 0, "", AutoAdjustParams{100, -100}}).empty());
}

} // namespace
} // namespace vmk::editor
