/*
 * Drives the main window through its public calls and checks what a user would see: command
 * actions built from CommandTable and enabled by their rules, title, photo count and preview text
 * as catalogues open, fail or change mode, and the recent-file and column entries in the menus.
 * The fixture makes two catalogues in a temporary directory for each test. The frame reads and
 * writes a MemorySettingsStore and reports messages through a ScriptedUserPrompt, whose shown()
 * list the tests inspect. Tests that send keys or expect focus call showActive first. The last
 * test opens the same file from a separate BlockFile, to cover the read-only reload path.
 */
#include "shell/qt/MainFrame.h"

#include "CatalogueFiles.h"
#include "TempDir.h"
#include "UrlCatcher.h"
#include "platform/CommandHost.h"
#include "platform/SettingsStore.h"
#include "shell/CommandTable.h"
#include "shell/qt/HelpPages.h"
#include "views/qt/PhotoBrowser.h"
#include "views/qt/PictureView.h"
#include "views/qt/ViewModes.h"

#include <filesystem>
#include <fstream>

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace vmk {
namespace {

namespace fs = std::filesystem;
using namespace cmd;

// entry.keys holds key sequences separated by semicolons in portable text, and empty parts are
// skipped. For example, "Ctrl+C;;Ctrl+Insert" gives two sequences, and an empty string gives none.
QList<QKeySequence> KeysOf(const CommandEntry &entry)
{
    QList<QKeySequence> keys;
    for (const QString &key :
         QString::fromUtf8(entry.keys.data(), entry.keys.size()).split(u';', Qt::SkipEmptyParts))
        keys.push_back(QKeySequence(key, QKeySequence::PortableText));
    return keys;
}

class MainFrameTest : public testing::Test
{
protected:
    // Trips.vmk holds three photos and Empty.vmk none. Each test opens whichever it needs.
    void SetUp() override
    {
        test::MakeCatalogue(m_dir / "Trips.vmk", {"Beach 1", "Beach 2", "Harbour"});
        test::MakeCatalogue(m_dir / "Empty.vmk", {});
    }

    std::string path(const char *name) const { return (m_dir / name).string(); }

    // Used by tests that send keys or check focus, since key clicks reach only an active window.
    void showActive()
    {
        m_frame.show();
        m_frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_frame));
    }

    test::TempDir m_dir;
    MemorySettingsStore m_settings;
    ScriptedUserPrompt m_prompt;
    MainFrame m_frame{m_settings, m_prompt};
};

TEST_F(MainFrameTest, EveryCommandHasExactlyOneActionWithItsTextAndKey)
{
    for (const CommandEntry &entry : CommandTable()) {
        SCOPED_TRACE(entry.id);
        // Commands that span an id range are skipped.
        if (entry.id != entry.lastId)
            continue; // the dynamic entries are checked with the columns and recent files
        // Actions carry the object name "command-<id>", so duplicates would show up here as more
        // than one match.
        const auto found =
            m_frame.findChildren<QAction *>(QStringLiteral("command-%1").arg(entry.id));
        if (entry.text.empty()) {
            EXPECT_TRUE(found.isEmpty()) << entry.id << " has no menu entry";
            continue;
        }
        ASSERT_EQ(found.size(), 1) << "command " << entry.id;
        const QAction *action = found.front();
        EXPECT_EQ(action, m_frame.action(entry.id));
        EXPECT_EQ(action->text().toStdString(), MenuLabel(entry));
        EXPECT_EQ(action->shortcuts(), KeysOf(entry)) << "command " << entry.id;
        // A non-empty associatedObjects list means the action was placed in some menu or toolbar.
        EXPECT_FALSE(action->associatedObjects().isEmpty());
    }
    EXPECT_EQ(m_frame.action(kCopy)->shortcuts().size(), 2); // Ctrl+C and Ctrl+Insert
}

