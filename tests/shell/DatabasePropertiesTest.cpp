/*
 * Drives the database property dialogs and the new-database dialogs through a main frame over a
 * temporary three-photo catalogue. The fixture builds Trips.vmk in a temporary directory and pairs
 * an in-memory settings store with a scripted prompt that records every message shown. run() keeps
 * a ModalScript alive while a command dispatches. Each script step pairs a window name with an
 * action on that window, so dialogs that open from inside the command can be driven. Other tests
 * build a dialog directly and call its slots. Byte comparisons of the catalogue before and after
 * prove when nothing was written.
 */
#include "CatalogueFiles.h"
#include "ModalScript.h"
#include "TempDir.h"
#include "UrlCatcher.h"
#include "catalogue/Defaults.h"
#include "catalogue/PropertyPages.h"
#include "shell/qt/CSAPrefsSubDlg.h"
#include "shell/qt/ColumnDialogs.h"
#include "shell/qt/ColumnsPage.h"
#include "shell/qt/DatabaseCommands.h"
#include "shell/qt/MainFrame.h"
#include "shell/qt/NewDatabaseCreate.h"
#include "shell/qt/NewDatabaseWizard.h"
#include "shell/qt/OptionPages.h"
#include "shell/qt/PageTreeDialog.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

namespace vmk {
namespace {

namespace fs = std::filesystem;
using test::ModalScript;

// Reads the whole file as raw bytes, so a before/after comparison catches any write at all.
std::string Bytes(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A page that refuses its values while asked to, and counts what its container asked of it.
class FakePage : public CSAPrefsSubDlg
{
public:
    // oks is shared by all pages of one dialog, so the test sees the order in which ok() was
    // called across them.
    FakePage(int id, Catalogue &catalogue, UserPrompt &prompt, std::vector<int> &oks)
        : CSAPrefsSubDlg(id, catalogue, prompt)
        , m_oks(oks)
    { }
    // While set, exchange() reports failure, which the container treats as the page refusing its
    // values.
    bool refuse = false;
    int exchanges = 0;
    int cancels = 0;
    bool exchange() override
    {
        ++exchanges;
        return !refuse;
    }
    // Records templateId(), which the test expects to equal the id given to the constructor.
    void ok() override { m_oks.push_back(templateId()); }
    void cancel() override { ++cancels; }

protected:
    // The page has no widgets of its own.
    void buildControls() override { }
    void initialise(bool) override { }

private:
    // A reference, so the vector must outlive every page that writes to it.
    std::vector<int> &m_oks;
};

struct DatabasePropertiesTest : testing::Test
{
    DatabasePropertiesTest()
    {
        // Each test starts from the same fresh catalogue with three photos.
        test::MakeCatalogue(dir / "Trips.vmk", {"Beach 1", "Beach 2", "Harbour"});
    }
    std::string path(const char *name) const { return (dir / name).string(); }
    // Runs the command with the script driving its windows.
    void run(int id, std::deque<ModalScript::Step> steps)
    {
        ModalScript script(std::move(steps));
        // The script must stay alive for the whole dispatch, because the modal windows it answers
        // open and close inside this call.
        EXPECT_TRUE(frame.dispatch(id));
    }

    // Declared first, so the directory is created before the frame and removed only after the
    // frame is destroyed.
    test::TempDir dir;
    MemorySettingsStore settings;
    ScriptedUserPrompt prompt;
    // Uses settings and prompt, which are declared above it and therefore constructed before it.
    MainFrame frame{settings, prompt};
};

TEST_F(DatabasePropertiesTest, PageTreeShowsCaptionsVetoesAndChecksEveryPageBeforeStoring)
{
    ASSERT_TRUE(frame.openByName(path("Trips.vmk")));
    Catalogue &catalogue = frame.session().catalogue();
    std::vector<int> oks;
    PageTreeDialog dialog(prompt);
    auto *first = new FakePage(1, catalogue, prompt, oks);
    auto *second = new FakePage(2, catalogue, prompt, oks);
    auto *never = new FakePage(3, catalogue, prompt, oks);
    // The group becomes node 0. The pages then take nodes 1, 2 and 3 in the order they are added.
    EXPECT_TRUE(dialog.addGroup(QStringLiteral("Database Properties")));
    EXPECT_TRUE(
        dialog.addPage(first, QStringLiteral("Columns"), QStringLiteral("Database Properties")));
    // No node is captioned "No such node", so this page becomes a second top-level node (node 2).
    EXPECT_TRUE(dialog.addPage(second, QStringLiteral("Top"), QStringLiteral("No such node")));
    EXPECT_TRUE(dialog.addPage(never, QStringLiteral("Never"), QStringLiteral("Top")));
    // With this on, leaving a page first asks it to exchange its values.
    dialog.setValidateOnSwitch(true);
    dialog.setFirstPage(first);
    dialog.show();
    // Groups can only be added before the dialog is shown.
    EXPECT_FALSE(dialog.addGroup(QStringLiteral("Late")));
    EXPECT_EQ(dialog.shownNode(), 1);
    // A page under a group is captioned "<group>- <page>", so "Database Properties" and "Columns"
    // give "Database Properties- Columns".
    EXPECT_EQ(dialog.captionText(), QStringLiteral("Database Properties- Columns"));
    EXPECT_EQ(dialog.tree()->topLevelItemCount(), 2); // the unmatched parent made a top node

    // A refusing page keeps the screen.
    first->refuse = true;
    // first is shown and refuses, so the switch to node 2 is vetoed.
    dialog.chooseNode(2);
    QApplication::processEvents();
    EXPECT_EQ(dialog.shownNode(), 1);
    first->refuse = false;
    dialog.chooseNode(0);
    // Waits so queued events run before the shown node is checked.
    QTest::qWait(20);
    EXPECT_EQ(dialog.shownNode(), 0);
    EXPECT_EQ(dialog.captionText(), QStringLiteral("Database Properties"));
    dialog.chooseNode(2);
    QTest::qWait(20);
    EXPECT_EQ(dialog.captionText(), QStringLiteral("Top"));

    // OK with a refusing page stores nothing and shows that page.
    dialog.chooseNode(1);
    QTest::qWait(20);
    second->refuse = true;
    // OK exchanges every created page before any ok() runs. The refusal from node 2 stops
    // everything and brings that page to the front.
    dialog.accept();
    EXPECT_TRUE(oks.empty());
    EXPECT_EQ(dialog.shownNode(), 2);
    EXPECT_TRUE(dialog.isVisible());
    second->refuse = false;
    dialog.accept();
    EXPECT_EQ(oks, (std::vector<int>{1, 2})); // node order; the page never shown stores nothing
    // The page under Top was never chosen, so its controls were never built.
    EXPECT_FALSE(never->created());
}

TEST_F(DatabasePropertiesTest, CancelAtEveryStepLeavesNoFileAndTheOpenCatalogueAsItWas)
{
    ASSERT_TRUE(frame.openByName(path("Trips.vmk")));
    const std::string before = Bytes(path("Trips.vmk"));
    // Cancels once at each step in turn, from the first page to the last.
    for (int step = 0; step < NewDatabaseWizard::kSteps; ++step) {
        SCOPED_TRACE(step);
        run(cmd::kNewDatabase,
            {{QStringLiteral("NewDatabaseCreate"),
              [&](QWidget *w) {
                  // The name has no extension, and the file checked below is New.vmk.
                  static_cast<NewDatabaseCreate *>(w)->confirmName(
                      QString::fromStdString(path("New")));
              }},
             {QStringLiteral("NewDatabaseWizard"), [&](QWidget *w) {
                  auto *wizard = static_cast<NewDatabaseWizard *>(w);
                  for (int i = 0; i < step; ++i)
                      wizard->next();
                  EXPECT_EQ(wizard->step(), step);
                  auto *cancel = wizard->findChild<QPushButton *>(QStringLiteral("Cancel"));
                  // Presses the visible Cancel button as a user would. It falls back to reject()
                  // only where Cancel is hidden.
                  if (cancel->isVisible())
                      QTest::mouseClick(cancel, Qt::LeftButton);
                  else
                      wizard->reject(); // the last step has no Cancel: the window's close
              }}});
        EXPECT_FALSE(fs::exists(path("New.vmk")));
        // A cancelled wizard leaves the previously open catalogue as the session's file.
        EXPECT_EQ(frame.session().path(), path("Trips.vmk"));
    }
    EXPECT_TRUE(Bytes(path("Trips.vmk")) == before); // nothing written while the wizard ran
}

TEST_F(DatabasePropertiesTest, FinishingAfterTwoStepsStoresOnlyTheOptionalViews)
{
    run(cmd::kNewDatabase,
        {{QStringLiteral("NewDatabaseCreate"),
          [&](QWidget *w) {
              static_cast<NewDatabaseCreate *>(w)->confirmName(
                  QString::fromStdString(path("Shaped.vmk")));
          }},
         {QStringLiteral("NewDatabaseWizard"), [&](QWidget *w) {
              auto *wizard = static_cast<NewDatabaseWizard *>(w);
              // The title counts steps from 1, while step() counts from 0.
              EXPECT_EQ(wizard->windowTitle(), QStringLiteral("New Database Wizard Step 1 of 5"));
              EXPECT_EQ(wizard->captionText(),
                        QStringLiteral("Add, Change or Delete Columns for New Database"));
              // Only the first two pages are ever shown before finish().
              wizard->next();
              EXPECT_EQ(wizard->windowTitle(), QStringLiteral("New Database Wizard Step 2 of 5"));
              // 1600x1200 instead of the size of the screen.
              wizard->page(1)->findChild<QAbstractButton *>(QStringLiteral("Radio1081"))->click();
              wizard->page(1)->findChild<QAbstractButton *>(QStringLiteral("Check32782"))->click();
              wizard->finish();
          }}});
    ASSERT_EQ(frame.session().path(), path("Shaped.vmk"));
    const Catalogue &shaped = frame.session().catalogue();
    // Both values come from the two clicks on the second page.
    EXPECT_EQ(shaped.GetIntOption("SaveFullScreenFormat", -1), 4);
    EXPECT_EQ(shaped.GetIntOption("SaveOriginalPictures", -1), 0);
    EXPECT_EQ(shaped.GetIntOption("ResizePictureView", -1), -1); // never shown: not stored
    // The quality is read as text. It is 75 although the quality page was never shown.
    EXPECT_EQ(shaped.GetTextOption("JPEG_ThumbnailQuality", ""), "75");
    // The columns page was left untouched, so the new catalogue has five columns.
    EXPECT_EQ(shaped.columns().size(), 5u);
}

TEST_F(DatabasePropertiesTest, AClearedWizardBoxOpensTheNewCatalogueAtOnce)
{
    ASSERT_TRUE(frame.openByName(path("Trips.vmk")));
    run(cmd::kNewDatabase, {{QStringLiteral("NewDatabaseCreate"), [&](QWidget *w) {
                                 auto *dialog = static_cast<NewDatabaseCreate *>(w);
                                 EXPECT_TRUE(dialog->wizardBox()->isChecked());
                                 // Clearing the box means confirming a name creates and opens the
                                 // catalogue with no wizard.
                                 dialog->wizardBox()->click();
                                 // A name already taken keeps the dialog open.
                                 dialog->confirmName(QString::fromStdString(path("Trips")));
                                 EXPECT_TRUE(dialog->isVisible());
                                 dialog->confirmName(QString::fromStdString(path("Plain")));
                             }}});
    // The refused name produced the only message. Creating Plain.vmk showed nothing.
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].text, "File name already exist, cannot be used for new Database");
    EXPECT_EQ(frame.session().path(), path("Plain.vmk"));
    EXPECT_EQ(frame.session().catalogue().columns().size(), 5u);
}

TEST_F(DatabasePropertiesTest, ANewFileThatCannotBeOpenedIsRemoved)
{
    // Creates the file and checks the name. The wizard run below is done separately.
    const NewFileCheck check = CreateNewDatabaseFile(path("Spoilt"), settings, prompt);
    ASSERT_TRUE(check.accepted);
    {
        // Spoilt in place: the same file, no longer a catalogue.
        std::fstream spoil(check.file.path, std::ios::in | std::ios::out | std::ios::binary);
        spoil.write("XXXX", 4);
    }
    // Called with a null parent. It fails because the file it was given cannot be opened as a
    // catalogue.
    EXPECT_FALSE(RunNewDatabaseWizard(nullptr, check.file, settings, prompt));
    ASSERT_FALSE(prompt.shown().empty());
    EXPECT_EQ(prompt.shown().back().text, kNewDatabaseUnopenable);
    // The spoilt file is deleted rather than left behind.
    EXPECT_FALSE(fs::exists(check.file.path));
}

TEST_F(DatabasePropertiesTest, AColumnDialogStaysOnARefusalAndEndsOnTheLastIdentifier)
{
    ColumnList columns = DefaultColumns(settings);
    const ColumnDefinition notes =
        ColumnFromTemplate(*FindColumnTemplate("Notes (single line text)"));
    // Text columns get the "Single Line/Multi Line" dialog title checked below.
    ColumnPropertiesDialog text(notes, columns, false, prompt);
    EXPECT_EQ(text.windowTitle(), QStringLiteral("Single Line/Multi Line Column Properties"));
    text.show();
    text.findChild<QLineEdit *>(QStringLiteral("ColumnName"))->setText(QStringLiteral("Remarks"));
    // An empty field name is refused. The dialog stays open, and the prompt shows one message.
    text.findChild<QLineEdit *>(QStringLiteral("FieldName"))->clear();
    text.accept();
    EXPECT_TRUE(text.isVisible());
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].text, "Field Name must be specified");
    text.findChild<QLineEdit *>(QStringLiteral("FieldName"))->setText(QStringLiteral("Remark"));
    text.accept();
    EXPECT_EQ(text.result(), QDialog::Accepted);
    // With the default columns, the new column is given identifier 6.
    EXPECT_EQ(text.column().identifier, 6);

    // Setting the last column's identifier to 254 leaves no identifier for another column. Unlike
    // a refused field, this ends the dialog as rejected and shows kTooManyColumns.
    columns.back().identifier = 254;
    ColumnPropertiesDialog full(notes, columns, false, prompt);
    full.show();
    full.findChild<QLineEdit *>(QStringLiteral("ColumnName"))->setText(QStringLiteral("More"));
    full.accept();
    EXPECT_FALSE(full.isVisible());
    EXPECT_EQ(full.result(), QDialog::Rejected);
    EXPECT_EQ(prompt.shown().back().text, kTooManyColumns);
}

