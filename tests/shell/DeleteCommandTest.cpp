/*
 * Tests the photo delete command on a shown main frame over a five-photo catalogue whose photos
 * carry stored renditions. The command is reached four ways: the Edit menu, the Delete key in the
 * list and in the grid, and the list's context menu. Each case selects rows through the browser's
 * selection model and queues an answer for the scripted prompt. It then checks the question asked,
 * the rows left, the count label, and which photo holds the focus, selection and preview. Finally
 * it closes the file and reopens it with a full verify. reopenFresh rebuilds the file between
 * cases and moves the message baseline that asked() counts from.
 */
#include "views/qt/DeleteCommand.h"

#include "CatalogueFiles.h"
#include "TempDir.h"
#include "platform/Progress.h"
#include "renditions/Renditions.h"
#include "shell/qt/MainFrame.h"
#include "views/qt/PhotoBrowser.h"
#include "views/qt/PictureView.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace vmk {
namespace {

namespace fs = std::filesystem;
using namespace cmd;

// Also the expected row order when nothing is deleted.
const std::vector<std::string> kPhotos = {"P1", "P2", "P3", "P4", "P5"};

// A catalogue whose photos have real renditions, so that deleting frees stored files too.
void MakeCatalogueWithPictures(const fs::path &path)
{
    // Each photo then gets renditions from the same sample picture, so a delete must also free
    // stored data.
    test::MakeCatalogue(path, kPhotos);
    ScriptedUserPrompt prompt;
    BlockFile file(prompt);
    ASSERT_TRUE(file.VMK_OpenDatabase(path.string(), false)) << file.lastError();
    const fs::path picture = fs::path(VMK_TEST_DATA_DIR) / "images/corpus/plain.jpg";
    RenditionStore store{file, StoragePolicy{}, prompt};
    for (const auto &record : file.photos()) {
        CIDImage image;
        ASSERT_TRUE(LoadPictureFile(picture, image));
        // ASSERT in a void helper returns from the helper only. The calling test keeps running.
        ASSERT_TRUE(StoreImportRenditions(store, *record, image, picture)) << file.lastError();
    }
    // Closed so the frame can open the file afterwards.
    ASSERT_TRUE(file.VMK_CloseDatabase());
}

// The photo names of the catalogue at path, after checking the whole file.
std::vector<std::string> VerifiedPhotoNames(const fs::path &path)
{
    ScriptedUserPrompt prompt;
    BlockFile file(prompt);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function that returns void.
    EXPECT_TRUE(file.VMK_OpenDatabase(path.string(), false)) << file.lastError();
    SilentProgress progress;
    EXPECT_TRUE(file.VMK_VerifyDatabase(progress)) << file.lastError();
    // The verify raised no message at all.
    EXPECT_TRUE(prompt.shown().empty());
    return test::PhotoNames(file);
}

class DeleteCommandTest : public testing::Test
{
protected:
    void SetUp() override
    {
        MakeCatalogueWithPictures(m_path);
        // Installed before the catalogue opens, so the frame's routes all lead to this command.
        InstallDeleteCommand(m_frame, *m_frame.photoBrowser(), m_prompt);
        m_frame.show();
        m_frame.activateWindow();
        // Key clicks and the context menu need the frame to be the active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_frame));
        ASSERT_TRUE(m_frame.openByName(m_path.string()));
    }

    PhotoBrowser &browser() { return *m_frame.photoBrowser(); }

    // The next case starts from the whole catalogue again, with nothing asked yet.
    void reopenFresh()
    {
        // Closed before the file is removed, so the session no longer uses it.
        m_frame.session().close();
        fs::remove(m_path);
        MakeCatalogueWithPictures(m_path);
        ASSERT_TRUE(m_frame.openByName(m_path.string()));
        // Messages from earlier cases are ignored from here on.
        m_askedBefore = m_prompt.shown().size();
    }

    // The messages shown since the case began.
    std::vector<PromptMessage> asked() const
    {
        return {m_prompt.shown().begin() + static_cast<std::ptrdiff_t>(m_askedBefore),
                m_prompt.shown().end()};
    }

