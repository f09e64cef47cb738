// The Exif segment of a JPEG survives reading and writing byte for byte, as exiftool sees it.

#include "PeerTools.h"
#include "TempDir.h"
#include "images/CIDImage.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

// exiftool -b -Exif prints the Exif block as raw bytes, so two results compare byte for byte; an
// empty result means no Exif was found.
std::string ExifOf(const std::filesystem::path &path)
{
    return test::ShellOutput("exiftool -b -Exif " + test::Quote(path));
}

// Each test starts from plain.jpg, a 120 x 80 picture saved by this layer at quality 90, which
// carries no Exif.
class ExifTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // exiftool must run, or the test stops here.
        ASSERT_EQ(test::Shell("exiftool -ver"), 0) << "exiftool is needed";
        CIDImage image;
        test::FromRgb(test::TestPicture(120, 80), image);
        ASSERT_EQ(image.SaveFile(dir / "plain.jpg", ImageFormat::Jpeg, 90), 0u);
    }

    // Adds Exif tags and, when asked, an XMP segment (written after the Exif one).
    std::filesystem::path Tagged(const std::string &name, bool withXmp)
    {
        const auto path = dir / name;
        // copy_file with default options fails when the target exists, so each name can be used
        // only once per test.
        std::filesystem::copy_file(dir / "plain.jpg", path);
        // -overwrite_original writes the tags into the copy without leaving a backup file beside
        // it.
        std::string command = "exiftool -q -overwrite_original -Make=Maker -Model=Camera-7 "
                              "-DateTimeOriginal='2024:05:06 07:08:09' -Artist='Anna'";
        if (withXmp)
            command += " -XMP-dc:Title='A title long enough to matter'";
        EXPECT_EQ(test::Shell(command + " " + test::Quote(path)), 0);
        return path;
    }

    test::TempDir dir;
};

TEST_F(ExifTest, ExifSurvivesLoadAndSaveByteForByte)
{
    for (bool withXmp : {false, true}) {
        const auto source = Tagged(withXmp ? "xmp.jpg" : "exif.jpg", withXmp);
        const std::string original = ExifOf(source);
        // More than 20 bytes shows the tags were really written before the round trip is checked.
        ASSERT_GT(original.size(), 20u);
        if (withXmp) {
            ASSERT_FALSE(test::ShellOutput("exiftool -b -XMP " + test::Quote(source)).empty());
        }

        CIDImage image;
        ASSERT_EQ(image.LoadFile(source), 0u);
        EXPECT_TRUE(image.HasExif()) << withXmp;
        const auto saved = dir / (withXmp ? "xmp-saved.jpg" : "exif-saved.jpg");
        // Saving at quality 80 re-encodes the pixels, yet the Exif block must come out identical.
        ASSERT_EQ(image.SaveFile(saved, ImageFormat::Jpeg, 80), 0u);
        EXPECT_EQ(ExifOf(saved), original) << withXmp;

        // Through memory as well, and a second generation.
        std::vector<std::uint8_t> bytes;
        // The memory path at 70, then a reload and a save at 60: the segment must survive two more
        // re-encodings.
        ASSERT_EQ(image.SaveMemory(bytes, ImageFormat::Jpeg, 70), 0u);
        CIDImage again;
        ASSERT_EQ(again.LoadMemory(bytes.data(), bytes.size(), ImageFormat::Jpeg), 0u);
        const auto second = dir / (withXmp ? "xmp-2.jpg" : "exif-2.jpg");
        ASSERT_EQ(again.SaveFile(second, ImageFormat::Jpeg, 60), 0u);
        EXPECT_EQ(ExifOf(second), original) << withXmp;
    }
}

TEST_F(ExifTest, PicturesWithoutExifAndClearedSegmentsWriteNone)
{
    CIDImage image;
    ASSERT_EQ(image.LoadFile(dir / "plain.jpg"), 0u);
    EXPECT_FALSE(image.HasExif());
    EXPECT_TRUE(image.App1().empty());

    ASSERT_EQ(image.LoadFile(Tagged("tagged.jpg", false)), 0u);
    ASSERT_TRUE(image.HasExif());
    // ClearApp1 drops the kept segment, so the save below writes no Exif.
    image.ClearApp1();
    ASSERT_EQ(image.SaveFile(dir / "cleared.jpg", ImageFormat::Jpeg, 80), 0u);
    EXPECT_TRUE(ExifOf(dir / "cleared.jpg").empty());
}

TEST_F(ExifTest, SetApp1AcceptsOnlyOneWholeSegment)
{
    CIDImage image;
    const std::vector<std::uint8_t> good = {0xFF, 0xE1, 0x00, 0x08, 'E', 'x', 'i', 'f', 0, 0};
    // SetApp1 returns 0 only for one whole APP1 segment, and the image then reports Exif.
    EXPECT_EQ(image.SetApp1(good), 0u);
    EXPECT_TRUE(image.HasExif());
    const std::vector<std::vector<std::uint8_t>> bad = {
        {},
        {0xFF, 0xE1, 0x00},
        {0xFF, 0xE0, 0x00, 0x08, 'E', 'x', 'i', 'f', 0, 0},
        {0xFF, 0xE1, 0x00, 0x09, 'E', 'x', 'i', 'f', 0, 0},
    };
    // Each rejected input gives 5 and leaves the accepted segment in place, as the size check
    // after the loop shows.
    for (const auto &segment : bad)
        EXPECT_EQ(image.SetApp1(segment), 5u) << segment.size();
    EXPECT_EQ(image.App1().size(), good.size());
}

} // namespace
} // namespace vmk
