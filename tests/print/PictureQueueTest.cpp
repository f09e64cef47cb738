#include "print/PictureQueue.h"

#include "RenditionTestSupport.h"
#include "print/PrintPicture.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

TEST(PrintPictureTest, JpegReductionCoversTheBoxEitherWayRound)
{
    // Either way round, since a photo may be turned by its Exif tag or to fit its print: a
    // 4:3 photo filling an 800 x 400 box turned needs 1067 x 800.
    struct Case
    {
        int width;
        int height;
        int boxWidth;
        int boxHeight;
        bool crop;
        int reduction;
    };
    for (const Case c :
         {Case{1600, 1200, 399, 299, false, 4}, Case{1600, 1200, 100, 75, false, 8},
          Case{1600, 1200, 401, 301, false, 2}, Case{1600, 1200, 299, 399, false, 4},
          Case{1600, 1200, 800, 400, true, 1}, Case{1600, 1200, 2400, 3150, false, 1},
          Case{6000, 4000, 4800, 6300, false, 1}, Case{0, 0, 10, 10, false, 1}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " into " << c.boxWidth
                                        << "x" << c.boxHeight << (c.crop ? " cropped" : ""));
        EXPECT_EQ(PrintJpegReduction(c.width, c.height, c.boxWidth, c.boxHeight, c.crop),
                  c.reduction);
    }
}

class PictureQueueTest : public test::RenditionFixture
{ };

TEST_F(PictureQueueTest, PagesComeDecodedInOrderAndOutOfTurn)
{
    test::WritePicture(dir / "wide.jpg", 1600, 1200, ImageFormat::Jpeg);
    test::WritePicture(dir / "small.png", 90, 60, ImageFormat::Png);
    DirectoryInfo *wide = Import(dir / "wide.jpg");
    DirectoryInfo *small = Import(dir / "small.png");
    ASSERT_NE(wide, nullptr);
    ASSERT_NE(small, nullptr);
    DirectoryInfo *broken = file.VMK_AddRecord("broken", false);
    ASSERT_NE(broken, nullptr);
    std::vector<std::uint8_t> junk(20, 0x5A);
    junk[0] = 16;
    junk[1] = junk[2] = junk[3] = 0;
    ASSERT_TRUE(file.VMK_PutFile(1, junk, *broken, 0));

    // Page p: the wide photo in a box of 400 / (p + 1) pixels, the small one, a damaged one and
    // an empty box.
    std::vector<int> asked;
    PictureQueue queue(
        file, 3,
        [&](int page) {
            asked.push_back(page);
            const int box = 400 / (page + 1);
            return std::vector<PictureRequest>{{wide, box, box, false},
                                               {small, 50, 50, false},
                                               {broken, 50, 50, false},
                                               {nullptr, 50, 50, false}};
        },
        2);
    for (const int page : {0, 1, 2, 0}) {
        SCOPED_TRACE(page);
        const PagePictures pictures = queue.take(page);
        ASSERT_EQ(pictures.size(), 4u);
        // The original decoded at the smallest scale that covers the box.
        const int reduction =
            PrintJpegReduction(1600, 1200, 400 / (page + 1), 400 / (page + 1), false);
        EXPECT_EQ(pictures[0]->Width(), 1600 / reduction);
        EXPECT_EQ(pictures[0]->Height(), 1200 / reduction);
        EXPECT_EQ(pictures[1]->Width(), 90);
        EXPECT_TRUE(pictures[2]->IsEmpty());
        EXPECT_TRUE(pictures[3]->IsEmpty());
    }
    // Each page was read once ahead of its turn, and page 0 again when asked out of turn.
    EXPECT_EQ(asked, (std::vector<int>{0, 1, 2, 0, 1}));
}

} // namespace
} // namespace vmk
