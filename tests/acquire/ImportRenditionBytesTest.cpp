// The full-screen copy and thumbnail an import makes of a fixed set of pictures, byte for byte:
// faster decoding or resampling must give the same stored bytes as before, or, where the
// resampler's arithmetic changed, copies that stay as close to ImageMagick's Lanczos reduction
// of the same pictures as the earlier resampler's were.

#include "PeerTools.h"
#include "TempDir.h"
#include "acquire/PhotoFile.h"
#include "images/CIDImage.h"

#include <cstdio>

#include <gtest/gtest.h>

namespace vmk {
namespace {

// Ramps that wrap into sharp edges, a checker of fine stripes and grain: the resampler's ringing,
// its window ends and rounding all show in the bytes.
std::filesystem::path MakeJpeg(const std::filesystem::path &folder, int width, int height)
{
    CIDImage image;
    EXPECT_EQ(image.Allocate(width, height), 0u);
    std::uint8_t *p = image.Pixels();
    std::uint32_t grain = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, p += 3) {
            grain = grain * 1664525u + 1013904223u;
            p[0] = static_cast<std::uint8_t>((x * 7 + y * 3) / 5);
            p[1] = static_cast<std::uint8_t>(((x / 3) ^ (y / 2)) & 1 ? 230 : 20);
            p[2] = static_cast<std::uint8_t>(64 + (x * y) % 128 + (grain >> 28));
        }
    }
    const auto path =
        folder / ("picture-" + std::to_string(width) + "x" + std::to_string(height) + ".jpg");
    EXPECT_EQ(image.SaveFile(path, ImageFormat::Jpeg, 90), 0u);
    return path;
}

// FNV-1a, 64 bits.
std::uint64_t Hash(const std::vector<std::uint8_t> &bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const std::uint8_t byte : bytes)
        hash = (hash ^ byte) * 0x100000001b3u;
    return hash;
}

std::string Hex(std::uint64_t value)
{
    char text[20];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(value));
    return text;
}

TEST(ImportRenditionBytesTest, FixedPicturesGiveTheirKnownRenditions)
{
    struct Case
    {
        int width;
        int height;
        std::uint64_t fullScreen;
        std::uint64_t thumbnail;
    };
    const Case cases[] = {
        {2000, 1500, 0x3208aef9a13c7289,
         0xc8a712f5e3bed029}, // decoded at 1/2, 1000 x 750 fitted to 800 x 600
        {1200, 1600, 0x816d757519f70637, 0x26e3bbc17c158242}, // upright, decoded whole
        {1037, 777, 0x5651a4ca4f4dae32,
         0x446e2978f6d5803f}, // odd sizes, a window reaching both ends
        {640, 480, 0xda78995e4257f83b,
         0xb10b6009a4423535}, // within the box: only the thumbnail is reduced
    };
    test::TempDir dir;
    PrepareOptions options;
    options.policy.saveOriginal = true;
    options.policy.keepOriginalFormat = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const PreparedPhoto photo =
            PreparePhotoFile(MakeJpeg(dir.path(), c.width, c.height), std::nullopt, options);
        ASSERT_TRUE(photo.ok) << photo.error;
        ASSERT_TRUE(photo.renditions.fullScreen);
        EXPECT_EQ(Hex(Hash(*photo.renditions.fullScreen)), Hex(c.fullScreen));
        EXPECT_EQ(Hex(Hash(photo.renditions.thumbnail)), Hex(c.thumbnail));
    }
}

// A photo-like picture made by ImageMagick: soft shapes with grain.
std::filesystem::path MakePhotoLikeJpeg(const std::filesystem::path &folder, int width, int height)
{
    const auto path =
        folder / ("photo-" + std::to_string(width) + "x" + std::to_string(height) + ".jpg");
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    EXPECT_EQ(test::Shell("/usr/bin/convert -seed 7 -size " + std::to_string(width / 4) + "x"
                          + std::to_string(height / 4) + " plasma:fractal -blur 0x2 -resize '"
                          + size
                          + "!' -attenuate 0.4 +noise Gaussian -sampling-factor 2x2 -quality 90 "
                          + test::Quote(path)),
              0);
    return path;
}

// The full-screen copy against ImageMagick's Lanczos reduction of the whole decoded picture to the
// same size: at least as close, within 0.5 dB, as the copies of the resampler that computed in
// floating point (the floors below are its figures less 0.5 dB).
TEST(ImportRenditionBytesTest, FullScreenCopiesStayAsCloseToImageMagicksLanczos)
{
    ASSERT_EQ(test::Shell("/usr/bin/convert -version"), 0) << "ImageMagick is needed";
    struct Case
    {
        const char *name;
        int width;
        int height;
        bool photoLike;
        double floorDb;
    };
    const Case cases[] = {
        {"photo-like, decoded at 1/4", 4000, 3000, true, 39.63 - 0.5},
        {"photo-like, upright, decoded at 1/2", 1500, 2000, true, 39.62 - 0.5},
        {"edges and grain, decoded at 1/2", 2000, 1500, false, 27.97 - 0.5},
        {"edges and grain, odd sizes", 1037, 777, false, 23.13 - 0.5},
    };
    test::TempDir dir;
    PrepareOptions options;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = c.photoLike ? MakePhotoLikeJpeg(dir.path(), c.width, c.height)
                                      : MakeJpeg(dir.path(), c.width, c.height);
        const PreparedPhoto photo = PreparePhotoFile(path, std::nullopt, options);
        ASSERT_TRUE(photo.ok) << photo.error;
        ASSERT_TRUE(photo.renditions.fullScreen);
        const auto ours = dir / "ours.jpg";
        const std::vector<std::uint8_t> &stored = *photo.renditions.fullScreen;
        test::WriteBytes(ours, std::vector<std::uint8_t>(stored.begin() + 4, stored.end()));
        const test::Rgb copy = test::PeerDecode(ours, dir.path());
        const auto peerPath = dir / "peer.ppm";
        ASSERT_EQ(test::Shell("/usr/bin/convert " + test::Quote(path) + " -filter Lanczos -resize "
                              + std::to_string(copy.width) + "x" + std::to_string(copy.height)
                              + "! " + test::Quote(peerPath)),
                  0);
        EXPECT_GE(test::Psnr(copy, test::ReadPpm(peerPath)), c.floorDb);
    }
}

} // namespace
} // namespace vmk
