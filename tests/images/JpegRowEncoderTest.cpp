// A JPEG encoded a band of rows at a time is the same file as the picture encoded at once, however
// the rows are cut, and the encoder refuses rows it cannot place.

#include "images/JpegRowEncoder.h"

#include "images/CIDImage.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace vmk {
namespace {

// A picture with detail in every block, so that the entropy-coded data differs for any row
// placed wrongly.
void Fill(CIDImage &picture, int width, int height)
{
    ASSERT_EQ(picture.Allocate(width, height), codec::kOk);
    std::uint8_t *pixel = picture.Pixels();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, pixel += 3) {
            pixel[0] = static_cast<std::uint8_t>(x * 7 + y * 3);
            pixel[1] = static_cast<std::uint8_t>((x ^ y) * 5);
            pixel[2] = static_cast<std::uint8_t>(y * 11 - x);
        }
    }
    picture.SetResolution(300, 300);
}

codec::EncodeInput HeaderOf(const CIDImage &picture, int quality)
{
    return {
        nullptr, picture.Width(), picture.Height(), picture.ResolutionX(), picture.ResolutionY(),
        {},      quality};
}

TEST(JpegRowEncoderTest, AnyCutOfTheRowsGivesTheFileOfTheWholePicture)
{
    CIDImage picture;
    Fill(picture, 53, 45); // neither a multiple of the 16-row band
    std::vector<std::uint8_t> whole;
    ASSERT_EQ(picture.SaveMemory(whole, ImageFormat::Jpeg, 75), codec::kOk);
    const std::size_t stride = 3 * static_cast<std::size_t>(picture.Width());
    const struct
    {
        const char *name;
        int band;
    } kCuts[] = {{"a row at a time", 1}, {"7 rows", 7}, {"16 rows", 16}, {"all at once", 45}};
    for (const auto &cut : kCuts) {
        SCOPED_TRACE(cut.name);
        codec::JpegRowEncoder encoder;
        ASSERT_EQ(encoder.start(HeaderOf(picture, 75)), codec::kOk);
        for (int row = 0; row < picture.Height(); row += cut.band) {
            const int count = std::min(cut.band, picture.Height() - row);
            ASSERT_EQ(encoder.write(picture.Pixels() + row * stride, count), codec::kOk);
        }
        EXPECT_EQ(encoder.rowsWritten(), picture.Height());
        std::vector<std::uint8_t> bytes;
        ASSERT_EQ(encoder.finish(bytes), codec::kOk);
        EXPECT_EQ(bytes, whole);
    }
}

TEST(JpegRowEncoderTest, RowsItCannotPlaceAreRefused)
{
    CIDImage picture;
    Fill(picture, 8, 4);
    std::vector<std::uint8_t> bytes;
    {
        SCOPED_TRACE("more rows than the picture has");
        codec::JpegRowEncoder encoder;
        ASSERT_EQ(encoder.start(HeaderOf(picture, 75)), codec::kOk);
        EXPECT_NE(encoder.write(picture.Pixels(), 5), codec::kOk);
        EXPECT_NE(encoder.finish(bytes), codec::kOk); // a failure ends the encoding
        EXPECT_TRUE(bytes.empty());
    }
    {
        SCOPED_TRACE("finished before the last row");
        codec::JpegRowEncoder encoder;
        ASSERT_EQ(encoder.start(HeaderOf(picture, 75)), codec::kOk);
        ASSERT_EQ(encoder.write(picture.Pixels(), 3), codec::kOk);
        EXPECT_NE(encoder.finish(bytes), codec::kOk);
    }
    {
        SCOPED_TRACE("rows before the start");
        codec::JpegRowEncoder encoder;
        EXPECT_NE(encoder.write(picture.Pixels(), 1), codec::kOk);
    }
    {
        SCOPED_TRACE("no size");
        codec::JpegRowEncoder encoder;
        const CIDImage empty;
        EXPECT_NE(encoder.start(HeaderOf(empty, 75)), codec::kOk);
    }
}

} // namespace
} // namespace vmk
