// "Using Current Photo" in the main window, offscreen, with the real wait window: a program that
// changes the photo's file gets it stored and shown; Cancel in the wait window stores nothing.
// And the options sheet's "External Editor" page.

#include "renditions/qt/ExternalEditCommands.h"

#include "RenditionTestSupport.h"
#include "platform/CommandIds.h"
#include "platform/qt/ProgramWaitDialog.h"
#include "renditions/ExternalEdit.h"
#include "renditions/qt/ExternalEditorPage.h"
#include "shell/qt/MainFrame.h"
#include "shell/qt/PageTreeDialog.h"
#include "sound/RecordClip.h"
#include "views/qt/PhotoBrowser.h"

#include <fstream>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace vmk {
namespace {

namespace fs = std::filesystem;

// Builds a catalogue on disk with one photo, Beach, stored from a 400x300 JPEG, then opens it in
// an offscreen main frame with the external edit commands installed, so every test starts with
// that photo current.
class ExternalEditCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        {
            // The inner scope ends the setup catalogue, its file and its prompt before the frame
            // opens the same path.
            ScriptedUserPrompt prompt;
            MemorySettingsStore settings;
            BlockFile file(prompt);
            Catalogue catalogue(file, settings, SettingsMirror::Off);
            ASSERT_TRUE(catalogue.create(m_path.string()));
            const fs::path picture = m_dir / "beach.jpg";
            test::WritePicture(picture, 400, 300, ImageFormat::Jpeg);
            DirectoryInfo *record = file.VMK_AddRecord("Beach", false);
            ASSERT_NE(record, nullptr);
            CIDImage image;
            ASSERT_TRUE(LoadPictureFile(picture, image));
            RenditionStore store{file, ReadStoragePolicy(catalogue.options()), prompt};
            ASSERT_TRUE(StoreImportRenditions(store, *record, image, picture));
            catalogue.close();
        }
        // The commands read the program path from m_settings and report through m_prompt, the same
        // objects the tests later change and inspect.
        InstallExternalEditCommands(m_frame, &m_frame, *m_frame.photoBrowser(), m_settings,
                                    m_prompt);
        m_frame.show();
        ASSERT_TRUE(m_frame.openByName(m_path.string()));
        ASSERT_NE(m_frame.photoBrowser()->currentPhoto(), nullptr);
    }

    // Each call overwrites the same script. The photo's file reaches it as $1, and its path
    // becomes the external editor setting.
    void UseProgram(const std::string &body)
    {
        const fs::path script = m_dir / "editor.sh";
        std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
        // permissions replaces the mode by default, so only the owner can read, write and run the
        // script; without the run bit the program could not start.
        fs::permissions(script, fs::perms::owner_all);
        m_settings.setText(settings::kMain, kExternalEditorSetting, script.string());
    }

    std::vector<std::uint8_t> Thumbnail()
    {
        std::vector<std::uint8_t> bytes;
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(m_frame.photoBrowser()->catalogue()->file().VMK_GetFile(
            4, bytes, *m_frame.photoBrowser()->currentPhoto()));
        return bytes;
    }

    // True while any entry in the temporary folder has a name starting with "VMK Edit-"; the tests
    // expect none once a command has finished.
    bool PrivateFoldersLeft() const
    {
        for (const auto &entry : fs::directory_iterator(m_dir.path()))
            if (entry.path().filename().string().starts_with("VMK Edit-"))
                return true;
        return false;
    }

    // Members are built in declaration order: m_path needs m_dir, and m_frame needs m_settings and
    // m_prompt, so the frame comes last.
    test::TempDir m_dir;
    fs::path m_path = m_dir / "c.vmk";
    MemorySettingsStore m_settings;
    ScriptedUserPrompt m_prompt;
    MainFrame m_frame{m_settings, m_prompt};
};

