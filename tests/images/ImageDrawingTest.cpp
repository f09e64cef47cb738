// Drawing with Qt and converting to and from Qt's bitmaps.

#include "images/qt/ImageDrawing.h"

#include "PeerTools.h"
#include "TempDir.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace vmk {
namespace {

// An opaque black canvas, so any pixel DrawFitted leaves alone reads back as black.
QImage Canvas(int width, int height)
{
    QImage canvas(width, height, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    return canvas;
}

TEST(ImageDrawingTest, DrawFittedCentresAndKeepsTheScaledCopy)
{
    CIDImage image;
    // A 200 × 100 picture fitted into 100 × 100 scales to 100 × 50, which the image keeps as its
    // cached copy.
    test::FromRgb(test::Flat(200, 100, 255, 0, 0), image);
    QImage canvas = Canvas(100, 100);
    {
        QPainter painter(&canvas);
        ASSERT_EQ(DrawFitted(image, &painter, QRect(0, 0, 100, 100), true), 0u);
    }
    EXPECT_EQ(image.CachedWidth(), 100);
    EXPECT_EQ(image.CachedHeight(), 50);
    // Centred: rows 25..74 red, the rest untouched.
    EXPECT_EQ(canvas.pixelColor(50, 24), QColor(Qt::black));
    // The 50-row copy is centred with (100 − 50) / 2 = 25 rows above it.
    EXPECT_EQ(canvas.pixelColor(50, 25), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(50, 74), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(50, 75), QColor(Qt::black));

    const std::uint8_t *cached = image.CachedPixels();
    {
        QPainter painter(&canvas);
        // A 100 × 80 rectangle still fits at 100 × 50, so the cached copy is reused rather than
        // rebuilt.
        ASSERT_EQ(DrawFitted(image, &painter, QRect(0, 0, 100, 80), false), 0u);
    }
    EXPECT_EQ(image.CachedPixels(), cached) << "same width, not taller: reused";
    {
        QPainter painter(&canvas);
        // A 60-wide rectangle needs 60 × 30, so the cache is replaced.
        ASSERT_EQ(DrawFitted(image, &painter, QRect(0, 0, 60, 100), false), 0u);
    }
    EXPECT_EQ(image.CachedWidth(), 60);
    EXPECT_EQ(image.CachedHeight(), 30);
}

TEST(ImageDrawingTest, DrawFittedRefusesEmptyImagesAndIgnoresEmptyRectangles)
{
    CIDImage image;
    QImage canvas = Canvas(10, 10);
    QPainter painter(&canvas);
    // Both an empty image and a null painter are refused with 5.
    EXPECT_EQ(DrawFitted(image, &painter, QRect(0, 0, 10, 10), true), 5u);
    test::FromRgb(test::Flat(4, 4, 255, 255, 255), image);
    EXPECT_EQ(DrawFitted(image, nullptr, QRect(0, 0, 10, 10), true), 5u);
    // A zero-width or zero-height rectangle returns 0 but draws nothing and builds no cache.
    EXPECT_EQ(DrawFitted(image, &painter, QRect(0, 0, 0, 100), true), 0u);
    EXPECT_EQ(DrawFitted(image, &painter, QRect(0, 0, 100, 0), true), 0u);
    painter.end();
    EXPECT_EQ(image.CachedPixels(), nullptr);
    EXPECT_EQ(canvas.pixelColor(0, 0), QColor(Qt::black));
}

TEST(ImageDrawingTest, DrawCopiesOneToOneAndBitmapsRoundTrip)
{
    CIDImage image;
    const test::Rgb picture = test::TestPicture(16, 9);
    test::FromRgb(picture, image);
    QImage canvas = Canvas(20, 20);
    {
        QPainter painter(&canvas);
        ASSERT_EQ(Draw(image, &painter, 2, 3, 16, 9), 0u);
    }
    // Drawn at (2, 3), canvas point (7, 7) shows image pixel (5, 4), three bytes each in 16-pixel
    // rows.
    const std::uint8_t *p = image.Pixels() + (4 * 16 + 5) * 3;
    EXPECT_EQ(canvas.pixelColor(7, 7), QColor(p[0], p[1], p[2]));
    EXPECT_EQ(canvas.pixelColor(19, 19), QColor(Qt::black));

    const QPixmap bitmap = CreateBitmap(image);
    ASSERT_FALSE(bitmap.isNull());
    CIDImage back;
    // LoadBitmap returns 1 on success and marks the image as BMP; a null image returns 0 and
    // empties it.
    ASSERT_EQ(LoadBitmap(back, bitmap), 1);
    EXPECT_EQ(back.Format(), ImageFormat::Bmp);
    EXPECT_EQ(test::MaxDifference(test::ToRgb(back), picture), 0);
    EXPECT_EQ(LoadBitmap(back, QImage()), 0);
    EXPECT_TRUE(back.IsEmpty());
    EXPECT_TRUE(CreateBitmap(back).isNull());
}

TEST(ImageDrawingTest, TransparentBitmapsLandOnWhite)
{
    QImage transparent(3, 1, QImage::Format_ARGB32);
    transparent.setPixelColor(0, 0, QColor(0, 0, 0, 0));
    transparent.setPixelColor(1, 0, QColor(255, 0, 0, 255));
    transparent.setPixelColor(2, 0, QColor(0, 0, 0, 128));
    CIDImage image;
    // Pixels are blended over white: fully transparent becomes white (3 × 255), opaque red stays,
    // and half-alpha black comes out near 127.
    ASSERT_EQ(LoadBitmap(image, transparent), 1);
    const std::uint8_t *p = image.Pixels();
    EXPECT_EQ(p[0] + p[1] + p[2], 3 * 255);
    EXPECT_EQ(p[3], 255);
    EXPECT_EQ(p[4], 0);
    EXPECT_NEAR(p[6], 127, 1);
}

TEST(ImageDrawingTest, BitmapResources)
{
    CIDImage image;
    // A missing resource gives 13 and leaves the image empty.
    EXPECT_EQ(LoadBitmapResource(image, ":/no/such/picture.png"), 13u);
    EXPECT_TRUE(image.IsEmpty());
    // Outside the resources the same call reads a picture file.
    test::TempDir dir;
    test::FromRgb(test::TestPicture(64, 20), image);
    ASSERT_EQ(image.SaveFile(dir / "icon.png", ImageFormat::Png, 0), 0u);
    CIDImage loaded;
    EXPECT_EQ(LoadBitmapResource(loaded, QString::fromStdString((dir / "icon.png").string())), 0u);
    EXPECT_EQ(test::MaxDifference(test::ToRgb(loaded), test::ToRgb(image)), 0);
}

} // namespace
} // namespace vmk
