/*
 * Tests DecodeForPreview, which reads a picture file into a CIDImage and reports whether it
 * decoded and the picture's full size. Test pictures are drawn by test::MakePicture, saved into
 * temporary folders, and then decoded again, sometimes after being cut, copied under a wrong name
 * or replaced by other files.
 */
#include "views/FilePreview.h"

#include "PaneTestSupport.h"

#include <fstream>

#include <gtest/gtest.h>

namespace vmk {
namespace {

namespace fs = std::filesystem;

void WritePicture(const fs::path &path, int width, int height, ImageFormat format)
{
    CIDImage image;
    test::MakePicture(image, width, height);
    // ASSERT in a void helper returns from the helper only; the calling test goes on and fails on
    // its own checks.
    ASSERT_EQ(image.SaveFile(path, format, 85), codec::kOk);
}

TEST(FilePreviewTest, LargeJpegIsDecodedSmallButKeepsItsRealSize)
{
    test::TempDir dir;
    // Sizes that are no multiple of 8, so the reduced decode cannot be scaled back to them.
    WritePicture(dir / "large.jpg", 2401, 1799, ImageFormat::Jpeg);
    CIDImage image;
    const FilePreview preview = DecodeForPreview(dir / "large.jpg", image);
    ASSERT_TRUE(preview.decoded);
    EXPECT_EQ(preview.realSize, (PictureSize{2401, 1799}));
    // 2401 / 8 = 300.125 and 1799 / 8 = 224.875 round up to 301 and 225, so the image holds the
    // one-eighth decode while realSize keeps the file's size.
    EXPECT_EQ(image.Width(), 301);
    EXPECT_EQ(image.Height(), 225);
}

TEST(FilePreviewTest, OtherFormatsAreDecodedWhole)
{
    test::TempDir dir;
    WritePicture(dir / "shot.png", 321, 123, ImageFormat::Png);
    // The content decides, not the name.
    fs::copy_file(dir / "shot.png", dir / "named-wrongly.jpg");
    for (const char *name : {"shot.png", "named-wrongly.jpg"}) {
        CIDImage image;
        const FilePreview preview = DecodeForPreview(dir / name, image);
        ASSERT_TRUE(preview.decoded) << name;
        EXPECT_EQ(preview.realSize, (PictureSize{321, 123})) << name;
        EXPECT_EQ(image.Width(), 321) << name;
    }
}

TEST(FilePreviewTest, WhatIsNoReadablePictureGivesNothing)
{
    test::TempDir dir;
    WritePicture(dir / "whole.jpg", 640, 480, ImageFormat::Jpeg);
    std::ifstream in(dir / "whole.jpg", std::ios::binary);
    // Cut inside its headers: a JPEG cut in its picture data shows what it holds.
    std::vector<char> head(300);
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // gcount is the number of bytes actually read, at most 300.
    std::ofstream(dir / "cut.jpg", std::ios::binary).write(head.data(), in.gcount());
    std::ofstream(dir / "notes.txt") << "not a picture at all";
    std::ofstream(dir / "empty.png").flush();
    fs::create_directory(dir / "folder.jpg");
    for (const char *name : {"cut.jpg", "notes.txt", "empty.png", "folder.jpg", "missing.jpg"}) {
        CIDImage image;
        // The image is filled with a 4 by 4 picture first, so the test sees a failed decode empty
        // it rather than leave it unchanged.
        image.Allocate(4, 4);
        const FilePreview preview = DecodeForPreview(dir / name, image);
        EXPECT_FALSE(preview.decoded) << name;
        EXPECT_TRUE(image.IsEmpty()) << name;
    }
    CIDImage image;
    EXPECT_FALSE(
        DecodeForPreview(fs::path(VMK_TEST_DATA_DIR) / "images/early-marker-huge.jpg", image)
            .decoded);
}

} // namespace
} // namespace vmk
