// The photos of a message from a real catalogue made for the test: which rendition each use
// decodes, the size it is fitted to, and what is reported when a photo cannot be had.

#include "mail/CataloguePhotos.h"

#include "RenditionTestSupport.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

class CataloguePhotosTest : public test::RenditionFixture
{
protected:
    void SetUp() override
    {
        RenditionFixture::SetUp();
        // A large photo keeps its original (3000 x 2000) and gets a full-screen copy of 800 x 533.
        test::WritePicture(dir / "large.jpg", 3000, 2000, ImageFormat::Jpeg);
        test::WritePicture(dir / "small.png", 100, 60, ImageFormat::Png);
        ASSERT_NE(Import(dir / "large.jpg"), nullptr);
        ASSERT_NE(Import(dir / "small.png"), nullptr);
    }

    // The size the JPEG decodes at, or 0 x 0 when it is not a JPEG that decodes.
    static PictureSize Decoded(const FittedJpeg &fitted)
    {
        CIDImage image;
        if (image.LoadMemory(fitted.jpeg.data(), fitted.jpeg.size(), ImageFormat::Jpeg)
            != codec::kOk)
            return {};
        return {image.Width(), image.Height()};
    }
};

TEST_F(CataloguePhotosTest, EachUseDecodesItsRenditionAndFitsItToTheSendSize)
{
    struct Case
    {
        const char *name;
        int width, height;
        MailPhotoUse use;
        PictureSize expected;
        const char *why;
    };
    const Case cases[] = {
        {"large.jpg", 320, 200, MailPhotoUse::Inline, {300, 200}, "full-screen copy reduced"},
        {"large.jpg",
         1600,
         1200,
         MailPhotoUse::Inline,
         {1600, 1066},
         "inline photos are fitted to their box, enlarged as well"},
        {"large.jpg",
         1600,
         1200,
         MailPhotoUse::Attachment,
         {1600, 1066},
         "the original is the rendition for editing: 1600 wide from 3000"},
        {"large.jpg", 640, 400, MailPhotoUse::Attachment, {600, 400}, "original reduced"},
        {"small.png", 320, 200, MailPhotoUse::Inline, {320, 192}, "small photo enlarged inline"},
        {"small.png",
         320,
         200,
         MailPhotoUse::Attachment,
         {100, 60},
         "an attachment is never enlarged"},
    };
    CataloguePhotoSource source(store());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const std::optional<FittedJpeg> fitted =
            source.fittedJpeg(c.name, c.width, c.height, c.use);
        ASSERT_TRUE(fitted.has_value()) << source.lastError();
        EXPECT_EQ(Decoded(*fitted), c.expected);
        EXPECT_EQ((PictureSize{fitted->width, fitted->height}), c.expected);
        EXPECT_TRUE(source.lastError().empty());
    }
}

TEST_F(CataloguePhotosTest, TheFullScreenCopyIsWhatInlinePhotosShow)
{
    // Without its full-screen copy the photo is shown from its original: a larger picture
    // gives a sharper inline photo of the same size, so the difference shows in the bytes.
    CataloguePhotoSource source(store());
    const std::optional<FittedJpeg> fromCopy =
        source.fittedJpeg("large.jpg", 320, 200, MailPhotoUse::Inline);
    ASSERT_TRUE(fromCopy.has_value());
    DirectoryInfo *large = file.VMK_FindRecord("large.jpg", false);
    ASSERT_TRUE(file.VMK_DeleteFile(static_cast<int>(ImageRole::FullScreen), *large));
    const std::optional<FittedJpeg> fromOriginal =
        source.fittedJpeg("large.jpg", 320, 200, MailPhotoUse::Inline);
    ASSERT_TRUE(fromOriginal.has_value());
    EXPECT_EQ(Decoded(*fromOriginal), (PictureSize{300, 200}));
    EXPECT_NE(fromCopy->jpeg, fromOriginal->jpeg);
}

TEST_F(CataloguePhotosTest, PhotosThatCannotBeHadSayWhy)
{
    DirectoryInfo *empty = file.VMK_AddRecord("empty", false);
    ASSERT_NE(empty, nullptr);
    DirectoryInfo *broken = file.VMK_AddRecord("broken", false);
    ASSERT_NE(broken, nullptr);
    const std::vector<std::uint8_t> garbage{5, 0, 0, 0, 0xFF, 0xD8, 0x00, 0x01, 0x02};
    ASSERT_TRUE(file.VMK_PutFile(static_cast<int>(ImageRole::FullScreen), garbage, *broken, 0));

    struct Case
    {
        const char *name;
        int width, height;
        MailPhotoUse use;
        const char *error;
    };
    const Case cases[] = {
        {"nosuch", 320, 200, MailPhotoUse::Inline, "no photo named \"nosuch\""},
        {"LARGE.JPG", 320, 200, MailPhotoUse::Attachment, "no photo named \"LARGE.JPG\""},
        {"empty", 320, 200, MailPhotoUse::Inline,
         "the photo \"empty\" has no picture that can be decoded"},
        {"empty", 320, 200, MailPhotoUse::Attachment,
         "the photo \"empty\" has no picture that can be decoded"},
        {"broken", 320, 200, MailPhotoUse::Inline,
         "the photo \"broken\" has no picture that can be decoded"},
        {"large.jpg", 0, 200, MailPhotoUse::Inline,
         "the send size of \"large.jpg\" is out of range"},
        {"large.jpg", 320, 20001, MailPhotoUse::Attachment,
         "the send size of \"large.jpg\" is out of range"},
    };
    CataloguePhotoSource source(store());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(source.fittedJpeg(c.name, c.width, c.height, c.use).has_value()) << c.name;
        EXPECT_EQ(source.lastError(), c.error);
    }
    // The composer takes a photo that cannot be had as one without a JPEG.
    const MailPhoto missing = LoadMailPhoto(source, "nosuch", 320, 200, MailPhotoUse::Inline);
    EXPECT_TRUE(missing.jpeg.empty());
    EXPECT_EQ(missing.name, "nosuch");
}

} // namespace
} // namespace vmk