TEST_F(DatabasePropertiesTest, AQualityOf49CannotBeLeft)
{
    BlockFile file(prompt);
    // Built on a bare catalogue with no frame, so the wizard is tested on its own.
    Catalogue catalogue(file, settings, SettingsMirror::Off);
    ASSERT_TRUE(catalogue.open(path("Trips.vmk")));
    NewDatabaseWizard wizard(catalogue, prompt);
    wizard.show();
    wizard.next();
    wizard.next();
    // Step 2 is the JPEG quality page.
    ASSERT_EQ(wizard.step(), 2);
    wizard.page(2)
        ->findChild<QLineEdit *>(QStringLiteral("Edit1039"))
        ->setText(QStringLiteral("49"));
    wizard.next();
    // 49 is below the accepted range of 50 to 100, so Next keeps the page.
    EXPECT_EQ(wizard.step(), 2);
    // Back is also blocked by an invalid value. Each attempt adds one message, which makes two in
    // all.
    wizard.back();
    EXPECT_EQ(wizard.step(), 2);
    ASSERT_EQ(prompt.shown().size(), 2u);
    EXPECT_EQ(prompt.shown()[1].text, "JPEG quality must be between 50 and 100");
    EXPECT_EQ(wizard.captionText(), QStringLiteral("Select JPEG Quality For Photos In Database"));
    wizard.page(2)
        ->findChild<QLineEdit *>(QStringLiteral("Edit1039"))
        ->setText(QStringLiteral("50"));
    wizard.next();
    wizard.next();
    EXPECT_EQ(wizard.step(), 4);
    // On step 4, the last of five, Cancel is hidden, Finished is shown and Next is disabled.
    EXPECT_FALSE(wizard.findChild<QPushButton *>(QStringLiteral("Cancel"))->isVisible());
    EXPECT_TRUE(wizard.findChild<QPushButton *>(QStringLiteral("Finished"))->isVisible());
    EXPECT_FALSE(wizard.findChild<QPushButton *>(QStringLiteral("Next1295"))->isEnabled());
}

