// The full-screen copy and thumbnail an import makes of a fixed set of pictures, byte for byte:
// faster decoding or resampling must give the same stored bytes as before.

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
        {2000, 1500, 0xf045b4dc7fca29b7,
         0x5fe764c54080cca3}, // decoded at 1/2, 1000 x 750 fitted to 800 x 600
        {1200, 1600, 0x47a3db9cc29fcedd, 0x4ebcf226c527de6c}, // upright, decoded whole
        {1037, 777, 0x9bad4dabb86ff904,
         0xe911c2ead876935b}, // odd sizes, a window reaching both ends
        {640, 480, 0xda78995e4257f83b,
         0x6a8991c153079d0b}, // within the box: only the thumbnail is reduced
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

} // namespace
} // namespace vmk
