/*
 * Covers saving layouts into a catalogue and opening them again. The stored record holds exactly
 * the layout stream, and saving under an existing name replaces it. A photo's name or an empty
 * name is refused as a layout name. A save that fails part-way keeps the old layout and leaves a
 * file that verifies. Opening reports missing or resized photos in one list and decodes reduced
 * screen copies. The fixture imports a 60 x 40 beach.jpg, which Compose places beside a rectangle
 * and a text box, and Stored reads a layout's raw bytes.
 */
#include "print/LayoutStore.h"

#include "RenditionTestSupport.h"
#include "platform/Progress.h"
#include "print/LayoutStream.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

class LayoutStoreTest : public test::RenditionFixture
{
protected:
    void SetUp() override
    {
        RenditionFixture::SetUp();
        test::WritePicture(dir / "beach.jpg", 60, 40, ImageFormat::Jpeg);
        ASSERT_NE(Import(dir / "beach.jpg"), nullptr);
    }

    // A page with a rectangle, a text box and the photo "beach.jpg" placed at the origin.
    void Compose(LayoutDocument &document, CatalogueLayoutPhotos &photos, int extraRects = 0)
    {
        document.add(std::make_unique<CDrawRect>(LayoutRect{-50, -50, 50, 50}));
        auto text = std::make_unique<CDrawText>(LayoutRect{-200, 100, 200, 200});
        // The text holds a two-byte UTF-8 character, so the stored string is not plain ASCII.
        text->text = "Summer \xC3\xA0 la plage";
        document.add(std::move(text));
        auto photo = std::make_unique<CDrawImage>(LayoutRect{0, -100, 150, 0});
        photo->photoName = "beach.jpg";
        // A failing ASSERT here returns only from Compose, not from the test that called it.
        ASSERT_TRUE(PreparePicture(*photo, photos, true));
        document.add(std::move(photo));
        // Extra 10-unit rectangles only lengthen the stream; one test uses 2000 to make it span
        // many blocks.
        for (int i = 0; i < extraRects; ++i)
            document.add(std::make_unique<CDrawRect>(LayoutRect{i, i, i + 10, i + 10}));
    }

    // A read failure is recorded with EXPECT and the test goes on, so the comparison that follows
    // fails as well.
    std::vector<std::uint8_t> Stored(std::string_view name)
    {
        std::vector<std::uint8_t> bytes;
        std::string error;
        EXPECT_TRUE(ReadLayoutBytes(file, name, bytes, error)) << error;
        return bytes;
    }
};

TEST_F(LayoutStoreTest, SaveReopenAndOpenGiveTheSameBytes)
{
    CatalogueLayoutPhotos photos(store());
    LayoutDocument document;
    Compose(document, photos);
    const auto written = WriteLayoutStream(document);
    std::string error;
    ASSERT_TRUE(SaveLayout(file, "Page one", document, error)) << error;
    EXPECT_EQ(Stored("Page one"), written);

    // Closing and reopening shows the bytes come from the file, not from memory.
    catalogue.close();
    ASSERT_TRUE(catalogue.open(path)) << catalogue.lastError();
    EXPECT_EQ(LayoutNames(file), (std::vector<std::string>{"Page one"}));
    EXPECT_EQ(Stored("Page one"), written);

    CatalogueLayoutPhotos reopened(store());
    LayoutDocument opened;
    std::vector<std::string> messages;
    // A fresh photo source opens the layout without messages, because the photo still matches, and
    // the result is not marked modified.
    ASSERT_TRUE(OpenLayout(file, "Page one", opened, reopened, messages));
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(opened.modified);
    EXPECT_EQ(WriteLayoutStream(opened), written);
    // Index 2 is the photo in Compose's order; its working copy is decoded at the photo's full
    // 60-pixel width.
    const auto &photo = static_cast<const CDrawImage &>(*opened.objects()[2]);
    ASSERT_TRUE(photo.working);
    EXPECT_EQ(photo.working->Width(), 60);

    // Saving again under the name replaces the layout without a second record.
    opened.remove(*opened.objects()[0]);
    ASSERT_TRUE(SaveLayout(file, "Page one", opened, error)) << error;
    EXPECT_EQ(file.layouts().size(), 1u);
    EXPECT_EQ(Stored("Page one"), WriteLayoutStream(opened));
    // A layout that is not there is no error of its own.
    std::vector<std::uint8_t> none;
    // A missing layout returns false with an empty error, so callers can tell absence apart from a
    // failed read.
    EXPECT_FALSE(ReadLayoutBytes(file, "Page two", none, error));
    EXPECT_TRUE(error.empty());
}

TEST_F(LayoutStoreTest, APhotosNameAndAnEmptyNameAreRefused)
{
    struct Case
    {
        std::string name;
        std::string_view refused;
    };
    // The third case is a free name: an empty refusal means the name is accepted.
    for (const Case &c : {Case{"beach.jpg", kLayoutNameInUse}, Case{"", kLayoutNameMissing},
                          Case{"Beach page", {}}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RefusedLayoutName(file, c.name), c.refused);
    }
}

