// Fitting, covering, cropping, turning and mirroring.

#include "PeerTools.h"
#include "images/CIDImage.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

// A picture whose every pixel tells where it came from: red = x, green = y, blue = 7.
void Coordinates(CIDImage &image, int width, int height)
{
    // A failed ASSERT here returns only from this helper, so the calling test goes on. Channels
    // are stored as uint8_t, so coordinates wrap at 256: x = 299 is stored as 43.
    ASSERT_EQ(image.Allocate(width, height), 0u);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Pixels are 3 bytes each in rows with no padding. In a 4-wide picture, pixel (2, 1)
            // sits at (1 * 4 + 2) * 3 = 18.
            std::uint8_t *p = image.Pixels() + (std::size_t(y) * width + x) * 3;
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = 7;
        }
    }
}

const std::uint8_t *At(const CIDImage &image, int x, int y)
{
    return image.Pixels() + (std::size_t(y) * image.Width() + x) * 3;
}

enum class Operation { FitWithin, FitWithinTurned, CoverAndCrop };

struct GeometryCase
{
    Operation operation;
    int boxWidth;
    int boxHeight;
    int width;
    int height;
    int expectedWidth;
    int expectedHeight;
};

TEST(GeometryTest, FitAndCoverSizes)
{
    // FitWithin scales by the smaller ratio and truncates: 2000x3000 into 150x100 gives 100/3000 ×
    // 2000 = 66.7, so 66. For 1x1000 the width would be 0.1, and it is held at 1. The
    // FitWithinTurned sizes are those of the picture turned to the box's orientation: 1000x2000
    // becomes 2000x1000, then scale 0.32 gives 640x320. CoverAndCrop scales by the larger ratio
    // and crops: 1x1 into 7x3 scales to 7x7, then 7x3.
    const GeometryCase cases[] = {
        {Operation::FitWithin, 150, 100, 100, 50, 150, 75},
        {Operation::FitWithin, 150, 100, 3000, 2000, 150, 100},
        {Operation::FitWithin, 150, 100, 2000, 3000, 66, 100},
        {Operation::FitWithin, 150, 100, 150, 100, 150, 100},
        {Operation::FitWithin, 150, 100, 1, 1000, 1, 100}, // never 0 pixels wide
        {Operation::FitWithin, 800, 600, 4000, 3000, 800, 600},
        {Operation::FitWithinTurned, 640, 400, 1000, 2000, 640, 320},
        {Operation::FitWithinTurned, 400, 640, 2000, 1000, 320, 640},
        {Operation::FitWithinTurned, 640, 400, 2000, 1000, 640, 320},
        {Operation::CoverAndCrop, 300, 100, 300, 200, 300, 100},
        {Operation::CoverAndCrop, 100, 100, 300, 200, 100, 100},
        {Operation::CoverAndCrop, 150, 100, 1000, 2000, 150, 100},
        {Operation::CoverAndCrop, 7, 3, 1, 1, 7, 3},
    };
    for (const GeometryCase &c : cases) {
        // Several cases share a width, so the messages below carry the full case.
        SCOPED_TRACE(c.width);
        CIDImage image;
        ASSERT_EQ(image.Allocate(c.width, c.height), 0u);
        CodecError result = 0;
        switch (c.operation) {
        case Operation::FitWithin:
            result = image.FitWithin(c.boxWidth, c.boxHeight, false);
            break;
        case Operation::FitWithinTurned:
            result = image.FitWithinTurned(c.boxWidth, c.boxHeight, true);
            break;
        case Operation::CoverAndCrop:
            result = image.CoverAndCrop(c.boxWidth, c.boxHeight, false);
            break;
        }
        EXPECT_EQ(result, 0u);
        EXPECT_EQ(image.Width(), c.expectedWidth)
            << int(c.operation) << ": " << c.width << "x" << c.height << " into " << c.boxWidth
            << "x" << c.boxHeight;
        EXPECT_EQ(image.Height(), c.expectedHeight)
            << int(c.operation) << ": " << c.width << "x" << c.height << " into " << c.boxWidth
            << "x" << c.boxHeight;
    }
}

TEST(GeometryTest, CoverAndCropKeepsTheMiddleBand)
{
    CIDImage image;
    Coordinates(image, 300, 200);
    // The scale is 1, so cropping 200 rows to 100 keeps rows 50 to 149.
    ASSERT_EQ(image.CoverAndCrop(300, 100, true), 0u);
    ASSERT_EQ(image.Height(), 100);
    EXPECT_EQ(At(image, 0, 0)[1], 50);
    // Red holds x mod 256 because of the wrap in Coordinates.
    EXPECT_EQ(At(image, 299, 99)[0], 299 % 256);
    EXPECT_EQ(At(image, 299, 99)[1], 149);
}

TEST(GeometryTest, QuarterTurnsMoveEveryPixelExactly)
{
    CIDImage image;
    Coordinates(image, 3, 2);
    ASSERT_EQ(image.Rotate(90), 0u);
    ASSERT_EQ(image.Width(), 2);
    ASSERT_EQ(image.Height(), 3);
    // Clockwise: the bottom-left pixel comes to the top-left.
    EXPECT_EQ(At(image, 0, 0)[0], 0);
    EXPECT_EQ(At(image, 0, 0)[1], 1);
    // A clockwise turn takes new pixel (x', y') from old (y', H - 1 - x'), with old height H = 2.
    // So new (1, 0) is old (0, 0), and new (1, 2) is old (2, 0).
    EXPECT_EQ(At(image, 1, 0)[1], 0);
    EXPECT_EQ(At(image, 1, 2)[0], 2);

    // A negative angle must give the same picture as its positive equivalent.
    for (const auto &[angle, equivalent] :
         {std::pair{-90.0, 270.0}, std::pair{-270.0, 90.0}, std::pair{-180.0, 180.0}}) {
        CIDImage a;
        CIDImage b;
        Coordinates(a, 5, 3);
        Coordinates(b, 5, 3);
        ASSERT_EQ(a.Rotate(angle), 0u);
        ASSERT_EQ(b.Rotate(equivalent), 0u);
        EXPECT_EQ(test::MaxDifference(test::ToRgb(a), test::ToRgb(b)), 0) << angle;
    }
    CIDImage turned;
    Coordinates(turned, 5, 3);
    const test::Rgb before = test::ToRgb(turned);
    // Four quarter turns must bring back the starting picture exactly.
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(turned.Rotate(90), 0u);
    EXPECT_EQ(test::MaxDifference(test::ToRgb(turned), before), 0);
}

