// Exif in the stored renditions, checked with exiftool, and pictures turned upright by their
// orientation, checked against ImageMagick's -auto-orient.

#include "RenditionTestSupport.h"
#include "renditions/ExifOrientation.h"

namespace vmk {
namespace {

using test::Quote;
using test::RenditionFixture;
using test::ShellOutput;

// A JPEG written by this program, then given a maker and an orientation by exiftool.
std::filesystem::path CameraJpeg(const test::TempDir &dir, const char *name, int width, int height,
                                 int orientation)
{
    const auto path = dir / name;
    test::WritePicture(path, width, height, ImageFormat::Jpeg);
    EXPECT_EQ(test::Shell("exiftool -q -overwrite_original -n -Make=VellumarkTestCam "
                          "-Orientation="
                          + std::to_string(orientation) + " " + Quote(path)),
              0);
    return path;
}

std::string ExifTag(const std::filesystem::path &path, const char *tag)
{
    std::string text = ShellOutput("exiftool -s3 -n -EXIF:" + std::string(tag) + " " + Quote(path));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

TEST_F(RenditionFixture, ExifIsKeptInFullSizeRenditionsOnlyWithTheOrientationReset)
{
    const auto source = CameraJpeg(dir, "camera.jpg", 640, 480, 6);
    DirectoryInfo *photo = Import(source);
    ASSERT_NE(photo, nullptr);
    // Stored as it was: still sideways with its tag; everything made from it is upright.
    EXPECT_EQ(SlotBytes(*photo, 1), test::ReadFileBytes(source));
    EXPECT_EQ(SlotSize(*photo, ImageRole::Original), (PictureSize{480, 640}));
    EXPECT_EQ(SlotSize(*photo, ImageRole::FullScreen), (PictureSize{450, 600}));
    EXPECT_EQ(SlotSize(*photo, ImageRole::Thumbnail), (PictureSize{75, 100}));

    // Edit with the seed policy (makes the high-resolution copy), then with replace on (the
    // original is re-encoded), then once more with retain (the copy comes back).
    const std::pair<int, bool> edits[] = {{0, false}, {1, true}, {0, true}};
    for (const auto &[replace, useOriginal] : edits) {
        catalogue.SetIntOption("SaveOriginalAfterEditing", static_cast<std::int16_t>(replace),
                               HeaderWrite::Now);
        RenditionStore s = store();
        CIDImage image;
        std::string empty;
        ASSERT_TRUE(LoadForEdit(s, *photo, image, empty, useOriginal));
        ASSERT_TRUE(StoreRenditions(s, *photo, image, {})) << file.lastError();
    }
    ASSERT_NE(photo->slot(2), 0u);
    EXPECT_NE(SlotBytes(*photo, 1), test::ReadFileBytes(source));

    for (int slot = 1; slot <= 4; ++slot) {
        SCOPED_TRACE(slot);
        const auto out = dir / ("slot" + std::to_string(slot) + ".jpg");
        ASSERT_TRUE(file.VMK_GetFile(slot, out.string(), *photo)) << file.lastError();
        if (slot <= 2) {
            EXPECT_EQ(ExifTag(out, "Make"), "VellumarkTestCam");
            EXPECT_EQ(ExifTag(out, "Orientation"), "1");
            EXPECT_EQ(ShellOutput("identify -format %wx%h " + Quote(out)), "480x640");
        } else {
            EXPECT_EQ(ShellOutput("exiftool -s3 -EXIF:all " + Quote(out)), "");
        }
    }
}

TEST(ExifOrientationTest, EveryOrientationTurnsLikeImageMagickAutoOrient)
{
    test::TempDir dir;
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const std::string name = "o" + std::to_string(orientation) + ".jpg";
        const auto path = CameraJpeg(dir, name.c_str(), 64, 40, orientation);
        CIDImage image;
        ASSERT_TRUE(LoadPictureFile(path, image));
        EXPECT_EQ(ExifOrientation(image.App1()), 1);
        const auto turned = dir / ("turned" + std::to_string(orientation) + ".ppm");
        ASSERT_EQ(test::Shell("convert " + Quote(path) + " -auto-orient " + Quote(turned)), 0);
        const test::Rgb peer = test::ReadPpm(turned);
        const test::Rgb ours = test::ToRgb(image);
        ASSERT_EQ(ours.width, peer.width);
        ASSERT_EQ(ours.height, peer.height);
        EXPECT_GT(test::Psnr(ours, peer), 35.0);
    }
}

TEST(ExifOrientationTest, MalformedSegmentsReadAsUpright)
{
    const std::vector<std::vector<std::uint8_t>> segments = {
        {},
        {0xFF, 0xE1, 0x00, 0x08, 'E', 'x', 'i', 'f', 0, 0},
        // IFD offset far outside, entry count larger than the data.
        {0xFF, 0xE1, 0x00, 0x10, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 0xFF, 0xFF, 0, 0},
        {0xFF, 0xE1, 0x00, 0x12, 'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8, 0xFF, 0xFF},
    };
    for (const auto &segment : segments) {
        EXPECT_EQ(ExifOrientation(segment), 1);
        std::vector<std::uint8_t> copy = segment;
        EXPECT_FALSE(ResetExifOrientation(copy));
        EXPECT_EQ(copy, segment);
    }
}

} // namespace
} // namespace vmk
