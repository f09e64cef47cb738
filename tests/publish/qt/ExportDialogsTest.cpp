// The folder browser, "Export Files", the CD-ROM dialog and the two commands, offscreen.

#include "TempDir.h"
#include "TestFiles.h"
#include "VmkToolRun.h"
#include "acquire/DuplicateName.h"
#include "catalogue/Catalogue.h"
#include "images/CIDImage.h"
#include "platform/Progress.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "publish/qt/CdRomDialog.h"
#include "publish/qt/ExportCommands.h"
#include "publish/qt/ExportFilesDialog.h"
#include "publish/qt/FolderBrowser.h"
#include "shell/CatalogueSession.h"

#include <algorithm>
#include <fstream>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace vmk {
namespace {

// Converts through path::string(), so the text matches what the dialogs are given.
QString Path(const std::filesystem::path &path)
{
    return QString::fromStdString(path.string());
}

// Message texts in the order they were shown.
std::vector<std::string> Texts(const ScriptedUserPrompt &prompt)
{
    std::vector<std::string> texts;
    for (const PromptMessage &message : prompt.shown())
        texts.push_back(message.text);
    return texts;
}

// Top-level names only, sorted, so comparisons do not depend on directory iteration order.
std::vector<std::string> Files(const std::filesystem::path &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
}

TEST(FolderBrowser, ShowsTheStartPathAndReportsOneThatIsGone)
{
    test::TempDir dir;
    ScriptedUserPrompt prompt;
    FolderBrowser browser(prompt);
    // The path field shows the start path read-only, and the first roots entry holds the home
    // folder.
    EXPECT_TRUE(browser.setStartPath(Path(dir.path())));
    EXPECT_EQ(browser.selectedPath(), Path(dir.path()));
    EXPECT_EQ(browser.pathField()->text(), Path(dir.path()));
    EXPECT_TRUE(browser.pathField()->isReadOnly());
    EXPECT_EQ(browser.roots()->itemData(0).toString(), QDir::homePath());

    // A missing start path is refused with an "Error" message and leaves the earlier selection
    // unchanged.
    EXPECT_FALSE(browser.setStartPath(Path(dir / "gone")));
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].text, "The specified path does not exist");
    EXPECT_EQ(prompt.shown()[0].caption, "Error");
    EXPECT_EQ(browser.selectedPath(), Path(dir.path()));
}

TEST(FolderBrowser, NewFolderChecksTheNameAndSelectsTheFolder)
{
    test::TempDir dir;
    ScriptedUserPrompt prompt;
    FolderBrowser browser(prompt);
    QString answer;
    std::vector<QString> prefilled;
    // The asker records the text the browser prefills and returns whatever answer the current case
    // sets.
    browser.setNameAsker([&](const QString &text) -> std::optional<QString> {
        prefilled.push_back(text);
        return answer;
    });
    // No folder selected yet.
    browser.createFolder();
    EXPECT_EQ(Texts(prompt), std::vector<std::string>{std::string(kParentNeeded)});
    EXPECT_TRUE(prefilled.empty());

    ASSERT_TRUE(browser.setStartPath(Path(dir.path())));
    const QString parent = Path(dir.path()) + "/";
    // The typed text is a full path under the prefilled parent. The bare parent is ignored without
    // a message. Names containing forbidden characters are refused with a message. A trailing
    // slash is accepted, so the folder is made.
    const struct
    {
        QString typed;
        std::string message; // empty: none
        bool made;
    } cases[] = {
        {parent, "", false},
        {parent + "a*b", "a*b cannot contain any of the following characters: \\/:<>*?|", false},
        {parent + "x:y", "x:y cannot contain any of the following characters: \\/:<>*?|", false},
        {parent + "Holiday/", "", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const std::size_t before = prompt.shown().size();
        answer = c.typed;
        browser.createFolder();
        EXPECT_EQ(prefilled.back(), parent);
        EXPECT_EQ(prompt.shown().size(), before + (c.message.empty() ? 0 : 1));
        if (!c.message.empty() && prompt.shown().size() > before) {
            EXPECT_EQ(prompt.shown().back().text, c.message);
        }
    }
    // Only the accepted case created a folder, and it becomes the selection.
    EXPECT_EQ(Files(dir.path()), std::vector<std::string>{"Holiday"});
    EXPECT_EQ(browser.selectedPath(), Path(dir / "Holiday"));
}

TEST(FolderBrowser, RootsAreDriveRoots)
{
    test::TempDir dir;
    // "/" counts as a drive root, while an ordinary folder does not.
    EXPECT_TRUE(IsDriveRoot(QStringLiteral("/")));
    EXPECT_FALSE(IsDriveRoot(Path(dir.path())));
}

TEST(ExportFilesDialog, ShowsTheSettingsAndChecksThemAtOk)
{
    test::TempDir dir;
    ScriptedUserPrompt prompt;
    publish::ExportSettings settings;
    settings.sizeChoice = 2;
    settings.useOriginal = true;
    settings.photoInfo = true;
    ExportFilesDialog dialog(prompt, settings, Path(dir.path()));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Export Files"));
    // sizeChoice 2 checks button 2, and the width box stays disabled until the custom size button,
    // number 6, is chosen.
    EXPECT_TRUE(dialog.sizeButton(2)->isChecked());
    EXPECT_FALSE(dialog.widthBox()->isEnabled());
    EXPECT_EQ(dialog.widthBox()->maximum(), 3000);
    EXPECT_EQ(dialog.folder(), Path(dir.path()));
    const publish::ExportSettings shown = dialog.settings();
    EXPECT_EQ(shown.sizeChoice, 2);
    EXPECT_TRUE(shown.useOriginal && shown.photoInfo);
    EXPECT_FALSE(shown.enlarge || shown.soundFiles || shown.xmlInfo);

    // A custom size with one side 0 keeps the dialog open.
    dialog.sizeButton(6)->setChecked(true);
    EXPECT_TRUE(dialog.widthBox()->isEnabled());
    dialog.widthBox()->setValue(640);
    // Width 640 with height 0 is refused with one message and the dialog stays open; setting
    // height 480 then lets it accept.
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(prompt.shown().size(), 1u);
    dialog.heightBox()->setValue(480);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.settings().width, 640);
}