    // Selects the rows; current is the row with the focus.
    void select(const std::vector<int> &rows, int current)
    {
        QItemSelectionModel &selection = browser().selection();
        // NoUpdate moves the focus without selecting that row. The selection is then cleared and
        // rebuilt from rows only, so for example select({3}, 1) focuses P2 and selects only P4.
        selection.setCurrentIndex(browser().model().index(current, 0),
                                  QItemSelectionModel::NoUpdate);
        selection.clearSelection();
        for (int row : rows)
            selection.select(browser().model().index(row, 0),
                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    std::vector<std::string> rowNames()
    {
        std::vector<std::string> names;
        for (int row = 0; row < browser().photoCount(); ++row)
            names.push_back(browser().model().record(row)->name);
        return names;
    }

    std::vector<std::string> selectedNames()
    {
        std::vector<std::string> names;
        for (const DirectoryInfo *photo : browser().selectedPhotos())
            names.push_back(photo->name);
        return names;
    }

    std::string countText() const
    {
        // For example " 5 of 5 ", with a space at each end.
        return m_frame.findChild<QLabel *>(QStringLiteral("PhotoCount"))->text().toStdString();
    }

    // Opens the photo context menu over the list as a right click does and chooses "&Delete".
    void deleteFromContextMenu()
    {
        QWidget *viewport =
            m_frame.findChild<QAbstractScrollArea *>(QStringLiteral("PhotoListPane"))->viewport();
        // Queued before the event is sent, because the menu runs its own loop inside sendEvent.
        // This lambda runs within that loop.
        QTimer::singleShot(0, [] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction *entry : menu->actions()) {
                if (entry->data().toInt() == kDelete) {
                    ASSERT_TRUE(entry->isEnabled());
                    menu->setActiveAction(entry);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            }
            // Closes the menu so sendEvent returns. FAIL ends only this lambda.
            menu->close();
            FAIL() << "no Delete entry";
        });
        const QPoint at(5, 5);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &event);
    }