TEST(GeometryTest, FreeRotationGrowsTheCanvasWithWhiteCorners)
{
    CIDImage image;
    test::FromRgb(test::Flat(100, 60, 10, 20, 30), image);
    image.SetName("kept");
    image.SetFormat(ImageFormat::Png);
    // Name and format are set first so the test can check that a free rotation keeps them.
    ASSERT_EQ(image.Rotate(45), 0u);
    EXPECT_EQ(image.Width(), 114); // (100 + 60) x cos 45, rounded up
    EXPECT_EQ(image.Height(), 114);
    EXPECT_EQ(image.Name(), "kept");
    EXPECT_EQ(image.Format(), ImageFormat::Png);
    const std::uint8_t *corner = At(image, 0, 0);
    // The corner lies outside the turned rectangle, so it must be filled white: all three channels
    // are 255.
    EXPECT_EQ(corner[0] + corner[1] + corner[2], 3 * 255);
    // (57, 57) is the centre of the 114-pixel canvas, which still holds the flat colour.
    const std::uint8_t *middle = At(image, 57, 57);
    EXPECT_EQ(middle[0], 10);
    EXPECT_EQ(middle[2], 30);
}

TEST(GeometryTest, CropTakesTheRectangleAndRefusesBoxesOutside)
{
    CIDImage image;
    Coordinates(image, 10, 8);
    // The box is left, top, right, bottom, with the right and bottom edges excluded. That gives 7
    // - 2 = 5 by 8 - 3 = 5, and bottom 8 may equal the height.
    ASSERT_EQ(image.Crop(2, 3, 7, 8), 0u);
    EXPECT_EQ(image.Width(), 5);
    EXPECT_EQ(image.Height(), 5);
    EXPECT_EQ(At(image, 0, 0)[0], 2);
    EXPECT_EQ(At(image, 0, 0)[1], 3);
    // These are checked against the cropped 5x5 picture: a negative left, right 6 past the width,
    // bottom 6 past the height, zero width, left after right, and top after bottom.
    const int bad[][4] = {
        {-1, 0, 3, 3}, {0, 0, 6, 3}, {0, 0, 3, 6}, {2, 2, 2, 4}, {3, 3, 2, 4}, {0, 4, 3, 2},
    };
    for (const auto &box : bad) {
        // Each refusal returns 5 and must leave the picture at its size.
        EXPECT_EQ(image.Crop(box[0], box[1], box[2], box[3]), 5u) << box[0] << box[2];
        EXPECT_EQ(image.Width(), 5);
    }
}

TEST(GeometryTest, MirrorAndCopyResized)
{
    CIDImage image;
    Coordinates(image, 4, 2);
    // Mirroring maps x to width - 1 - x, so red 3 moves to column 0.
    ASSERT_EQ(image.MirrorHorizontal(), 0u);
    EXPECT_EQ(At(image, 0, 1)[0], 3);
    EXPECT_EQ(At(image, 3, 1)[0], 0);
    CIDImage copy;
    // CopyResized writes only into copy and leaves the source at 4 pixels wide.
    ASSERT_EQ(copy.CopyResized(image, 9, 5, true), 0u);
    EXPECT_EQ(copy.Width(), 9);
    EXPECT_EQ(copy.Height(), 5);
    EXPECT_EQ(image.Width(), 4);
}

TEST(GeometryTest, EmptyImagesAndEmptyBoxesAreRefused)
{
    CIDImage empty;
    // With no pixels, every operation, whether quarter turn or free angle, returns 5.
    EXPECT_EQ(empty.ResizeTo(10, 10, true), 5u);
    EXPECT_EQ(empty.FitWithin(10, 10, true), 5u);
    EXPECT_EQ(empty.FitWithinTurned(10, 10, true), 5u);
    EXPECT_EQ(empty.CoverAndCrop(10, 10, true), 5u);
    EXPECT_EQ(empty.Crop(0, 0, 1, 1), 5u);
    EXPECT_EQ(empty.Rotate(90), 5u);
    EXPECT_EQ(empty.Rotate(33), 5u);
    EXPECT_EQ(empty.MirrorHorizontal(), 5u);
    EXPECT_TRUE(empty.IsEmpty());

    CIDImage image;
    ASSERT_EQ(image.Allocate(30, 20), 0u);
    // A zero-sized target is refused with 5, and the 30x20 size stays as it was.
    EXPECT_EQ(image.ResizeTo(0, 10, false), 5u);
    EXPECT_EQ(image.FitWithin(0, 100, false), 5u);
    EXPECT_EQ(image.FitWithin(100, 0, false), 5u);
    EXPECT_EQ(image.CoverAndCrop(0, 0, false), 5u);
    EXPECT_EQ(image.Width(), 30);
    EXPECT_EQ(image.Height(), 20);
}

} // namespace
} // namespace vmk
