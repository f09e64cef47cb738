// The filter commands on the main window, offscreen: each dialog answered as a user would, the
// rows the list shows after filters, Hide, Swap and Undo, and the toolbar's column box.

#include "views/qt/FilterCommands.h"

#include "CatalogueFiles.h"
#include "TempDir.h"
#include "catalogue/PhotoValues.h"
#include "shell/qt/MainFrame.h"
#include "views/qt/PhotoBrowser.h"
#include "views/qt/PhotoList.h"
#include "views/qt/PictureView.h"

#include <functional>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace vmk {
namespace {

namespace fs = std::filesystem;
using namespace cmd;

// Default columns: Date (1), Persons (2, two fields), Events (3), Locations (4), Notes (5).
constexpr int kDatePosition = 0;
// Positions in the filter menu and column box: Date 0, Persons 1, Events 2, Locations 3, Notes 4.
// The filename entry comes after the five columns, so it sits at 5.
constexpr int kEventsPosition = 2;
constexpr int kNotesPosition = 4;
constexpr int kNamePosition = 5;

// Builds a catalogue of five photos, P1 to P5, and writes one row of the table below into each
// photo. Rows are matched to photos by the order photos() returns them, so that order must stay P1
// to P5. Under the year-2003 filter, P1, P2 and P5 stay. P3 has an empty date and P4 is in 2004,
// so both drop out.
void MakeTrips(const fs::path &path)
{
    test::MakeCatalogue(path, {"P1", "P2", "P3", "P4", "P5"});
    ScriptedUserPrompt prompt;
    BlockFile file(prompt);
    ASSERT_TRUE(file.VMK_OpenDatabase(path.string(), false)) << file.lastError();
    const std::vector<std::tuple<DateTimeValue, std::string, std::string>> values = {
        {{2003, 6, 30, 0}, "Holiday", "Sunset at the BEACH"},
        {{2003, 12, 31, 1}, "Party", "hills"},
        {{}, "Holiday", "beach"},
        {{2004, 2, 29, 0}, "", ""},
        {{2003, 0, 0, 0}, "Holiday", "a beach sunset"},
    };
    // Index into values. It advances once per photo, so the table needs a row for every photo the
    // catalogue holds.
    std::size_t at = 0;
    for (const auto &record : file.photos()) {
        const auto &[date, event, note] = values[at++];
        // The date is written even when it is empty, as for P3. An empty event or note writes
        // nothing, so P4 has neither attribute.
        file.SetAttribute("$\x01", EncodeDateTimeValue(date), *record, false);
        if (!event.empty()) {
            std::vector<std::uint8_t> list;
            std::string error;
            const std::string items[] = {event};
            // EncodeSingleList fills list from the one-item array and reports a failure through
            // error. The assert stops the helper before a half-built list is stored.
            ASSERT_TRUE(EncodeSingleList(items, list, error));
            file.SetAttribute("$\x03", list, *record, false);
        }
        if (!note.empty())
            file.SetAttribute("$\x05", EncodeTextValue(note), *record, false);
        // Each record is written before the next one is set. Closing afterwards leaves a finished
        // file for the frame to open.
        ASSERT_TRUE(file.VMK_WriteRecord(*record));
    }
    ASSERT_TRUE(file.VMK_CloseDatabase());
}

// Each test gets a fresh temporary Trips catalogue and a main window that has the filter commands
// installed and has opened it.
class FilterCommandsTest : public testing::Test
{
protected:
    // The order matters here. The file must exist before openByName, and the commands are
    // installed first. The window is shown and made active before opening, so the modal dialogs
    // and key clicks have an active window to land on.
    void SetUp() override
    {
        MakeTrips(m_path);
        InstallFilterCommands(m_frame, browser(), *m_frame.photoList(), &m_frame);
        m_frame.show();
        m_frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_frame));
        ASSERT_TRUE(m_frame.openByName(m_path.string()));
    }

    PhotoBrowser &browser() { return *m_frame.photoBrowser(); }

    // Names of the rows the browser lists now, in row order, so hidden rows never appear.
    std::vector<std::string> rowNames()
    {
        std::vector<std::string> names;
        for (int row = 0; row < browser().photoCount(); ++row)
            names.push_back(browser().model().record(row)->name);
        return names;
    }

    // The status label reads " listed of total ", for example " 3 of 5 " after the year filter.
    std::string countText() const
    {
        return m_frame.findChild<QLabel *>(QStringLiteral("PhotoCount"))->text().toStdString();
    }

    // Runs the command; answer gets the dialog it opens.
    void run(int id, std::function<void(QDialog &)> answer)
    {
        // The timer is queued before dispatch. The modal dialog's own event loop then runs it
        // while the dialog is open. If no dialog opens, the timer fires later, answered stays
        // false, and the check below fails. An ASSERT inside the lambda only leaves the lambda.
        bool answered = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            answered = true;
            answer(*dialog);
        });
        m_frame.dispatch(id);
        EXPECT_TRUE(answered);
    }

    // With an empty name, findChild matches any line edit, so fill(dialog, "", text) fills the
    // first one found.
    static void fill(QDialog &dialog, const char *name, const QString &text)
    {
        dialog.findChild<QLineEdit *>(QString::fromUtf8(name))->setText(text);
    }
    static void choose(QDialog &dialog, const QString &option)
    {
        // Checks every radio button whose label equals option. A label that matches none leaves
        // the dialog as it was.
        for (QRadioButton *button : dialog.findChildren<QRadioButton *>()) {
            if (button->text() == option)
                button->setChecked(true);
        }
    }

    // Members are built in declaration order. m_path needs m_dir, and m_frame takes the settings
    // and prompt above it. In reverse order, the frame is destroyed before them.
    test::TempDir m_dir;
    fs::path m_path = m_dir.path() / "Trips.vmk";
    MemorySettingsStore m_settings;
    ScriptedUserPrompt m_prompt;
    MainFrame m_frame{m_settings, m_prompt};
};

