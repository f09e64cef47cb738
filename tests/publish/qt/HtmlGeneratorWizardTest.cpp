// The HTML Generator: the pages' boxes, checks and stored options, and the wizard offscreen from
// the first page to the opened start page, with a scripted prompt and a recording opener.

#include "publish/qt/HtmlGeneratorWizard.h"

#include "TempDir.h"
#include "VmkToolRun.h"
#include "catalogue/Catalogue.h"
#include "catalogue/ColumnDefinition.h"
#include "images/CIDImage.h"
#include "platform/Progress.h"
#include "platform/SettingsStore.h"
#include "platform/UrlOpener.h"
#include "platform/UserPrompt.h"
#include "publish/WebWizard.h"
#include "publish/qt/FolderBrowser.h"
#include "shell/CatalogueSession.h"

#include <fstream>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace vmk {
namespace {

// The folder is computed once and reused, two levels above the test data directory, under
// data/HTML Templates, so these tests read the templates that ship with the program.
const std::filesystem::path &ShippedTemplates()
{
    static const std::filesystem::path folder =
        std::filesystem::path(VMK_TEST_DATA_DIR).parent_path().parent_path() / "data"
        / "HTML Templates";
    return folder;
}

// Only the identifier, type and name are set, and every other field keeps its default, which is
// all the info page reads in these tests.
ColumnDefinition Column(std::uint8_t identifier, std::uint8_t type, std::string name)
{
    ColumnDefinition column;
    column.identifier = identifier;
    column.type = type;
    column.name = std::move(name);
    return column;
}

// Each box becomes "label=code", for example "Taken(time)=258", so a whole run of boxes can be
// compared in a single expectation.
std::vector<std::string> Labels(const std::vector<publish::CodeBox> &boxes)
{
    std::vector<std::string> labels;
    for (const publish::CodeBox &box : boxes)
        labels.push_back(box.label + "=" + std::to_string(box.code));
    return labels;
}

// Every path it is asked to open is recorded, and every call reports success, so a test can see
// which start page would have been opened without launching anything.
class RecordingOpener final : public UrlOpener
{
public:
    bool openFile(const std::filesystem::path &file) override
    {
        opened.push_back(file);
        return true;
    }
    std::vector<std::filesystem::path> opened;
};

// Each test gets a new catalogue, made by the command-line tool, with two imported JPEG photos,
// open in a session that uses the scripted prompt and in-memory settings, plus an empty output
// folder.
class HtmlGeneratorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tool must create and fill the catalogue before the session opens it, so the session
        // sees both photos.
        ASSERT_EQ(test::RunVmkTool({"new", m_path}).exitCode, 0);
        for (const char *name : {"Beach", "Tower"}) {
            const auto file = m_dir / (std::string(name) + ".jpg");
            CIDImage image;
            // A 120 by 90 picture is enough: only the count of photos matters to the wizard here.
            ASSERT_EQ(image.Allocate(120, 90), codec::kOk);
            ASSERT_EQ(image.SaveFile(file, ImageFormat::Jpeg, 80), codec::kOk);
            ASSERT_EQ(test::RunVmkTool({"import", m_path, file.string()}).exitCode, 0);
        }
        ASSERT_TRUE(m_session.openByName(m_path));
        std::filesystem::create_directories(m_out);
    }
    // The session is closed before the temporary folder, declared first and so destroyed last, is
    // removed.
    void TearDown() override { m_session.close(); }

    // Every wizard gets a fresh context built from the fixture's members. A test can therefore
    // change m_templates or m_runSucceeds before the call, or between clicks, and the change takes
    // effect.
    std::unique_ptr<HtmlGeneratorWizard> Wizard(std::size_t photoCount = 2)
    {
        HtmlGeneratorContext context{
            m_session,
            m_prompt,
            m_opener,
            m_templates,
            [this, photoCount] {
                // The photo list is padded, or cut, to photoCount by repeating the first photo.
                // For example, 101 gives Beach, Tower and 99 more pointers to Beach. This relies
                // on the fixture always having imported at least one photo.
                std::vector<DirectoryInfo *> photos;
                for (const auto &photo : m_session.file().photos())
                    photos.push_back(photo.get());
                photos.resize(photoCount, photos.front());
                return photos;
            },
            [this](const std::string &title, const std::function<bool(Progress &)> &work) {
                m_titles.push_back(title);
                SilentProgress progress;
                return work(progress) && m_runSucceeds;
            }};
        auto wizard = std::make_unique<HtmlGeneratorWizard>(context);
        // The wizard is shown so that the isVisible checks after Finish show whether it closed.
        wizard->show();
        return wizard;
    }

    // The name must match exactly one entry. The ASSERT only leaves this helper, so a miss is
    // recorded but the calling test goes on.
    void Choose(HtmlGeneratorWizard &wizard, const std::string &templateName)
    {
        const auto items = wizard.stylePage()->templates()->findItems(
            QString::fromStdString(templateName), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        wizard.stylePage()->templates()->setCurrentItem(items.front());
    }

    // These are the texts of every message the scripted prompt has shown since the fixture was
    // made, oldest first.
    std::vector<std::string> Texts()
    {
        std::vector<std::string> texts;
        for (const PromptMessage &message : m_prompt.shown())
            texts.push_back(message.text);
        return texts;
    }

    // The order matters: m_path and m_out are built from m_dir, and m_session takes m_prompt and
    // m_settings, so all three must be declared above the members that use them.
    test::TempDir m_dir;
    std::string m_path = (m_dir / "photos.vmk").string();
    std::filesystem::path m_out = m_dir / "site";
    // A test may point this at another folder before calling Wizard, because the context reads it
    // only when a wizard is built.
    std::filesystem::path m_templates = ShippedTemplates();
    ScriptedUserPrompt m_prompt;
    MemorySettingsStore m_settings;
    CatalogueSession m_session{m_prompt, m_settings};
    RecordingOpener m_opener;
    std::vector<std::string> m_titles;
    // When false, every later run reports failure even though its work has already been done.
    bool m_runSucceeds = true;
};

