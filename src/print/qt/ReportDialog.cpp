/*
 * Dialog for designing and printing a report of catalogue photos. The controls start from the
 * settings stored in the catalogue, and every change calls relayOut, which rebuilds the captions
 * of the chosen photos, lays out m_document on the printer and redraws the preview page.
 * settings() reads the controls over a copy of m_stored, whose fonts and page margins are changed
 * directly by their own dialogs. On OK the settings are stored, the layout is redone for the
 * printer's final output, the page count is confirmed and the report prints inside a progress
 * dialog.
 */
#include "print/qt/ReportDialog.h"

#include "catalogue/Catalogue.h"
#include "images/CIDImage.h"
#include "platform/UserPrompt.h"
#include "print/qt/PrintPreview.h"
#include "print/qt/ReportFonts.h"
#include "renditions/Renditions.h"
#include "shell/qt/ColumnGrid.h"
#include "store/BlockFile.h"
#include "views/qt/PhotoBrowser.h"
#include "views/qt/PhotoListModel.h"
#include "views/qt/ProgressDialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vmk {
namespace {

QPushButton *Button(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Not auto-default, so a focused button does not take Enter away from the dialog's OK.
    button->setAutoDefault(false);
    return button;
}

} // namespace

ReportDialog::ReportDialog(const PrintContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_stored(ReportSettings::Load(context.catalogue, context.catalogue.file().path()))
    , m_boxes(ReportColumnBoxes(context.catalogue.columns(), context.catalogue.options()))
{
    setObjectName(QStringLiteral("PrintReportDialog"));
    setWindowTitle(QStringLiteral("Print Report"));
    m_preview = new PrintPreview(this);
    m_preview->setMinimumSize(300, 390);
    m_previewPage = new QSpinBox(this);
    m_previewPage->setObjectName(QStringLiteral("PreviewPage"));
    m_pages = new QLabel(this);

    auto *previewSide = new QVBoxLayout;
    previewSide->addWidget(m_preview, 1);
    auto *pageRow = new QHBoxLayout;
    pageRow->addWidget(new QLabel(QStringLiteral("Preview page"), this));
    pageRow->addWidget(m_previewPage);
    pageRow->addWidget(m_pages, 1);
    previewSide->addLayout(pageRow);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ReportDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ReportDialog::reject);

    auto *body = new QHBoxLayout;
    body->addWidget(buildControls());
    body->addLayout(previewSide, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(buttons);

    connect(m_previewPage, &QSpinBox::valueChanged, this, &ReportDialog::showPreviewPage);
    // The first layout runs only once every control exists, since settings() reads them all.
    relayOut();
    // When only the selection counts, the limit notice is shown once on opening if the selection
    // is over the limit.
    if (!m_all->isChecked()
        && context.browser.selectedPhotos().size() > static_cast<std::size_t>(kReportPhotoLimit))
        m_context.prompt.tell(std::string(kReportLimitNotice));
}

ReportDialog::~ReportDialog() = default;

QWidget *ReportDialog::buildControls()
{
    auto *controls = new QWidget(this);
    auto *grid = new QGridLayout(controls);
    grid->setContentsMargins(0, 0, 0, 0);

    // Builds a title edit with its font button; the button's lambda keeps a reference to the given
    // font, a member of m_stored, so chooseFont edits the stored font in place.
    const auto titleRow = [&](int row, const QString &label, const std::string &text,
                              const QString &name, const QString &fontText, FontDescription &font) {
        auto *edit = new QLineEdit(QString::fromStdString(text), controls);
        edit->setObjectName(name);
        edit->setMaxLength(kReportTitleCharacters);
        grid->addWidget(new QLabel(label, controls), row, 0);
        grid->addWidget(edit, row, 1, 1, 2);
        QPushButton *button = Button(fontText, name + QStringLiteral("Font"), controls);
        grid->addWidget(button, row, 3);
        // Connected after the text is set, so filling the edit does not lay out early.
        connect(edit, &QLineEdit::textChanged, this, &ReportDialog::relayOut);
        connect(button, &QPushButton::clicked, this,
                [this, &font, fontText] { chooseFont(font, fontText); });
        return edit;
    };
    m_primary = titleRow(0, QStringLiteral("Primary Title"), m_stored.primaryTitle,
                         QStringLiteral("PrimaryTitle"), QStringLiteral("Primary Font"),
                         m_stored.primaryFont);
    m_secondary = titleRow(1, QStringLiteral("Secondary Title"), m_stored.secondaryTitle,
                           QStringLiteral("SecondaryTitle"), QStringLiteral("Secondary Font"),
                           m_stored.secondaryFont);

    auto *columnGroup = new QGroupBox(controls);
    auto *columnLayout = new QVBoxLayout(columnGroup);
    m_singleColumn = new QRadioButton(QStringLiteral("Single Column"), columnGroup);
    m_twoColumns = new QRadioButton(QStringLiteral("Two Columns"), columnGroup);
    m_twoColumns->setObjectName(QStringLiteral("TwoColumns"));
    columnLayout->addWidget(m_singleColumn);
    columnLayout->addWidget(m_twoColumns);
    (m_stored.twoColumns ? m_twoColumns : m_singleColumn)->setChecked(true);
    auto *sideGroup = new QGroupBox(controls);
    auto *sideLayout = new QVBoxLayout(sideGroup);
    m_left = new QRadioButton(QStringLiteral("Photos on Left"), sideGroup);
    m_right = new QRadioButton(QStringLiteral("Photos on Right"), sideGroup);
    m_right->setObjectName(QStringLiteral("PhotosRight"));
    sideLayout->addWidget(m_left);
    sideLayout->addWidget(m_right);
    (m_stored.photosRight ? m_right : m_left)->setChecked(true);
    grid->addWidget(columnGroup, 2, 0, 1, 2);
    grid->addWidget(sideGroup, 2, 2, 1, 2);

    m_all = new QCheckBox(QStringLiteral("Print report for all photos in database"), controls);
    m_all->setObjectName(QStringLiteral("AllPhotos"));
    grid->addWidget(m_all, 3, 0, 1, 4);
    QPushButton *setup =
        Button(QStringLiteral("Page  and Printer Setup"), QStringLiteral("PageSetup"), controls);
    grid->addWidget(setup, 4, 0, 1, 2);
    m_startPage = new QSpinBox(controls);
    m_startPage->setObjectName(QStringLiteral("StartPage"));
    m_startPage->setRange(0, 9999);
    m_startPage->setValue(m_stored.startPage);
    grid->addWidget(new QLabel(QStringLiteral("Starting page number"), controls), 4, 2);
    grid->addWidget(m_startPage, 4, 3);

    m_size = new QComboBox(controls);
    m_size->setObjectName(QStringLiteral("PhotoSize"));
    for (int i = 0; i < kReportPhotoSizes; ++i)
        m_size->addItem(QString::fromUtf8(ReportPhotoSizeText(i).data(),
                                          static_cast<qsizetype>(ReportPhotoSizeText(i).size())));
    m_size->setCurrentIndex(m_stored.sizeIndex);
    grid->addWidget(new QLabel(QStringLiteral("Photo size"), controls), 5, 0);
    grid->addWidget(m_size, 5, 1, 1, 3);

    m_columns = new ColumnGrid(controls);
    m_columns->setTitle(QStringLiteral("Optional Display Information"));
    ColumnChoice choice;
    // The column grid starts with the stored column codes and the stored file-name choice.
    choice.codes = m_stored.codes;
    choice.fileName = m_stored.fileNames;
    m_columns->setColumns(m_boxes, choice);
    grid->addWidget(m_columns, 6, 0, 1, 4);

    QPushButton *bodyFont = Button(QStringLiteral("Font"), QStringLiteral("BodyFont"), controls);
    m_columnNames = new QCheckBox(QStringLiteral("Show column names"), controls);
    m_columnNames->setChecked(m_stored.showColumnNames);
    m_separator = new QComboBox(controls);
    m_separator->setObjectName(QStringLiteral("Separator"));
    for (const std::string_view name : kSeparatorNames)
        m_separator->addItem(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    m_separator->setCurrentIndex(m_stored.separator);
    grid->addWidget(bodyFont, 7, 0);
    grid->addWidget(m_columnNames, 7, 1);
    grid->addWidget(new QLabel(QStringLiteral("Separator"), controls), 7, 2);
    grid->addWidget(m_separator, 7, 3);
    grid->setRowStretch(8, 1);

    // Each control lays out again on change; column count, photo size and the all-photos box first
    // go through handlers that check their rule.
    connect(m_twoColumns, &QRadioButton::toggled, this, &ReportDialog::columnsChosen);
    connect(m_right, &QRadioButton::toggled, this, &ReportDialog::relayOut);
    connect(m_all, &QCheckBox::toggled, this, &ReportDialog::allChosen);
    connect(setup, &QPushButton::clicked, this, &ReportDialog::pageSetup);
    connect(m_startPage, &QSpinBox::valueChanged, this, &ReportDialog::relayOut);
    connect(m_size, &QComboBox::currentIndexChanged, this, &ReportDialog::sizeChosen);
    for (QCheckBox *box : m_columns->checkBoxes())
        connect(box, &QCheckBox::toggled, this, &ReportDialog::relayOut);
    connect(bodyFont, &QPushButton::clicked, this,
            [this] { chooseFont(m_stored.bodyFont, QStringLiteral("Font")); });
    connect(m_columnNames, &QCheckBox::toggled, this, &ReportDialog::relayOut);
    connect(m_separator, &QComboBox::currentIndexChanged, this, &ReportDialog::relayOut);
    return controls;
}

ReportSettings ReportDialog::settings() const
{
    // Starting from m_stored carries over the fonts and page margins, which have no controls here.
    ReportSettings settings = m_stored;
    settings.twoColumns = m_twoColumns->isChecked();
    settings.photosRight = m_right->isChecked();
    settings.primaryTitle = m_primary->text().toStdString();
    settings.secondaryTitle = m_secondary->text().toStdString();
    settings.sizeIndex = m_size->currentIndex();
    settings.showColumnNames = m_columnNames->isChecked();
    settings.separator = m_separator->currentIndex();
    const ColumnChoice choice = m_columns->choice();
    settings.codes = choice.codes;
    settings.fileNames = choice.fileName;
    settings.startPage = m_startPage->value();
    return settings;
}

void ReportDialog::chooseFont(FontDescription &font, const QString &title)
{
    // The stored size is in tenths of a point: 105 gives 10.5 points.
    QFont chosen(QString::fromStdString(font.face));
    chosen.setPointSizeF(font.tenths / 10.0);
    // QFont weights run 1..1000, so a stored weight outside that is held to the range.
    chosen.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight, 1, 1000)));
    chosen.setItalic(font.italic);
    chosen.setUnderline(font.underline);
    bool ok = false;
    chosen = QFontDialog::getFont(&ok, chosen, this, title);
    // Cancelling the font dialog leaves the font as it was.
    if (!ok)
        return;
    const QColor colour = QColorDialog::getColor(ReportFontColour(font), this, title);
    // A cancelled colour dialog returns an invalid colour, which keeps the old one.
    font = DescribeFont(chosen, colour.isValid() ? colour : ReportFontColour(font));
    relayOut();
}

