// The two resamplers: flat pictures stay flat, Lanczos-3 agrees with libvips, the quick
// DCT-scaled JPEG fit stays close to a full decode followed by Lanczos, and the vector code gives
// the plain code's bytes.

#include "images/Resample.h"

#include "PeerTools.h"
#include "TempDir.h"
#include "images/CIDImage.h"

#include <random>

#include <gtest/gtest.h>

namespace vmk {
namespace {

// Every output pixel of a flat picture is a weighting of equal inputs. Weights that do not sum to
// one, rounding that drifts, or ringing lobes clipped at 0 or 255 would show up as an exact
// difference from the flat colour.
TEST(ResampleTest, FlatPicturesStayFlatUpAndDown)
{
    // Each row is source width, height, then target width, height. The rows cover enlarging and
    // reducing, 1x1 at either end, extreme aspect ratios, and changing only one axis, as 17x9 to
    // 17x30 and 17x9 to 50x9.
    const int sizes[][4] = {
        {37, 23, 100, 70}, {640, 480, 33, 17}, {5, 5, 1, 1},    {1, 1, 9, 4},
        {300, 2, 7, 40},   {2, 300, 40, 7},    {17, 9, 17, 30}, {17, 9, 50, 9},
    };
    // The two extremes, plus a colour whose channels all differ. Its green value alone identifies
    // the colour in the failure message.
    const std::uint8_t colours[][3] = {{0, 0, 0}, {255, 255, 255}, {1, 128, 254}};
    for (bool highQuality : {false, true}) {
        for (const auto &size : sizes) {
            for (const auto &colour : colours) {
                CIDImage image;
                test::FromRgb(test::Flat(size[0], size[1], colour[0], colour[1], colour[2]), image);
                ASSERT_EQ(image.ResizeTo(size[2], size[3], highQuality), 0u);
                const test::Rgb expected =
                    test::Flat(size[2], size[3], colour[0], colour[1], colour[2]);
                EXPECT_EQ(test::MaxDifference(test::ToRgb(image), expected), 0)
                    << highQuality << " " << size[0] << "x" << size[1] << " to " << size[2] << "x"
                    << size[3] << " colour " << int(colour[1]);
            }
        }
    }
}

// Noise shows every difference; the sizes give row ends that fall inside a group of four pixels
// or sixteen bytes, windows cut at both ends, enlarging, and a picture one pixel wide or high.
TEST(ResampleTest, VectorCodeGivesThePlainCodesBytes)
{
    // With no vector code on this processor there is nothing to compare the plain code with.
    if (ResampleVectorBits() == 0)
        GTEST_SKIP() << "this processor runs the plain code only";
    struct Case
    {
        const char *name;
        int width;
        int height;
        int targetWidth;
        int targetHeight;
    };
    const Case cases[] = {
        {"quarter decode to the full-screen copy", 1000, 750, 800, 600},
        {"full-screen copy to the thumbnail", 800, 600, 150, 100},
        {"odd sizes, rows first", 37, 301, 13, 290},
        {"odd sizes, columns first", 301, 37, 290, 13},
        {"enlarged", 23, 17, 61, 45},
        {"to one pixel", 9, 7, 1, 1},
        {"one pixel wide", 1, 50, 3, 20},
        {"one pixel high", 50, 1, 20, 3},
        {"a long window", 3000, 40, 7, 5},
    };
    // A fixed seed makes the noise, and so any failure, repeat from run to run.
    std::mt19937 random(11);
    for (const ResampleFilter filter : {ResampleFilter::Lanczos3, ResampleFilter::Bilinear}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name)
                         + (filter == ResampleFilter::Lanczos3 ? ", Lanczos" : ", bilinear"));
            std::vector<std::uint8_t> source(std::size_t(c.width) * c.height * 3);
            // Takes the top 8 bits of each 32-bit draw as one byte.
            for (std::uint8_t &byte : source)
                byte = static_cast<std::uint8_t>(random() >> 24);
            const std::size_t size = std::size_t(c.targetWidth) * c.targetHeight * 3;
            std::vector<std::uint8_t> plain(size);
            // The plain code's output is the reference for the byte-for-byte comparison below.
            ASSERT_TRUE(Resample(source.data(), c.width, c.height, plain.data(), c.targetWidth,
                                 c.targetHeight, filter, ResampleCode::Plain));
            // The widest vectors and, where they are wider, the 128-bit ones.
            for (const ResampleCode code : {ResampleCode::Widest, ResampleCode::Vectors128}) {
                std::vector<std::uint8_t> vectors(size);
                ASSERT_TRUE(Resample(source.data(), c.width, c.height, vectors.data(),
                                     c.targetWidth, c.targetHeight, filter, code));
                // The vector output must be identical, not merely close. One rounding difference
                // fails.
                EXPECT_EQ(vectors, plain) << (code == ResampleCode::Widest ? "widest" : "128-bit");
            }
        }
    }
}