TEST_F(HtmlGeneratorTest, InfoPageBoxesFollowTheColumns)
{
    Catalogue &catalogue = m_session.catalogue();
    const ColumnList stored = catalogue.columns(); // put back before the header is written
    catalogue.columns().clear();
    catalogue.columns().push_back(Column(1, kSingleLineText, "Place"));
    catalogue.columns().push_back(Column(2, kDateTime, "Taken"));
    for (std::uint8_t i = 0; i < 14; ++i)
        catalogue.columns().push_back(
            Column(10 + i, kSingleSelection + i % 4, "Sel" + std::to_string(i)));
    OptionArray info{};
    // Code 258 is column 2's identifier plus 256, and the page reads it as the time half of the
    // Taken column. So that box starts checked while the date box, code 2, does not.
    info[0] = 2 + 256;
    ASSERT_TRUE(catalogue.SetArrayOption("HTMLOutputColumns", info, HeaderWrite::Later));
    const publish::InfoPage page = publish::ReadInfoPage(catalogue);
    catalogue.columns() = stored;
    // 1 + 2 + 14 = 17 boxes.
    ASSERT_EQ(page.columnBoxes.size(), 17u); // one, two for the date, the 14 others
    EXPECT_EQ(Labels({page.columnBoxes.begin(), page.columnBoxes.begin() + 4}),
              (std::vector<std::string>{"Place=1", "Taken(date)=2", "Taken(time)=258", "Sel0=10"}));
    EXPECT_FALSE(page.columnBoxes[1].checked);
    EXPECT_TRUE(page.columnBoxes[2].checked);
    ASSERT_EQ(page.indexBoxes.size(), publish::kMaxIndexBoxes);
    // The index boxes stop at kMaxIndexBoxes, so the last one is Sel11 and not Sel13.
    EXPECT_EQ(page.indexBoxes.back().label, "Sel11");

    // Only the checked boxes' codes are stored, in box order.
    publish::InfoPage chosen = page;
    chosen.columnBoxes[2].checked = false;
    chosen.columnBoxes[4].checked = true;
    // Box 0 is checked last, yet its code still comes first: the stored order follows the boxes,
    // not the order of the clicks.
    chosen.columnBoxes[0].checked = true;
    chosen.indexBoxes[3].checked = true;
    ASSERT_TRUE(publish::StoreInfoPage(catalogue, chosen));
    const OptionArray codes = catalogue.GetArrayOption("HTMLOutputColumns", 0);
    // The stored codes are 1 (Place), then 11 (box 4, Sel1), and then a 0 that ends the list.
    EXPECT_EQ(codes[0], 1);
    EXPECT_EQ(codes[1], 11);
    EXPECT_EQ(codes[2], 0);
    EXPECT_EQ(catalogue.GetArrayOption("HTMLIndexColumns", 0)[0], 13);
    // A Tree View template passes only while at least one index box is checked. A template that is
    // not a Tree View passes without any.
    EXPECT_EQ(publish::CheckInfoPage(chosen, "Tree View #1 (Java Script reqd.)"), "");
    chosen.indexBoxes[3].checked = false;
    EXPECT_EQ(publish::CheckInfoPage(chosen, "Tree View #1 (Java Script reqd.)"),
              publish::kIndexNeededForTreeView);
    EXPECT_EQ(publish::CheckInfoPage(chosen, "Modern 4 Column"), "");
}

