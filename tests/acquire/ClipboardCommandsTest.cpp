// Copy and Paste in the main window: the current photo on the clipboard at the chosen size with
// the block naming it, pasted pictures through the add step (the name counting on), pasted files
// through the add dialog or the multi-file import, and the message when no file is a photo.

#include "ClipboardFixture.h"
#include "views/DragBlock.h"

#include <fstream>

#include <QImage>

#include <gtest/gtest.h>

namespace vmk {
namespace {

using ClipboardCommandsTest = test::ClipboardFixture;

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
        DirectoryInfo *photo = AddAndSelect(Picture(c.file, c.width, c.height));
        ASSERT_NE(photo, nullptr);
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
    AnswerCapturedPictures(proposed);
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