void ReportDialog::pageSetup()
{
    QPrinter &printer = m_context.printer;
    const PageDefaults &page = m_stored.page;
    // The printer takes the stored page first, so the setup dialog opens with it.
    printer.setPageOrientation(page.portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    printer.setFullPage(false);
    printer.setPageMargins(QMarginsF(page.leftMils / 1000.0, page.topMils / 1000.0,
                                     page.rightMils / 1000.0, page.bottomMils / 1000.0),
                           QPageLayout::Inch);
    QPageSetupDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Print Report Setup Dialog"));
    if (dialog.exec() == QDialog::Accepted) {
        const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Inch);
        const auto mils = [](double inches) {
            // Inches to mils, rounded: 0.7496 inch gives 749.6 + 0.5, cut to 750.
            return static_cast<int>(inches * 1000 + 0.5);
        };
        m_stored.page = {mils(margins.top()), mils(margins.left()), mils(margins.right()),
                         mils(margins.bottom()),
                         printer.pageLayout().orientation() == QPageLayout::Portrait};
        // The page setup is kept at once, whatever the dialog's end.
        if (!ReportSettings::StorePage(m_context.catalogue, m_stored.page))
            m_context.prompt.tell(m_context.catalogue.lastError(), PromptIcon::Warning);
    }
    // Lays out even after a cancel, since the printer was set from the stored page above.
    relayOut();
}