TEST_F(MainFrameTest, WithNothingOpenOnlyTheBasicCommandsAreEnabled)
{
    EXPECT_EQ(m_frame.windowTitle(), "VMK");
    const std::set<int> enabled = {kNewDatabase, kOpenDatabase, kExit,    kToolbar, kStatusBar,
                                   kOptions,     kHelp,         kLicence, kAbout};
    for (const CommandEntry &entry : CommandTable()) {
        SCOPED_TRACE(entry.id);
        // Only commands that have an action are checked. Those built later, such as the column and
        // recent-file entries, have none yet.
        if (const QAction *action = m_frame.action(entry.id)) {
            EXPECT_EQ(action->isEnabled(), enabled.count(entry.id) == 1) << "command " << entry.id;
        }
    }
    // Built later, so visible and greyed even where the rule allows it.
    EXPECT_FALSE(m_frame.action(kRecover)->isEnabled());
    ASSERT_NE(m_frame.findChild<PictureView *>(QStringLiteral("PreviewPane")), nullptr);
    EXPECT_EQ(m_frame.pictureView()->emptyText().toStdString(),
              "No database is open\n\nSelect \"File-->New Database\" or \"File-->Open "
              "Existing\" to start");
}

TEST_F(MainFrameTest, DisabledCommandFromAKeyDoesNothing)
{
    int deletes = 0;
    m_frame.setHandler(kDelete, [&] { ++deletes; });
    showActive();
    ASSERT_TRUE(m_frame.openByName(path("Trips.vmk")));
    // Marks the selection state so the Delete rule allows the command. The key then reaches the
    // handler once.
    m_frame.setSelectionState(true, false);
    QTest::keyClick(&m_frame, Qt::Key_Delete);
    EXPECT_EQ(deletes, 1);

    fs::permissions(path("Empty.vmk"), fs::perms::owner_read, fs::perm_options::replace);
    test::MakeCatalogue(m_dir / "Locked.vmk", {"One"});
    fs::permissions(path("Locked.vmk"), fs::perms::owner_read, fs::perm_options::replace);
    // Locked.vmk has only read permission, so it opens read only, and the Delete rule refuses.
    ASSERT_TRUE(m_frame.openByName(path("Locked.vmk")));
    m_frame.setSelectionState(true, false);
    EXPECT_FALSE(m_frame.action(kDelete)->isEnabled());
    QTest::keyClick(&m_frame, Qt::Key_Delete);
    EXPECT_EQ(deletes, 1);
    // Even an entry left enabled by mistake runs nothing: the dispatcher asks the rule again.
    m_frame.action(kDelete)->setEnabled(true);
    m_frame.action(kDelete)->trigger();
    // dispatch returns false when the rule refuses, and the handler count stays at 1.
    EXPECT_FALSE(m_frame.dispatch(kDelete));
    EXPECT_EQ(deletes, 1);
}

TEST_F(MainFrameTest, TitleCountAndPanesFollowTheOpenCatalogue)
{
    ASSERT_TRUE(m_frame.openByName(path("Trips.vmk")));
    // The title is the program name, " - ", then the full path of the open catalogue.
    EXPECT_EQ(m_frame.windowTitle().toStdString(), "VMK - " + path("Trips.vmk"));
    EXPECT_EQ(m_frame.photoCountText(), " 3 of 3 ");
    EXPECT_EQ(m_frame.findChild<QLabel *>(QStringLiteral("PhotoCount"))->text(), " 3 of 3 ");
    // The list makes its first photo current and the preview shows it.
    EXPECT_EQ(m_frame.pictureView()->currentPhoto(),
              m_frame.session().file().photos().front().get());
    EXPECT_TRUE(m_frame.previewText().isEmpty());
    EXPECT_TRUE(m_frame.action(kSlideShow)->shortcuts().contains(QKeySequence("+")));

    ASSERT_TRUE(m_frame.openByName(path("Empty.vmk")));
    EXPECT_EQ(m_frame.photoCountText(), " 0 of 0 ");
    EXPECT_EQ(m_frame.previewText().toStdString(),
              "New empty database\n\nSelect \"File-->Import\" to add photos to your database");

    // Reopening after removing write permission adds " (Read Only)" to the title.
    fs::permissions(path("Trips.vmk"), fs::perms::owner_read, fs::perm_options::replace);
    ASSERT_TRUE(m_frame.openByName(path("Trips.vmk")));
    EXPECT_EQ(m_frame.windowTitle().toStdString(), "VMK - " + path("Trips.vmk") + " (Read Only)");
}

