/*
 * Drives the options dialog end to end through the main frame. Each test creates a two-record
 * catalogue, dispatches the options command, and lets a ModalScript act on the dialog named
 * "Options" once it becomes the active modal window. The script sets controls found by object
 * name, presses OK or Cancel, and checks refusals through the prompt's recorded messages and the
 * keyboard focus. Results are read back from the catalogue file with ReadStoredOptions and from
 * the settings file as Python's configparser parses it, so the stored formats are checked by
 * readers other than the writers. Two tests build a single page directly on a host widget.
 */
#include "CatalogueFiles.h"
#include "ModalScript.h"
#include "StoredOptions.h"
#include "TempDir.h"
#include "catalogue/ColumnEdits.h"
#include "platform/CommandIds.h"
#include "platform/qt/QtSettingsStore.h"
#include "shell/qt/ColumnGrid.h"
#include "shell/qt/MainFrame.h"
#include "shell/qt/OptionsSheetPages.h"
#include "shell/qt/PageTreeDialog.h"
#include "views/qt/PhotoList.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace vmk {
namespace {

namespace fs = std::filesystem;
using test::ModalScript;

// The "Vellumark" section of the user's settings file as Python's configparser reads it.
std::map<std::string, std::string> SettingsFileSection()
{
    // The script keeps key case through optionxform = str, and turns interpolation off so a '%' in
    // a value is read literally. It prints one key=value line per entry of the section.
    const QString file = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Vellumark/VMK.conf");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import configparser, sys\n"
                                 "c = configparser.ConfigParser(interpolation=None)\n"
                                 "c.optionxform = str\n"
                                 "c.read(sys.argv[1])\n"
                                 "for k, v in c['Vellumark'].items(): print(k + '=' + v)\n"),
                  file});
    // Waits at most 10 seconds. If the run fails there is no output, the map is empty, and each
    // at() on it throws.
    python.waitForFinished(10000);
    std::map<std::string, std::string> values;
    for (const QString &line : QString::fromUtf8(python.readAllStandardOutput()).split(u'\n')) {
        const qsizetype equals = line.indexOf(u'=');
        // Only the first '=' splits a line, so a value may contain '='. Lines without '=', or
        // starting with one, are skipped.
        if (equals > 0)
            values[line.left(equals).toStdString()] = line.mid(equals + 1).toStdString();
    }
    return values;
}

// How many times the user was told this text.
long Told(const ScriptedUserPrompt &prompt, const std::string &text)
{
    // Counts every message shown with exactly this text, so a test can compare the count before
    // and after a refused OK.
    return std::count_if(prompt.shown().begin(), prompt.shown().end(),
                         [&](const PromptMessage &message) { return message.text == text; });
}

