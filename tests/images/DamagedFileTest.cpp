// Truncated, damaged and oversized files give a code and an empty image, never a crash.

#include "PeerTools.h"
#include "TempDir.h"
#include "images/CIDImage.h"

#include <random>

#include <gtest/gtest.h>

namespace vmk {
namespace {

std::vector<std::uint8_t> Encoded(ImageFormat format, int width = 24, int height = 16)
{
    CIDImage image;
    test::FromRgb(test::TestPicture(width, height), image);
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(image.SaveMemory(bytes, format, 90), 0u);
    return bytes;
}

std::uint32_t Crc32(const std::uint8_t *data, std::size_t size)
{
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

void PutBe32(std::uint8_t *at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// Where a JPEG's first scan starts: the bytes after its start-of-scan segment.
std::size_t FirstScanData(const std::vector<std::uint8_t> &jpeg)
{
    std::size_t at = 2;
    while (at + 4 < jpeg.size() && !(jpeg[at] == 0xFF && jpeg[at + 1] == 0xDA))
        at += 2 + (jpeg[at + 2] << 8 | jpeg[at + 3]);
    return at + 2 + (jpeg[at + 2] << 8 | jpeg[at + 3]);
}

TEST(DamagedFileTest, EveryTruncationFailsCleanlyOrDecodesWhole)
{
    for (ImageFormat format : {ImageFormat::Jpeg, ImageFormat::Png, ImageFormat::Tiff}) {
        const std::vector<std::uint8_t> bytes = Encoded(format);
        ASSERT_FALSE(bytes.empty());
        // A JPEG cut anywhere in its picture data shows what it holds at its full size (a card
        // pulled too early); cut in its headers it is refused. The others decode only when the
        // cut is in the trailer after the last picture data.
        const std::size_t shown =
            format == ImageFormat::Jpeg ? FirstScanData(bytes) : bytes.size() * 9 / 10 + 1;
        for (std::size_t length = 0; length < bytes.size(); ++length) {
            CIDImage image;
            const CodecError code = image.LoadMemory(bytes.data(), length, format);
            if (format == ImageFormat::Jpeg) {
                EXPECT_EQ(code == 0, length >= shown) << length;
            }
            if (code == 0) {
                EXPECT_GE(length, shown) << FormatName(format) << " " << length;
                EXPECT_EQ(image.Width(), 24);
                EXPECT_EQ(image.Height(), 16);
            } else {
                EXPECT_TRUE(image.IsEmpty()) << FormatName(format) << " " << length;
            }
        }
    }
}

// A JPEG without its end marker, or cut in the middle of its data, or with a damaged code inside
// its data: shown as far as its data go, pixel for pixel as libjpeg-turbo's djpeg shows it.
TEST(DamagedFileTest, DamagedJpegDataShowsWhatDjpegShows)
{
    CIDImage source;
    test::FromRgb(test::TestPicture(160, 120), source);
    std::vector<std::uint8_t> whole;
    ASSERT_EQ(source.SaveMemory(whole, ImageFormat::Jpeg, 90), 0u);
    const std::size_t scan = FirstScanData(whole);
    struct Case
    {
        const char *name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> damaged = whole;
    damaged[scan + (whole.size() - scan) / 3] ^= 0xA5;
    const Case cases[] = {
        {"no end marker", {whole.begin(), whole.end() - 2}},
        {"cut in the middle",
         {whole.begin(),
          whole.begin() + static_cast<std::ptrdiff_t>(scan + (whole.size() - scan) / 2)}},
        {"a damaged code", damaged},
    };
    const test::TempDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir / "damaged.jpg";
        test::WriteBytes(file, c.bytes);
        CIDImage image;
        ASSERT_EQ(image.LoadMemory(c.bytes.data(), c.bytes.size(), ImageFormat::Jpeg), 0u);
        // djpeg exits 2 when it warned about the damage.
        const int status = test::Shell("djpeg -ppm -outfile " + test::Quote(dir / "peer.ppm") + " "
                                       + test::Quote(file));
        ASSERT_TRUE(status == 0 || status == 2) << status;
        EXPECT_EQ(test::MaxDifference(test::ToRgb(image), test::ReadPpm(dir / "peer.ppm")), 0);
    }
}

TEST(DamagedFileTest, RandomlyDamagedFilesNeverBreakTheInvariants)
{
    std::mt19937 random(20240506);
    for (ImageFormat format : {ImageFormat::Jpeg, ImageFormat::Png, ImageFormat::Tiff}) {
        const std::vector<std::uint8_t> original = Encoded(format, 40, 24);
        std::uniform_int_distribution<std::size_t> position(0, original.size() - 1);
        std::uniform_int_distribution<int> byte(0, 255);
        std::uniform_int_distribution<int> changes(1, 8);
        for (int round = 0; round < 400; ++round) {
            std::vector<std::uint8_t> bytes = original;
            for (int n = changes(random); n > 0; --n)
                bytes[position(random)] = static_cast<std::uint8_t>(byte(random));
            CIDImage image;
            const CodecError code = image.LoadMemory(bytes.data(), bytes.size(), format);
            EXPECT_EQ(code == 0, !image.IsEmpty()) << FormatName(format) << " round " << round;
            if (code == 0) {
                EXPECT_EQ(image.PixelBytes(), std::size_t(image.Width()) * image.Height() * 3);
            }
        }
    }
}

TEST(DamagedFileTest, DamagedHeadersAndDataGiveTheFormatsCode)
{
    struct Case
    {
        ImageFormat format;
        std::size_t offset;
        CodecError expected;
    };
    std::vector<std::uint8_t> jpeg = Encoded(ImageFormat::Jpeg);
    // The frame header of a JPEG follows its tables; find it.
    std::size_t frame = 2;
    while (frame + 4 < jpeg.size() && !(jpeg[frame] == 0xFF && jpeg[frame + 1] == 0xC0))
        frame += 2 + (jpeg[frame + 2] << 8 | jpeg[frame + 3]);
    const Case cases[] = {
        {ImageFormat::Jpeg, frame + 9, 9}, // number of components
        {ImageFormat::Jpeg, frame + 1, 9}, // the frame marker itself
        {ImageFormat::Png, 16, 15}, // width inside IHDR: the checksum no longer matches
        {ImageFormat::Png, 70, 15}, // inside the compressed data
        {ImageFormat::Tiff, 4, 20}, // the offset of the first directory
        {ImageFormat::Tiff, 2, 20}, // the version number
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.offset);
        std::vector<std::uint8_t> bytes = Encoded(c.format);
        ASSERT_LT(c.offset, bytes.size());
        bytes[c.offset] ^= 0x5A;
        CIDImage image;
        EXPECT_EQ(image.LoadMemory(bytes.data(), bytes.size(), c.format), c.expected)
            << FormatName(c.format) << " at " << c.offset;
        EXPECT_TRUE(image.IsEmpty());
    }
}

TEST(DamagedFileTest, HugeDeclaredSizesAreRefusedBeforeAllocating)
{
    // A PNG that claims 100000 x 100000 pixels, with a correct checksum.
    std::vector<std::uint8_t> png = Encoded(ImageFormat::Png);
    PutBe32(&png[16], 100000);
    PutBe32(&png[20], 100000);
    PutBe32(&png[29], Crc32(&png[12], 17));
    // A JPEG that claims 60000 x 60000.
    std::vector<std::uint8_t> jpeg = Encoded(ImageFormat::Jpeg);
    std::size_t frame = 2;
    while (frame + 4 < jpeg.size() && !(jpeg[frame] == 0xFF && jpeg[frame + 1] == 0xC0))
        frame += 2 + (jpeg[frame + 2] << 8 | jpeg[frame + 3]);
    for (std::size_t at : {frame + 5, frame + 7}) {
        jpeg[at] = 0xEA;
        jpeg[at + 1] = 0x60;
    }
    for (const auto &[bytes, format] :
         {std::pair{png, ImageFormat::Png}, std::pair{jpeg, ImageFormat::Jpeg}}) {
        CIDImage image;
        EXPECT_EQ(image.LoadMemory(bytes.data(), bytes.size(), format), 1u) << FormatName(format);
        EXPECT_TRUE(image.IsEmpty());
    }
}

TEST(DamagedFileTest, ScanDataEndingEarlyIsRefused)
{
    // 249 bytes that declare 64268 x 2827 pixels; the scan stops at a marker after a few rows.
    // Accepting it would fill 180 megapixels with grey.
    const std::vector<std::uint8_t> bytes = test::ReadFileBytes(
        std::filesystem::path(VMK_TEST_DATA_DIR) / "images/early-marker-huge.jpg");
    ASSERT_EQ(bytes.size(), 249u);
    CIDImage image;
    EXPECT_EQ(image.LoadMemory(bytes.data(), bytes.size(), ImageFormat::Jpeg), 9u);
    EXPECT_TRUE(image.IsEmpty());
}

TEST(DamagedFileTest, JpegClaimingFarMorePixelsThanItsDataCanHoldIsRefusedBeforeDecoding)
{
    // Found by fuzzing: about 150 bytes claiming 19724 x 2882 CMYK pixels cost seconds of
    // decoding before they were refused.
    for (const char *name :
         {"jpeg-tiny-claims-57-megapixels.jpg", "jpeg-tiny-claims-many-pixels-2.jpg"}) {
        const std::vector<std::uint8_t> bytes =
            test::ReadFileBytes(std::filesystem::path(VMK_TEST_DATA_DIR) / "images/corpus" / name);
        ASSERT_LT(bytes.size(), 200u);
        CIDImage image;
        EXPECT_EQ(image.LoadMemory(bytes.data(), bytes.size(), ImageFormat::Jpeg), 9u) << name;
        EXPECT_TRUE(image.IsEmpty());
    }
    // A real picture as flat as they come still decodes: 12 megapixels of one colour.
    CIDImage flat;
    ASSERT_EQ(flat.Allocate(4000, 3000), 0u);
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(flat.SaveMemory(bytes, ImageFormat::Jpeg, 50), 0u);
    CIDImage decoded;
    EXPECT_EQ(decoded.LoadMemory(bytes.data(), bytes.size(), ImageFormat::Jpeg), 0u)
        << bytes.size() << " bytes";
    EXPECT_EQ(decoded.Width(), 4000);
}

TEST(DamagedFileTest, PixelLimitIsConfigurable)
{
    const std::vector<std::uint8_t> bytes = Encoded(ImageFormat::Tiff, 40, 40);
    SetPixelLimit(1599);
    CIDImage image;
    EXPECT_EQ(image.LoadMemory(bytes.data(), bytes.size(), ImageFormat::Tiff), 1u);
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_EQ(image.Allocate(40, 40), 1u);
    SetPixelLimit(1600);
    EXPECT_EQ(image.LoadMemory(bytes.data(), bytes.size(), ImageFormat::Tiff), 0u);
    EXPECT_EQ(image.Width(), 40);
    SetPixelLimit(kDefaultPixelLimit);
}

TEST(DamagedFileTest, GarbageBehindAValidSignatureFails)
{
    struct Case
    {
        ImageFormat format;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {ImageFormat::Jpeg, {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x02}},
        {ImageFormat::Png, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13}},
        {ImageFormat::Tiff, {'I', 'I', 42, 0, 8, 0, 0, 0, 0xFF, 0xFF}},
        {ImageFormat::Tiff, {'M', 'M', 0, 42, 0xFF, 0xFF, 0xFF, 0xF0}},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(FormatName(c.format));
        c.bytes.resize(c.bytes.size() + 300, 0xA5);
        CIDImage image;
        EXPECT_NE(image.LoadMemory(c.bytes.data(), c.bytes.size(), c.format), 0u)
            << FormatName(c.format);
        EXPECT_TRUE(image.IsEmpty());
    }
}

} // namespace
} // namespace vmk