TEST_F(HtmlGeneratorTest, FinishQuestionsAndThePrefix)
{
    // 100 photos asks nothing and 101 asks once, so the large-run question starts above 100.
    EXPECT_TRUE(publish::FinishQuestions("/home/me/site", false, 100).empty());
    EXPECT_EQ(publish::FinishQuestions("/home/me/site", false, 101),
              std::vector<std::string>{"Are you sure that you want to create web pages for 101 "
                                       "photos.\nIt could take a long time and require a lot of "
                                       "disk space."});
    // With the flag set, the root folder "/" brings the export question even for a single photo.
    EXPECT_EQ(publish::FinishQuestions("/", true, 1),
              std::vector<std::string>{"Are you sure that you want to export to /"});
    const struct
    {
        const char *typed;
        const char *trimmed;
        bool refused;
    } kCases[] = {{"  p_  ", "p_", false}, {"", "", false},        {"a/b", "a/b", true},
                  {"a\\b", "a\\b", true},  {" ..x ", "..x", true}, {"x.y", "x.y", false}};
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.typed);
        std::string error;
        EXPECT_EQ(publish::TrimPrefix(c.typed, error), c.trimmed);
        EXPECT_EQ(error.empty(), !c.refused);
    }
}

TEST_F(HtmlGeneratorTest, TemplatesAreListedByNameWithTheirSamples)
{
    auto wizard = Wizard();
    QListWidget *list = wizard->stylePage()->templates();
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names.append(list->item(i)->text());
    QStringList sorted = names;
    sorted.sort();
    // The entries must already be in sorted order.
    EXPECT_EQ(names, sorted);
    EXPECT_TRUE(names.contains("Modern 4 Column"));
    EXPECT_FALSE(names.contains("Basic VMK Variables")); // a style sheet, not a template
    // The default template is not shipped under its name: the first entry is selected.
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(wizard->stylePage()->rowsPerPage()->value(), 5);
    const QPixmap sample = wizard->stylePage()->sample()->pixmap();
    EXPECT_LE(sample.width(), 240);
    EXPECT_LE(sample.height(), 180);
    const QImage shown = sample.toImage();
    int coloured = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x)
            coloured += shown.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    }
    // More than a quarter of the pixels must be non-white. For a 240 by 180 sample that is over
    // 10800 pixels, which a picture reaches and a line of text on white does not.
    EXPECT_GT(coloured, shown.width() * shown.height() / 4); // the picture, not the text

    // A template without a sample picture shows the text on white.
    m_templates = m_dir / "templates";
    std::filesystem::create_directories(m_templates);
    // A minimal XML file with no sample picture next to it is enough to be listed, under the
    // file's stem, "Plain".
    std::ofstream(m_templates / "Plain.xml") << "<x/>";
    auto plain = Wizard();
    EXPECT_EQ(plain->stylePage()->templateName(), "Plain");
    EXPECT_EQ(plain->stylePage()->sample()->pixmap().toImage().pixel(1, 1), qRgb(255, 255, 255));
}

TEST_F(HtmlGeneratorTest, PagesRefuseAndStoreOnNext)
{
    auto wizard = Wizard();
    // Row -1 clears the selection, so this Next is refused with the first message.
    wizard->stylePage()->templates()->setCurrentRow(-1);
    wizard->next();
    Choose(*wizard, "Modern 4 Column");
    // 51 is outside the allowed rows-per-page range, so the next Next is refused with the second
    // message and the wizard stays on the style page.
    wizard->stylePage()->rowsPerPage()->setValue(51);
    wizard->next();
    EXPECT_EQ(wizard->currentPage(), wizard->stylePage());
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{std::string(publish::kTemplateMustBeSelected),
                                        std::string(publish::kRowsPerPageRange)}));
    wizard->stylePage()->rowsPerPage()->setValue(7);
    wizard->next();
    // Only after Next succeeds are the template name and the row count stored as catalogue
    // options.
    ASSERT_EQ(wizard->currentPage(), wizard->infoPage());
    EXPECT_EQ(m_session.catalogue().GetTextOption("HTML_PrimaryTemplate", ""), "Modern 4 Column");
    EXPECT_EQ(m_session.catalogue().GetIntOption("HTML_RowsPerPage", 0), 7);

    wizard->infoPage()->primaryTitle()->setText("Summer");
    // Index 4 is the separator whose text reads "Vertical Bar" when the next wizard loads it.
    wizard->infoPage()->separator()->setCurrentIndex(4);
    ASSERT_FALSE(wizard->infoPage()->columnBoxes().empty());
    wizard->infoPage()->columnBoxes().front()->setChecked(true);
    wizard->infoPage()->fileName()->setChecked(true);
    wizard->next();
    ASSERT_EQ(wizard->currentPage(), wizard->outputPage());
    // Cancelling does not undo options that were stored when earlier pages passed Next.
    wizard->reject(); // what was passed stays stored

    auto again = Wizard();
    EXPECT_EQ(again->stylePage()->templateName(), "Modern 4 Column");
    EXPECT_EQ(again->stylePage()->rowsPerPage()->value(), 7);
    again->next();
    EXPECT_EQ(again->infoPage()->primaryTitle()->text(), "Summer");
    EXPECT_EQ(again->infoPage()->separator()->currentText(), "Vertical Bar");
    EXPECT_TRUE(again->infoPage()->columnBoxes().front()->isChecked());
    EXPECT_TRUE(again->infoPage()->fileName()->isChecked());

    // A Tree View template needs an index.
    again->back();
    Choose(*again, "Tree View #1 (Java Script reqd.)");
    // The first Next reaches the info page. The second is refused because only a column box is
    // checked and no index box.
    again->next();
    again->next();
    EXPECT_EQ(again->currentPage(), again->infoPage());
    EXPECT_EQ(Texts().back(), publish::kIndexNeededForTreeView);
}