template<typename T> T *Child(QWidget *parent, const char *name)
{
    // A missing child records a failure naming the object, but null is still returned.
    T *child = parent->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

struct OptionsSheetTest : testing::Test
{
    // Every test starts with a fresh catalogue file of two records in its own temporary folder.
    OptionsSheetTest() { test::MakeCatalogue(dir / "Trips.vmk", {"Beach 1", "Beach 2"}); }
    std::string path(const char *name) const { return (dir / name).string(); }
    void run(std::deque<ModalScript::Step> steps)
    {
        // The script's timer polls while dispatch runs the options dialog, so the steps act on the
        // dialog from inside the dispatch call. When run returns, the script is destroyed, and a
        // step that never ran fails the test.
        ModalScript script(std::move(steps));
        EXPECT_TRUE(frame.dispatch(cmd::kOptions));
    }

    test::TempDir dir;
    QtSettingsStore settings;
    ScriptedUserPrompt prompt;
    MainFrame frame{settings, prompt};
};

TEST_F(OptionsSheetTest, TheTreeHoldsThePagesThatExistInTheirOrder)
{
    ASSERT_TRUE(frame.openByName(path("Trips.vmk")));
    run({{QStringLiteral("Options"), [&](QWidget *w) {
              auto *dialog = static_cast<PageTreeDialog *>(w);
              EXPECT_EQ(dialog->windowTitle(), QStringLiteral("VMK Options"));
              QStringList titles;
              // The iterator walks the tree depth-first, so the child pages follow their parent
              // nodes. Node 1, Start Up, is the page shown first.
              for (QTreeWidgetItemIterator it(dialog->tree()); *it != nullptr; ++it)
                  titles.push_back((*it)->text(0));
              EXPECT_EQ(titles,
                        (QStringList{"VMK Options", "Start Up", "Preview Pane", "Slide Show",
                                     "Controls", "Display", "Fonts", "Preview Pane Fonts",
                                     "Detail Pane Fonts", "Slide Show Fonts"}));
              EXPECT_EQ(dialog->shownNode(), 1);
              EXPECT_NE(dynamic_cast<StartupDlg *>(dialog->page(1)), nullptr);
              dialog->reject();
          }}});
}

TEST_F(OptionsSheetTest, StartUpStoresItsTwoOptionsAndThreeSettings)
{
    ASSERT_TRUE(frame.openByName(path("Trips.vmk")));
    run({{QStringLiteral("Options"), [&](QWidget *w) {
              auto *dialog = static_cast<QDialog *>(w);
              // Focus checks need the window's activation to be over.
              EXPECT_TRUE(QTest::qWaitForWindowActive(w));
              Child<QCheckBox>(w, "Check1058")->setChecked(true);
              Child<QCheckBox>(w, "Check1054")->setChecked(true);
              Child<QCheckBox>(w, "Check1053")->setChecked(true);
              Child<QRadioButton>(w, "Radio1087")->setChecked(true);
              Child<QComboBox>(w, "Combo1262")->setCurrentIndex(3);
              auto *recent = Child<QLineEdit>(w, "Edit1245");
              recent->setText(QStringLiteral("13"));
              // The first OK with 13 is refused: the message is shown once and focus goes to the
              // recent-files field. The second OK, with 7, passes and closes the dialog.
              dialog->accept(); // refused: the sheet stays
              EXPECT_TRUE(dialog->isVisible());
              EXPECT_EQ(Told(prompt, "Please enter an integer between 1 and 12."), 1);
              EXPECT_EQ(w->focusWidget(), recent);
              recent->setText(QStringLiteral("7"));
              dialog->accept();
          }}});
    // Combo index 3 is stored as the column name "Locations". The three settings are read back
    // from the settings file itself.
    const auto options = test::ReadStoredOptions(path("Trips.vmk"));
    EXPECT_EQ(options.at("CuratorStartupSort").integer, 1);
    EXPECT_EQ(options.at("StartupSortColumn").text, "Locations");
    const auto stored = SettingsFileSection();
    EXPECT_EQ(stored.at("NumberOfMRUFiles"), "7");
    EXPECT_EQ(stored.at("CuratorStartupFileName"), "1");
    EXPECT_EQ(stored.at("CuratorStartupLastUsedWindowSize"), "1");
}

TEST_F(OptionsSheetTest, AClickOnAnotherNodeAfterARefusalLeavesTheShownNodeSelected)
{
    ASSERT_TRUE(frame.openByName(path("Trips.vmk")));
    run({{QStringLiteral("Options"), [&](QWidget *w) {
              auto *dialog = static_cast<PageTreeDialog *>(w);
              EXPECT_TRUE(QTest::qWaitForWindowActive(w));
              auto *recent = Child<QLineEdit>(w, "Edit1245");
              recent->setText(QStringLiteral("0"));
              // Advancing the iterator twice gives the third node in tree order, Preview Pane.
              // After the click, the refusal must keep node 1 shown, selected and current, with
              // focus back on the field.
              QTreeWidgetItem *previewNode = *(QTreeWidgetItemIterator(dialog->tree()) += 2);
              QTest::mouseClick(dialog->tree()->viewport(), Qt::LeftButton, {},
                                dialog->tree()->visualItemRect(previewNode).center());
              QTest::qWait(20);
              EXPECT_EQ(dialog->shownNode(), 1);
              const QList<QTreeWidgetItem *> selected = dialog->tree()->selectedItems();
              EXPECT_EQ(selected.size(), 1);
              EXPECT_EQ(selected.value(0) != nullptr ? selected[0]->text(0) : QString(),
                        QStringLiteral("Start Up"));
              EXPECT_EQ(dialog->tree()->currentItem()->text(0), QStringLiteral("Start Up"));
              EXPECT_EQ(w->focusWidget(), recent);
              dialog->reject();
          }}});
    // Refused once (the records of the test catalogue have no pictures to draw: the views say
    // so too).
    EXPECT_EQ(Told(prompt, "Please enter an integer between 1 and 12."), 1);
}

TEST_F(OptionsSheetTest, PreviewPaneShowsEveryDatePartAndStoresItsEightOptions)
{
    {
        BlockFile file(prompt);
        MemorySettingsStore own;
        Catalogue catalogue(file, own, SettingsMirror::Off);
        ASSERT_TRUE(catalogue.open(path("Trips.vmk")));
        ColumnDefinition taken = catalogue.columns()[0];
        taken.name = "Taken";
        taken.identifier = 9;
        std::string message;
        ASSERT_TRUE(AddColumn(catalogue, taken, message)) << message;
        catalogue.close();
    }
    BlockFile file(prompt);
    MemorySettingsStore own;
    Catalogue catalogue(file, own, SettingsMirror::Off);
    ASSERT_TRUE(catalogue.open(path("Trips.vmk")));
    int shownAgain = 0;
    QWidget host;
    // The page is built without the dialog. The callback counts how often ok() asks for the views
    // to be shown again.
    PreviewPaneDlg page(catalogue, prompt, [&] { ++shownAgain; });
    page.createWindow(&host);
    QStringList texts;
    for (QCheckBox *box : page.grid()->checkBoxes()) {
        texts.push_back(box->text());
        EXPECT_TRUE(box->isChecked()) << box->text().toStdString();
    }
    EXPECT_EQ(texts,
              (QStringList{"Date (date)", "Date (time)", "Persons", "Events", "Locations", "Notes",
                           "Taken (date)", "Taken (time)", "File Name"}));
    // Unchecking box 0 (code 1) and box 2 (code 2) leaves the codes 257, 3, 4, 5, 9 and 265, and
    // the file name box stays on. The Tilde separator is stored as 5.
    page.grid()->checkBoxes()[0]->setChecked(false);
    page.grid()->checkBoxes()[2]->setChecked(false);
    Child<QCheckBox>(&page, "Check1002")->setChecked(false);
    Child<QCheckBox>(&page, "Check1007")->setChecked(true);
    Child<QComboBox>(&page, "Combo1258")->setCurrentText(QStringLiteral("Tilde"));
    ASSERT_TRUE(page.exchange());
    page.ok();
    EXPECT_EQ(shownAgain, 1);
    const auto options = test::ReadStoredOptions(path("Trips.vmk"));
    EXPECT_EQ(options.at("Options_PV_ThumbOnlyInfo").integer, 0);
    EXPECT_EQ(options.at("Options_PV_ThumbInfoInfo").integer, 0);
    EXPECT_EQ(options.at("Options_PV_ImageFit").integer, 1);
    EXPECT_EQ(options.at("Options_PV_Resize2").integer, 1);
    EXPECT_EQ(options.at("Options_PV_ColumnNames").integer, 1);
    EXPECT_EQ(options.at("Options_PV_SepValue").integer, 5);
    EXPECT_EQ(options.at("Options_PV_Filenames").integer, 1);
    // The unset entries of the 24-word array are zero.
    const std::array<std::int16_t, 24> codes{257, 3, 4, 5, 9, 265};
    EXPECT_EQ(options.at("Options_PV_OutputColumns").array, codes);
}

TEST_F(OptionsSheetTest, TheSlideShowPagesCheckTheirNumbersAndKeepEachOthersChanges)
{
    ASSERT_TRUE(frame.openByName(path("Trips.vmk")));
    run({{QStringLiteral("Options"), [&](QWidget *w) {
              auto *dialog = static_cast<PageTreeDialog *>(w);
              EXPECT_TRUE(QTest::qWaitForWindowActive(w));
              // Show both pages, so both take part in OK.
              for (const char *title : {"Controls", "Display"}) {
                  // The search is recursive because both pages are children of the Slide Show
                  // node. The short wait lets each page be built before the next node is chosen.
                  QTreeWidgetItem *node = dialog->tree()
                                              ->findItems(QString::fromLatin1(title),
                                                          Qt::MatchExactly | Qt::MatchRecursive)
                                              .value(0);
                  ASSERT_NE(node, nullptr) << title;
                  dialog->tree()->setCurrentItem(node);
                  QTest::qWait(10);
              }
              // Pages are indexed by tree position, so Controls is node 4 and Display is node 5.
              auto *display = dynamic_cast<SlideShowDisplayDlg *>(dialog->page(5));
              ASSERT_NE(display, nullptr);
              // Nothing stored yet: no caption box is chosen, the separator shows "Semicolon".
              for (QCheckBox *box : display->grid()->checkBoxes())
                  EXPECT_FALSE(box->isChecked()) << box->text().toStdString();
              EXPECT_EQ(Child<QComboBox>(display, "Combo1258")->currentText(),
                        QStringLiteral("Semicolon"));
              display->grid()->checkBoxes()[2]->setChecked(true); // Persons
              Child<QComboBox>(display, "Combo1258")->setCurrentText(QStringLiteral("Tilde"));
              Child<QCheckBox>(display, "Check1002")->setChecked(false);

              auto *controls = dynamic_cast<SlideShowControlsDlg *>(dialog->page(4));
              ASSERT_NE(controls, nullptr);
              // With nothing stored, the count field shows 1.
              EXPECT_EQ(Child<QLineEdit>(controls, "Edit1245")->text(), QStringLiteral("1"));
              Child<QRadioButton>(controls, "Radio1068")->setChecked(true);
              Child<QRadioButton>(controls, "Radio1004")->setChecked(true);
              Child<QCheckBox>(controls, "Check1246")->setChecked(true);
              Child<QComboBox>(controls, "Combo1267")
                  ->setCurrentText(QStringLiteral("Split Horizonal In<-->Out"));
              Child<QRadioButton>(controls, "Radio1005")->setChecked(true);
              // 61 seconds, then a count of 100: each refused on its field.
              const struct
              {
                  const char *pause;
                  const char *count;
                  const char *message;
                  const char *field;
              } refusals[] = {
                  {"61", "3", "Please enter an integer between 0 and 60.", "Edit1051"},
                  {"12", "100", "Please enter an integer between 1 and 99.", "Edit1245"},
                  {"12", "0", "Please enter an integer between 1 and 99.", "Edit1245"},
              };
              // The pause is checked before the count. Each refused OK adds exactly one message,
              // keeps the dialog open and moves focus to the field at fault. A count of 0 is
              // refused like 100.
              for (const auto &refusal : refusals) {
                  SCOPED_TRACE(refusal.field);
                  Child<QLineEdit>(controls, "Edit1051")
                      ->setText(QString::fromLatin1(refusal.pause));
                  Child<QLineEdit>(controls, "Edit1245")
                      ->setText(QString::fromLatin1(refusal.count));
                  const long before = Told(prompt, refusal.message);
                  dialog->accept();
                  EXPECT_TRUE(dialog->isVisible());
                  EXPECT_EQ(Told(prompt, refusal.message), before + 1);
                  EXPECT_EQ(w->focusWidget(), Child<QLineEdit>(controls, refusal.field));
              }
              Child<QLineEdit>(controls, "Edit1245")->setText(QStringLiteral("3"));
              dialog->accept();
          }}});
    // Both pages' changes survive the one OK. The pause is stored as text, the transition as its
    // index 25, the separator as " ~ ", and the single chosen caption box as code 2.
    const auto options = test::ReadStoredOptions(path("Trips.vmk"));
    EXPECT_EQ(options.at("PictureDelay").text, "12");
    EXPECT_EQ(options.at("PictureShowAuto").integer, 0);
    EXPECT_EQ(options.at("ReplayCountSlideShow").integer, 3);
    EXPECT_EQ(options.at("PictureShowRandom").integer, 1);
    EXPECT_EQ(options.at("PictureShowTranValue").integer, 25);
    EXPECT_EQ(options.at("PictureShowTranSpeed").integer, 2);
    EXPECT_EQ(options.at("PictureShowSepString").text, " ~ ");
    EXPECT_EQ(options.at("PictureResizeOnlyTwice").integer, 0);
    const std::array<std::int16_t, 24> codes{2}; // Persons
    EXPECT_EQ(options.at("ScreenShowShowCol").array, codes);
}

TEST_F(OptionsSheetTest, DetailPaneFontChangesTheListAtOnce)
{
    ASSERT_TRUE(frame.openByName(path("Trips.vmk")));
    int dpi = 0;
    run({{QStringLiteral("Options"), [&](QWidget *w) {
              auto *dialog = static_cast<PageTreeDialog *>(w);
              // processEvents lets the chosen page be built before page(8) is asked for. Node 8 is
              // Detail Pane Fonts.
              dialog->chooseNode(8);
              QCoreApplication::processEvents();
              auto *page = dynamic_cast<FontDlg *>(dialog->page(8));
              if (page == nullptr) {
                  ADD_FAILURE() << "no font page at node 8";
                  dialog->reject();
                  return;
              }
              EXPECT_EQ(page->kind(), FontKind::PhotoList);
              // The expected heights are computed at the page's own DPI, so they match the
              // conversion the page uses.
              dpi = page->logicalDpiY();
              Child<QComboBox>(page, "Combo1285")->setCurrentText(QStringLiteral("20"));
              Child<QComboBox>(page, "Combo1284")->setCurrentText(QStringLiteral("Bold"));
              Child<QCheckBox>(page, "Check1286")->setChecked(true);
              // Strike-out shows in the sample, but it is not stored, so the list font below has
              // none.
              EXPECT_TRUE(page->sampleFont().strikeOut());
              dialog->accept();
          }}});
    // The list's font changes as soon as the dialog is accepted. Its pixel size is minus the
    // stored height.
    const QFont &font = frame.photoList()->bodyFont();
    EXPECT_EQ(font.pixelSize(), -FontHeight(20, dpi));
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_FALSE(font.strikeOut());
    const auto options = test::ReadStoredOptions(path("Trips.vmk"));
    // Word 0 of the stored font array holds the height, and word 4 holds the weight.
    EXPECT_EQ(options.at("PhotoListBodyFont").array[0], FontHeight(20, dpi));
    EXPECT_EQ(options.at("PhotoListBodyFont").array[4], 700);
}

TEST_F(OptionsSheetTest, AFontSizeOverTheLimitsIsRefusedOnTheSizeField)
{
    BlockFile file(prompt);
    MemorySettingsStore own;
    Catalogue catalogue(file, own, SettingsMirror::Off);
    ASSERT_TRUE(catalogue.open(path("Trips.vmk")));
    QWidget host;
    FontDlg page(FontKind::SlideShow, catalogue, prompt, [] { return QFont(); }, {});
    page.createWindow(&host);
    auto *size = Child<QComboBox>(&page, "Combo1285");
    for (const auto &[typed, message] :
         {std::pair{QStringLiteral("1000"), "Please enter an integer between 1 and 999."},
          std::pair{QString(33, u'1'), "Please enter no more than 32 characters."}}) {
        SCOPED_TRACE(message);
        size->setCurrentText(typed);
        // Each refusal makes exchange return false, shows its text last and puts focus on the size
        // field.
        EXPECT_FALSE(page.exchange());
        EXPECT_EQ(prompt.shown().back().text, message);
        EXPECT_EQ(host.focusWidget(), size);
    }
    // Since every exchange was refused, the font option was never written.
    EXPECT_EQ(catalogue.options().find("SlideShowFont"), nullptr);
}

TEST_F(OptionsSheetTest, WithoutACatalogueTheCataloguePagesAreDisabledAndStoreNothing)
{
    // With no catalogue open, only the settings-bound controls are enabled. The column combo is
    // empty, and the preview check box keeps its default but cannot be changed. Accepting still
    // writes the startup setting to the file, and no session is opened.
    run({{QStringLiteral("Options"), [&](QWidget *w) {
              auto *dialog = static_cast<PageTreeDialog *>(w);
              EXPECT_TRUE(Child<QCheckBox>(w, "Check1058")->isEnabled());
              EXPECT_FALSE(Child<QCheckBox>(w, "Check1053")->isEnabled());
              EXPECT_EQ(Child<QComboBox>(w, "Combo1262")->count(), 0);
              Child<QCheckBox>(w, "Check1058")->setChecked(true);
              dialog->chooseNode(2);
              QCoreApplication::processEvents();
              EXPECT_FALSE(Child<QCheckBox>(dialog->page(2), "Check1002")->isEnabled());
              EXPECT_TRUE(Child<QCheckBox>(dialog->page(2), "Check1002")->isChecked());
              dialog->chooseNode(4);
              QCoreApplication::processEvents();
              EXPECT_FALSE(Child<QRadioButton>(dialog->page(4), "Radio1067")->isEnabled());
              dialog->chooseNode(7);
              QCoreApplication::processEvents();
              EXPECT_FALSE(Child<QComboBox>(dialog->page(7), "Combo1283")->isEnabled());
              dialog->accept();
          }}});
    EXPECT_FALSE(frame.session().isOpen());
    EXPECT_EQ(SettingsFileSection().at("CuratorStartupFileName"), "1");
}

} // namespace
} // namespace vmk