TEST_F(MainFrameTest, PreviewHoldsTheCurrentPhotoUntilTheCatalogueCloses)
{
    ASSERT_TRUE(m_frame.openByName(path("Trips.vmk")));
    PictureView *preview = m_frame.pictureView();
    DirectoryInfo *photo = m_frame.session().file().photos().front().get();
    // Shows a photo and then marks a selection, which must not clear the preview.
    preview->showPhoto(photo);
    m_frame.setSelectionState(true, false);
    EXPECT_EQ(preview->currentPhoto(), photo);
    EXPECT_TRUE(m_frame.previewText().isEmpty());
    // These photos have no pictures: the original-photo window says so instead of opening.
    EXPECT_TRUE(m_frame.dispatch(kViewOriginal));
    ASSERT_EQ(m_prompt.shown().size(), 1u);
    // rfind with position 0 checks that the message starts with this text.
    EXPECT_EQ(m_prompt.shown()[0].text.rfind("Unable to show the original photo of Beach 1", 0),
              0u);
    ASSERT_TRUE(m_frame.openByName(path("Empty.vmk")));
    // Opening another catalogue drops the previous photo from the preview.
    EXPECT_EQ(preview->currentPhoto(), nullptr);
    EXPECT_EQ(m_frame.previewText().toStdString(),
              "New empty database\n\nSelect \"File-->Import\" to add photos to your database");
}

TEST_F(MainFrameTest, NonCatalogueKeepsThePreviousCatalogueOpenAndShown)
{
    test::MakeNonCatalogue(m_dir / "notes.txt");
    ASSERT_TRUE(m_frame.openByName(path("Trips.vmk")));
    // openByName returns false for a file that is not a catalogue, and title, count and photos
    // stay those of Trips.
    EXPECT_FALSE(m_frame.openByName(path("notes.txt")));
    EXPECT_EQ(m_frame.windowTitle().toStdString(), "VMK - " + path("Trips.vmk"));
    EXPECT_EQ(m_frame.photoCountText(), " 3 of 3 ");
    EXPECT_EQ(test::PhotoNames(m_frame.session().file()).size(), 3u);
    EXPECT_TRUE(m_frame.isEnabled(kOpenDatabase));

    // Nothing open before: the frame shows that nothing is open.
    MainFrame other(m_settings, m_prompt);
    EXPECT_FALSE(other.openByName(path("notes.txt")));
    EXPECT_EQ(other.windowTitle(), "VMK");
    EXPECT_TRUE(other.previewText().startsWith("No database is open"));
    EXPECT_EQ(other.photoCountText(), "");
}

TEST_F(MainFrameTest, RecentCataloguesAreRememberedAndReopened)
{
    ASSERT_TRUE(m_frame.openByName(path("Trips.vmk")));
    ASSERT_TRUE(m_frame.openByName(path("Empty.vmk")));
    // The most recent file is stored under File1, and older ones move down.
    EXPECT_EQ(m_settings.getText(settings::kRecentFiles, "File1"), path("Empty.vmk"));
    EXPECT_EQ(m_settings.getText(settings::kRecentFiles, "File2"), path("Trips.vmk"));
    // Recent entries take ids from kRecentFirst in the same order. With two files there is no
    // entry at kRecentFirst + 2.
    ASSERT_NE(m_frame.action(kRecentFirst + 1), nullptr);
    EXPECT_TRUE(m_frame.action(kRecentFirst + 1)
                    ->text()
                    .endsWith(QString::fromStdString(path("Trips.vmk"))));
    EXPECT_EQ(m_frame.action(kRecentFirst + 2), nullptr);
    // Triggering the older entry reopens Trips and moves it to the top of the list.
    m_frame.action(kRecentFirst + 1)->trigger();
    EXPECT_EQ(m_frame.session().path(), path("Trips.vmk"));
    EXPECT_EQ(m_settings.getText(settings::kRecentFiles, "File1"), path("Trips.vmk"));
}

