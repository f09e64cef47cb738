/*
 * Builds the three-page HTML Generator wizard: template style, page information, then output
 * folder. Each page loads its values from the catalogue in initializePage. In validatePage it
 * checks them, stores them back, and may refuse to leave the page. The information and output
 * pages keep a reference to the style page so they can read the chosen template name when they
 * validate. The output page's validation is the generation itself: it asks the finishing
 * questions, builds a web generation job from the catalogue options, runs it through the context's
 * progress runner and may open the start page.
 */
#include "publish/qt/HtmlGeneratorWizard.h"

#include "catalogue/Catalogue.h"
#include "images/CIDImage.h"
#include "images/qt/ImageDrawing.h"
#include "platform/UrlOpener.h"
#include "platform/UserPrompt.h"
#include "publish/SupportProgram.h"
#include "publish/WebJob.h"
#include "publish/WebRun.h"
#include "publish/qt/FolderBrowser.h"
#include "shell/CatalogueSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vmk {
namespace {

// The size of the sample label; template samples are fitted within it.
constexpr QSize kSampleBox(240, 180);

QString Q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::filesystem::path LocalPath(const QString &path)
{
    // The path is built from the UTF-8 bytes as a u8string, so the folder text is read as UTF-8
    // whatever the narrow encoding.
    const QByteArray bytes = path.toUtf8();
    return std::filesystem::path(std::u8string(bytes.begin(), bytes.end()));
}

// The picture box when a template has no sample: white, the text centred at two fifths of its
// height.
QPixmap NoSample()
{
    QPixmap box(kSampleBox);
    box.fill(Qt::white);
    QPainter painter(&box);
    // With the 180-pixel box, the 20-pixel line starts at row 62, centring the text on row 72.
    const QRect line(0, kSampleBox.height() * 2 / 5 - 10, kSampleBox.width(), 20);
    painter.drawText(line, Qt::AlignCenter | Qt::TextWordWrap, Q(publish::kNoSampleView));
    return box;
}

// Check boxes in columns of perColumn under each other, as the page lays them out.
std::vector<QCheckBox *> BoxGrid(QGroupBox *group, QGridLayout *grid,
                                 const std::vector<publish::CodeBox> &boxes, int perColumn)
{
    std::vector<QCheckBox *> result;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        auto *box = new QCheckBox(QString::fromStdString(boxes[i].label), group);
        box->setChecked(boxes[i].checked);
        // Columns fill downward first: with perColumn 6, the box at index 7 goes to row 1 of
        // column 1.
        grid->addWidget(box, static_cast<int>(i) % perColumn, static_cast<int>(i) / perColumn);
        result.push_back(box);
    }
    return result;
}

// Deletes the boxes as well as taking them out of the grid, so a page can rebuild them each time
// it is shown.
void ClearGrid(QGridLayout *grid, std::vector<QCheckBox *> &boxes)
{
    for (QCheckBox *box : boxes) {
        grid->removeWidget(box);
        delete box;
    }
    boxes.clear();
}

} // namespace

// ---- Style page

