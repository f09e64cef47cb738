// The information windows offscreen in the main window: the photo information dialog's pages,
// tab changes, buttons and position; the multi-photo dialog; the item dialogs; the import's
// photo-defaults step.

#include "TempDir.h"
#include "acquire/qt/ImportCommand.h"
#include "catalogue/Catalogue.h"
#include "catalogue/PhotoValues.h"
#include "images/CIDImage.h"
#include "infoedit/qt/ColumnEditors.h"
#include "infoedit/qt/ImportDefaultsStep.h"
#include "infoedit/qt/InfoCommands.h"
#include "infoedit/qt/ItemDialogs.h"
#include "infoedit/qt/MultiPhotoDialog.h"
#include "infoedit/qt/PhotoInfoDialog.h"
#include "platform/CommandIds.h"
#include "platform/Progress.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "shell/CatalogueSession.h"
#include "shell/qt/MainFrame.h"
#include "store/BlockFile.h"
#include "views/qt/PhotoBrowser.h"
#include "views/qt/ProgressDialog.h"
#include "views/qt/ThumbnailViewer.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace vmk {
namespace {

namespace fs = std::filesystem;

// Calls act on each modal dialog of type D that opens while run() runs, with its number.
template<typename D>
int DriveDialogs(const std::function<void(D &, int)> &act, const std::function<void()> &run)
{
    // Passed to act as the dialog's number and then incremented, so the first dialog is number 0
    // and the return value is the count.
    int seen = 0;
    // A QPointer nulls itself when its dialog is destroyed, so a new dialog at the same address is
    // never mistaken for the old one. The comparison keeps a dialog that stays open after a
    // refused action from being acted on again at every tick.
    QPointer<QWidget> last;
    QTimer timer;
    // run() enters the dialogs' modal event loops, which keep processing timer events, so this 5
    // ms timer still fires while a dialog is shown.
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // qobject_cast yields null both when no modal widget exists and when it is of another
        // type; with D as QDialog every dialog kind is caught.
        auto *dialog = qobject_cast<D *>(QApplication::activeModalWidget());
        if (dialog == nullptr || dialog == last)
            return;
        last = dialog;
        act(*dialog, seen++);
    });
    timer.start();
    // act must end each dialog it gets, or run() stays inside that dialog's modal loop.
    run();
    timer.stop();
    return seen;
}

// findChild searches every descendant by object name and gives null when none matches.
QLineEdit *Line(QWidget &parent, const char *name)
{
    return parent.findChild<QLineEdit *>(QString::fromUtf8(name));
}

// Selects the list's row as a click with Ctrl would.
void Choose(ColumnEditor *editor, int row)
{
    // setSelected adds the row without clearing earlier ones, so successive calls build up the
    // order of selection that the Events tests store.
    static_cast<SelectionEditor *>(editor)->list()->item(row)->setSelected(true);
}

class InfoWindowsTest : public ::testing::Test
{
protected:
    // The records a, b and c become browser rows 0, 1 and 2 in that order.
    void SetUp() override
    {
        ASSERT_TRUE(frame.createDatabase((dir / "photos.vmk").string()));
        BlockFile &file = frame.session().file();
        for (const char *name : {"a", "b", "c"}) {
            DirectoryInfo *photo = file.VMK_AddRecord(name, false);
            ASSERT_NE(photo, nullptr) << file.lastError();
            frame.photoBrowser()->AddPhoto(photo);
        }
        // The Events list thus holds A, B and C at rows 0, 1 and 2, which the Choose calls rely
        // on.
        for (const char *item : {"A", "B", "C"})
            column("Events").values->add(item);
        // The window is shown so that widget visibility and the screen geometry used by later
        // tests are real.
        frame.show();
    }

