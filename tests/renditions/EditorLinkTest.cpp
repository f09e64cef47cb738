// The editor link end to end: the editor library is loaded by path, binds back to this program's
// two exports (compiled in exactly as in the catalogue program) and edits photos of a real
// catalogue file.

#include "renditions/EditorLink.h"

#include "RenditionTestSupport.h"

namespace vmk {
namespace {

// Both libraries are given by build-time paths. The second lacks the entry point, as its expected
// message kEditorEntryMissing shows.
const std::filesystem::path kRetouch = VMK_TEST_RETOUCH;
const std::filesystem::path kNoEntry = VMK_TEST_NO_ENTRY;

class EditorLinkTest : public test::RenditionFixture
{
protected:
    // The host is installed before each test so the library's calls back into this program reach
    // the fixture's catalogue.
    void SetUp() override
    {
        RenditionFixture::SetUp();
        SetEditorHost(&host);
    }
    void TearDown() override
    {
        // The host is removed before the base fixture closes the catalogue, so it never refers to
        // a closed file.
        SetEditorHost(nullptr);
        RenditionFixture::TearDown();
    }

    DirectoryInfo *ImportJpeg(const char *name, int width, int height)
    {
        const auto source = dir / name;
        test::WritePicture(source, width, height, ImageFormat::Jpeg);
        return Import(source);
    }

    // The picture of a slot, decoded.
    test::Rgb SlotPicture(DirectoryInfo &record, ImageRole role)
    {
        CIDImage image;
        // Original slots are loaded with the photo's own file type and every other role as jpg. A
        // load failure is recorded, but the picture is still converted.
        EXPECT_TRUE(
            LoadRendition(file, record, image, role,
                          role == ImageRole::Original ? OriginalType(record) : std::string("jpg")));
        return test::ToRgb(image);
    }