TEST_F(DatabasePropertiesTest, PropertiesChangeColumnsAtOnceAndTheMenusFollow)
{
    ASSERT_TRUE(frame.openByName(path("Trips.vmk")));
    // Counts the actions whose data lies in the edit-column id range, which the menus rebuild from
    // the catalogue's columns.
    const auto editEntries = [&] {
        QStringList texts;
        for (QAction *action : frame.findChildren<QAction *>()) {
            if (action->text().startsWith(QStringLiteral("Edit "))
                && action->data().toInt() >= cmd::kEditColumnFirst
                && action->data().toInt() <= cmd::kEditColumnLast)
                texts.push_back(action->text());
        }
        return texts;
    };
    const qsizetype before = editEntries().size();
    run(cmd::kDatabaseProperties,
        {{QStringLiteral("DatabaseProperties"),
          [&](QWidget *w) {
              auto *dialog = static_cast<PageTreeDialog *>(w);
              EXPECT_EQ(dialog->windowTitle(), QStringLiteral("VMK Database Properties"));
              EXPECT_EQ(dialog->captionText(), QStringLiteral("Database Properties- Columns"));
              auto *page = static_cast<ColumnsPage *>(dialog->page(1));
              page->templateList()->setCurrentRow(7); // Groups
              // Queued, so this step returns before the column dialog that the add opens runs its
              // own loop.
              QTimer::singleShot(0, page, [page] { page->addSelectedTemplate(); });
          }},
         {QStringLiteral("ColumnDialog202"), [&](QWidget *w) {
              w->findChild<QLineEdit *>(QStringLiteral("ColumnName"))
                  ->setText(QStringLiteral("Trips"));
              static_cast<QDialog *>(w)->accept();
              // The dialog that opened the change is cancelled: the column stays.
              QTimer::singleShot(
                  0, [] { static_cast<QDialog *>(QApplication::activeModalWidget())->reject(); });
          }}});
    // The added column takes effect at once, even though the properties dialog was cancelled.
    EXPECT_EQ(frame.session().catalogue().columns().back().name, "Trips");
    EXPECT_EQ(editEntries().size(), before + 1);
    frame.session().close();
    // After reopening, the sixth column is still there, so the change reached the file.
    ASSERT_TRUE(frame.openByName(path("Trips.vmk")));
    EXPECT_EQ(frame.session().catalogue().columns().size(), 6u);
}