TEST(ExportFilesDialog, ARootIsAskedAbout)
{
    ScriptedUserPrompt prompt;
    ExportFilesDialog dialog(prompt, {}, QStringLiteral("/"));
    // Exporting to a root asks a yes/no question each time; "No" keeps the dialog open, and the
    // same question is shown again before "Yes".
    prompt.queue(PromptAnswer::No);
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    prompt.queue(PromptAnswer::Yes);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Texts(prompt),
              (std::vector<std::string>{"Are you sure that you want to export to /",
                                        "Are you sure that you want to export to /"}));
}

TEST(CdRomDialog, ChecksTheChoicesAndTheName)
{
    test::TempDir dir;
    ScriptedUserPrompt prompt;
    // The fourth argument becomes the tooltip of the disabled ISO box. The name contains a double
    // quote, which the automatic-start check refuses.
    CdRomDialog dialog(prompt, "say \"hi\".vmk", Path(dir.path()), "no tool here");
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Create files to copy to your CD-ROM drive"));
    EXPECT_FALSE(dialog.isoBox()->isEnabled());
    EXPECT_EQ(dialog.isoBox()->toolTip(), QStringLiteral("no tool here"));
    EXPECT_FALSE(dialog.makeIso());
    const publish::CdChoices defaults = dialog.choices();
    EXPECT_TRUE(defaults.copy.fullScreen && defaults.copy.highRes && defaults.copy.original
                && defaults.copy.sound && defaults.automaticStart && defaults.slideShow);
    EXPECT_FALSE(defaults.copy.layouts);

    // Clearing all three photo boxes gives the first message.
    for (int box = 0; box < 3; ++box)
        dialog.checkBox(box)->setChecked(false);
    dialog.accept();
    // With a photo box checked, the quote in the name fails the AUTORUN.INF check.
    dialog.checkBox(2)->setChecked(true);
    dialog.accept(); // the quote in the name cannot go into AUTORUN.INF
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // Manual start disables the mode group; the next accept succeeds, so the name check applies
    // only to automatic start.
    dialog.manualButton()->setChecked(true);
    EXPECT_FALSE(dialog.modeGroup()->isEnabled());
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const std::vector<std::string> texts = Texts(prompt);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0],
              "At least one of full screen, modified original or original photos must "
              "be selected");
    EXPECT_NE(texts[1].find("AUTORUN.INF"), std::string::npos) << texts[1];
    EXPECT_FALSE(dialog.choices().automaticStart);
}