    // The host is built from the base fixture's file, options and prompt, which already exist when
    // members are initialised.
    EditorHost host{file, catalogue.options(), prompt};
};

// The negative of a picture.
test::Rgb Negative(test::Rgb picture)
{
    // Every channel value becomes 255 minus itself, so 200 becomes 55.
    for (auto &value : picture.pixels)
        value = static_cast<std::uint8_t>(255 - value);
    return picture;
}

TEST_F(EditorLinkTest, FirstEditCreatesTheHighResolutionCopyAndKeepsTheOriginal)
{
    DirectoryInfo *photo = ImportJpeg("first.jpg", 1000, 750);
    ASSERT_NE(photo, nullptr);
    const auto original = SlotBytes(*photo, 1);
    const test::Rgb before = SlotPicture(*photo, ImageRole::Original);
    const auto fullScreen = SlotBytes(*photo, 3);
    const auto thumbnail = SlotBytes(*photo, 4);

    // A successful edit returns 1.
    EXPECT_EQ(RunEditor(kRetouch, photo, false, nullptr, prompt), 1);
    EXPECT_EQ(SlotBytes(*photo, 1), original);
    ASSERT_NE(photo->slot(2), 0u);
    // A PSNR above 25 against the negative of the original means the high-resolution copy holds
    // the inverted picture.
    EXPECT_GT(test::Psnr(SlotPicture(*photo, ImageRole::HighResolution), Negative(before)), 25.0);
    EXPECT_NE(SlotBytes(*photo, 3), fullScreen);
    EXPECT_NE(SlotBytes(*photo, 4), thumbnail);
    EXPECT_EQ(SlotSize(*photo, ImageRole::FullScreen), (PictureSize{800, 600}));
    // From 1000 by 750, full screen becomes 800 by 600. The thumbnail is 100 high and 1000 × 100 /
    // 750 ≈ 133 wide.
    EXPECT_EQ(SlotSize(*photo, ImageRole::Thumbnail), (PictureSize{133, 100}));

    // The second edit starts from the high-resolution copy: two negatives give the picture back.
    EXPECT_EQ(RunEditor(kRetouch, photo, false, nullptr, prompt), 1);
    EXPECT_GT(test::Psnr(SlotPicture(*photo, ImageRole::HighResolution), before), 25.0);
    EXPECT_EQ(SlotBytes(*photo, 1), original);
    // No message is shown by either edit.
    EXPECT_TRUE(prompt.shown().empty());
}

TEST_F(EditorLinkTest, ReplaceOverwritesTheOriginal)
{
    // With this option set, the edit overwrites the Original: no high-resolution slot is made and
    // the Original's type becomes jpg.
    catalogue.SetIntOption("SaveOriginalAfterEditing", 1, HeaderWrite::Now);
    DirectoryInfo *photo = ImportJpeg("replace.jpg", 640, 480);
    ASSERT_NE(photo, nullptr);
    const test::Rgb before = SlotPicture(*photo, ImageRole::Original);
    EXPECT_EQ(RunEditor(kRetouch, photo, false, nullptr, prompt), 1);
    EXPECT_EQ(photo->slot(2), 0u);
    EXPECT_EQ(OriginalType(*photo), "jpg");
    EXPECT_GT(test::Psnr(SlotPicture(*photo, ImageRole::Original), Negative(before)), 25.0);
}

TEST_F(EditorLinkTest, FailedLoadFollowedBySaveChangesNothing)
{
    // With no Original and no full-screen copy stored, the photo has only a thumbnail, and the
    // editor returns 100 without touching any slot.
    catalogue.SetIntOption("SaveOriginalPictures", 0, HeaderWrite::Now);
    catalogue.SetIntOption("SaveFullScreen", 0, HeaderWrite::Now);
    DirectoryInfo *photo = ImportJpeg("thumb.jpg", 300, 200);
    ASSERT_NE(photo, nullptr);
    const auto slots = photo->fileSlots;
    const auto thumbnail = SlotBytes(*photo, 4);
    EXPECT_EQ(RunEditor(kRetouch, photo, false, nullptr, prompt), 100);
    EXPECT_EQ(photo->fileSlots, slots);
    EXPECT_EQ(SlotBytes(*photo, 4), thumbnail);

    // A pointer that is no photo of the open catalogue, and no catalogue at all.
    DirectoryInfo stranger;
    // A photo that is not part of the open catalogue also gives 100.
    EXPECT_EQ(RunEditor(kRetouch, &stranger, false, nullptr, prompt), 100);
    DirectoryInfo *other = ImportJpeg("other.jpg", 300, 200);
    // With no host installed the editor cannot reach the catalogue, so it returns 100 and no
    // high-resolution copy is made.
    SetEditorHost(nullptr);
    EXPECT_EQ(RunEditor(kRetouch, other, false, nullptr, prompt), 100);
    EXPECT_EQ(other->slot(2), 0u);
}

TEST_F(EditorLinkTest, LibraryFailuresShowTheirMessagesAndChangeNothing)
{
    DirectoryInfo *photo = ImportJpeg("lib.jpg", 300, 200);
    ASSERT_NE(photo, nullptr);
    const auto slots = photo->fileSlots;
    // A missing file, a library without the entry point, and two bare names that are never looked
    // up on the search path. Each gives -1 and exactly one message with the caption "VMK".
    const std::pair<std::filesystem::path, std::string_view> cases[] = {
        {dir / "libRetouch.so", kEditorLoadFailed},
        {kNoEntry, kEditorEntryMissing},
        {"libRetouch.so", kEditorLoadFailed}, // never through the search path
        {kRetouch.filename(), kEditorLoadFailed},
    };
    for (const auto &[library, message] : cases) {
        SCOPED_TRACE(library);
        // A fresh prompt for each case, so each case counts only its own message.
        ScriptedUserPrompt shown;
        EXPECT_EQ(RunEditor(library, photo, false, nullptr, shown), -1) << library;
        ASSERT_EQ(shown.shown().size(), 1u) << library;
        EXPECT_EQ(shown.shown()[0].text, message);
        EXPECT_EQ(shown.shown()[0].shownCaption(), "VMK");
    }
    EXPECT_EQ(photo->fileSlots, slots);
}

TEST_F(EditorLinkTest, EditingTheSelectionGoesThroughEveryPhotoInOrder)
{
    DirectoryInfo *a = ImportJpeg("a.jpg", 300, 200);
    DirectoryInfo *b = ImportJpeg("b.jpg", 300, 200);
    ASSERT_TRUE(a && b);
    std::vector<std::string> saved;
    const auto note = [&saved](DirectoryInfo &photo) {
        saved.push_back(photo.name);
    };
    DirectoryInfo *const selection[] = {b, a};
    // The callback runs once per saved photo, in selection order (b before a), and the count of
    // edited photos is returned.
    EXPECT_EQ(EditSelectedPhotos(kRetouch, selection, false, nullptr, prompt, note), 2);
    EXPECT_EQ(saved, (std::vector<std::string>{"b.jpg", "a.jpg"}));
    EXPECT_NE(a->slot(2), 0u);

    ScriptedUserPrompt shown;
    // An empty selection edits nothing and shows kNoPhotoSelected once.
    EXPECT_EQ(EditSelectedPhotos(kRetouch, {}, false, nullptr, shown, note), 0);
    ASSERT_EQ(shown.shown().size(), 1u);
    EXPECT_EQ(shown.shown()[0].text, kNoPhotoSelected);

    // A missing library stops at the first photo.
    ScriptedUserPrompt failed;
    // The library fails on the first photo, so one message is shown and the second photo is never
    // tried.
    EXPECT_EQ(EditSelectedPhotos(dir / "none.so", selection, false, nullptr, failed, note), 0);
    EXPECT_EQ(failed.shown().size(), 1u);
}

TEST(EditorLibraryPathTest, IsTheLibFolderBesideTheProgramsFolder)
{
    // The running program's path is read from the Linux /proc link.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
    const std::filesystem::path path = EditorLibraryPath();
    EXPECT_TRUE(path.is_absolute());
    EXPECT_EQ(path.filename(), "libRetouch.so");
    EXPECT_EQ(path.parent_path().filename(), "lib");
    // The library is expected at <program folder>/../lib/libRetouch.so.
    EXPECT_EQ(path.parent_path().parent_path(), program.parent_path().parent_path());
}

} // namespace
} // namespace vmk
