// "Edit Current Photo" in the main window, offscreen, with the built editor library from the
// program's lib/ folder: this test exports the editor's two callbacks exactly as the program does.
// The editor's window is driven through its named actions.

#include "RenditionTestSupport.h"
#include "VmkToolRun.h"
#include "platform/CommandIds.h"
#include "shell/qt/MainFrame.h"
#include "views/qt/PhotoBrowser.h"
#include "views/qt/PictureView.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

namespace vmk {
namespace {

namespace fs = std::filesystem;
using test::Quote;

// The largest difference between the channels of one pixel.
int Colourfulness(const test::Rgb &picture)
{
    int most = 0;
    for (std::size_t i = 0; i + 2 < picture.pixels.size(); i += 3) {
        const auto [low, high] =
            std::minmax({picture.pixels[i], picture.pixels[i + 1], picture.pixels[i + 2]});
        most = std::max(most, high - low);
    }
    return most;
}

class EditPhotoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        {
            ScriptedUserPrompt prompt;
            MemorySettingsStore settings;
            BlockFile file(prompt);
            Catalogue catalogue(file, settings, SettingsMirror::Off);
            ASSERT_TRUE(catalogue.create(m_path.string()));
            const fs::path picture = m_dir / "camera.jpg";
            test::WritePicture(picture, 640, 480, ImageFormat::Jpeg);
            ASSERT_EQ(test::Shell("exiftool -q -overwrite_original -Make=VellumarkTestCam "
                                  "-Model=M1 -DateTimeOriginal='2003:07:14 16:05:09' "
                                  + Quote(picture)),
                      0);
            DirectoryInfo *record = file.VMK_AddRecord("Camera", false);
            ASSERT_NE(record, nullptr);
            CIDImage image;
            ASSERT_TRUE(LoadPictureFile(picture, image));
            RenditionStore store{file, ReadStoragePolicy(catalogue.options()), prompt};
            ASSERT_TRUE(StoreImportRenditions(store, *record, image, picture));
            catalogue.close();
        }
        m_frame.show();
        ASSERT_TRUE(m_frame.openByName(m_path.string()));
        ASSERT_NE(m_frame.photoBrowser()->currentPhoto(), nullptr);
    }

    // Runs the command; once the editor's window is up its actions are triggered in order.
    void Edit(int command, std::vector<const char *> actions)
    {
        QTimer script;
        bool ran = false;
        QObject::connect(&script, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal->objectName() != "EditorWindow" || ran)
                return;
            ran = true;
            QTimer::singleShot(300, modal, [modal, actions] {
                for (const char *name : actions) {
                    auto *action = modal->findChild<QAction *>(name);
                    ASSERT_NE(action, nullptr) << name;
                    action->trigger();
                }
            });
        });
        script.start(20);
        ASSERT_TRUE(m_frame.dispatch(command));
        EXPECT_TRUE(ran);
    }

    DirectoryInfo &Photo() { return *m_frame.photoBrowser()->currentPhoto(); }
    BlockFile &File() { return m_frame.photoBrowser()->catalogue()->file(); }

    // The slots' stored bytes.
    std::vector<std::vector<std::uint8_t>> Slots()
    {
        std::vector<std::vector<std::uint8_t>> slots;
        for (int slot = 1; slot <= 4; ++slot) {
            std::vector<std::uint8_t> bytes;
            if (Photo().slot(slot) != 0) {
                EXPECT_TRUE(File().VMK_GetFile(slot, bytes, Photo()));
            }
            slots.push_back(std::move(bytes));
        }
        return slots;
    }

    test::TempDir m_dir;
    fs::path m_path = m_dir / "photos.vmk";
    MemorySettingsStore m_settings;
    ScriptedUserPrompt m_prompt;
    MainFrame m_frame{m_settings, m_prompt};
};

TEST_F(EditPhotoTest, GreySavedFromTheEditorIsStoredAndShownAndCancelChangesNothing)
{
    ASSERT_TRUE(m_frame.isEnabled(cmd::kEditCurrentPhoto));
    ASSERT_TRUE(m_frame.isEnabled(cmd::kEditOriginalPhoto));
    ASSERT_EQ(Photo().slot(2), 0u);
    EXPECT_GT(Colourfulness(test::ToRgb(m_frame.pictureView()->picture())), 100);

    Edit(cmd::kEditCurrentPhoto, {"function25", "saveAndExit"});
    EXPECT_TRUE(m_prompt.shown().empty()) << m_prompt.shown().front().text;

    // The first edit made the high-resolution copy; it is grey and keeps the camera's tags.
    ASSERT_NE(Photo().slot(2), 0u);
    const fs::path copy = m_dir / "high.jpg";
    ASSERT_TRUE(File().VMK_GetFile(2, copy.string(), Photo())) << File().lastError();
    EXPECT_LE(Colourfulness(test::PeerDecode(copy, m_dir / "peer")), 4);
    EXPECT_EQ(test::ShellOutput("exiftool -s3 -EXIF:Make -EXIF:Model " + Quote(copy)),
              "VellumarkTestCam\nM1\n");
    // The preview shows the stored picture again, and the thumbnail is grey too.
    EXPECT_LE(Colourfulness(test::ToRgb(m_frame.pictureView()->picture())), 4);
    CIDImage thumbnail;
    ASSERT_TRUE(LoadRendition(File(), Photo(), thumbnail, ImageRole::Thumbnail, "jpg"));
    EXPECT_LE(Colourfulness(test::ToRgb(thumbnail)), 4);

    // An edit of the original left with Cancel stores nothing.
    const auto stored = Slots();
    Edit(cmd::kEditOriginalPhoto, {"function81", "cancelAndExit"});
    EXPECT_TRUE(m_prompt.shown().empty());
    EXPECT_EQ(Slots(), stored);

    m_frame.session().close();
    const test::ToolResult verify = test::RunVmkTool({"verify", m_path.string()});
    EXPECT_EQ(verify.exitCode, 0) << verify.out << verify.err;
}

} // namespace
} // namespace vmk
