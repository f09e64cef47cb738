/*
 * Opens the original-photo window for a test photo that holds both an Original and a smaller
 * FullScreen rendition. It checks that the window is its own 500 x 400 top-level window and takes
 * the 640 x 480 Original, and that it draws the picture fitted between bands of background.
 * Several windows may be open for one photo, and each is gone after closing once deferred
 * deletions run. A photo with no picture gets no window and one prompt message.
 */
#include "views/qt/OriginalPhotoWindow.h"

#include "PaneTestSupport.h"

#include <QCoreApplication>
#include <QImage>
#include <QPointer>

#include <gtest/gtest.h>

namespace vmk {
namespace {

TEST(OriginalPhotoWindowTest, ShowsTheOriginalNotTheFullScreenCopy)
{
    test::PaneCatalogue photos;
    DirectoryInfo *photo = photos.AddPhoto("beach.jpg", 640, 480, {ImageRole::Original});
    // A full-screen copy of another size beside it: the window must not take it.
    {
        RenditionStore store{photos.file, ReadStoragePolicy(photos.catalogue.options()),
                             photos.prompt};
        CIDImage copy;
        test::MakePicture(copy, 320, 240);
        ASSERT_TRUE(StoreRendition(store, *photo, copy, ImageRole::FullScreen));
    }
    QPointer<OriginalPhotoWindow> window(
        OriginalPhotoWindow::Open(photos.catalogue, *photo, photos.prompt, nullptr));
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(window->windowTitle(), "Original Photo (beach.jpg)");
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->size(), QSize(500, 400));
    EXPECT_EQ(window->picture().Width(), 640);
    EXPECT_EQ(window->picture().Height(), 480);
    // Fitted: 500 x 375 centred, dark blue above and below.
    const QImage image = window->grab().toImage();
    // 640 x 480 scaled by 500/640 = 0.78125 gives 500 x 375, leaving about 12 rows of background
    // above, so row 5 lies in that band.
    EXPECT_EQ(image.pixelColor(250, 5), QColor(0, 0, 64));
    // Window row 200 is picture row about 240, where MakePicture's shade is 40 * 240 / 480 = 20:
    // red 220 on the left, blue 200 on the right.
    EXPECT_GT(image.pixelColor(20, 200).red(), 180);
    EXPECT_GT(image.pixelColor(480, 200).blue(), 160);

    // Several may be open at once; each is deleted when closed.
    QPointer<OriginalPhotoWindow> second(
        OriginalPhotoWindow::Open(photos.catalogue, *photo, photos.prompt, nullptr));
    ASSERT_FALSE(second.isNull());
    EXPECT_NE(second.data(), window.data());
    window->close();
    second->close();
    // Closing only posts the deletion; sending the DeferredDelete events runs it now, so both
    // QPointers read null below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(second.isNull());
}

TEST(OriginalPhotoWindowTest, PhotoWithoutPictureOpensNothingAndSaysSo)
{
    test::PaneCatalogue photos;
    DirectoryInfo *photo = photos.AddPhoto("empty", 0, 0, {});
    EXPECT_EQ(OriginalPhotoWindow::Open(photos.catalogue, *photo, photos.prompt, nullptr), nullptr);
    ASSERT_EQ(photos.prompt.shown().size(), 1u);
    // rfind at position 0 succeeds only when the message starts with this text, whatever detail
    // follows it.
    EXPECT_EQ(photos.prompt.shown()[0].text.rfind("Unable to show the original photo of empty", 0),
              0u);
}

} // namespace
} // namespace vmk