TEST_F(FilterCommandsTest, DialogsFilterTheListedRowsOneAfterAnother)
{
    // A bad date keeps the dialog open with its message; then a whole year.
    run(kFilterFirst + kDatePosition, [](QDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Filter by Date");
        fill(dialog, "From", QStringLiteral("13/2003"));
        dialog.accept();
        // accept() with a bad date leaves the dialog open, so it can be corrected in place.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("Message"))->text(),
                  "Dates are not in valid formats");
        fill(dialog, "From", QStringLiteral("2003"));
        fill(dialog, "To", QStringLiteral("2003"));
        dialog.accept();
        EXPECT_FALSE(dialog.isVisible());
    });
    // The year 2003 keeps P1 (30 June), P2 (31 December) and P5, whose month and day are 0. P3 (no
    // date) and P4 (2004) drop out.
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"P1", "P2", "P5"}));
    EXPECT_EQ(countText(), " 3 of 5 ");
    // Filtering leaves no current photo.
    EXPECT_EQ(browser().currentPhoto(), nullptr);

    // The list of the selection column is complete: every stored entry.
    run(kFilterFirst + kEventsPosition, [](QDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Filter by Events");
        auto *list = dialog.findChild<QListWidget *>();
        ASSERT_EQ(list->count(), 2);
        for (int row = 0; row < list->count(); ++row)
            list->item(row)->setSelected(list->item(row)->text() == "Holiday");
        dialog.accept();
    });
    // Filters stack. Of the listed P1, P2 and P5, only P1 and P5 carry Holiday. P3 is also
    // Holiday, but the date filter had already hidden it.
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"P1", "P5"}));

    run(kFilterFirst + kNotesPosition, [](QDialog &dialog) {
        fill(dialog, "", QStringLiteral("beach sunset"));
        // The exact phrase "beach sunset" occurs only in P5's note. P1 has both words, but as
        // "Sunset at the BEACH".
        choose(dialog, QStringLiteral("Match exact phrase"));
        dialog.accept();
    });
    EXPECT_EQ(rowNames(), std::vector<std::string>{"P5"});

    // Cancel leaves the rows.
    run(kFilterFirst + kNamePosition, [](QDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Filter by Filename");
        dialog.reject();
    });
    EXPECT_EQ(rowNames(), std::vector<std::string>{"P5"});

    // Swap lists the hidden photos instead. A second swap turns it back, and Undo clears every
    // filter.
    m_frame.dispatch(kSwapHidden);
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"P1", "P2", "P3", "P4"}));
    m_frame.dispatch(kSwapHidden);
    EXPECT_EQ(rowNames(), std::vector<std::string>{"P5"});
    m_frame.dispatch(kUndoFilters);
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"P1", "P2", "P3", "P4", "P5"}));
    EXPECT_EQ(countText(), " 5 of 5 ");
}

