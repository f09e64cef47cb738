// The import command in the main window: the photo list shows each new photo, the preview the
// current one, and a photo about to be replaced leaves both before it is deleted.

#include "TempDir.h"
#include "acquire/qt/ImportCommand.h"
#include "images/CIDImage.h"
#include "platform/Progress.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "shell/qt/MainFrame.h"
#include "views/qt/PhotoBrowser.h"
#include "views/qt/PictureView.h"

#include <algorithm>

#include <QAction>

#include <gtest/gtest.h>

namespace vmk {
namespace {

class ImportIntoMainFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(frame.createDatabase((dir / "photos.vmk").string()));
        // The progress window is modal; the work runs without it here.
        hooks.runWithProgress = [](const std::string &,
                                   const std::function<bool(Progress &)> &work) {
            SilentProgress progress;
            // Passes the work's result back as the hook's own result.
            return work(progress);
        };
    }

    std::filesystem::path Picture(const std::string &name, std::uint8_t grey)
    {
        CIDImage image;
        EXPECT_EQ(image.Allocate(64, 48), codec::kOk);
        // Each picture is one flat grey, so different grey values give different photos.
        std::fill(image.Pixels(), image.Pixels() + image.PixelBytes(), grey);
        EXPECT_EQ(image.SaveFile(dir / name, ImageFormat::Jpeg, 90), codec::kOk);
        return dir / name;
    }

    void Import(const std::vector<std::filesystem::path> &files)
    {
        // A new command is built for each import from the frame's session and the window hooks, so
        // the runWithProgress override set in SetUp applies.
        ImportCommand(&frame, frame.session(), prompt, windowHooks()).importFiles(files);
    }

    ImportCommandHooks windowHooks()
    {
        return WindowImportHooks(frame, &frame, *frame.photoBrowser(), hooks);
    }

    test::TempDir dir;
    MemorySettingsStore settings;
    ScriptedUserPrompt prompt;
    MainFrame frame{settings, prompt};
    ImportCommandHooks hooks;
};

TEST_F(ImportIntoMainFrameTest, ListShowsTheNewPhotosAndThePreviewTheCurrentOne)
{
    Import({Picture("a.jpg", 40), Picture("b.jpg", 200)});
    EXPECT_EQ(frame.photoBrowser()->photoCount(), 2);
    // The count text has a space on each side of "N of M".
    EXPECT_EQ(frame.photoCountText(), " 2 of 2 ");
    ASSERT_NE(frame.pictureView()->currentPhoto(), nullptr);
    EXPECT_FALSE(frame.pictureView()->picture().IsEmpty());
}

TEST_F(ImportIntoMainFrameTest, PhotoToBeReplacedLeavesTheListAndThePreview)
{
    Import({Picture("a.jpg", 40), Picture("b.jpg", 200)});
    DirectoryInfo *old = frame.session().file().VMK_FindRecord("a", false);
    ASSERT_NE(old, nullptr);
    // After the import, the first imported photo is the one the preview shows.
    ASSERT_EQ(frame.pictureView()->currentPhoto(), old);
    // The hook is called on its own, without deleting the record, to check what the window drops
    // before a deletion.
    windowHooks().photoRemoving(*old);
    EXPECT_EQ(frame.photoBrowser()->photoCount(), 1);
    EXPECT_NE(frame.pictureView()->currentPhoto(), old);
}

TEST_F(ImportIntoMainFrameTest, TheCommandIsInstalledThroughTheWindowsCommandHost)
{
    // Until a handler is installed, the command is reported as disabled.
    ASSERT_FALSE(frame.isEnabled(cmd::kImportPhotoFiles)); // greyed without a handler
    InstallImportCommand(frame, &frame, frame.session(), *frame.photoBrowser(), prompt);
    EXPECT_TRUE(frame.isEnabled(cmd::kImportPhotoFiles));
    EXPECT_TRUE(frame.action(cmd::kImportPhotoFiles)->isEnabled());
}

} // namespace
} // namespace vmk