    test::TempDir m_dir;
    // Declared after m_dir, so the directory exists before the path is formed.
    fs::path m_path = m_dir.path() / "Trips.vmk";
    MemorySettingsStore m_settings;
    ScriptedUserPrompt m_prompt;
    MainFrame m_frame{m_settings, m_prompt};
    std::size_t m_askedBefore = 0;
};

TEST_F(DeleteCommandTest, EveryRouteAsksOnceAndDeletesTheSelectedPhotosOnlyOnOk)
{
    struct Route
    {
        const char *name;
        int viewMode;
        std::function<void()> run;
    };
    const auto key = [this](const char *pane) {
        // Presses Delete on the pane with the given object name.
        return [this, pane] {
            QTest::keyClick(m_frame.findChild<QWidget *>(QString::fromLatin1(pane)),
                            Qt::Key_Delete);
        };
    };
    const Route routes[] = {
        {"Edit menu", kLargeWithColumns,
         [this] {
             for (QMenu *menu : m_frame.menuBar()->findChildren<QMenu *>()) {
                 if (menu->title() == QStringLiteral("&Edit")) {
                     ASSERT_TRUE(menu->actions().contains(m_frame.action(kDelete)));
                     m_frame.action(kDelete)->trigger();
                     return;
                 }
             }
             FAIL() << "no Edit menu";
         }},
        {"Delete key in the list", kLargeWithColumns, key("PhotoListPane")},
        {"Delete key in the grid", kSmallThumbnails, key("ThumbnailPane")},
        {"context menu of the list", kSmallWithColumns,
         [this] {
             deleteFromContextMenu();
         }},
    };
    for (const Route &route : routes) {
        SCOPED_TRACE(route.name);
        // Switches to the view in which the route's pane is shown.
        ASSERT_TRUE(m_frame.dispatch(route.viewMode));
        // Selects P2 and P3 with the focus on P3.
        select({1, 2}, 2);
        ASSERT_EQ(browser().currentPhoto()->name, "P3");

        // Cancel must leave everything as it was: rows, count and preview.
        m_prompt.queue(PromptAnswer::Cancel);
        route.run();
        ASSERT_EQ(asked().size(), 1u);
        EXPECT_EQ(asked()[0].text, "Confirm delete of database records");
        EXPECT_EQ(asked()[0].buttons, PromptButtons::OkCancel);
        EXPECT_EQ(rowNames(), kPhotos);
        EXPECT_EQ(countText(), " 5 of 5 ");
        EXPECT_EQ(m_frame.pictureView()->currentPhoto()->name, "P3");

        m_prompt.queue(PromptAnswer::Ok);
        route.run();
        ASSERT_EQ(asked().size(), 2u); // one question, no failure
        // Rows 1 and 2 are gone. P1 and P4 move up to rows 0 and 1.
        EXPECT_EQ(rowNames(), (std::vector<std::string>{"P1", "P4", "P5"}));
        EXPECT_EQ(countText(), " 3 of 3 ");
        // The row above the deleted ones takes the focus, the selection and the preview.
        ASSERT_NE(browser().currentPhoto(), nullptr);
        EXPECT_EQ(browser().currentPhoto()->name, "P1");
        EXPECT_EQ(m_frame.pictureView()->currentPhoto(), browser().currentPhoto());
        EXPECT_EQ(selectedNames(), std::vector<std::string>{"P1"});

        m_frame.session().close();
        // The deletion reached the file and left it consistent.
        EXPECT_EQ(VerifiedPhotoNames(m_path), (std::vector<std::string>{"P1", "P4", "P5"}));
        reopenFresh();
    }
}

TEST_F(DeleteCommandTest, TheFocusMovesToANeighbourOfTheDeletedCurrentPhoto)
{
    struct Case
    {
        const char *name;
        std::vector<int> rows;
        int current;
        const char *question;
        const char *nowCurrent; // nullptr: none
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {"first photo: the one below",
         {0},
         0,
         "Confirm delete of database record",
         "P2",
         {"P2", "P3", "P4", "P5"}},
        {"last photo: the one above",
         {4},
         4,
         "Confirm delete of database record",
         "P4",
         {"P1", "P2", "P3", "P4"}},
        {"rows apart, the current one between",
         {0, 2, 4},
         2,
         "Confirm delete of database records",
         "P2",
         {"P2", "P4"}},
        {"the current photo stays when not selected",
         {3},
         1,
         "Confirm delete of database record",
         "P2",
         {"P1", "P2", "P3", "P5"}},
        {"every photo: none",
         {0, 1, 2, 3, 4},
         3,
         "Confirm delete of database records",
         nullptr,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        select(c.rows, c.current);
        m_prompt.queue(PromptAnswer::Ok);
        // Returns how many photos were deleted, here one per selected row.
        EXPECT_EQ(DeleteSelectedPhotos(browser(), m_prompt), c.rows.size());
        // Brings the frame's command states up to date, so isEnabled(kDelete) reflects the rows
        // left.
        m_frame.refreshCommandStates();
        ASSERT_EQ(asked().size(), 1u);
        // One selected row asks about a "record", two or more about "records".
        EXPECT_EQ(asked()[0].text, c.question);
        EXPECT_EQ(rowNames(), c.left);
        const std::string left = std::to_string(c.left.size());
        EXPECT_EQ(countText(), " " + left + " of " + left + " ");
        if (c.nowCurrent == nullptr) {
            EXPECT_EQ(browser().currentPhoto(), nullptr);
            EXPECT_EQ(m_frame.pictureView()->currentPhoto(), nullptr);
            EXPECT_TRUE(selectedNames().empty());
            // With no rows left, nothing can be deleted.
            EXPECT_FALSE(m_frame.isEnabled(kDelete));
        } else {
            ASSERT_NE(browser().currentPhoto(), nullptr);
            EXPECT_EQ(browser().currentPhoto()->name, c.nowCurrent);
            EXPECT_EQ(m_frame.pictureView()->currentPhoto(), browser().currentPhoto());
            EXPECT_EQ(selectedNames(), std::vector<std::string>{c.nowCurrent});
            EXPECT_TRUE(m_frame.isEnabled(kDelete));
        }
        m_frame.session().close();
        EXPECT_EQ(VerifiedPhotoNames(m_path), c.left);
        reopenFresh();
    }
}

TEST_F(DeleteCommandTest, AReadOnlyCatalogueKeepsTheCommandDisabled)
{
    m_frame.session().close();
    // Read-only before reopening, so the session opens it read-only.
    fs::permissions(m_path, fs::perms::owner_read, fs::perm_options::replace);
    ASSERT_TRUE(m_frame.openByName(m_path.string()));
    ASSERT_TRUE(m_frame.session().readOnly());
    m_askedBefore = m_prompt.shown().size(); // the notice that the file is read-only
    ASSERT_TRUE(m_frame.dispatch(kLargeWithColumns));
    select({0}, 0);
    EXPECT_FALSE(m_frame.action(kDelete)->isEnabled());
    // Had the command asked, this Ok would have been used. The empty asked() below shows that no
    // route reached a question.
    m_prompt.queue(PromptAnswer::Ok);
    QTest::keyClick(m_frame.findChild<QWidget *>(QStringLiteral("PhotoListPane")), Qt::Key_Delete);
    // dispatch reports false for a disabled command.
    EXPECT_FALSE(m_frame.dispatch(kDelete));
    EXPECT_TRUE(asked().empty());
    EXPECT_EQ(rowNames(), kPhotos);
    m_frame.session().close();
    // Owner write is given back before the check reopens the file.
    fs::permissions(m_path, fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace);
    EXPECT_EQ(VerifiedPhotoNames(m_path), kPhotos);
}

} // namespace
} // namespace vmk