void ReportDialog::columnsChosen()
{
    // Two columns need a photo size that allows them; otherwise the user is told and one column is
    // checked again.
    if (m_twoColumns->isChecked() && !TwoColumnsAllowed(m_size->currentIndex())) {
        m_context.prompt.tell(std::string(kTwoColumnsRefused));
        m_singleColumn->setChecked(true);
        return; // the change to one column lays out again
    }
    relayOut();
}

void ReportDialog::sizeChosen()
{
    if (m_twoColumns->isChecked() && !TwoColumnsAllowed(m_size->currentIndex())) {
        m_context.prompt.tell(std::string(kSizeRefused));
        // Setting the fallback size emits currentIndexChanged, and the layout follows from
        // handling that change.
        m_size->setCurrentIndex(kTwoColumnFallbackSize);
        return;
    }
    relayOut();
}

void ReportDialog::allChosen()
{
    // The count the report would take: every photo in the list or only the selection.
    const std::size_t count = m_all->isChecked()
        ? static_cast<std::size_t>(m_context.browser.photoCount())
        : m_context.browser.selectedPhotos().size();
    if (count > static_cast<std::size_t>(kReportPhotoLimit))
        m_context.prompt.tell(std::string(kReportLimitNotice));
    relayOut();
}

std::vector<DirectoryInfo *> ReportDialog::photos() const
{
    std::vector<DirectoryInfo *> chosen;
    if (m_all->isChecked()) {
        const PhotoListModel &model = m_context.browser.model();
        // All photos come in list order, at most kReportPhotoLimit of them.
        for (int row = 0; row < model.rowCount() && row < kReportPhotoLimit; ++row)
            chosen.push_back(model.record(row));
    } else {
        chosen = m_context.browser.selectedPhotos();
        // A selection over the limit keeps only its first kReportPhotoLimit photos.
        if (chosen.size() > static_cast<std::size_t>(kReportPhotoLimit))
            chosen.resize(static_cast<std::size_t>(kReportPhotoLimit));
    }
    return chosen;
}

