/*
 * Tests for the import file dialog's picture preview. Setup writes a real 2401 x 1799 JPEG and a
 * small file that does not decode into a temporary folder. The tests then feed paths to
 * previewFile and check the size text, the decoded size and the preview image. They cover
 * decodable, broken and folder paths, and the preview being switched off.
 */
#include "views/qt/PreviewFileDialog.h"

#include "PaneTestSupport.h"

#include <fstream>

#include <QCheckBox>

#include <gtest/gtest.h>

namespace vmk {
namespace {

class PreviewFileDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CIDImage image;
        test::MakePicture(image, 2401, 1799);
        // Quality 85 JPEG. The tests rely on the file being decodable at its full stated size.
        ASSERT_EQ(image.SaveFile(m_dir / "large.jpg", ImageFormat::Jpeg, 85), codec::kOk);
        // Too short to decode as a picture, so preview must fall back to its no-photo state.
        std::ofstream(m_dir / "broken.jpg") << "\xFF\xD8\xFF\xE0 not really";
    }

    QString file(const char *name) const { return QString::fromStdString((m_dir / name).string()); }

    test::TempDir m_dir;
    // Declared after m_dir, so the folder exists when the dialog opens on it.
    PreviewFileDialog m_dialog{nullptr, QStringLiteral("Import Photo Files"),
                               QString::fromStdString(m_dir.path().string())};
};

TEST_F(PreviewFileDialogTest, PreviewIsOnAndBesideTheFileList)
{
    EXPECT_EQ(m_dialog.windowTitle(), "Import Photo Files");
    // The non-native dialog is required for the preview check box to be a findable child widget.
    EXPECT_TRUE(m_dialog.testOption(QFileDialog::DontUseNativeDialog));
    auto *check = m_dialog.findChild<QCheckBox *>(QStringLiteral("PreviewCheck"));
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->text(), "&Preview");
    EXPECT_TRUE(m_dialog.previewEnabled());
    EXPECT_TRUE(m_dialog.sizeText().isEmpty());
}

TEST_F(PreviewFileDialogTest, SizeTextTellsTheRealSizeOfAReducedPreview)
{
    m_dialog.previewFile(file("large.jpg"));
    // The text gives the file's real size even though the preview was decoded smaller.
    EXPECT_EQ(m_dialog.sizeText().toStdString(), "2401 x 1799\nPixels");
    // 301 x 225 equals 2401 and 1799 divided by 8, rounded up.
    EXPECT_EQ(m_dialog.decodedSize(), (PictureSize{301, 225}));
    EXPECT_EQ(m_dialog.previewImage().width(), PreviewFileDialog::kPreviewWidth);
    // The landscape picture is bounded by the preview width, so its height stays at or under the
    // limit.
    EXPECT_LE(m_dialog.previewImage().height(), PreviewFileDialog::kPreviewHeight);
}

TEST_F(PreviewFileDialogTest, BrokenFileShowsNoPhotoAndFoldersOrSwitchingOffEmpty)
{
    m_dialog.previewFile(file("broken.jpg"));
    EXPECT_EQ(m_dialog.sizeText(), "No Photo");
    // A broken file still gets an image, a placeholder, unlike a folder.
    EXPECT_FALSE(m_dialog.previewImage().isNull()); // the "no picture" image

    m_dialog.previewFile(QString::fromStdString(m_dir.path().string()));
    EXPECT_TRUE(m_dialog.sizeText().isEmpty());
    EXPECT_TRUE(m_dialog.previewImage().isNull());

    m_dialog.previewFile(file("large.jpg"));
    ASSERT_FALSE(m_dialog.sizeText().isEmpty());
    // Switching off clears the current preview, and later previewFile calls leave it empty.
    m_dialog.setPreviewEnabled(false);
    EXPECT_TRUE(m_dialog.sizeText().isEmpty());
    EXPECT_TRUE(m_dialog.previewImage().isNull());
    m_dialog.previewFile(file("large.jpg"));
    EXPECT_TRUE(m_dialog.sizeText().isEmpty());
}

} // namespace
} // namespace vmk