TEST_F(DatabasePropertiesTest, HelpOpensTheShownPagesSection)
{
    ASSERT_TRUE(frame.openByName(path("Trips.vmk")));
    test::UrlCatcher catcher;
    // Sends file: URLs to the catcher's open slot instead of the desktop, so the test can read the
    // help address.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    run(cmd::kDatabaseProperties,
        {{QStringLiteral("DatabaseProperties"), [&](QWidget *w) {
              auto *dialog = static_cast<PageTreeDialog *>(w);
              const auto help = [&] {
                  for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
                      if (button->text() == QStringLiteral("Help"))
                          button->click();
                  }
                  // Gives the file name and anchor of the last URL opened, for example
                  // database.html#context-131276.
                  return catcher.url.fileName() + u'#' + catcher.url.fragment();
              };
              EXPECT_EQ(help(), QStringLiteral("database.html#context-131276")); // Columns
              dialog->chooseNode(0);
              QTest::qWait(10);
              // The group node opens the dialog's own help section rather than a page's.
              EXPECT_EQ(help(), QStringLiteral("database.html#context-163929")); // the dialog's
              dialog->reject();
          }}});
    // Removes the handler before the catcher goes out of scope.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // No message about help was shown, so both help requests went through without an error.
    for (const PromptMessage &message : prompt.shown())
        EXPECT_EQ(message.text.find("help"), std::string::npos) << message.text;
}