TEST_F(MainFrameTest, ColumnEntriesFollowTheColumns)
{
    ASSERT_TRUE(m_frame.openByName(path("Trips.vmk")));
    m_frame.setColumns(
        {{"Date", 2}, {"Persons", 3}, {"Events", 4}, {"Locations", 5}, {"Notes", 1}});
    // With these five columns, filter ids run 145 to 150, the last being Filename. Edit ids 162
    // upward follow the column positions. Persons, Events and Locations, at positions 1 to 3, get
    // 163 to 165.
    const std::vector<std::pair<int, QString>> expected = {
        {145, "Filter by Date"},      {146, "Filter by Persons"}, {147, "Filter by Events"},
        {148, "Filter by Locations"}, {149, "Filter by Notes"},   {150, "Filter by Filename"},
        {163, "Edit Persons"},        {164, "Edit Events"},       {165, "Edit Locations"}};
    for (const auto &[id, text] : expected) {
        ASSERT_NE(m_frame.action(id), nullptr) << id;
        EXPECT_EQ(m_frame.action(id)->text(), text);
    }
    EXPECT_EQ(m_frame.action(162), nullptr); // Date is no selection column
    EXPECT_EQ(m_frame.action(166), nullptr);
    // No sixth column, so no filter past Filename.
    EXPECT_EQ(m_frame.action(151), nullptr);
    const auto *chooser = m_frame.findChild<QComboBox *>(QStringLiteral("FilterColumn"));
    ASSERT_EQ(chooser->count(), 6);
    EXPECT_EQ(chooser->itemText(5), "Filter by Filename");
    EXPECT_EQ(chooser->currentIndex(), 0);

    // With Persons as the only column, Filename moves to position 1 (146) and Edit Persons to
    // position 0 (162).
    m_frame.setColumns({{"Persons", 3}});
    EXPECT_EQ(m_frame.action(146)->text(), "Filter by Filename");
    EXPECT_EQ(m_frame.action(147), nullptr);
    EXPECT_EQ(m_frame.action(162)->text(), "Edit Persons");
    EXPECT_EQ(m_frame.action(164), nullptr);
}

TEST_F(MainFrameTest, OpeningReadsTheCataloguesColumnsIntoTheMenus)
{
    ASSERT_TRUE(m_frame.openByName(path("Trips.vmk")));
    const auto &columns = m_frame.session().catalogue().columns();
    ASSERT_FALSE(columns.empty());
    int position = 0;
    for (const ColumnDefinition &column : columns) {
        const QString name = QString::fromStdString(column.name);
        // Each column's filter entry sits at its position, and only selection columns get an edit
        // entry.
        EXPECT_EQ(m_frame.action(kFilterFirst + position)->text(), "Filter by " + name);
        const QAction *edit = m_frame.action(kEditColumnFirst + position);
        EXPECT_EQ(edit != nullptr, column.isSelection()) << column.name;
        if (edit != nullptr) {
            EXPECT_EQ(edit->text(), "Edit " + name);
        }
        ++position;
    }
    // Filename always takes the place after the last column.
    EXPECT_EQ(m_frame.action(kFilterFirst + position)->text(), "Filter by Filename");
}