    Catalogue &catalogue() { return frame.session().catalogue(); }
    PhotoBrowser &browser() { return *frame.photoBrowser(); }
    const ColumnDefinition &column(std::string_view name) { return *catalogue().findColumn(name); }
    // The column's position, which is its page's place after "Summary".
    int position(std::string_view name)
    {
        // The pointer difference into the columns array gives the index; for example Date, the
        // first column, is position 0, and its page is tab 1.
        return static_cast<int>(catalogue().findColumn(name) - catalogue().columns().data());
    }
    DirectoryInfo &photo(std::string_view name)
    {
        return *frame.session().file().VMK_FindRecord(name, false);
    }
    std::string text(std::string_view photoName, std::string_view columnName)
    {
        return FormatColumnValue(photo(photoName), column(columnName));
    }
    void set(std::string_view photoName, std::string_view columnName, std::string_view value)
    {
        std::vector<std::uint8_t> bytes;
        std::string error;
        // 2026 only matters for two-digit years; the values set here all have four digits.
        ASSERT_TRUE(ParseValueText(value, column(columnName), 2026, bytes, error)) << error;
        ASSERT_TRUE(frame.session().file().SetAttribute(column(columnName).attributeName(), bytes,
                                                        photo(photoName), true));
    }
    // The first row becomes current and the old selection is cleared; rows must not be empty,
    // since front() is read.
    void selectRows(const std::vector<int> &rows)
    {
        QItemSelectionModel &selection = browser().selection();
        selection.setCurrentIndex(browser().model().index(rows.front(), 0),
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        for (int row : rows)
            selection.select(browser().model().index(row, 0),
                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // The tests compare its result with the number of photos written, for example 0 when the
    // command is refused.
    std::size_t edit() { return EditPhotoInformation(&frame, browser(), prompt); }

    test::TempDir dir;
    MemorySettingsStore settings;
    ScriptedUserPrompt prompt;
    MainFrame frame{settings, prompt};
};

TEST_F(InfoWindowsTest, NoSelectedPhotoIsRefused)
{
    // Both the selection and the current photo are cleared, so the command has no photo to fall
    // back on.
    browser().selection().clear();
    browser().clearCurrentPhoto();
    EXPECT_EQ(edit(), 0u);
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].text, "Picture must be selected before operation");
}

TEST_F(InfoWindowsTest, InvalidDateOrTimeKeepsTheTabAndSaysWhy)
{
    // Add one because tab 0 is Summary.
    const int datePage = position("Date") + 1;
    const struct
    {
        const char *date;
        const char *time;
        const char *message;
    } cases[] = {
        {"13/45/2004", "", "Date format is invalid"},
        {"7/4/04", "25:00", "Time format is invalid"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.date);
        // The dialog is built directly rather than through edit(), so there is no modal loop and
        // each tab change takes effect at once.
        PhotoInfoDialog dialog(catalogue(), InfoMode::Edit, {.photo = &photo("a")}, &frame);
        dialog.tabs()->setCurrentIndex(datePage);
        Line(*dialog.editor(position("Date")), "Date")->setText(QString::fromUtf8(c.date));
        Line(*dialog.editor(position("Date")), "Time")->setText(QString::fromUtf8(c.time));
        // Leaving the page checks it; the invalid input keeps the Date tab current.
        dialog.tabs()->setCurrentIndex(0);
        EXPECT_EQ(dialog.tabs()->currentIndex(), datePage);
        EXPECT_EQ(dialog.message().toStdString(), c.message);
        // Corrected, the tab changes and the message goes.
        Line(*dialog.editor(position("Date")), "Date")->setText(QStringLiteral("7/4/2004"));
        Line(*dialog.editor(position("Date")), "Time")->setText(QStringLiteral("12:30pm"));
        dialog.tabs()->setCurrentIndex(0);
        EXPECT_EQ(dialog.tabs()->currentIndex(), 0);
        EXPECT_TRUE(dialog.message().isEmpty());
        // The summary shows the corrected page's values: "7/4/2004" and "12:30pm" become
        // "7/04/2004 12:30:00 PM".
        EXPECT_NE(dialog.summaryText().toStdString().find("Date:\t7/04/2004 12:30:00 PM"),
                  std::string::npos);
    }
}

TEST_F(InfoWindowsTest, SummaryShowsEveryColumnAndTheName)
{
    set("a", "Date", "3/07/2001 4:22:01 PM");
    set("a", "Persons", "John|Smith;Jane|");
    set("a", "Events", "C;A");
    set("a", "Notes", "first\r\nsecond");
    PhotoInfoDialog dialog(catalogue(), InfoMode::Edit, {.photo = &photo("a")}, &frame);
    // Seven tabs: Summary, the five default columns and Filename.
    EXPECT_EQ(dialog.tabs()->count(), 7);
    EXPECT_EQ(dialog.tabs()->tabText(0).toStdString(), "Summary");
    EXPECT_EQ(dialog.tabs()->tabText(6).toStdString(), "Filename");
    EXPECT_EQ(dialog.summaryText().toStdString(),
              "Summary Information - Select tab to edit individual column:\n"
              "Date:\t3/07/2001 4:22:01 PM\n"
              "Persons:\tJohn Smith, Jane\n"
              "Events:\tC, A\n"
              "Locations:\t\n"
              "Notes:\tfirst\n\tsecond\n"
              "Filename:\ta");
    // The CR LF text shows as lines; untouched, nothing is written.
    EXPECT_EQ(dialog.editor(position("Notes"))
                  ->findChild<QPlainTextEdit *>()
                  ->toPlainText()
                  .toStdString(),
              "first\nsecond");
    // No page is touched before Save and Exit, so the stored Notes bytes must come through
    // unchanged.
    const int written = DriveDialogs<PhotoInfoDialog>(
        [](PhotoInfoDialog &shown, int) { shown.button(kInfoSaveAndExit)->click(); },
        [&] {
            selectRows({0});
            edit();
        });
    // A single dialog opened, since only row 0 was selected.
    EXPECT_EQ(written, 1);
    std::vector<std::uint8_t> notes;
    BlockFile::GetAttribute(column("Notes").attributeName(), photo("a"), notes);
    // The raw bytes are read, not the formatted text, so the kept CR LF is visible.
    EXPECT_EQ(DecodeTextValue(notes), "first\r\nsecond");
}

TEST_F(InfoWindowsTest, ChosenItemsAreStoredInTheOrderOfSelection)
{
    // Row 1 is photo b.
    selectRows({1});
    DriveDialogs<PhotoInfoDialog>(
        [&](PhotoInfoDialog &dialog, int) {
            dialog.tabs()->setCurrentIndex(position("Events") + 1);
            // C is chosen before A, and the stored value follows the choice order, not the list
            // order.
            Choose(dialog.editor(position("Events")), 2); // C
            Choose(dialog.editor(position("Events")), 0); // A
            dialog.button(kInfoSaveAndExit)->click();
        },
        [&] { edit(); });
    EXPECT_EQ(text("b", "Events"), "C, A");
    // Photo a was not selected, so it stays empty.
    EXPECT_EQ(text("a", "Events"), "");
}

TEST_F(InfoWindowsTest, SaveAndNextMovesThroughTheRowsAndClosesAfterTheLast)
{
    std::vector<std::string> shown;
    // From row 1 (b), Save and Next reaches c; on the last row it saves and closes, giving two
    // dialogs.
    selectRows({1});
    const int dialogs = DriveDialogs<PhotoInfoDialog>(
        [&](PhotoInfoDialog &dialog, int) {
            shown.push_back(dialog.nameEdit()->text().toStdString());
            auto *notes = dialog.editor(position("Notes"))->findChild<QPlainTextEdit *>();
            notes->setPlainText(QStringLiteral("seen"));
            dialog.button(kInfoSaveAndNext)->click();
        },
        [&] { edit(); });
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(shown, (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(text("b", "Notes"), "seen");
    EXPECT_EQ(text("c", "Notes"), "seen");
    EXPECT_EQ(text("a", "Notes"), "");
    // The last row stays the one selected and current.
    EXPECT_EQ(browser().currentPhoto(), &photo("c"));
    // The selection shrinks to the last photo saved, not the row the command started from.
    EXPECT_EQ(browser().selectedPhotos(), (std::vector<DirectoryInfo *>{&photo("c")}));

    // This run starts from c, which the first run left current and selected.
    shown.clear();
    EXPECT_EQ(DriveDialogs<PhotoInfoDialog>(
                  [&](PhotoInfoDialog &dialog, int) {
                      shown.push_back(dialog.nameEdit()->text().toStdString());
                      // shown.size() is read after the push, so dialogs 1 and 2 go back (c to b, b
                      // to a) and the third, for a, cancels.
                      dialog.button(shown.size() < 3 ? kInfoSaveAndPrevious : kInfoCancel)->click();
                  },
                  [&] { edit(); }),
              3);
    EXPECT_EQ(shown, (std::vector<std::string>{"c", "b", "a"}));
    // Cancel keeps a current, the photo its dialog was showing.
    EXPECT_EQ(browser().currentPhoto(), &photo("a"));
}

TEST_F(InfoWindowsTest, SaveAndNextScrollsTheGridToTheNewRow)
{
    BlockFile &file = frame.session().file();
    // With the three rows from SetUp this makes 63 rows, enough for row 40 to fall outside the
    // view.
    for (int i = 0; i < 60; ++i)
        browser().AddPhoto(file.VMK_AddRecord("more " + std::to_string(i), false));
    // Large thumbnails show the grid view, with fewer items in sight.
    ASSERT_TRUE(frame.dispatch(cmd::kLargeThumbnails));
    auto *grid = frame.findChild<ThumbnailViewer *>();
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->isVisible());
    selectRows({0});
    // The grid starts with row 40 out of sight, so the check after the dialogs proves the grid
    // scrolled.
    ASSERT_LT(grid->visibleItems().second, 40); // the far row is out of sight at first
    DriveDialogs<PhotoInfoDialog>(
        [](PhotoInfoDialog &dialog, int number) {
            // Dialogs 0 to 39 each move one row on, so forty moves from row 0 reach row 40, whose
            // dialog (number 40) cancels.
            dialog.button(number < 40 ? kInfoSaveAndNext : kInfoCancel)->click();
        },
        [&] { edit(); });
    EXPECT_EQ(browser().currentPhoto(), browser().model().record(40));
    const auto [first, last] = grid->visibleItems();
    EXPECT_LE(first, 40);
    EXPECT_GE(last, 40);
}

TEST_F(InfoWindowsTest, RenameIsCheckedAndUpdatesTheNameIndex)
{
    selectRows({0});
    std::vector<std::string> messages;
    DriveDialogs<PhotoInfoDialog>(
        [&](PhotoInfoDialog &dialog, int) {
            // Tab 6 is the last one, Filename.
            dialog.tabs()->setCurrentIndex(6);
            dialog.nameEdit()->setText(QStringLiteral("b"));
            // The name "b" already belongs to another record.
            dialog.button(kInfoSaveAndExit)->click(); // refused: the dialog stays
            messages.push_back(dialog.message().toStdString());
            // An empty name is refused as soon as the tab is left.
            dialog.nameEdit()->setText(QStringLiteral(""));
            dialog.tabs()->setCurrentIndex(0);
            messages.push_back(dialog.message().toStdString());
            dialog.nameEdit()->setText(QStringLiteral("harbour"));
            dialog.button(kInfoSaveAndExit)->click();
        },
        [&] { edit(); });
    EXPECT_EQ(messages,
              (std::vector<std::string>{"The filename is in use.  Please select another filename",
                                        "The filename must be specified"}));
    // The old name is gone from the lookup and the new one is found, so the name index follows the
    // rename.
    EXPECT_EQ(frame.session().file().VMK_FindRecord("a", false), nullptr);
    ASSERT_NE(frame.session().file().VMK_FindRecord("harbour", false), nullptr);
}

TEST_F(InfoWindowsTest, PositionFollowsTheHundredPixelRuleAndIsStoredOnClose)
{
    const QRect area = frame.screen()->availableGeometry();
    // A left edge of 5000 lies beyond the available screen area.
    ASSERT_TRUE(catalogue().SetIntOption("Edit Window Left", 5000, HeaderWrite::Now));
    ASSERT_TRUE(catalogue().SetIntOption("Edit Window Top", 40, HeaderWrite::Now));
    {
        PhotoInfoDialog dialog(catalogue(), InfoMode::Edit, {.photo = &photo("a")}, &frame);
        // The stored left of 5000 is replaced by a point 10 pixels in from the area's left edge,
        // while the top of 40 is used as stored.
        EXPECT_EQ(dialog.pos(), QPoint(area.left() + 10, 40));
        dialog.move(120, 70);
        // Closing the dialog stores its moved position, and the scope end destroys it before the
        // options are read.
        dialog.reject();
    }
    EXPECT_EQ(catalogue().GetIntOption("Edit Window Left", 0), 120);
    EXPECT_EQ(catalogue().GetIntOption("Edit Window Top", 0), 70);
    PhotoInfoDialog again(catalogue(), InfoMode::Edit, {.photo = &photo("a")}, &frame);
    EXPECT_EQ(again.pos(), QPoint(120, 70));
}

TEST_F(InfoWindowsTest, ModesHaveTheirButtonsAndNameTab)
{
    const struct
    {
        InfoMode mode;
        std::vector<int> buttons;
        const char *nameTab;
    } cases[] = {
        {InfoMode::Edit,
         {kInfoSaveAndExit, kInfoSaveAndNext, kInfoSaveAndPrevious, kInfoCancel},
         "Filename"},
        {InfoMode::AddFile, {kInfoSaveAndExit, kInfoCancel}, "Filename"},
        {InfoMode::Defaults, {kInfoSaveAndExit, kInfoCancel}, "Filename Prefix"},
        {InfoMode::AddCaptured, {kInfoSaveAndExit, kInfoSaveAndNext, kInfoCancel}, "Filename"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // Only a name is given, with no photo, which every mode accepts here.
        PhotoInfoDialog dialog(catalogue(), c.mode, {.name = "x"}, &frame);
        // Each possible button is checked both ways: present when it is listed for the mode, and
        // absent otherwise.
        for (int result : {kInfoSaveAndExit, kInfoSaveAndNext, kInfoSaveAndPrevious, kInfoCancel})
            EXPECT_EQ(dialog.button(result) != nullptr,
                      std::find(c.buttons.begin(), c.buttons.end(), result) != c.buttons.end())
                << result;
        // The last tab is the name tab; in Defaults mode it is called "Filename Prefix".
        EXPECT_EQ(dialog.tabs()->tabText(dialog.tabs()->count() - 1).toStdString(), c.nameTab);
    }
}

TEST_F(InfoWindowsTest, SeveralRowsChangeOnlyThePagesTheUserChanged)
{
    set("a", "Notes", "old");
    set("b", "Events", "B");
    set("c", "Date", "1/31/2004 23:30");
    set("b", "Locations", "Paris|France");
    set("b", "Persons", "John|Smith");
    // All three rows are selected, so a single multi-photo dialog opens instead of one dialog per
    // photo.
    selectRows({0, 1, 2});
    const int dialogs = DriveDialogs<MultiPhotoDialog>(
        [&](MultiPhotoDialog &dialog, int) {
            // Notes: Add; Events: Replace with A; Date: an invalid increment first.
            auto *notes = dialog.editor(position("Notes"))->findChild<QPlainTextEdit *>();
            notes->setPlainText(QStringLiteral("new"));
            // Option 1 on Notes is Add, which appends: a's "old" becomes "old new", and b, with no
            // Notes, gets "new".
            dialog.options(position("Notes"))->button(1)->click();
            EXPECT_FALSE(dialog.options(position("Notes"))->button(2)->isEnabled());
            // No option is clicked for Events, yet both a and b end up with A, so b's B is
            // replaced.
            Choose(dialog.editor(position("Events")), 0);
            // Replace chosen with nothing entered: the page changed, so the value goes.
            dialog.options(position("Locations"))->button(0)->click();
            auto *date = Line(*dialog.editor(position("Date")), "Date");
            auto *time = Line(*dialog.editor(position("Date")), "Time");
            // Option 1 on the Date page is the increment mode for this page.
            dialog.options(position("Date"))->button(1)->click();
            date->setText(QStringLiteral("+0/1/x"));
            // setText does not emit textEdited, because that signal is only sent for user edits,
            // so it is emitted here to mark the page changed.
            Q_EMIT date->textEdited(date->text());
            dialog.tabs()->setCurrentIndex(0);
            // This accept is refused because of "+0/1/x", and the dialog stays open for the
            // corrected values.
            dialog.accept();
            EXPECT_EQ(dialog.message().toStdString(), "Date format is invalid");
            EXPECT_EQ(dialog.tabs()->currentIndex(), position("Date"));
            // Worked for c: 1/31/2004 23:30 plus one day is 2/01 23:30, and one hour more gives
            // 2/02/2004 12:30 AM.
            date->setText(QStringLiteral("+0/1/00"));
            time->setText(QStringLiteral("+1:00"));
            dialog.accept();
        },
        [&] { EXPECT_EQ(edit(), 3u); });
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(text("a", "Notes"), "old new");
    EXPECT_EQ(text("b", "Notes"), "new");
    EXPECT_EQ(text("a", "Events"), "A");
    EXPECT_EQ(text("b", "Events"), "A");
    EXPECT_EQ(text("c", "Date"), "2/02/2004\n12:30:00 AM"); // a day and an hour later
    // The increment only acts on a value that exists, so a, which has no date, gets none.
    EXPECT_EQ(text("a", "Date"), ""); // undated stays undated
    // Replace was chosen on Locations with nothing entered, so b's stored value is removed.
    EXPECT_EQ(text("b", "Locations"), "");
    EXPECT_EQ(text("b", "Persons"), "John Smith"); // an untouched page changes nothing
}

TEST_F(InfoWindowsTest, AboveTwoThousandPhotosTheChangesRunInTheProgressWindow)
{
    BlockFile &file = frame.session().file();
    std::vector<DirectoryInfo *> rows = browser().model().records();
    // Together with the three rows from SetUp this makes 2,003 photos, the count edit() returns
    // when it runs to the end.
    for (int i = 0; i < 2'000; ++i)
        rows.push_back(file.VMK_AddRecord("many " + std::to_string(i), false));
    browser().model().setRecords(rows);
    const auto selectAll = [&] {
        browser().selection().select(
            QItemSelection(browser().model().index(0, 0),
                           browser().model().index(browser().photoCount() - 1, 0)),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // NoUpdate makes row 0 current without changing the selection just made.
        browser().selection().setCurrentIndex(browser().model().index(0, 0),
                                              QItemSelectionModel::NoUpdate);
    };
    // The first pass cancels in the progress window; the second selects again and lets the changes
    // finish.
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "Cancel" : "to the end");
        selectAll();
        QString progressTitle;
        const std::size_t before = prompt.shown().size();
        // Catching every QDialog lets both the multi-photo dialog and the progress window be
        // handled, giving two dialogs per pass.
        const int dialogs = DriveDialogs<QDialog>(
            [&](QDialog &dialog, int) {
                if (auto *multi = qobject_cast<MultiPhotoDialog *>(&dialog)) {
                    auto *notes = multi->editor(position("Notes"))->findChild<QPlainTextEdit *>();
                    notes->setPlainText(cancel ? QStringLiteral("no") : QStringLiteral("yes"));
                    // Option 0 is the Replace choice, as on the Locations page above.
                    multi->options(position("Notes"))->button(0)->click();
                    multi->accept();
                } else if (auto *progress = qobject_cast<ProgressDialog *>(&dialog)) {
                    progressTitle = progress->windowTitle();
                    if (cancel)
                        progress->reject(); // read before the first photo
                }
            },
            [&] { EXPECT_EQ(edit(), cancel ? 0u : 2'003u); });
        EXPECT_EQ(dialogs, 2);
        EXPECT_EQ(progressTitle.toStdString(), "VMK Update Photo Information");
        // Cancelling before the first photo leaves both the first row and the last added row
        // unwritten.
        EXPECT_EQ(text("a", "Notes"), cancel ? "" : "yes");
        EXPECT_EQ(text("many 1999", "Notes"), cancel ? "" : "yes");
        // No write failed (the records have no pictures: the list may say so meanwhile).
        for (std::size_t i = before; i < prompt.shown().size(); ++i)
            EXPECT_EQ(prompt.shown()[i].text.find("Unable to update"), std::string::npos);
    }
}

TEST_F(InfoWindowsTest, AddItemChecksTheColumnsRequirement)
{
    const struct
    {
        const char *column;
        const char *field1;
        const char *field2;
        const char *message; // empty: added
    } cases[] = {
        {"Events", "B", "", "Event already exist in list"},
        {"Events", " Zoo ", "", ""},
        {"Locations", "Paris", "", "State required if City specified"},
        {"Locations", "Paris", "France", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.field1);
        // The dialog is built directly, so accept() returns at once with either a message or an
        // added entry.
        AddItemDialog dialog(column(c.column), &frame);
        EXPECT_EQ(dialog.windowTitle().toStdString(), std::string("Add New ") + c.column);
        EXPECT_EQ(dialog.message().toStdString(), "Enter the following information");
        Line(dialog, "Field1")->setText(QString::fromUtf8(c.field1));
        Line(dialog, "Field2")->setText(QString::fromUtf8(c.field2));
        // A refused accept leaves the dialog with its message and no added entry.
        dialog.accept();
        if (*c.message != '\0') {
            EXPECT_EQ(dialog.message().toStdString(), c.message);
            EXPECT_TRUE(dialog.addedEntry().empty());
        } else {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_TRUE(column(c.column).values->contains(dialog.addedEntry()));
        }
    }
    // " Zoo " is trimmed to "Zoo" and added after A, B and C.
    EXPECT_EQ(column("Events").values->entries().back(), "Zoo");
}

TEST_F(InfoWindowsTest, EditingAnItemRenamesItInEveryPhoto)
{
    set("a", "Events", "B;C");
    set("b", "Events", "C;B");
    set("c", "Events", "A");
    EditSelectionDialog dialog(catalogue(), column("Events"), prompt, &frame);
    EXPECT_EQ(dialog.list()->count(), 3);
    // Row 1 is B, because the list holds A, B and C in order.
    dialog.list()->setCurrentRow(1); // B
    DriveDialogs<EditItemDialog>(
        [](EditItemDialog &edit, int) {
            EXPECT_EQ(edit.windowTitle().toStdString(), "Edit Events");
            EXPECT_EQ(edit.message().toStdString(), "Edit the following Event:");
            Line(edit, "Field1")->setText(QStringLiteral("C"));
            edit.accept();
        },
        [&] { dialog.editItem(); });
    // Only a and b held B. Renaming B to C turns a's "B;C" and b's "C;B" into a single "C" each.
    EXPECT_EQ(dialog.changedPhotos(), 2u);
    EXPECT_EQ(text("a", "Events"), "C");
    EXPECT_EQ(text("b", "Events"), "C");
    EXPECT_EQ(text("c", "Events"), "A");
    // C already existed, so the renamed B merges into it and the list drops from 3 entries to 2.
    EXPECT_EQ(dialog.list()->count(), 2);
    EXPECT_TRUE(prompt.shown().empty());
}

// --- The import's photo-defaults step ----------------------------------------------------------

class ImportDefaultsTest : public InfoWindowsTest
{
protected:
    // Writes a small uniform JPEG into the test folder and returns its path.
    fs::path Picture(const std::string &name)
    {
        CIDImage image;
        EXPECT_EQ(image.Allocate(64, 48), codec::kOk);
        std::fill(image.Pixels(), image.Pixels() + image.PixelBytes(), std::uint8_t{90});
        EXPECT_EQ(image.SaveFile(dir / name, ImageFormat::Jpeg, 90), codec::kOk);
        return dir / name;
    }
    int Import(const std::vector<fs::path> &files,
               const std::function<void(PhotoInfoDialog &)> &act)
    {
        ImportCommandHooks hooks;
        // The work runs at once with a silent progress, so no progress window opens and only the
        // defaults dialog is met.
        hooks.runWithProgress = [](const std::string &,
                                   const std::function<bool(Progress &)> &work) {
            SilentProgress progress;
            return work(progress);
        };
        hooks.askDefaults = ImportDefaultsStep(&frame, frame.session());
        hooks = WindowImportHooks(frame, &frame, browser(), hooks);
        // Returns how many defaults dialogs opened during the import.
        return DriveDialogs<PhotoInfoDialog>(
            [&](PhotoInfoDialog &dialog, int) { act(dialog); },
            [&] { ImportCommand(&frame, frame.session(), prompt, hooks).importFiles(files); });
    }
};

TEST_F(ImportDefaultsTest, SeveralFilesAllCarryThePrefixAndTheValues)
{
    const int dialogs =
        Import({Picture("IMG_1.jpg"), Picture("IMG_2.jpg")}, [&](PhotoInfoDialog &d) {
            EXPECT_EQ(d.windowTitle().toStdString(), "Import Files Step 2 of 2 - Photo defaults");
            EXPECT_EQ(d.tabs()->tabText(d.tabs()->count() - 1).toStdString(), "Filename Prefix");
            // The picture label is hidden when several files are imported; with one file it shows
            // a picture.
            EXPECT_TRUE(d.findChild<QLabel *>(QStringLiteral("Picture"))->isHidden());
            d.nameEdit()->setText(QStringLiteral("Trip "));
            // Row 1 of the Events list is B.
            Choose(d.editor(position("Events")), 1);
            Line(*d.editor(position("Date")), "Date")->setText(QStringLiteral("7/4/2004"));
            d.button(kInfoSaveAndExit)->click();
        });
    EXPECT_EQ(dialogs, 1);
    for (const char *name : {"Trip IMG_1", "Trip IMG_2"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(frame.session().file().VMK_FindRecord(name, false), nullptr);
        EXPECT_EQ(text(name, "Events"), "B");
        EXPECT_EQ(text(name, "Date"), "7/04/2004");
    }
}

TEST_F(ImportDefaultsTest, OneFileShowsItsExifDateAndKeepsAChangedOne)
{
    const fs::path taken = Picture("IMG_3.jpg");
    const fs::path kept = Picture("IMG_4.jpg");
    // One run of the peer writes the Exif date of both.
    const std::string command = "exiftool -q -overwrite_original -DateTimeOriginal='2003:07:14 "
                                "16:05:09' '"
        + taken.string() + "' '" + kept.string() + "'";
    // The command's exit status must be 0, so exiftool has to be installable and runnable here.
    ASSERT_EQ(std::system(command.c_str()), 0) << "exiftool is needed";
    const struct
    {
        fs::path file;
        const char *date; // entered; empty: the shown one is kept
        const char *stored;
    } cases[] = {
        {taken, "", "7/14/2003\n4:05:09 PM"},
        {kept, "12/25/1999", "12/25/1999\n4:05:09 PM"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        std::string shownDate;
        std::string shownTime;
        Import({c.file}, [&](PhotoInfoDialog &d) {
            // For a single file the name field starts as the file's stem.
            EXPECT_EQ(d.nameEdit()->text().toStdString(), c.file.stem().string());
            EXPECT_FALSE(d.findChild<QLabel *>(QStringLiteral("Picture"))->pixmap().isNull());
            QLineEdit *date = Line(*d.editor(position("Date")), "Date");
            shownDate = date->text().toStdString();
            shownTime = Line(*d.editor(position("Date")), "Time")->text().toStdString();
            if (*c.date != '\0')
                date->setText(QString::fromUtf8(c.date));
            d.button(kInfoSaveAndExit)->click();
        });
        EXPECT_EQ(shownDate, "7/14/2003");
        // The Exif time 16:05:09 is shown as "04:05:09PM". For IMG_4, changing only the date keeps
        // it, giving 12/25/1999 at 4:05:09 PM.
        EXPECT_EQ(shownTime, "04:05:09PM");
        ASSERT_NE(frame.session().file().VMK_FindRecord(c.file.stem().string(), false), nullptr);
        EXPECT_EQ(text(c.file.stem().string(), "Date"), c.stored);
    }
}

TEST_F(ImportDefaultsTest, CancelImportsNothing)
{
    const auto cancel = [](PhotoInfoDialog &d) {
        d.button(kInfoCancel)->click();
    };
    // Each import opens its one defaults dialog, and cancelling it imports none of the files.
    EXPECT_EQ(Import({Picture("x.jpg"), Picture("y.jpg")}, cancel), 1);
    EXPECT_EQ(Import({Picture("z.jpg")}, cancel), 1);
    // Only the three records from SetUp remain.
    EXPECT_EQ(frame.session().file().photos().size(), 3u); // a, b and c only
}

} // namespace
} // namespace vmk