TEST_F(DatabasePropertiesTest, AReadOnlyCatalogueShowsEveryPageDisabled)
{
    // Only the owner may read, so the catalogue opens read-only.
    fs::permissions(path("Trips.vmk"), fs::perms::owner_read, fs::perm_options::replace);
    ASSERT_TRUE(frame.openByName(path("Trips.vmk")));
    const std::string before = Bytes(path("Trips.vmk"));
    run(cmd::kDatabaseProperties, {{QStringLiteral("DatabaseProperties"), [&](QWidget *w) {
                                        auto *dialog = static_cast<PageTreeDialog *>(w);
                                        // Nodes 1 to 5 are the property pages. Node 0 is the
                                        // group.
                                        for (int node = 1; node <= 5; ++node) {
                                            dialog->chooseNode(node);
                                            QTest::qWait(10);
                                            SCOPED_TRACE(node);
                                            CSAPrefsSubDlg *page = dialog->page(node);
                                            // A page is built when it is first shown. An uncreated
                                            // page would have no controls to count.
                                            ASSERT_TRUE(page->created());
                                            int enabled = 0;
                                            for (QWidget *child : page->findChildren<QWidget *>()) {
                                                if ((qobject_cast<QAbstractButton *>(child)
                                                     || qobject_cast<QLineEdit *>(child))
                                                    && child->isEnabled())
                                                    ++enabled;
                                            }
                                            EXPECT_EQ(enabled, 0);
                                        }
                                        // Even accepting leaves the file byte for byte as it was.
                                        dialog->accept();
                                    }}});
    frame.session().close();
    EXPECT_TRUE(Bytes(path("Trips.vmk")) == before);
}

} // namespace
} // namespace vmk
