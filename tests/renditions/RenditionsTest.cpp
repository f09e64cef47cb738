// The storage policy, the renditions stored at import, and the choice of the rendition to edit.

#include "RenditionTestSupport.h"
#include "VmkToolRun.h"
#include "catalogue/DatabaseOptions.h"
#include "renditions/ExifOrientation.h"

#include <cstring>
#include <map>

namespace vmk {
namespace {

using test::RenditionFixture;

// Checks a new catalogue's seed values against the fallbacks used when the options hold none of
// the keys.
TEST(StoragePolicyTest, SeedsOfANewCatalogueAndFallbacksOfAnEmptyOne)
{
    test::TempDir dir;
    ScriptedUserPrompt prompt;
    MemorySettingsStore settings;
    BlockFile file(prompt);
    Catalogue catalogue(file, settings, SettingsMirror::Off);
    ASSERT_TRUE(catalogue.create((dir / "seed.vmk").string()));
    // Read from the options that create() wrote.
    const StoragePolicy seed = ReadStoragePolicy(catalogue.options());
    EXPECT_TRUE(seed.saveOriginal);
    EXPECT_FALSE(seed.saveHighRes);
    EXPECT_TRUE(seed.keepOriginalFormat);
    EXPECT_TRUE(seed.saveFullScreen);
    EXPECT_EQ(seed.fullScreenFormat, 1);
    EXPECT_FALSE(seed.replaceOnEdit);
    EXPECT_TRUE(seed.retainOnEdit);
    EXPECT_FALSE(seed.modifyHighResOnEdit);
    // One quality per stored rendition, four in all, each 75 here.
    EXPECT_EQ(seed.quality, (std::array<int, 4>{75, 75, 75, 75}));
    catalogue.close();

    // A database without the keys: originals off and re-encoded, full screen on at 800 x 600.
    const StoragePolicy empty = ReadStoragePolicy(DatabaseOptions());
    EXPECT_FALSE(empty.saveOriginal);
    EXPECT_FALSE(empty.saveHighRes);
    EXPECT_FALSE(empty.keepOriginalFormat);
    EXPECT_TRUE(empty.saveFullScreen);
    EXPECT_EQ(empty.fullScreenBox().width, 800);
    EXPECT_EQ(empty.fullScreenBox().height, 600);
    EXPECT_FALSE(empty.replaceOnEdit);
    EXPECT_TRUE(empty.retainOnEdit);
    EXPECT_EQ(empty.quality, (std::array<int, 4>{75, 75, 75, 75}));
}

TEST(StoragePolicyTest, BoxesQualitiesAndOriginalTypes)
{
    // Formats 0 to 4 index the boxes; 5 and -1 lie outside that range and fall back to 800 x 600,
    // the same box as format 1.
    const std::pair<int, Box> boxes[] = {{0, {640, 400}},   {1, {800, 600}},   {2, {1024, 768}},
                                         {3, {1280, 1024}}, {4, {1600, 1200}}, {5, {800, 600}},
                                         {-1, {800, 600}}};
    for (const auto &[format, box] : boxes) {
        EXPECT_EQ(FullScreenBox(format).width, box.width) << format;
        EXPECT_EQ(FullScreenBox(format).height, box.height) << format;
    }
    // Empty or non-numeric text gives 75. Values are clamped to 1..100, so 0 gives 1 and 250 gives
    // 100. A leading space is accepted, and a number too large for int is still clamped to 100.
    const std::pair<std::string_view, int> qualities[] = {
        {"75", 75}, {"90", 90},   {"", 75},    {"abc", 75},
        {"0", 1},   {"250", 100}, {" 60", 60}, {"99999999999", 100}};
    for (const auto &[text, quality] : qualities)
        EXPECT_EQ(QualityFromText(text), quality) << text;
    // Upper case and a single letter pass. Empty text, path separators, dots, spaces and non-ASCII
    // letters fail, and so does "jpeg2k".
    for (const std::string_view good : {"jpg", "JPEG", "tif", "png", "j2k", "a"})
        EXPECT_TRUE(IsValidOriginalType(good)) << good;
    for (const std::string_view bad : {"", "jpeg2k", "../x", "a.b", "p g", "é"})
        EXPECT_FALSE(IsValidOriginalType(bad)) << bad;
}

// 3000 x 2000 fits the 800 x 600 box at factor min(800/3000, 600/2000) = 0.267. That gives 800 x
// 533 with the fraction dropped. The thumbnail scales to 100 high, giving 150 x 100.
TEST_F(RenditionFixture, ImportOfALargeJpegKeepsTheFileAndMakesTwoSmallCopies)
{
    const auto source = dir / "large.jpg";
    test::WritePicture(source, 3000, 2000, ImageFormat::Jpeg);
    DirectoryInfo *photo = Import(source);
    ASSERT_NE(photo, nullptr);
    // A JPEG original is kept as the imported file, byte for byte.
    EXPECT_EQ(SlotBytes(*photo, 1), test::ReadFileBytes(source));
    EXPECT_EQ(OriginalType(*photo), "jpg");
    // Import makes no high-resolution copy, and slot 5 stays empty when there is no sound.
    EXPECT_EQ(photo->slot(2), 0u);
    EXPECT_EQ(SlotSize(*photo, ImageRole::FullScreen), (PictureSize{800, 533}));
    EXPECT_EQ(SlotSize(*photo, ImageRole::Thumbnail), (PictureSize{150, 100}));
    EXPECT_EQ(photo->slot(5), 0u);

    // The same after reopening the file.
    catalogue.close();
    // The same slots must read back after the file is closed and opened again.
    ASSERT_TRUE(catalogue.open(path)) << catalogue.lastError();
    DirectoryInfo *again = file.VMK_FindRecord("large.jpg", false);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(SlotBytes(*again, 1), test::ReadFileBytes(source));
    EXPECT_EQ(SlotSize(*again, ImageRole::Thumbnail), (PictureSize{150, 100}));
}

TEST_F(RenditionFixture, ImportTableOfFormatsSizesAndPolicies)
{
    // One import per row, with the policy options set from the row first.
    struct Case
    {
        const char *name;
        int width, height;
        ImageFormat format;
        int keepFormat; // "SaveOriginalPhotoFormat"
        int saveOriginal; // "SaveOriginalPictures"
        int saveFullScreen;
        const char *originalType; // nullptr: no original
        // True when slot 1 holds the imported file's own bytes.
        bool originalIsSourceFile;
        PictureSize fullScreen; // 0 x 0: none
        PictureSize thumbnail;
    };
    // With keepFormat 0, a PNG or TIFF original is re-encoded as jpg, while a JPEG stays the file
    // itself. A kept type copies the case of the ending (PNG, JPEG). Thumbnails scale into 150 x
    // 100 and may grow, so 100 x 60 becomes 150 x 90. Full-screen copies only shrink, so 900 x 300
    // becomes 800 x 266.
    const Case cases[] = {
        {"a.png", 640, 480, ImageFormat::Png, 0, 1, 1, "jpg", false, {640, 480}, {133, 100}},
        {"b.png", 640, 480, ImageFormat::Png, 1, 1, 1, "png", true, {640, 480}, {133, 100}},
        {"c.PNG", 100, 60, ImageFormat::Png, 1, 1, 1, "PNG", true, {100, 60}, {150, 90}},
        {"d.tif", 40, 80, ImageFormat::Tiff, 0, 1, 1, "jpg", false, {40, 80}, {50, 100}},
        {"e.JPEG", 1000, 1000, ImageFormat::Jpeg, 0, 1, 1, "JPEG", true, {600, 600}, {100, 100}},
        {"f.jpg", 900, 300, ImageFormat::Jpeg, 1, 0, 1, nullptr, false, {800, 266}, {150, 50}},
        {"g.jpg", 900, 300, ImageFormat::Jpeg, 1, 1, 0, "jpg", true, {}, {150, 50}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All three options are set for every row, so no row inherits the previous row's policy.
        catalogue.SetIntOption("SaveOriginalPhotoFormat", static_cast<std::int16_t>(c.keepFormat),
                               HeaderWrite::Now);
        catalogue.SetIntOption("SaveOriginalPictures", static_cast<std::int16_t>(c.saveOriginal),
                               HeaderWrite::Now);
        catalogue.SetIntOption("SaveFullScreen", static_cast<std::int16_t>(c.saveFullScreen),
                               HeaderWrite::Now);
        const auto source = dir / c.name;
        test::WritePicture(source, c.width, c.height, c.format);
        DirectoryInfo *photo = Import(source);
        ASSERT_NE(photo, nullptr);
        if (c.originalType) {
            ASSERT_NE(photo->slot(1), 0u);
            EXPECT_EQ(OriginalType(*photo), c.originalType);
            // Compared as booleans: the bytes are equal exactly when the row expects the source
            // file itself.
            EXPECT_EQ(SlotBytes(*photo, 1) == test::ReadFileBytes(source), c.originalIsSourceFile);
            CIDImage original;
            ASSERT_TRUE(LoadOriginal(file, *photo, original));
            // A re-encoded original decodes as JPEG at the source's full size.
            EXPECT_EQ(original.Format(), c.originalIsSourceFile ? c.format : ImageFormat::Jpeg);
            EXPECT_EQ((PictureSize{original.Width(), original.Height()}),
                      (PictureSize{c.width, c.height}));
        } else {
            EXPECT_EQ(photo->slot(1), 0u);
        }
        // Import never fills the high-resolution slot, whatever the row's policy.
        EXPECT_EQ(photo->slot(2), 0u);
        EXPECT_EQ(SlotSize(*photo, ImageRole::FullScreen), c.fullScreen);
        EXPECT_EQ(SlotSize(*photo, ImageRole::Thumbnail), c.thumbnail);
    }
}

// With no original and no full-screen copy, neither viewing nor editing finds a source; the
// thumbnail alone is not used.
TEST_F(RenditionFixture, ViewAndEditLoadsOfAPhotoWithOnlyAThumbnail)
{
    catalogue.SetIntOption("SaveOriginalPictures", 0, HeaderWrite::Now);
    catalogue.SetIntOption("SaveFullScreen", 0, HeaderWrite::Now);
    const auto source = dir / "small.png";
    test::WritePicture(source, 300, 200, ImageFormat::Png);
    DirectoryInfo *photo = Import(source);
    ASSERT_NE(photo, nullptr);
    CIDImage image;
    EXPECT_FALSE(LoadForView(file, *photo, image));
    EXPECT_TRUE(image.IsEmpty());
    std::string name;
    RenditionStore s = store();
    EXPECT_FALSE(LoadForEdit(s, *photo, image, name, false));
    // -1 marks a load that found no edit source.
    EXPECT_EQ(image.EditSource(), -1);
    // Saving after the failed load stores nothing.
    test::QuarterPicture(image, 50, 50);
    const auto thumbnail = SlotBytes(*photo, 4);
    EXPECT_FALSE(StoreRenditions(s, *photo, image, {}));
    EXPECT_EQ(SlotBytes(*photo, 4), thumbnail);
    EXPECT_EQ(photo->slot(3), 0u);
}

// Every combination of present renditions and policy against the two decision tables, as
// written out by row.
TEST(EditSourceTest, DecisionTablesOverEveryCombination)
{
    // code -> EditSource when the original is asked for ("Edit Original Photo" or replace on).
    const std::map<int, int> originalChosen = {{1, 2},  {9, 2},  {2, 1},  {3, 1}, {10, 1}, {11, 1},
                                               {4, 0},  {5, 0},  {6, 0},  {7, 0}, {12, 0}, {13, 0},
                                               {14, 0}, {15, 0}, {0, -1}, {8, -1}};
    // The table used when the original is not asked for and replace is off. For example, code 5
    // maps to 2 here but to 0 in originalChosen, while code 13, the same presence with retain,
    // maps to 0 in both.
    const std::map<int, int> current = {{1, 2},  {5, 2},  {9, 2},  {2, 1},  {3, 1},  {6, 1},
                                        {7, 1},  {10, 1}, {11, 1}, {14, 1}, {15, 1}, {4, 0},
                                        {12, 0}, {13, 0}, {0, -1}, {8, -1}};
    int checked = 0;
    // present runs over all eight combinations of three presence flags; the values 4 to 7 are
    // those that include the original.
    for (int present = 0; present < 8; ++present) {
        const bool hasOriginal = present >= 4;
        for (const bool retain : {false, true}) {
            for (const bool replace : {false, true}) {
                for (const bool useOriginal : {false, true}) {
                    // 8 is added only when retain is on and the original exists; for example,
                    // present 6 with retain gives code 14.
                    const int code = present + (retain && hasOriginal ? 8 : 0);
                    const int expected =
                        (useOriginal || replace ? originalChosen : current).at(code);
                    EXPECT_EQ(ChooseEditSource(present, hasOriginal, retain, replace, useOriginal),
                              expected)
                        << "present " << present << " retain " << retain << " replace " << replace
                        << " original " << useOriginal;
                    ++checked;
                }
            }
        }
    }
    // 8 presences × 2 × 2 × 2 = 64 calls, so no combination was skipped.
    EXPECT_EQ(checked, 64);
}

// A high-resolution copy that differs from the original only by trailing bytes is edited as the
// original, up to some limit on the extra length.
TEST_F(RenditionFixture, NearCopiesOfTheOriginalCountAsTheOriginal)
{
    const auto source = dir / "near.jpg";
    test::WritePicture(source, 400, 300, ImageFormat::Jpeg);
    DirectoryInfo *photo = Import(source);
    ASSERT_NE(photo, nullptr);
    const std::vector<std::uint8_t> original = SlotBytes(*photo, 1);
    // A high-resolution copy 20 bytes longer than the original (JPEG ignores bytes after its
    // end), then one 40 bytes longer.
    for (const auto &[extra, expected] : {std::pair{20, 0}, std::pair{40, 1}}) {
        std::vector<std::uint8_t> copy = original;
        // The copy is the original plus zero bytes. 20 extra bytes still count as the original
        // (EditSource 0); 40 extra make it a separate high-resolution copy (1).
        copy.resize(copy.size() + static_cast<std::size_t>(extra), 0);
        // Slot memory is a 4-byte little-endian length followed by the bytes.
        std::vector<std::uint8_t> memory(4);
        const auto count = static_cast<std::uint32_t>(copy.size());
        for (int i = 0; i < 4; ++i)
            memory[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(count >> (8 * i));
        memory.insert(memory.end(), copy.begin(), copy.end());
        // Writes the copy straight into slot 2, with time 0.
        ASSERT_TRUE(file.VMK_PutFile(2, memory, *photo, 0));
        CIDImage image;
        std::string name;
        RenditionStore s = store();
        ASSERT_TRUE(LoadForEdit(s, *photo, image, name, false));
        EXPECT_EQ(image.EditSource(), expected) << extra;
    }
}

// A non-empty name makes LoadForEdit write the original out as a file with the type as its ending,
// instead of decoding it, so the image stays empty.
TEST_F(RenditionFixture, LoadForEditToAFileNamesItByTheOriginalType)
{
    const auto source = dir / "disk.png";
    test::WritePicture(source, 64, 48, ImageFormat::Png);
    DirectoryInfo *photo = Import(source);
    ASSERT_NE(photo, nullptr);
    RenditionStore s = store();
    CIDImage image;
    std::string name = (dir / "edit").string();
    ASSERT_TRUE(LoadForEdit(s, *photo, image, name, true));
    EXPECT_EQ(name, (dir / "edit.png").string());
    EXPECT_EQ(test::ReadFileBytes(name), test::ReadFileBytes(source));
    EXPECT_TRUE(image.IsEmpty());

    // An "Original Type" that is no file extension is not used for the name: the content
    // decides, and the original still opens.
    ASSERT_TRUE(file.SetStringAttribute(kOriginalTypeAttribute, "../../x", *photo, true));
    name = (dir / "edit2").string();
    ASSERT_TRUE(LoadForEdit(s, *photo, image, name, true));
    EXPECT_EQ(name, (dir / "edit2.png").string());
    // An empty name decodes into the image, which still works with the bad type.
    std::string empty;
    ASSERT_TRUE(LoadForEdit(s, *photo, image, empty, true));
    EXPECT_EQ(image.Width(), 64);
}

TEST_F(RenditionFixture, EditPolicyScenariosStoreWhatThePolicyAsks)
{
    const auto source = dir / "edit.jpg";
    test::WritePicture(source, 1200, 900, ImageFormat::Jpeg);
    // One edit: the policy options, what LoadForEdit should pick, and which slots should hold data
    // afterwards.
    struct Step
    {
        int replace, retain;
        bool useOriginal;
        int editSource; // chosen by LoadForEdit
        // Whether slot 1 differs after storing.
        bool originalChanged;
        bool highRes, fullScreen;
    };
    // Each scenario runs its steps in order on one photo, so a later step sees the slots the
    // earlier step left behind.
    const std::pair<const char *, std::vector<Step>> scenarios[] = {
        // Seed policy: the first edit creates the high-resolution copy; the next starts from it.
        {"retain", {{0, 1, false, 0, false, true, true}, {0, 1, false, 1, false, true, true}}},
        // Neither: the current photo is its full-screen copy; the original is edited on request
        // but stays as it was.
        {"neither", {{0, 0, false, 2, false, false, true}, {0, 0, true, 0, false, false, true}}},
        // Replace: the edited picture becomes the original, the high-resolution copy goes.
        {"replace", {{0, 1, false, 0, false, true, true}, {1, 0, false, 0, true, false, true}}},
    };
    for (const auto &[name, steps] : scenarios) {
        SCOPED_TRACE(name);
        // The format is kept and full screen is on for every scenario, so a JPEG source stays the
        // original until replace writes it.
        catalogue.SetIntOption("SaveOriginalPhotoFormat", 1, HeaderWrite::Now);
        catalogue.SetIntOption("SaveFullScreen", 1, HeaderWrite::Now);
        // Each scenario imports its own copy under its own name and starts from a fresh record.
        const auto copy = dir / (std::string(name) + ".jpg");
        std::filesystem::copy_file(source, copy);
        DirectoryInfo *photo = Import(copy);
        ASSERT_NE(photo, nullptr);
        for (const Step &step : steps) {
            catalogue.SetIntOption("SaveOriginalAfterEditing",
                                   static_cast<std::int16_t>(step.replace), HeaderWrite::Now);
            catalogue.SetIntOption("SaveHiResAfterOrigEditing",
                                   static_cast<std::int16_t>(step.retain), HeaderWrite::Now);
            // Taken before each edit, to tell whether this step rewrote the original.
            const auto before = SlotBytes(*photo, 1);
            RenditionStore s = store();
            CIDImage image;
            std::string empty;
            ASSERT_TRUE(LoadForEdit(s, *photo, image, empty, step.useOriginal));
            EXPECT_EQ(image.EditSource(), step.editSource);
            ASSERT_TRUE(StoreRenditions(s, *photo, image, {})) << file.lastError();
            EXPECT_EQ(SlotBytes(*photo, 1) != before, step.originalChanged);
            EXPECT_EQ(photo->slot(2) != 0, step.highRes);
            EXPECT_EQ(photo->slot(3) != 0, step.fullScreen);
            // Every edit keeps the thumbnail at 1200 x 900 scaled to 133 x 100.
            EXPECT_EQ(SlotSize(*photo, ImageRole::Thumbnail), (PictureSize{133, 100}));
            if (step.originalChanged) {
                // A replaced original is written as jpg.
                EXPECT_EQ(OriginalType(*photo), "jpg");
            }
        }
    }
}

// With full screen and retain both off, the edit still writes a full-screen copy. 1000 x 500
// scaled by 0.8 gives 800 x 400.
TEST_F(RenditionFixture, EditWithoutFullScreenPolicyStillKeepsAFullScreenCopy)
{
    catalogue.SetIntOption("SaveFullScreen", 0, HeaderWrite::Now);
    catalogue.SetIntOption("SaveHiResAfterOrigEditing", 0, HeaderWrite::Now);
    const auto source = dir / "nofs.jpg";
    test::WritePicture(source, 1000, 500, ImageFormat::Jpeg);
    DirectoryInfo *photo = Import(source);
    ASSERT_NE(photo, nullptr);
    ASSERT_EQ(photo->slot(3), 0u);
    RenditionStore s = store();
    CIDImage image;
    std::string empty;
    ASSERT_TRUE(LoadForEdit(s, *photo, image, empty, false));
    ASSERT_EQ(image.EditSource(), 0);
    ASSERT_TRUE(StoreRenditions(s, *photo, image, {}));
    EXPECT_EQ(SlotSize(*photo, ImageRole::FullScreen), (PictureSize{800, 400}));
    // Replace is off in the seed policy, so the original stays the imported file.
    EXPECT_EQ(SlotBytes(*photo, 1), test::ReadFileBytes(source));
    // The next edit starts from that copy.
    ASSERT_TRUE(LoadForEdit(s, *photo, image, empty, false));
    // 2 is the full-screen copy that was just written.
    EXPECT_EQ(image.EditSource(), 2);
}

TEST_F(RenditionFixture, ExternalEditWithReplaceStoresTheEditedFileByteForByte)
{
    catalogue.SetIntOption("SaveOriginalAfterEditing", 1, HeaderWrite::Now);
    const auto source = dir / "ext.png";
    test::WritePicture(source, 300, 200, ImageFormat::Png);
    DirectoryInfo *photo = Import(source);
    ASSERT_NE(photo, nullptr);
    RenditionStore s = store();
    CIDImage image;
    std::string name = (dir / "external").string();
    // A non-empty name writes the picture out for an outside editor; the edited result comes back
    // below from a different file.
    ASSERT_TRUE(LoadForEdit(s, *photo, image, name, false));
    const auto edited = dir / "edited.tif";
    test::WritePicture(edited, 200, 300, ImageFormat::Tiff);
    ASSERT_TRUE(LoadPictureFile(edited, image));
    // Passing the edited path with replace on stores that file itself as the original, and its
    // ending sets the type.
    ASSERT_TRUE(StoreRenditions(s, *photo, image, edited));
    EXPECT_EQ(SlotBytes(*photo, 1), test::ReadFileBytes(edited));
    EXPECT_EQ(OriginalType(*photo), "tif");
    // 200 x 300 fits into 150 x 100 at factor min(0.75, 0.333), which gives 66 x 100.
    EXPECT_EQ(SlotSize(*photo, ImageRole::Thumbnail), (PictureSize{66, 100}));
}

TEST_F(RenditionFixture, NothingIsStoredWithoutAnEditSourceOrPixels)
{
    const auto source = dir / "guard.jpg";
    test::WritePicture(source, 320, 240, ImageFormat::Jpeg);
    DirectoryInfo *photo = Import(source);
    ASSERT_NE(photo, nullptr);
    // Kept to show that the failed calls below leave every slot untouched.
    const auto slots = photo->fileSlots;
    const auto thumbnail = SlotBytes(*photo, 4);
    RenditionStore s = store();
    CIDImage image;
    test::QuarterPicture(image, 100, 100);
    // Pixels, but no edit source.
    image.SetEditSource(-1);
    EXPECT_FALSE(StoreRenditions(s, *photo, image, {}));
    CIDImage empty;
    // An edit source of 0 but no pixels: both StoreRenditions and a single Original StoreRendition
    // must refuse.
    empty.SetEditSource(0);
    EXPECT_FALSE(StoreRenditions(s, *photo, empty, {}));
    EXPECT_FALSE(StoreRendition(s, *photo, empty, ImageRole::Original));
    EXPECT_EQ(photo->fileSlots, slots);
    EXPECT_EQ(SlotBytes(*photo, 4), thumbnail);
}

TEST_F(RenditionFixture, SmallPictureWithALargeExifSegmentStillEncodes)
{
    // A 2 x 2 picture carrying a 60 KB segment: far more than width x height x 3 + 504 bytes.
    CIDImage image;
    test::QuarterPicture(image, 2, 2);
    std::vector<std::uint8_t> app1(60000, 0);
    app1[0] = 0xFF;
    app1[1] = 0xE1;
    // Big-endian segment length that counts everything after the marker: 60000 - 2 = 59998.
    app1[2] = static_cast<std::uint8_t>((app1.size() - 2) >> 8);
    app1[3] = static_cast<std::uint8_t>(app1.size() - 2);
    // Copies a 16-byte header after the length; the rest of the segment stays zero.
    std::memcpy(app1.data() + 4, "Exif\0\0MM\0*\0\0\0\x08\0\0", 16);
    ASSERT_EQ(image.SetApp1(app1), codec::kOk);
    DirectoryInfo *photo = file.VMK_AddRecord("tiny", false);
    ASSERT_NE(photo, nullptr);
    RenditionStore s = store();
    ASSERT_TRUE(StoreOriginal(s, *photo, image)) << file.lastError();
    // The stored original holds more than the segment's 60000 bytes, so the segment was kept.
    EXPECT_GT(SlotBytes(*photo, 1).size(), 60000u);
    CIDImage back;
    ASSERT_TRUE(LoadOriginal(file, *photo, back));
    EXPECT_EQ(back.Width(), 2);
    EXPECT_TRUE(back.HasExif());
}

TEST_F(RenditionFixture, VmktoolListsTheSlotsOfAPhoto)
{
    const auto source = dir / "tool.jpg";
    test::WritePicture(source, 1600, 1200, ImageFormat::Jpeg);
    DirectoryInfo *photo = Import(source);
    ASSERT_NE(photo, nullptr);
    std::uint32_t fullScreenBytes = 0;
    // Read from the store so the expected text carries the real encoded sizes; the thumbnail's
    // size comes from its bytes.
    ASSERT_TRUE(file.storedFileLength(3, *photo, fullScreenBytes));
    const std::size_t thumbnailBytes = SlotBytes(*photo, 4).size();
    // Closed so vmktool opens the file by itself.
    catalogue.close();
    const auto result = test::RunVmkTool({"renditions", path, "tool.jpg"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // 1600 x 1200 gives 800 x 600 and 133 x 100, and slot 2 reads none because import makes no
    // high-resolution copy.
    EXPECT_EQ(result.out,
              "Original Type: jpg\n1 Original: "
                  + std::to_string(test::ReadFileBytes(source).size())
                  + " bytes, 1600 x 1200, JPEG\n2 HighResolution: none\n3 FullScreen: "
                  + std::to_string(fullScreenBytes) + " bytes, 800 x 600, JPEG\n4 Thumbnail: "
                  + std::to_string(thumbnailBytes) + " bytes, 133 x 100, JPEG\n");
    // A missing photo-name argument exits with 2; an unknown name exits with 1.
    EXPECT_EQ(test::RunVmkTool({"renditions", path}).exitCode, 2);
    EXPECT_EQ(test::RunVmkTool({"renditions", path, "missing"}).exitCode, 1);
}

} // namespace
} // namespace vmk