TEST_F(HtmlGeneratorTest, FinishRunsAndOpensTheStartPageAndAFailureKeepsThePage)
{
    // 101 photos is one above the limit, so every Finish asks the large-run question first.
    auto wizard = Wizard(101);
    Choose(*wizard, "Modern 4 Column");
    wizard->next();
    wizard->next();
    ASSERT_EQ(wizard->currentPage(), wizard->outputPage());
    ASSERT_TRUE(wizard->outputPage()->folder()->setStartPath(QString::fromStdString(m_out)));
    wizard->outputPage()->prefix()->setText("  p_  ");

    // Declining keeps the wizard open and never starts the run, so no title is recorded.
    m_prompt.queue(PromptAnswer::No); // 101 photos: not now
    wizard->button(QWizard::FinishButton)->click();
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_TRUE(m_titles.empty());

    m_runSucceeds = false; // the run fails or is cancelled
    m_prompt.queue(PromptAnswer::Yes);
    // This run does its work but reports failure. The wizard stays on the output page and no start
    // page is opened.
    wizard->button(QWizard::FinishButton)->click();
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(wizard->currentPage(), wizard->outputPage());
    EXPECT_TRUE(m_opener.opened.empty());

    m_runSucceeds = true;
    m_prompt.queue(PromptAnswer::Yes);
    wizard->button(QWizard::FinishButton)->click();
    EXPECT_FALSE(wizard->isVisible());
    // One title per run that started, from the failed click and this one, and none from the
    // declined click.
    EXPECT_EQ(m_titles, (std::vector<std::string>{"Generate HTML", "Generate HTML"}));
    ASSERT_EQ(m_opener.opened.size(), 1u);
    const std::filesystem::path start = m_opener.opened[0];
    EXPECT_EQ(start.parent_path(), m_out);
    // The start page sits in the chosen folder, is named with the trimmed prefix and exists on
    // disk, so the run really wrote the pages.
    EXPECT_TRUE(start.filename().string().starts_with("p_")) << start;
    EXPECT_TRUE(std::filesystem::exists(start)) << start;
    EXPECT_EQ(m_session.catalogue().GetTextOption("HTML_OutputFilePrefix", "?"), "p_");
    // The prefix is stored trimmed, and the folder is stored with a trailing "/".
    EXPECT_EQ(m_session.catalogue().GetTextOption("HTML_OutputDirectory", ""),
              m_out.string() + "/");
}

TEST_F(HtmlGeneratorTest, ABadPrefixOrADriveRootAsksFirst)
{
    auto wizard = Wizard();
    Choose(*wizard, "Modern 4 Column");
    wizard->next();
    wizard->next();
    ASSERT_TRUE(wizard->outputPage()->folder()->setStartPath(QString::fromStdString(m_out)));
    wizard->outputPage()->prefix()->setText("../up");
    // "../up" is refused with the prefix message before any question is asked or any run is
    // started.
    wizard->button(QWizard::FinishButton)->click();
    EXPECT_EQ(Texts().back(), publish::kPrefixNotAName);
    EXPECT_TRUE(wizard->isVisible());

    wizard->outputPage()->prefix()->setText("");
    ASSERT_TRUE(wizard->outputPage()->folder()->setStartPath("/"));
    // No answer is queued on m_prompt at this point, so the run never starts.
    wizard->button(QWizard::FinishButton)->click(); // the cautious answer: No
    EXPECT_EQ(Texts().back(), "Are you sure that you want to export to /");
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_TRUE(m_titles.empty());
}

} // namespace
} // namespace vmk
