// Copy and Paste in the main window: the current photo on the clipboard at the chosen size with
// the block naming it, pasted pictures through the add step (the name counting on), pasted files
// through the add dialog or the multi-file import, and the message when no file is a photo.

#include "acquire/qt/ClipboardCommands.h"

#include "TempDir.h"
#include "images/CIDImage.h"
#include "platform/Progress.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "shell/qt/MainFrame.h"
#include "store/BlockFile.h"
#include "views/DragBlock.h"
#include "views/qt/PhotoBrowser.h"

#include <algorithm>
#include <fstream>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

namespace vmk {
namespace {

class ClipboardCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(frame.createDatabase((dir / "photos.vmk").string()));
        hooks.runWithProgress = [](const std::string &,
                                   const std::function<bool(Progress &)> &work) {
            SilentProgress progress;
            return work(progress);
        };
        hooks.askDefaults = [this](ImportDefaults &defaults) {
            titles.push_back(defaults.title);
            return true;
        };
        commands = std::make_unique<ClipboardCommands>(
            frame, &frame, frame.session(), *frame.photoBrowser(), prompt,
            WindowImportHooks(frame, &frame, *frame.photoBrowser(), hooks), series);
    }

    std::filesystem::path Picture(const std::string &name, int width, int height)
    {
        CIDImage image;
        EXPECT_EQ(image.Allocate(width, height), codec::kOk);
        std::fill(image.Pixels(), image.Pixels() + image.PixelBytes(), std::uint8_t{120});
        EXPECT_EQ(image.SaveFile(dir / name, ImageFormat::Jpeg, 90), codec::kOk);
        return dir / name;
    }

    std::vector<std::string> PhotoNames()
    {
        std::vector<std::string> names;
        for (const auto &photo : frame.session().file().photos())
            names.push_back(photo->name);
        return names;
    }

    void PasteUrls(const std::vector<std::filesystem::path> &files)
    {
        auto *mime = new QMimeData;
        QList<QUrl> urls;
        for (const auto &file : files)
            urls.append(QUrl::fromLocalFile(QString::fromStdString(file.string())));
        mime->setUrls(urls);
        QApplication::clipboard()->setMimeData(mime);
        commands->paste();
    }

    test::TempDir dir;
    MemorySettingsStore settings;
    ScriptedUserPrompt prompt;
    MainFrame frame{settings, prompt};
    ImportCommandHooks hooks;
    std::vector<std::string> titles;
    std::shared_ptr<CapturedSeries> series = std::make_shared<CapturedSeries>();
    std::unique_ptr<ClipboardCommands> commands;
};

TEST_F(ClipboardCommandsTest, CopyFitsTheCurrentPhotoIntoTheChosenBox)
{
    struct Case
    {
        const char *file;
        int width;
        int height;
        std::size_t size; // index into the dialog's sizes
        QSize copied;
    };
    const Case kCases[] = {
        {"big.jpg", 3000, 2000, 2, QSize(450, 300)}, // Medium
        {"small.jpg", 400, 300, 4, QSize(800, 600)}, // Full screen enlarges
        {"tall.jpg", 200, 600, 0, QSize(33, 100)}, // Thumbnail
    };
    // The full-screen copy would be what Copy reads; without it the original is.
    ASSERT_TRUE(frame.session().catalogue().SetIntOption("SaveFullScreen", 0, HeaderWrite::Now));
    ASSERT_TRUE(
        frame.session().catalogue().SetIntOption("SaveOriginalPictures", 1, HeaderWrite::Now));
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.file);
        ImportCommand(&frame, frame.session(), prompt,
                      WindowImportHooks(frame, &frame, *frame.photoBrowser(), hooks))
            .importFiles({Picture(c.file, c.width, c.height)});
        DirectoryInfo *photo = frame.session().file().photos().back().get();
        frame.photoBrowser()->selection().setCurrentIndex(
            frame.photoBrowser()->model().index(frame.photoBrowser()->photoCount() - 1, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        ASSERT_EQ(frame.photoBrowser()->currentPhoto(), photo);
        ASSERT_TRUE(commands->copyCurrent(kCopySizes[c.size]));
        const QMimeData *clip = QApplication::clipboard()->mimeData();
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(qvariant_cast<QImage>(clip->imageData()).size(), c.copied);
        const QByteArray bytes = clip->data(QString::fromLatin1(kImageCopyFormat));
        const auto block = ParseDragBlock(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t *>(bytes.data()),
                                          static_cast<std::size_t>(bytes.size())));
        ASSERT_TRUE(block.has_value());
        EXPECT_EQ(block->cataloguePath, frame.session().file().path());
        EXPECT_EQ(block->names, std::vector<std::string>{photo->name});
    }
}

TEST_F(ClipboardCommandsTest, PastedPicturesTakeTheNextNumberAndStartNothingWithoutAName)
{
    std::vector<std::string> proposed;
    hooks.askCaptured = [&proposed](ImportDefaults &defaults) {
        proposed.push_back(defaults.name);
        EXPECT_NE(defaults.picture, nullptr);
        if (defaults.name.empty())
            defaults.name = "Scan001"; // the user names the first picture
        return kAddSaveAndNext;
    };
    commands = std::make_unique<ClipboardCommands>(
        frame, &frame, frame.session(), *frame.photoBrowser(), prompt,
        WindowImportHooks(frame, &frame, *frame.photoBrowser(), hooks), series);
    QImage picture(320, 200, QImage::Format_RGB32);
    picture.fill(qRgb(20, 140, 200));
    for (int i = 0; i < 2; ++i) {
        QApplication::clipboard()->setImage(picture);
        commands->paste();
    }
    EXPECT_EQ(proposed, (std::vector<std::string>{"", "Scan002"}));
    EXPECT_EQ(PhotoNames(), (std::vector<std::string>{"Scan001", "Scan002"}));
    EXPECT_EQ(frame.photoBrowser()->photoCount(), 2);
    EXPECT_TRUE(prompt.shown().empty());
}

TEST_F(ClipboardCommandsTest, PastedFilesGoThroughTheAddDialogOrTheMultiFileImport)
{
    const auto a = Picture("a.jpg", 64, 48);
    const auto b = Picture("b.JPG", 64, 48);
    const auto text = dir / "notes.txt";
    std::ofstream(text) << "not a picture";
    PasteUrls({a, text, b});
    EXPECT_EQ(PhotoNames(), (std::vector<std::string>{"a", "b"}));
    PasteUrls({Picture("c.png", 30, 20)});
    EXPECT_EQ(PhotoNames(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(
        titles,
        (std::vector<std::string>{"Defaults for Drag and Drop Photos", "Drag and Drop Operation"}));
    EXPECT_TRUE(prompt.shown().empty());

    PasteUrls({text, dir / "picture.tga"});
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].text, "No photo files on clipboard to paste");
    EXPECT_EQ(PhotoNames().size(), 3u);
}

} // namespace
} // namespace vmk