HtmlStylePage::HtmlStylePage(HtmlGeneratorContext &context)
    : m_context(context)
{
    setTitle(QStringLiteral("    Select Web Page Style"));
    auto *layout = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Select HTML Template"), this));
    m_templates = new QListWidget(this);
    left->addWidget(m_templates);
    auto *rows = new QFormLayout;
    m_rows = new QSpinBox(this);
    m_rows->setRange(0, 999); // 1..50 is checked on Next, with its message
    rows->addRow(QStringLiteral("Number of rows per page"), m_rows);
    left->addLayout(rows);
    layout->addLayout(left, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Sample Web Page (reduced size)"), this));
    m_sample = new QLabel(this);
    m_sample->setFixedSize(kSampleBox);
    m_sample->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    right->addWidget(m_sample);
    right->addStretch();
    layout->addLayout(right);
    connect(m_templates, &QListWidget::currentRowChanged, this, [this] { showSample(); });
}

std::string HtmlStylePage::templateName() const
{
    // Empty when the list has no current item.
    const QListWidgetItem *item = m_templates->currentItem();
    return item == nullptr ? std::string() : item->text().toStdString();
}

void HtmlStylePage::initializePage()
{
    const publish::StylePage page = publish::ReadStylePage(m_context.session.catalogue());
    m_templates->clear();
    for (const std::string &name : publish::ListTemplates(m_context.templateFolder))
        m_templates->addItem(QString::fromStdString(name));
    // The stored template is selected when the folder still lists it, else the first template,
    // else none.
    const auto found =
        m_templates->findItems(QString::fromStdString(page.templateName), Qt::MatchExactly);
    m_templates->setCurrentRow(found.isEmpty() ? (m_templates->count() > 0 ? 0 : -1)
                                               : m_templates->row(found.front()));
    m_rows->setValue(page.rowsPerPage);
    showSample();
}

void HtmlStylePage::showSample()
{
    const std::string name = templateName();
    CIDImage picture;
    // The sample is the template's name plus .jpg in the template folder, fitted within the sample
    // box. No name, a file that fails to load or a failed fit all give the drawn placeholder.
    if (!name.empty() && picture.LoadFile(m_context.templateFolder / (name + ".jpg")) == codec::kOk
        && picture.FitWithin(kSampleBox.width(), kSampleBox.height(), true) == codec::kOk) {
        m_sample->setPixmap(QPixmap::fromImage(ToQImage(picture)));
        return;
    }
    m_sample->setPixmap(NoSample());
}

bool HtmlStylePage::validatePage()
{
    const publish::StylePage page{templateName(), m_rows->value()};
    // An invalid choice is explained and keeps the wizard on this page.
    if (const std::string problem = publish::CheckStylePage(page); !problem.empty()) {
        m_context.prompt.tell(problem, PromptIcon::Information);
        return false;
    }
    Catalogue &catalogue = m_context.session.catalogue();
    // A failed store is reported but does not stop the wizard.
    if (!publish::StoreStylePage(catalogue, page))
        m_context.prompt.tell(catalogue.lastError(), PromptIcon::Error);
    return true;
}

// ---- Information page

HtmlInfoPage::HtmlInfoPage(HtmlGeneratorContext &context, const HtmlStylePage &style)
    : m_context(context)
    , m_style(style)
{
    setTitle(QStringLiteral("    Enter Web Page Variable Information"));
    auto *layout = new QVBoxLayout(this);
    auto *texts = new QFormLayout;
    const char *labels[] = {"Primary Title (Optional)", "SecondaryTitle (Optional)",
                            "Trailing Footer (Optional)", "Home Web Page (Optional)"};
    for (int i = 0; i < 4; ++i) {
        m_texts[i] = new QLineEdit(this);
        texts->addRow(QString::fromLatin1(labels[i]), m_texts[i]);
    }
    layout->addLayout(texts);

    auto *display = new QGroupBox(QStringLiteral("Optional Display Information"), this);
    auto *displayLayout = new QVBoxLayout(display);
    // This empty grid must stay the group's first layout item: initializePage finds it with
    // itemAt(0) to place the column boxes.
    displayLayout->addLayout(new QGridLayout);
    auto *displayRow = new QHBoxLayout;
    m_columnNames = new QCheckBox(QStringLiteral("Show column name"), display);
    displayRow->addWidget(m_columnNames);
    displayRow->addStretch();
    displayRow->addWidget(new QLabel(QStringLiteral("Info. separator character:"), display));
    m_separator = new QComboBox(display);
    for (const std::string_view name : publish::kSeparatorNames)
        m_separator->addItem(Q(name));
    displayRow->addWidget(m_separator);
    displayLayout->addLayout(displayRow);
    m_columnGroup = display;
    layout->addWidget(display);

    auto *indexes = new QGroupBox(QStringLiteral("Optional Web Page Indexes"), this);
    auto *indexLayout = new QVBoxLayout(indexes);
    // Likewise the first item of the index group, where initializePage places the index boxes.
    indexLayout->addLayout(new QGridLayout);
    m_minimalIndex = new QCheckBox(QStringLiteral("Minimal Index Info."), indexes);
    indexLayout->addWidget(m_minimalIndex);
    m_indexGroup = indexes;
    layout->addWidget(indexes);
}

void HtmlInfoPage::initializePage()
{
    // The page read here is kept in m_page, so validatePage writes the edited values over it and
    // the code boxes keep their other fields.
    m_page = publish::ReadInfoPage(m_context.session.catalogue());
    const std::string *texts[] = {&m_page.primaryTitle, &m_page.secondaryTitle,
                                  &m_page.trailingFooter, &m_page.homeWebPage};
    for (int i = 0; i < 4; ++i)
        m_texts[i]->setText(QString::fromStdString(*texts[i]));
    m_separator->setCurrentIndex(m_page.separator);
    m_columnNames->setChecked(m_page.columnNames);
    m_minimalIndex->setChecked(m_page.minimalIndex);

    auto *group = static_cast<QGroupBox *>(m_columnGroup);
    auto *grid = static_cast<QGridLayout *>(group->layout()->itemAt(0)->layout());
    // The File Name box was split off the column boxes on the previous visit. Adding it back lets
    // ClearGrid delete it with the rest before they are rebuilt.
    if (m_fileName != nullptr)
        m_columnBoxes.push_back(m_fileName);
    ClearGrid(grid, m_columnBoxes);
    std::vector<publish::CodeBox> boxes = m_page.columnBoxes;
    // File Name is added as the last box of the same six-row grid and then taken off the list.
    // m_columnBoxes thus lines up index for index with m_page.columnBoxes, which validatePage
    // relies on.
    boxes.push_back({"File Name", 0, m_page.fileName});
    m_columnBoxes = BoxGrid(group, grid, boxes, 6);
    m_fileName = m_columnBoxes.back();
    m_columnBoxes.pop_back();

    auto *indexGroup = static_cast<QGroupBox *>(m_indexGroup);
    auto *indexGrid = static_cast<QGridLayout *>(indexGroup->layout()->itemAt(0)->layout());
    ClearGrid(indexGrid, m_indexBoxes);
    m_indexBoxes = BoxGrid(indexGroup, indexGrid, m_page.indexBoxes, 4);
}

bool HtmlInfoPage::validatePage()
{
    std::string *texts[] = {&m_page.primaryTitle, &m_page.secondaryTitle, &m_page.trailingFooter,
                            &m_page.homeWebPage};
    for (int i = 0; i < 4; ++i)
        *texts[i] = m_texts[i]->text().toStdString();
    // No selection (-1) is stored as the first separator.
    m_page.separator = std::max(0, m_separator->currentIndex());
    m_page.columnNames = m_columnNames->isChecked();
    m_page.minimalIndex = m_minimalIndex->isChecked();
    m_page.fileName = m_fileName->isChecked();
    for (std::size_t i = 0; i < m_columnBoxes.size(); ++i)
        m_page.columnBoxes[i].checked = m_columnBoxes[i]->isChecked();
    for (std::size_t i = 0; i < m_indexBoxes.size(); ++i)
        m_page.indexBoxes[i].checked = m_indexBoxes[i]->isChecked();
    Catalogue &catalogue = m_context.session.catalogue();
    // The choices are kept even when the template refuses them.
    if (!publish::StoreInfoPage(catalogue, m_page))
        m_context.prompt.tell(catalogue.lastError(), PromptIcon::Error);
    // The check needs the template chosen on the style page; a problem keeps the wizard on this
    // page.
    if (const std::string problem = publish::CheckInfoPage(m_page, m_style.templateName());
        !problem.empty()) {
        m_context.prompt.tell(problem, PromptIcon::Information);
        return false;
    }
    return true;
}

// ---- Output page

HtmlOutputPage::HtmlOutputPage(HtmlGeneratorContext &context, const HtmlStylePage &style)
    : m_context(context)
    , m_style(style)
{
    setTitle(QStringLiteral("     Select Web output directory and related information"));
    auto *layout = new QVBoxLayout(this);
    auto *group =
        new QGroupBox(QStringLiteral("Select the directory for the web page files:"), this);
    auto *groupLayout = new QVBoxLayout(group);
    m_folder = new FolderBrowser(context.prompt, group);
    groupLayout->addWidget(m_folder);
    layout->addWidget(group, 1);
    auto *fields = new QFormLayout;
    m_prefix = new QLineEdit(this);
    m_banner = new QLineEdit(this);
    fields->addRow(QStringLiteral("File Name Prefix: (Optional)"), m_prefix);
    fields->addRow(QStringLiteral("Banner HTML Tag: (Optional)"), m_banner);
    layout->addLayout(fields);
    m_startBrowser = new QCheckBox(QStringLiteral("Start Browser to view pages"), this);
    m_startBrowser->setChecked(true);
    layout->addWidget(m_startBrowser);
    // The output page finishes the wizard, so its validatePage does the generation.
    setFinalPage(true);
}

void HtmlOutputPage::initializePage()
{
    const publish::OutputPage page = publish::ReadOutputPage(m_context.session.catalogue());
    const QString stored = QString::fromStdString(page.folder);
    // The stored folder when it still holds anything, else the default one.
    const bool usable = !stored.isEmpty() && QDir(stored).exists()
        && !QDir(stored).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty();
    // setStartPath reports a missing folder, so it gets an existing one: the stored folder, or the
    // Pictures/home default.
    m_folder->setStartPath(usable ? QDir::cleanPath(stored) : DefaultPicturesFolder());
    m_prefix->setText(QString::fromStdString(page.prefix));
    m_banner->setText(QString::fromStdString(page.banner));
}

bool HtmlOutputPage::validatePage()
{
    const QString folder = m_folder->selectedPath();
    // Nothing selected, or a folder gone since, is refused before any question is asked.
    if (folder.isEmpty() || !QDir(folder).exists()) {
        m_context.prompt.tell(std::string(kPathDoesNotExist), PromptIcon::Information);
        return false;
    }
    const std::vector<DirectoryInfo *> photos =
        m_context.shownPhotos ? m_context.shownPhotos() : std::vector<DirectoryInfo *>();
    // The questions depend on the folder, whether it is a file-system root and the photo count.
    // Each must be answered Yes; the first other answer leaves the wizard on this page without
    // generating.
    for (const std::string &question :
         publish::FinishQuestions(folder.toStdString(), IsDriveRoot(folder), photos.size())) {
        if (m_context.prompt.ask(question, PromptButtons::YesNo) != PromptAnswer::Yes)
            return false;
    }
    std::string error;
    // An error from trimming the prefix stops here, before anything is stored.
    const std::string prefix = publish::TrimPrefix(m_prefix->text().toStdString(), error);
    if (!error.empty()) {
        m_context.prompt.tell(error, PromptIcon::Information);
        return false;
    }
    Catalogue &catalogue = m_context.session.catalogue();
    // A failed store is reported, and generation still goes on.
    if (!publish::StoreOutputPage(catalogue,
                                  {folder.toStdString(), prefix, m_banner->text().toStdString()}))
        m_context.prompt.tell(catalogue.lastError(), PromptIcon::Error);

    const std::filesystem::path output = LocalPath(folder);
    publish::WebGenerationJob job = publish::JobFromOptions(
        catalogue.options(), m_style.templateName(), m_context.templateFolder, output);
    // pictures and starter are locals captured by reference in the work, which the progress runner
    // calls before this method returns.
    publish::CataloguePictures pictures(m_context.session.file(), photos);
    publish::SpawnedProgramStarter starter;
    const auto work = [&](Progress &progress) {
        const publish::WebRunSetup setup{catalogue.columns(), pictures,
                                         catalogue.options(), progress,
                                         m_context.prompt,    &starter};
        return publish::Run(job, setup);
    };
    // A run that reports failure keeps the wizard open on this page.
    if (!m_context.runWithProgress(std::string(kGenerateHtmlTitle), work))
        return false;
    // The start page is opened only when the job names one, and its file name carries the job's
    // prefix: prefix web_ and start page index.html open web_index.html in the output folder.
    if (m_startBrowser->isChecked() && !job.startPage.empty())
        m_context.opener.openFile(output / (job.fileNamePrefix + job.startPage));
    return true;
}

// ---- The wizard

HtmlGeneratorWizard::HtmlGeneratorWizard(HtmlGeneratorContext context, QWidget *parent)
    : QWizard(parent)
    , m_context(std::move(context))
{
    setWindowTitle(QStringLiteral("HTML Generator"));
    setWizardStyle(QWizard::ClassicStyle);
    // No Back button on the style page, and Finish is offered from the first page on.
    setOptions(QWizard::NoBackButtonOnStartPage | QWizard::HaveFinishButtonOnEarlyPages);
    // The style page is made first because the other two keep a reference to it; addPage hands all
    // three to the wizard as its children.
    m_style = new HtmlStylePage(m_context);
    m_info = new HtmlInfoPage(m_context, *m_style);
    m_output = new HtmlOutputPage(m_context, *m_style);
    addPage(m_style);
    addPage(m_info);
    addPage(m_output);
}

} // namespace vmk