void ReportDialog::relayOut()
{
    const ReportSettings current = settings();
    m_entries.clear();
    // Each photo's caption is rebuilt from the current settings and the catalogue's columns.
    for (DirectoryInfo *photo : photos())
        m_entries.push_back(
            {photo, current.caption(*photo, m_context.catalogue.columns(), m_boxes)});
    // The printer's page is set up before layOut, which measures the pages on it.
    SetUpReportPrinter(m_context.printer, current.page);
    m_document.layOut(m_context.printer, current, m_entries);
    const int pages = m_document.pageCount();
    // The blocker keeps setRange from calling showPreviewPage while the range changes; it is
    // called once below instead.
    const QSignalBlocker blocker(m_previewPage);
    // With no pages the range is 0..0, and value 0 gives page -1, which shows an empty sheet.
    m_previewPage->setRange(pages > 0 ? 1 : 0, pages);
    m_pages->setText(QStringLiteral("of %1").arg(pages));
    showPreviewPage();
}

void ReportDialog::showPreviewPage()
{
    // The preview sheet is the whole paper in device pixels, with painting starting at its corner.
    const QSize paper(m_document.page().widthPixels, m_document.page().heightPixels);
    const int page = m_previewPage->value() - 1;
    if (page < 0 || page >= m_document.pageCount()) {
        m_preview->showPage(paper, {}, nullptr);
        return;
    }
    // The preview shows thumbnails; the paper gets the print pictures.
    std::vector<const CIDImage *> pictures;
    for (const PictureRequest &request : m_document.pictureRequests(page)) {
        // Thumbnails are cached by photo pointer and loaded at most once for the dialog's life.
        auto &thumbnail = m_thumbnails[request.photo];
        if (!thumbnail) {
            thumbnail = std::make_unique<CIDImage>();
            LoadThumbnail(m_context.catalogue.file(), *request.photo, *thumbnail);
        }
        pictures.push_back(thumbnail.get());
    }
    // pictures is copied into the callback; its pointers stay valid as long as the cache keeps its
    // images.
    m_preview->showPage(paper, {}, [this, page, pictures](QPainter &painter) {
        m_document.paintPage(painter, page, pictures, false);
    });
}

void ReportDialog::accept()
{
    // The printer first: its paper decides the pages.
    if (!ChoosePrinterOutput(m_context.printer, this))
        return;
    const ReportSettings chosen = settings();
    // Stored before printing; if storing fails the dialog stays open with a warning.
    if (!chosen.store(m_context.catalogue)) {
        m_context.prompt.tell(m_context.catalogue.lastError(), PromptIcon::Warning);
        return;
    }
    m_stored = chosen;
    // Laid out again, since the print dialog may have changed the printer and its paper.
    relayOut();
    const int pages = m_document.pageCount();
    // Cancel here leaves the dialog open with its settings already stored.
    if (m_context.prompt.ask("Confirm printing report containing " + std::to_string(pages)
                                 + " page(s)",
                             PromptButtons::OkCancel)
        != PromptAnswer::Ok)
        return;
    std::string error;
    const int printed =
        ProgressDialog::Run(this, QStringLiteral("Print Report"), [&](Progress &progress) {
            return PrintReport(m_context.printer, m_document, m_context.catalogue.file(), progress,
                               error);
        });
    // A negative count means the job failed and error holds why; the dialog closes in either case.
    if (printed < 0)
        m_context.prompt.tell(error, PromptIcon::Error);
    QDialog::accept();
}

} // namespace vmk