TEST_F(LayoutStoreTest, AFailedSaveKeepsTheOldLayoutAndTheFileVerifies)
{
    CatalogueLayoutPhotos photos(store());
    LayoutDocument first;
    Compose(first, photos);
    std::string error;
    ASSERT_TRUE(SaveLayout(file, "Page", first, error)) << error;
    const auto kept = Stored("Page");

    // A layout of many blocks; every block past the present end of the file fails to write.
    LayoutDocument larger;
    Compose(larger, photos, 2000);
    const std::uint64_t end = file.blockCount();
    file.setWriteHook([end](std::uint64_t block) { return block < end; });
    // Both a replacing save and a save under a new name must fail, since each needs blocks past
    // the end.
    EXPECT_FALSE(SaveLayout(file, "Page", larger, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(SaveLayout(file, "New page", larger, error));
    file.setWriteHook({});

    // After the failed saves the old bytes are intact, no record exists for the new name, and the
    // file still verifies.
    EXPECT_EQ(Stored("Page"), kept);
    EXPECT_EQ(file.VMK_FindRecord("New page", true), nullptr);
    SilentProgress progress;
    EXPECT_TRUE(file.VMK_VerifyDatabase(progress)) << file.lastError();
}

TEST_F(LayoutStoreTest, MissingAndChangedPhotosAreSaidInOneGo)
{
    CatalogueLayoutPhotos photos(store());
    LayoutDocument document;
    Compose(document, photos);
    // gone.jpg was never imported, so opening drops this object and reports it.
    auto gone = std::make_unique<CDrawImage>(LayoutRect{0, 0, 100, 100});
    gone->photoName = "gone.jpg";
    gone->fullRect = gone->cropRect = {0, 0, 10, 10};
    gone->displayedSize = {10, 10};
    document.add(std::move(gone));
    // Index 2 is beach.jpg in Compose's order. Its recorded full size of 600 x 400 differs from
    // the real 60 x 40, which triggers the size message.
    auto &beach = static_cast<CDrawImage &>(*document.objects()[2]);
    beach.fullRect = {0, 0, 600, 400}; // as if the photo had been larger when placed
    beach.cropRect = {100, 100, 500, 300};
    std::string error;
    ASSERT_TRUE(SaveLayout(file, "Page", document, error)) << error;

    LayoutDocument opened;
    std::vector<std::string> messages;
    ASSERT_TRUE(OpenLayout(file, "Page", opened, photos, messages));
    // Messages follow object order, so beach.jpg comes before gone.jpg.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0],
              "beach.jpg photo size in saved layout does not match photo in current "
              "database.\nImage layout may no longer be the same.");
    EXPECT_EQ(messages[1],
              "Image in layout(gone.jpg) not found in current database.\nImage is "
              "not included in layout.");
    ASSERT_EQ(opened.objects().size(), 3u);
    // The mismatched photo's crop is reset to the whole 60 x 40 photo, while its frame position
    // stays as saved.
    const auto &reset = static_cast<const CDrawImage &>(*opened.objects()[2]);
    EXPECT_EQ(reset.cropRect, (LayoutRect{0, 0, 60, 40}));
    EXPECT_EQ(reset.position, (LayoutRect{0, -100, 150, 0}));
}

TEST_F(LayoutStoreTest, ScreenCopiesAreDecodedSmallerAndCropsStayInPhotoPixels)
{
    test::WritePicture(dir / "large.jpg", 1600, 1200, ImageFormat::Jpeg);
    ASSERT_NE(Import(dir / "large.jpg"), nullptr);
    CatalogueLayoutPhotos photos(store());
    CIDImage picture;
    int width = 0, height = 0;
    // A 1.5-inch frame on a 96-dpi screen needs 144 pixels: an eighth of the photo covers it.
    ASSERT_TRUE(photos.loadReduced("large.jpg", picture, width, height, 144, 108));
    EXPECT_EQ(picture.Width(), 200);
    EXPECT_EQ(width, 1600);
    EXPECT_EQ(height, 1200);

    LayoutDocument document;
    auto photo = std::make_unique<CDrawImage>(LayoutRect{0, 0, 150, 112});
    photo->photoName = "large.jpg";
    photo->fullRect = {0, 0, 1600, 1200};
    photo->cropRect = {400, 300, 1200, 900}; // the middle quarter: twice the pixels are needed
    photo->displayedSize = {800, 600};
    document.add(std::move(photo));
    std::string error;
    ASSERT_TRUE(SaveLayout(file, "Page", document, error)) << error;

    // The 150-unit frame is 144 screen pixels at 96 dpi, and the 800-pixel crop covers it. Decoded
    // at a quarter, the crop is 200 pixels across, still more than 144.
    photos.screenPixelsPerInch = 96;
    LayoutDocument opened;
    std::vector<std::string> messages;
    ASSERT_TRUE(OpenLayout(file, "Page", opened, photos, messages));
    EXPECT_TRUE(messages.empty());
    const auto &image = static_cast<const CDrawImage &>(*opened.objects()[0]);
    // The crop and displayed size stay in full-photo pixels, however small the working copy is.
    EXPECT_EQ(image.cropRect, (LayoutRect{400, 300, 1200, 900}));
    EXPECT_EQ(image.displayedSize, (LayoutPoint{800, 600}));
    ASSERT_TRUE(image.working);
    EXPECT_EQ(image.working->Width(), 200); // a quarter of the photo decoded at a quarter
    // Writing the opened layout gives the same stream, so the reduced decode changes no stored
    // field.
    EXPECT_EQ(WriteLayoutStream(opened), WriteLayoutStream(document));
}

} // namespace
} // namespace vmk