// Builds a catalogue with the tool, holding two 1200x900 JPEGs. The hooks stand in for the dialogs
// and the progress window. runWithProgress records the title and runs the work at once with
// SilentProgress. selectedPhotos returns only the last stored photo, Tower; shownPhotos returns
// all.
class ExportCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(test::RunVmkTool({"new", m_path}).exitCode, 0);
        for (const char *name : {"Beach", "Tower"}) {
            const auto file = m_dir / (std::string(name) + ".jpg");
            CIDImage image;
            ASSERT_EQ(image.Allocate(1200, 900), codec::kOk);
            ASSERT_EQ(image.SaveFile(file, ImageFormat::Jpeg, 80), codec::kOk);
            ASSERT_EQ(test::RunVmkTool({"import", m_path, file.string()}).exitCode, 0);
        }
        ASSERT_TRUE(m_session.openByName(m_path));
        m_hooks.runWithProgress = [this](const std::string &title,
                                         const std::function<void(Progress &)> &work) {
            m_titles.push_back(title);
            SilentProgress progress;
            work(progress);
        };
        m_hooks.selectedPhotos = [this] {
            return std::vector<DirectoryInfo *>{m_session.file().photos().back().get()};
        };
        m_hooks.shownPhotos = [this] {
            std::vector<DirectoryInfo *> photos;
            for (const auto &photo : m_session.file().photos())
                photos.push_back(photo.get());
            return photos;
        };
        m_hooks.question = &m_question;
        std::filesystem::create_directories(m_out);
    }
    void TearDown() override { m_session.close(); }

    // A new ExportCommands is built for each call, so anything remembered between calls has to
    // come from the catalogue options.
    ExportCommands commands() { return ExportCommands(nullptr, m_session, m_prompt, m_hooks); }

    test::TempDir m_dir;
    std::string m_path = (m_dir / "photos.vmk").string();
    std::filesystem::path m_out = m_dir / "out";
    ScriptedUserPrompt m_prompt;
    MemorySettingsStore m_settings;
    CatalogueSession m_session{m_prompt, m_settings};
    ScriptedDuplicateQuestion m_question;
    ExportCommandHooks m_hooks;
    std::vector<std::string> m_titles;
};

TEST_F(ExportCommandsTest, ExportStoresTheSettingsAndWritesTheSelectedPhotos)
{
    QString startFolder;
    // Stands in for the export dialog, recording the start folder and returning settings with
    // sizeChoice 0 and photo info turned on.
    m_hooks.chooseExport = [&](const publish::ExportSettings &settings, const QString &start) {
        startFolder = start;
        publish::ExportSettings chosen = settings;
        chosen.sizeChoice = 0;
        chosen.photoInfo = true;
        return std::optional<FileExportChoice>(FileExportChoice{chosen, Path(m_out)});
    };
    commands().exportSelected();
    EXPECT_EQ(startFolder, DefaultPicturesFolder());
    EXPECT_EQ(m_titles, std::vector<std::string>{"Export Files"});
    // Only the selected Tower is written, and photoInfo adds photos.ini.
    EXPECT_EQ(Files(m_out), (std::vector<std::string>{"Tower.jpg", "photos.ini"}));
    const Catalogue &catalogue = m_session.catalogue();
    // The chosen folder and settings are stored as catalogue options.
    EXPECT_EQ(catalogue.GetTextOption("ExportFiles_OutputDir", ""), m_out.string());
    EXPECT_EQ(catalogue.GetIntOption("ExportFiles_PhotoInfo", 0), 1);

    // The next export starts where this one went.
    commands().exportSelected();
    // The second export starts in the stored folder instead of the default pictures folder.
    EXPECT_EQ(startFolder, Path(m_out));
}

TEST_F(ExportCommandsTest, CdFillsTheFolderInsideItsProgressWindow)
{
    const auto data = m_dir / "share";
    std::filesystem::create_directories(data);
    std::ofstream(data / "VMK Viewer.exe") << "viewer";
    std::ofstream(data / "VMK V4.6.hlp") << "help";
    // Files in dataFolder are copied next to AUTORUN.INF and the catalogue copy.
    m_hooks.dataFolder = data;
    m_hooks.chooseCd = [&](const std::string &) {
        return std::optional<CdChoice>(CdChoice{publish::CdChoices{}, Path(m_out), false});
    };
    commands().createCd();
    EXPECT_EQ(m_titles, std::vector<std::string>{"Create CD ROM Library"});
    EXPECT_EQ(
        Files(m_out),
        (std::vector<std::string>{"AUTORUN.INF", "VMK V4.6.hlp", "VMK Viewer.exe", "photos.vmk"}));
    ASSERT_FALSE(m_prompt.shown().empty());
    // The run ends with a message naming the output folder.
    EXPECT_TRUE(m_prompt.shown().back().text.starts_with(
        "The database and necessary files have been copied to " + m_out.string()));
}

} // namespace
} // namespace vmk