// With high quality requested, a resize to the picture's own size must give back every byte
// unchanged.
TEST(ResampleTest, SameSizeKeepsEveryPixel)
{
    CIDImage image;
    const test::Rgb picture = test::TestPicture(31, 17);
    test::FromRgb(picture, image);
    ASSERT_EQ(image.ResizeTo(31, 17, true), 0u);
    EXPECT_EQ(test::MaxDifference(test::ToRgb(image), picture), 0);
}

TEST(ResampleTest, LanczosAgreesWithLibvips)
{
    test::TempDir dir;
    ASSERT_EQ(test::Shell("vips --version"), 0) << "libvips tools are needed";
    CIDImage image;
    test::FromRgb(test::TestPicture(1200, 800), image);
    // PNG is lossless, so vips resizes exactly the pixels ours does.
    ASSERT_EQ(image.SaveFile(dir / "in.png", ImageFormat::Png, 0), 0u);
    struct Case
    {
        const char *scale;
        int width;
        int height;
    };
    // The expected sizes follow the 1200x800 source: 0.45 gives 540x360, and 1.5 gives 1800x1200.
    for (const Case &c : {Case{"0.2", 240, 160}, Case{"0.45", 540, 360}, Case{"1.5", 1800, 1200}}) {
        const auto out = dir / (std::string("vips-") + c.scale + ".png");
        ASSERT_EQ(test::Shell("vips resize " + test::Quote(dir / "in.png") + " " + test::Quote(out)
                              + " " + c.scale + " --kernel lanczos3"),
                  0);
        CIDImage peer;
        ASSERT_EQ(peer.LoadFile(out), 0u);
        // The sizes are checked first because Psnr returns 0 for pictures of different sizes.
        ASSERT_EQ(peer.Width(), c.width);
        ASSERT_EQ(peer.Height(), c.height);
        CIDImage ours;
        ASSERT_EQ(ours.CopyResized(image, c.width, c.height, true), 0u);
        const double psnr = test::Psnr(test::ToRgb(ours), test::ToRgb(peer));
        // 38 dB means an RMS difference below about 3.2 levels (255/10^(38/20)).
        EXPECT_GT(psnr, 38.0) << c.scale;
        // The fast resampler is worse when reducing, but still the same picture.
        CIDImage fast;
        ASSERT_EQ(fast.CopyResized(image, c.width, c.height, false), 0u);
        // 20 dB allows an RMS difference of about 25.5 levels.
        EXPECT_GT(test::Psnr(test::ToRgb(fast), test::ToRgb(peer)), 20.0) << c.scale;
    }
}

TEST(ResampleTest, ScaledJpegFitStaysCloseToAFullDecode)
{
    test::TempDir dir;
    CIDImage image;
    test::FromRgb(test::TestPicture(2400, 1800), image);
    // The quality-92 JPEG gives the quick path and the full decode the same lossy source.
    ASSERT_EQ(image.SaveFile(dir / "big.jpg", ImageFormat::Jpeg, 92), 0u);
    struct Case
    {
        int width;
        int height;
    };
    // 800x600 is an exact third of the 2400x1800 source, and 2400x1800 is the source's own size.
    // 150x100 and 1000x1000 have shapes other than the source's 4:3.
    for (const Case &c : {Case{800, 600}, Case{150, 100}, Case{1000, 1000}, Case{2400, 1800}}) {
        CIDImage quick;
        ASSERT_EQ(quick.LoadFitted(dir / "big.jpg", c.width, c.height, true), 0u);
        CIDImage full;
        ASSERT_EQ(full.LoadFile(dir / "big.jpg"), 0u);
        ASSERT_EQ(full.FitWithin(c.width, c.height, true), 0u);
        EXPECT_EQ(quick.Width(), full.Width()) << c.width;
        EXPECT_EQ(quick.Height(), full.Height()) << c.width;
        // 35 dB corresponds to an RMS difference of about 4.5 levels.
        EXPECT_GT(test::Psnr(test::ToRgb(quick), test::ToRgb(full)), 35.0) << c.width;
    }
}

} // namespace
} // namespace vmk