TEST_F(MainFrameTest, F6MovesBetweenThePanes)
{
    showActive();
    auto *preview = m_frame.findChild<QWidget *>(QStringLiteral("PreviewPane"));
    auto *list = m_frame.findChild<QWidget *>(QStringLiteral("PhotoListPane"));
    auto *thumbnails = m_frame.findChild<QWidget *>(QStringLiteral("ThumbnailPane"));
    preview->setFocus();
    // F6 cycles preview, list, thumbnails and back to preview. Shift+F6 goes the other way.
    QTest::keyClick(&m_frame, Qt::Key_F6);
    EXPECT_TRUE(list->hasFocus());
    QTest::keyClick(&m_frame, Qt::Key_F6);
    EXPECT_TRUE(thumbnails->hasFocus());
    QTest::keyClick(&m_frame, Qt::Key_F6);
    EXPECT_TRUE(preview->hasFocus());
    QTest::keyClick(&m_frame, Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_TRUE(thumbnails->hasFocus());
}

TEST_F(MainFrameTest, AboutLicenceAndHelpAreShown)
{
    EXPECT_TRUE(m_frame.dispatch(kAbout));
    EXPECT_NE(m_frame.findChild<QDialog *>(QStringLiteral("AboutDialog")), nullptr);
    EXPECT_TRUE(m_frame.dispatch(kLicence));
    // The licence opens without any message. If one appears, its text is printed to show why.
    EXPECT_TRUE(m_prompt.shown().empty()) << m_prompt.shown().front().text;
    const auto *licence = m_frame.findChild<QDialog *>(QStringLiteral("LicenceDialog"));
    ASSERT_NE(licence, nullptr);
    EXPECT_TRUE(licence->findChild<QPlainTextEdit *>()->toPlainText().contains(
        QStringLiteral("END USER LICENSE AGREEMENT")));

    test::UrlCatcher catcher;
    // A URL handler for file URLs catches what help would open, so no outside program starts. It
    // is removed right after dispatch.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    EXPECT_TRUE(m_frame.dispatch(kHelp));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_TRUE(catcher.url.isLocalFile());
    // The help index must exist on disk, along with the window.html page next to it.
    EXPECT_TRUE(catcher.url.toLocalFile().endsWith(QStringLiteral("/help/index.html")));
    EXPECT_TRUE(fs::exists(catcher.url.toLocalFile().toStdString()));
    EXPECT_TRUE(fs::exists(fs::path(catcher.url.toLocalFile().toStdString()).parent_path()
                           / "window.html"));
}

TEST_F(MainFrameTest, HelpNamesThePackageOfAMissingPageOpener)
{
    const QByteArray path = qgetenv("PATH");
    const fs::path bin = m_dir.path() / "bin";
    fs::create_directory(bin);
    // PATH is set to an empty directory, so xdg-open cannot be found.
    qputenv("PATH", QByteArray::fromStdString(bin.string()));
    const QString missing = MissingPageOpener();
    // Without a URL handler the desktop is asked, which needs xdg-open.
    EXPECT_TRUE(m_frame.dispatch(kHelp));
    // Once xdg-open is there, nothing is missing.
    {
        // The block closes the stream before the permissions are set.
        std::ofstream(bin / "xdg-open") << "#!/bin/sh\nexit 1\n";
    }
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const QString found = MissingPageOpener();
    // PATH is restored before any check, so a failing assertion cannot leave it changed for later
    // tests.
    qputenv("PATH", path);

    EXPECT_EQ(missing.toStdString(), "xdg-open was not found (install the xdg-utils package)");
    ASSERT_EQ(m_prompt.shown().size(), 1u);
    EXPECT_EQ(m_prompt.shown()[0].text,
              "Unable to show the help pages:\nxdg-open was not found (install the xdg-utils "
              "package)");
    EXPECT_TRUE(found.isEmpty());
}

TEST_F(MainFrameTest, CloseRecordsTheWindowAndClosesTheCatalogue)
{
    showActive();
    ASSERT_TRUE(m_frame.openByName(path("Trips.vmk")));
    m_frame.setLongOperationRunning(true);
    // close() during a long operation returns false and keeps the catalogue open. It is carried
    // out when the operation ends.
    EXPECT_FALSE(m_frame.close()); // remembered, not waited for
    EXPECT_TRUE(m_frame.session().isOpen());
    m_frame.setLongOperationRunning(false);
    EXPECT_FALSE(m_frame.isVisible());
    EXPECT_FALSE(m_frame.session().isOpen());
    // Either of two stored values is accepted for the window state, with 0 read when the key is
    // missing.
    const int show = m_settings.getInt(settings::kMain, "CuratorStartupLastUsedWindowMaxNormal", 0);
    EXPECT_TRUE(show == 1 || show == 3);
    EXPECT_TRUE(m_settings.contains(settings::kMain, "CuratorStartupLastUsedWindowPV-PLSize"));
}

TEST_F(MainFrameTest, ASubsystemReachesTheWindowThroughItsCommandHost)
{
    showActive();
    CommandHost &host = m_frame;
    int runs = 0;
    host.setHandler(kImportDatabase, [&] { ++runs; });
    // The handler is set, but the rule still greys the entry until a catalogue is open.
    EXPECT_FALSE(m_frame.action(kImportDatabase)->isEnabled()); // its rule wants a catalogue
    ASSERT_TRUE(m_frame.openByName(path("Trips.vmk")));
    ASSERT_TRUE(m_frame.action(kImportDatabase)->isEnabled());
    m_frame.action(kImportDatabase)->trigger();
    EXPECT_EQ(runs, 1);

    // A refresh applies the rules again: an entry without a handler is greyed.
    m_frame.action(kImportPhotoFiles)->setEnabled(true);
    // Refreshing reapplies every rule, undoing the forced enable above.
    host.refreshCommandStates();
    EXPECT_FALSE(m_frame.action(kImportPhotoFiles)->isEnabled());

    host.showStatusText("Importing photos");
    EXPECT_EQ(m_frame.statusBar()->currentMessage(), "Importing photos");

    {
        // LongOperation marks the host busy for its scope. Its end carries out the close requested
        // inside it.
        const LongOperation running(host);
        EXPECT_FALSE(m_frame.close()); // carried out when the operation ends
        EXPECT_TRUE(m_frame.session().isOpen());
    }
    EXPECT_FALSE(m_frame.isVisible());
    EXPECT_FALSE(m_frame.session().isOpen());
}

TEST_F(MainFrameTest, ContextMenuSharesTheActions)
{
    std::unique_ptr<QMenu> menu(m_frame.createContextMenu(nullptr));
    // The context menu holds 11 actions, the frame's own objects, so their enabled state is
    // shared. Copy, first in the menu, is disabled with nothing open.
    ASSERT_EQ(menu->actions().size(), 11);
    EXPECT_EQ(menu->actions().front(), m_frame.action(kCopy));
    EXPECT_FALSE(menu->actions().front()->isEnabled());
}

TEST_F(MainFrameTest, TheListShowsTheOpenCatalogueAndTheViewCommandsSwitchModes)
{
    showActive();
    PhotoBrowser *browser = m_frame.photoBrowser();
    auto *list = m_frame.findChild<QWidget *>(QStringLiteral("PhotoListPane"));
    auto *grid = m_frame.findChild<QWidget *>(QStringLiteral("ThumbnailPane"));
    ASSERT_TRUE(m_frame.openByName(path("Trips.vmk")));
    EXPECT_EQ(browser->photoCount(), 3);
    ASSERT_NE(browser->currentPhoto(), nullptr);
    EXPECT_EQ(browser->currentPhoto()->name, "Beach 1");
    EXPECT_TRUE(m_frame.commandState().current);
    EXPECT_TRUE(m_frame.commandState().items);
    EXPECT_TRUE(m_frame.dispatch(kSmallThumbnails));
    EXPECT_TRUE(list->isHidden());
    EXPECT_FALSE(grid->isHidden());
    // The view-mode actions are checked one at a time. Choosing another mode unchecks the previous
    // one.
    EXPECT_TRUE(m_frame.action(kSmallThumbnails)->isChecked());
    EXPECT_TRUE(m_frame.dispatch(kLargeWithColumns));
    EXPECT_FALSE(list->isHidden());
    EXPECT_TRUE(m_frame.action(kLargeWithColumns)->isChecked());
    EXPECT_FALSE(m_frame.action(kSmallThumbnails)->isChecked());

    // The mode is kept in the catalogue and comes back with it.
    EXPECT_TRUE(m_frame.dispatch(kLargeThumbnails));
    ASSERT_TRUE(m_frame.openByName(path("Empty.vmk")));
    EXPECT_EQ(browser->photoCount(), 0);
    EXPECT_EQ(browser->currentPhoto(), nullptr);
    ASSERT_TRUE(m_frame.openByName(path("Trips.vmk")));
    EXPECT_EQ(m_frame.viewModes()->viewMode(), 1);
    EXPECT_TRUE(m_prompt.shown().empty());
}

// A window that only reads a catalogue another program writes reads it again once the writes
// pause, and the writer's window never does.
TEST_F(MainFrameTest, AReadOnlyWindowReadsTheCatalogueAgainAfterAnotherProgramWritesIt)
{
    ScriptedUserPrompt writerPrompt;
    // The writer opens Trips for writing first, so the frame can only open it read only.
    BlockFile writer(writerPrompt);
    ASSERT_TRUE(writer.VMK_OpenDatabase(path("Trips.vmk"), false));
    ASSERT_TRUE(m_frame.openByName(path("Trips.vmk")));
    ASSERT_TRUE(m_frame.session().readOnly());
    EXPECT_EQ(m_frame.photoCountText(), " 3 of 3 ");
    ASSERT_TRUE(m_frame.photoBrowser()->selectPhotoNamed("Harbour"));

    // One delete and two adds take Trips from 3 photos to 4. The frame notices only by watching
    // the file.
    ASSERT_TRUE(writer.VMK_DeleteRecord(writer.VMK_FindRecord("Beach 1", false)));
    ASSERT_NE(writer.VMK_AddRecord("Lighthouse", false), nullptr);
    ASSERT_NE(writer.VMK_AddRecord("Pier", false), nullptr);
    // Waits up to 10 seconds for the reread, since it comes only after the writes pause.
    QTRY_COMPARE_WITH_TIMEOUT(m_frame.photoCountText(), QStringLiteral(" 4 of 4 "), 10000);
    EXPECT_EQ(test::PhotoNames(m_frame.session().file()),
              (std::vector<std::string>{"Beach 2", "Harbour", "Lighthouse", "Pier"}));
    EXPECT_EQ(m_frame.statusBar()->currentMessage().toStdString(),
              "The catalogue was changed by another program and has been read again");
    // The photo the user was on is still the current one, in its new row.
    ASSERT_NE(m_frame.photoBrowser()->currentPhoto(), nullptr);
    EXPECT_EQ(m_frame.photoBrowser()->currentPhoto()->name, "Harbour");
    // The reread keeps Harbour current and leaves exactly one selected photo.
    EXPECT_EQ(m_frame.photoBrowser()->selectedPhotos().size(), 1u);
    // The photos have no pictures, so a thumbnail message may come; the reopen gives none.
    for (const auto &shown : m_prompt.shown())
        EXPECT_EQ(shown.text.find("Unable to open"), std::string::npos) << shown.text;

    // Once the writer has gone, the window opens the file to write and stops watching it.
    writer.VMK_CloseDatabase();
    // With the writer closed, reopening gets write access, and the frame stops watching the file.
    ASSERT_TRUE(m_frame.openByName(path("Trips.vmk")));
    ASSERT_FALSE(m_frame.session().readOnly());
    m_frame.statusBar()->clearMessage();
    ASSERT_NE(m_frame.session().file().VMK_AddRecord("Quay", false), nullptr);
    // Waits for any reread the frame's own write might start. None must come, so the message stays
    // unset.
    QTest::qWait(1500);
    EXPECT_NE(m_frame.statusBar()->currentMessage().toStdString(),
              "The catalogue was changed by another program and has been read again");
}

} // namespace
} // namespace vmk
