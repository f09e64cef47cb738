/*
 * Tests the property-page models that load catalogue options, apply the dialogs' rules and store
 * the options back. Each page is built with Load, some with a suggested full-screen size index,
 * then edited through its fields and setters. It is validated by check, which returns an empty
 * string or a message constant, and written with store. NewCatalogue creates a catalogue, and its
 * stored method closes and reopens it, so the values that follow are read back from the file.
 */
#include "catalogue/PropertyPages.h"

#include "CatalogueTestSupport.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

using test::CatalogueFixture;

struct NewCatalogue : CatalogueFixture
{
    NewCatalogue() { EXPECT_TRUE(catalogue.create(path)) << catalogue.lastError(); }
    // The options after a reopen, in stored order.
    std::vector<DatabaseOption> stored()
    {
        // The close and reopen make the returned options come from the file rather than from
        // values still held by the open catalogue.
        catalogue.close();
        EXPECT_TRUE(catalogue.open(path)) << catalogue.lastError();
        return catalogue.options().all();
    }
};

TEST(PropertyPagesTest, TheScreenWidthSuggestsTheFullScreenSize)
{
    const struct
    {
        int width;
        int size;
    } cases[] = {{640, 0},  {641, 1},  {800, 1},  {1024, 2},
                 {1028, 2}, {1029, 3}, {1280, 3}, {1281, 4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(FullScreenSizeForWidth(c.width), c.size);
    }
}

TEST(PropertyPagesTest, OptionalViewsRules)
{
    NewCatalogue f;
    // The argument 3 is the suggested size, but the value 1 stored by the new catalogue takes
    // precedence over it.
    OptionalViewsPage page = OptionalViewsPage::Load(f.catalogue, 3);
    EXPECT_TRUE(page.saveOriginal);
    EXPECT_EQ(page.sizeIndex, 1); // stored in the new catalogue
    EXPECT_TRUE(page.retainOnEdit);

    // Replace and retain exclude each other: setting either one through its setter clears the
    // other.
    page.setReplaceOnEdit(true);
    EXPECT_FALSE(page.retainOnEdit);
    page.setRetainOnEdit(true);
    EXPECT_FALSE(page.replaceOnEdit);

    page.saveOriginal = false;
    // With no original kept, the format choice is off whatever the argument, while the sizes
    // follow the argument. check still accepts, because the full-screen view remains.
    EXPECT_FALSE(page.formatsEnabled(true));
    EXPECT_TRUE(page.sizesEnabled(true));
    EXPECT_FALSE(page.sizesEnabled(false));
    EXPECT_EQ(page.check(), "");
    page.saveFullScreen = false;
    EXPECT_EQ(page.check(), kNoViewChosen);

    // Restoring defaults takes the suggested size index, here 4, and resets the flags and the
    // original format to 1.
    page.restoreDefaults(4);
    EXPECT_TRUE(page.saveOriginal && page.saveFullScreen && page.retainOnEdit);
    EXPECT_FALSE(page.replaceOnEdit);
    EXPECT_EQ(page.originalFormat, 1);
    EXPECT_EQ(page.sizeIndex, 4);

    // A foreign size out of range shows the suggested one.
    f.catalogue.SetIntOption("SaveFullScreenFormat", 9, HeaderWrite::Now);
    // A stored 9 is outside the valid size indices, so the suggested 2 is shown instead.
    EXPECT_EQ(OptionalViewsPage::Load(f.catalogue, 2).sizeIndex, 2);
}

TEST(PropertyPagesTest, OptionalViewsStoreInTheirOrderAndDropReplaceWithoutOriginal)
{
    // On a catalogue without options, the page's options appear in the order it sets them,
    // with one header write.
    OptionalViewsPage page;
    page.saveOriginal = false;
    // Replace is requested, but with saveOriginal off it is stored as ModifyHighResOnEdit 0, as
    // the expected list shows.
    page.replaceOnEdit = true;
    page.retainOnEdit = false;
    page.originalFormat = 0;
    page.sizeIndex = 4;
    CatalogueFixture empty;
    // Makes a bare catalogue through the file layer, which the next test shows holds none of these
    // options, then opens it through the catalogue.
    ASSERT_TRUE(empty.file.VMK_OpenDatabase(empty.path, true));
    empty.file.VMK_CloseDatabase();
    ASSERT_TRUE(empty.catalogue.open(empty.path));
    // Comparing the header-write count before and after shows that all eight options go out in one
    // write.
    const std::size_t writes = empty.catalogue.headerWrites();
    ASSERT_TRUE(page.store(empty.catalogue));
    EXPECT_EQ(empty.catalogue.headerWrites(), writes + 1);
    std::vector<std::pair<std::string, int>> got;
    for (const DatabaseOption &option : empty.catalogue.options().all())
        got.emplace_back(option.name, option.integer);
    EXPECT_EQ(got,
              (std::vector<std::pair<std::string, int>>{{"ModifyHighResOnEdit", 0},
                                                        {"SaveHighResPictures", 0},
                                                        {"SaveOriginalPictures", 0},
                                                        {"SaveOriginalPhotoFormat", 0},
                                                        {"SaveFullScreenFormat", 4},
                                                        {"SaveFullScreen", 1},
                                                        {"SaveOriginalAfterEditing", 0},
                                                        {"SaveHiResAfterOrigEditing", 0}}));
}

TEST(PropertyPagesTest, ACatalogueWithoutOptionsShowsWhatTheProgramUses)
{
    CatalogueFixture f;
    ASSERT_TRUE(f.file.VMK_OpenDatabase(f.path, true));
    f.file.VMK_CloseDatabase();
    ASSERT_TRUE(f.catalogue.open(f.path));
    const OptionalViewsPage views = OptionalViewsPage::Load(f.catalogue, 3);
    EXPECT_FALSE(views.saveOriginal); // an older catalogue without the option keeps none
    EXPECT_EQ(views.originalFormat, 0);
    EXPECT_TRUE(views.saveFullScreen);
    EXPECT_EQ(views.sizeIndex, 3); // the screen's size
    // When the options are missing, the JPEG quality shows "75" and the import date uses the
    // creation time.
    EXPECT_EQ(JpegQualityPage::Load(f.catalogue).original, "75");
    EXPECT_TRUE(ImportDatePage::Load(f.catalogue).creationTime);
}

TEST(PropertyPagesTest, JpegQualities)
{
    const struct
    {
        const char *text;
        bool accepted;
        const char *stored;
    } cases[] = {{"49", false, "50"},  {"101", false, "100"}, {"abc", false, "50"},
                 {"50", true, "50"},   {"100", true, "100"},  {"75abc", true, "75"},
                 {"0075", true, "75"}, {"", false, "50"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        NewCatalogue f;
        JpegQualityPage page = JpegQualityPage::Load(f.catalogue);
        page.fullScreen = c.text;
        EXPECT_EQ(page.check().empty(), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(page.check(), kJpegQualityRange);
        }
        ASSERT_TRUE(page.store(f.catalogue));
        f.stored();
        EXPECT_EQ(f.catalogue.GetTextOption("JPEG_FullScreenQuality", ""), c.stored);
        // The thumbnail quality was never edited, so it keeps the new catalogue's "75".
        EXPECT_EQ(f.catalogue.GetTextOption("JPEG_ThumbnailQuality", ""), "75");
    }
}

TEST(PropertyPagesTest, ForeignQualitiesShowAValidNumber)
{
    NewCatalogue f;
    f.catalogue.SetTextOption("JPEG_ThumbnailQuality", "abc", HeaderWrite::Later);
    f.catalogue.SetTextOption("JPEG_FullScreenQuality", "120", HeaderWrite::Later);
    f.catalogue.SetTextOption("JPEG_OriginalQuality", "60x", HeaderWrite::Now);
    // Load repairs foreign values: "abc" falls back to "75", "120" is clamped to "100", and "60x"
    // reads as "60". As a result check accepts the page as loaded.
    const JpegQualityPage page = JpegQualityPage::Load(f.catalogue);
    EXPECT_EQ(page.thumbnail, "75");
    EXPECT_EQ(page.fullScreen, "100");
    EXPECT_EQ(page.original, "60");
    EXPECT_EQ(page.check(), "");
}

TEST(PropertyPagesTest, OriginalQualityIsStoredTwiceAndResizingAndDatesRoundTrip)
{
    NewCatalogue f;
    JpegQualityPage quality;
    quality.original = "90";
    ASSERT_TRUE(quality.store(f.catalogue));
    ResizingPage resizing = ResizingPage::Load(f.catalogue);
    // previewChanged is false straight after loading and becomes true once the preview-pane and
    // web-page flags differ from what was loaded.
    EXPECT_FALSE(resizing.previewChanged());
    resizing.previewPane = true;
    resizing.webPages = true;
    EXPECT_TRUE(resizing.previewChanged());
    ASSERT_TRUE(resizing.store(f.catalogue));
    ImportDatePage dates;
    dates.useFileDate = false;
    dates.creationTime = false;
    ASSERT_TRUE(dates.store(f.catalogue));

    f.stored();
    // The one original quality set on the page is read back under both JPEG_HighResQuality and
    // JPEG_OriginalQuality.
    EXPECT_EQ(f.catalogue.GetTextOption("JPEG_HighResQuality", ""), "90");
    EXPECT_EQ(f.catalogue.GetTextOption("JPEG_OriginalQuality", ""), "90");
    const ResizingPage again = ResizingPage::Load(f.catalogue);
    EXPECT_TRUE(again.previewPane && again.webPages);
    EXPECT_FALSE(again.slideShow || again.originalWindow);
    // The fallback 9 in these reads would expose a missing option; both cleared date flags are
    // stored as 0.
    EXPECT_EQ(f.catalogue.GetIntOption("OptionFileCreationDate", 9), 0);
    EXPECT_EQ(f.catalogue.GetIntOption("OptionUseFileCreationDate", 9), 0);
}

TEST(PropertyPagesTest, AReadOnlyCatalogueDisablesThePages)
{
    NewCatalogue f;
    // Writable only while the catalogue is open from a file it can write. Closing it, or reopening
    // it after reducing the file to owner read, disables the pages.
    EXPECT_TRUE(PagesWritable(f.catalogue));
    f.catalogue.close();
    EXPECT_FALSE(PagesWritable(f.catalogue));
    std::filesystem::permissions(f.path, std::filesystem::perms::owner_read);
    ASSERT_TRUE(f.catalogue.open(f.path));
    EXPECT_FALSE(PagesWritable(f.catalogue));
}

} // namespace
} // namespace vmk