TEST_F(ExternalEditCommandsTest, AnEditIsStoredAndCancelStoresNothing)
{
    ASSERT_TRUE(m_frame.isEnabled(cmd::kExternalCurrent));
    const auto before = Thumbnail();
    UseProgram("/usr/bin/convert \"$1\" -negate \"$1\"");
    ASSERT_TRUE(m_frame.dispatch(cmd::kExternalCurrent));
    // The streamed text is evaluated only when the check fails, that is when shown() is not empty,
    // so front() always has an element.
    EXPECT_TRUE(m_prompt.shown().empty()) << m_prompt.shown().front().text;
    const auto edited = Thumbnail();
    EXPECT_NE(edited, before);
    EXPECT_FALSE(PrivateFoldersLeft());

    // The program writes, the user presses the wait window's button, the program ends on the
    // request: nothing is stored.
    UseProgram("/usr/bin/convert \"$1\" -flop \"$1\"\nexec sleep 30");
    QTimer clicker;
    int clicks = 0;
    // Polling every 20 ms finds the modal wait window. It acts only once a process id is known and
    // only on the first hit. The 300 ms delay gives the script time to write before the button is
    // pressed.
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        auto *wait = qobject_cast<ProgramWaitDialog *>(QApplication::activeModalWidget());
        if (wait == nullptr || wait->processId() == 0 || clicks > 0)
            return;
        ++clicks;
        QTimer::singleShot(300, wait, [wait] {
            wait->findChild<QPushButton *>(QStringLiteral("Button2"))->click();
        });
    });
    // The timer must be running before dispatch, because its checks run while dispatch waits in
    // the modal wait window.
    clicker.start(20);
    ASSERT_TRUE(m_frame.dispatch(cmd::kExternalCurrent));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(m_prompt.shown().empty());
    // Equal to the first edit, so the flop written before the button was pressed was thrown away.
    EXPECT_EQ(Thumbnail(), edited);
    EXPECT_FALSE(PrivateFoldersLeft());
}

// With no setting the command reports kNoExternalEditor. A program that changes nothing gives no
// further message. A path to a file that does not exist gives a message starting with
// kExternalEditorNotStarted.
TEST_F(ExternalEditCommandsTest, AMissingOrUnsetProgramIsReported)
{
    ASSERT_TRUE(m_frame.dispatch(cmd::kExternalCurrent));
    ASSERT_EQ(m_prompt.shown().size(), 1u);
    EXPECT_EQ(m_prompt.shown()[0].text, kNoExternalEditor);

    UseProgram("exit 0");
    ASSERT_TRUE(m_frame.dispatch(cmd::kExternalOriginal));
    EXPECT_EQ(m_prompt.shown().size(), 1u); // stored with its original: nothing to say
    m_settings.setText(settings::kMain, kExternalEditorSetting, (m_dir / "gone").string());
    ASSERT_TRUE(m_frame.dispatch(cmd::kExternalOriginal));
    ASSERT_EQ(m_prompt.shown().size(), 2u);
    EXPECT_TRUE(m_prompt.shown()[1].text.starts_with(kExternalEditorNotStarted));
    EXPECT_FALSE(PrivateFoldersLeft());
}

TEST(ExternalEditorPageTest, BrowseTakesOnlyProgramsAndOkStoresBothSettings)
{
    test::TempDir dir;
    ScriptedUserPrompt prompt;
    MemorySettingsStore settings;
    BlockFile file(prompt);
    Catalogue catalogue(file, settings, SettingsMirror::Off);
    settings.setText(settings::kMain, kExternalEditorSetting, "/usr/bin/old-editor");
    const fs::path text = dir / "notes.txt";
    std::ofstream(text) << "text";
    QString answer = QString::fromStdString(text.string());
    QString askedTitle;
    PageTreeDialog sheet(prompt);
    sheet.addGroup(QStringLiteral("VMK Options"));
    // The lambda stands in for the file chooser: it records the title asked for and returns
    // whatever answer holds at that moment.
    CSAPrefsSubDlg *page = AddExternalEditorPage(sheet, catalogue, prompt, settings,
                                                 [&](QWidget *, const QString &title) {
                                                     askedTitle = title;
                                                     return answer;
                                                 });
    page->createWindow(&sheet);
    auto *editor = page->findChild<QLineEdit *>(QStringLiteral("Edit1104"));
    auto *recorder = page->findChild<QLineEdit *>(QStringLiteral("EditRecorder"));
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("/usr/bin/old-editor"));

    // A file that cannot be run is refused with a message; a program is taken.
    page->findChild<QPushButton *>(QStringLiteral("Button1022"))->click();
    EXPECT_EQ(askedTitle, QStringLiteral("Select external editor program"));
    EXPECT_EQ(editor->text(), QStringLiteral("/usr/bin/old-editor"));
    ASSERT_EQ(prompt.shown().size(), 1u);
    answer = QStringLiteral("/bin/sh");
    page->findChild<QPushButton *>(QStringLiteral("Button1022"))->click();
    EXPECT_EQ(editor->text(), QStringLiteral("/bin/sh"));
    // answer still holds /bin/sh, so the recorder field takes it too; the two settings written
    // after ok show it.
    page->findChild<QPushButton *>(QStringLiteral("ButtonRecorder"))->click();
    EXPECT_EQ(askedTitle, QStringLiteral("Select sound recorder program"));

    // Both settings are written only after exchange succeeds and ok is called.
    ASSERT_TRUE(page->exchange());
    page->ok();
    EXPECT_EQ(settings.getText(settings::kMain, kExternalEditorSetting), "/bin/sh");
    EXPECT_EQ(settings.getText(settings::kMain, kExternalSoundRecorderSetting), "/bin/sh");
}

} // namespace
} // namespace vmk