TEST_F(FilterCommandsTest, HidingRemovesTheSelectedRowsAndHidingAllLeavesNoPhoto)
{
    QItemSelectionModel &selection = browser().selection();
    // Replaces the selection with whole rows, given by their current row numbers.
    const auto select = [&](std::initializer_list<int> rows) {
        selection.clearSelection();
        for (int row : rows)
            selection.select(browser().model().index(row, 0),
                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    // Rows 1 and 3 are P2 and P4.
    select({1, 3});
    m_frame.dispatch(kHideSelection);
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"P1", "P3", "P5"}));
    EXPECT_EQ(browser().currentPhoto(), nullptr);
    EXPECT_TRUE(m_frame.isVisible());

    // Rows 0 to 2 are now P1, P3 and P5, which is every listed photo.
    select({0, 1, 2});
    m_frame.dispatch(kHideSelection);
    EXPECT_TRUE(rowNames().empty());
    EXPECT_EQ(countText(), " 0 of 5 ");
    EXPECT_EQ(m_frame.findChild<PictureView *>()->emptyText().toStdString(), "No photo selected");

    // Swap wants listed photos; Undo brings them all back.
    EXPECT_FALSE(m_frame.dispatch(kSwapHidden));
    m_frame.dispatch(kUndoFilters);
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"P1", "P2", "P3", "P4", "P5"}));
}

TEST_F(FilterCommandsTest, AnEntryChosenFromTheOpenColumnBoxRunsAtOnce)
{
    // Six entries: the five default columns, then the filename entry.
    auto *box = m_frame.findChild<QComboBox *>(QStringLiteral("FilterColumn"));
    ASSERT_EQ(box->count(), 6);
    // Chosen with the list closed (the keyboard on the box): nothing runs.
    Q_EMIT box->activated(kNamePosition);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    bool answered = false;
    // Queued before the popup opens. Return in the popup's view activates the entry, and its modal
    // dialog then runs this timer.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answered = true;
        EXPECT_EQ(dialog->windowTitle(), "Filter by Filename");
        fill(*dialog, "", QStringLiteral("p4"));
        // Excluding "p4" drops P4, so the match here ignores case.
        choose(*dialog, QStringLiteral("Exclude any filename containing text"));
        dialog->accept();
    });
    box->showPopup();
    ASSERT_TRUE(box->view()->isVisible());
    box->view()->setCurrentIndex(box->model()->index(kNamePosition, 0));
    QTest::keyClick(box->view(), Qt::Key_Return);
    EXPECT_TRUE(answered);
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"P1", "P2", "P3", "P5"}));
    // The box stays on the entry that was run.
    EXPECT_EQ(box->currentIndex(), kNamePosition);
}

TEST_F(FilterCommandsTest, AnIdPastTheColumnsOpensNothingAfterTheEntriesAreRebuilt)
{
    auto *box = m_frame.findChild<QComboBox *>(QStringLiteral("FilterColumn"));
    // Six columns give seven entries, and the seventh (index 6) is the filename entry.
    m_frame.setColumns(
        {{"Date", 2}, {"Persons", 4}, {"Events", 3}, {"Locations", 6}, {"Notes", 1}, {"Extra", 0}});
    ASSERT_EQ(box->count(), 7);
    box->setCurrentIndex(6);
    // With five columns, the entries shrink to six. The selected index no longer exists, so the
    // box falls back to 0. Filename moves to kFilterFirst + 5, and kFilterFirst + 6 gets no
    // action.
    m_frame.setColumns(
        {{"Date", 2}, {"Persons", 4}, {"Events", 3}, {"Locations", 6}, {"Notes", 1}});
    EXPECT_EQ(box->count(), 6);
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_EQ(m_frame.action(kFilterFirst + 6), nullptr);
    // Even run directly, the place past "Filter by Filename" has no filter.
    m_frame.dispatch(kFilterFirst + 6);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(rowNames().size(), 5u);
}

} // namespace
} // namespace vmk
