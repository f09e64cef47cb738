/*
 * Runs the photo print dialog. The photos selected in the browser when it opens become the
 * entries. Any change to type, cut lines or copies lays the document out again against the printer
 * and refreshes the preview. The preview paints the same document pages as printing does, with
 * pictures loaded on first use and cached per photo and size for the dialog's life. OK picks the
 * printer output, lays out again, may ask before many pages, then prints under a progress dialog.
 */
#include "print/qt/PhotoPrintDialog.h"

#include "catalogue/Catalogue.h"
#include "images/CIDImage.h"
#include "platform/UserPrompt.h"
#include "print/qt/PrintPreview.h"
#include "print/qt/PrintTypeList.h"
#include "renditions/Renditions.h"
#include "store/BlockFile.h"
#include "views/qt/PhotoBrowser.h"
#include "views/qt/ProgressDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vmk {
namespace {

// Preview boxes larger than this (in screen pixels) show the full-screen copy, smaller ones the
// thumbnail.
constexpr double kLargePreviewBox = 14999;

} // namespace

PhotoPrintDialog::PhotoPrintDialog(const PrintContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("PrintPhotoDialog"));
    setWindowTitle(QStringLiteral("Print Photos"));
    // The selection is copied once, so later changes in the browser do not reach the dialog.
    for (DirectoryInfo *photo : context.browser.selectedPhotos())
        m_entries.push_back({photo, photo->name});

    m_types = new PrintTypeList(this);
    m_types->setMinimumWidth(320);
    m_cutLines = new QCheckBox(QStringLiteral("Print cutout lines for fitted photos"), this);
    m_cutLines->setObjectName(QStringLiteral("CutLines"));
    m_copies = new QSpinBox(this);
    m_copies->setObjectName(QStringLiteral("Copies"));
    m_copies->setRange(1, kMaxPrintCopies);
    m_preview = new PrintPreview(this);
    m_preview->setMinimumSize(300, 390);
    m_previewPage = new QSpinBox(this);
    m_previewPage->setObjectName(QStringLiteral("PreviewPage"));
    m_pages = new QLabel(this);

    auto *left = new QVBoxLayout;
    left->addWidget(m_types, 1);
    left->addWidget(m_cutLines);
    auto *copiesRow = new QHBoxLayout;
    copiesRow->addWidget(new QLabel(QStringLiteral("# of times to use photo"), this));
    copiesRow->addWidget(m_copies);
    copiesRow->addStretch(1);
    left->addLayout(copiesRow);
    auto *right = new QVBoxLayout;
    right->addWidget(m_preview, 1);
    auto *pageRow = new QHBoxLayout;
    pageRow->addWidget(new QLabel(QStringLiteral("Preview page"), this));
    pageRow->addWidget(m_previewPage);
    pageRow->addWidget(m_pages, 1);
    right->addLayout(pageRow);
    auto *body = new QHBoxLayout;
    body->addLayout(left);
    body->addLayout(right, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &PhotoPrintDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PhotoPrintDialog::reject);
    connect(m_types, &QListWidget::currentRowChanged, this, &PhotoPrintDialog::relayOut);
    connect(m_cutLines, &QCheckBox::toggled, this, &PhotoPrintDialog::relayOut);
    connect(m_copies, &QSpinBox::valueChanged, this, &PhotoPrintDialog::relayOut);
    // A new preview page only repaints; it does not lay the document out again.
    connect(m_previewPage, &QSpinBox::valueChanged, this, &PhotoPrintDialog::showPreviewPage);
    relayOut();
}

PhotoPrintDialog::~PhotoPrintDialog() = default;

PhotoPrintChoice PhotoPrintDialog::choice() const
{
    PhotoPrintChoice choice;
    choice.type = m_types->chosenType();
    choice.copies = m_copies->value();
    choice.cutLines = m_cutLines->isChecked();
    return choice;
}

void PhotoPrintDialog::relayOut()
{
    SetUpPhotoPrinter(m_context.printer);
    m_document.layOut(m_context.printer, choice(), m_entries);
    const int pages = m_document.pageCount();
    // setRange can clamp the page value and emit valueChanged; blocking the signal avoids a second
    // repaint before the explicit one below.
    const QSignalBlocker blocker(m_previewPage);
    // With no pages the range is 0..0, so the value becomes 0 and showPreviewPage gets page -1,
    // which shows a blank page.
    m_previewPage->setRange(pages > 0 ? 1 : 0, pages);
    m_pages->setText(QStringLiteral("of %1").arg(pages));
    showPreviewPage();
}

const CIDImage *PhotoPrintDialog::previewPicture(DirectoryInfo *photo, bool large)
{
    // Each picture is keyed by photo and size; the unique_ptr keeps each address fixed as the map
    // grows, because the preview lambda holds raw pointers.
    auto &picture = m_pictures[{photo, large}];
    if (!picture) {
        picture = std::make_unique<CIDImage>();
        BlockFile &file = m_context.catalogue.file();
        if (large)
            LoadForView(file, *photo, *picture);
        else
            LoadThumbnail(file, *photo, *picture);
    }
    return picture.get();
}

void PhotoPrintDialog::showPreviewPage()
{
    const QRect paper = m_context.printer.paperRect(QPrinter::DevicePixel).toRect();
    const PrintableArea &area = m_document.area();
    const int page = m_previewPage->value() - 1;
    // Zero prints per page makes the preview show the kImageWillNotFit message instead of a page.
    if (m_document.grid().perPage() == 0) {
        m_preview->showMessage(
            paper.size(), QString::fromLatin1(kImageWillNotFit.data(), kImageWillNotFit.size()));
        return;
    }
    if (page < 0 || page >= m_document.pageCount()) {
        m_preview->showPage(paper.size(), {}, nullptr);
        return;
    }
    const double scale = m_preview->scale();
    std::vector<const CIDImage *> pictures;
    for (const PictureRequest &request : m_document.pictureRequests(page)) {
        // Example at scale 1: a 100 × 200 box gives 20,000 and loads the full view copy, while 100
        // × 100 gives 10,000 and uses the thumbnail.
        const bool large = request.boxWidth * scale * request.boxHeight * scale > kLargePreviewBox;
        // A request without a photo keeps a null pointer, so the list stays in step with the
        // requests.
        pictures.push_back(request.photo ? previewPicture(request.photo, large) : nullptr);
    }
    m_preview->showPage(paper.size(), QPoint(area.left, area.top),
                        [this, page, pictures](QPainter &painter) {
                            m_document.paintPage(painter, page, pictures, false);
                        });
}

void PhotoPrintDialog::accept()
{
    // Declining the printer choice leaves the dialog open.
    if (!ChoosePrinterOutput(m_context.printer, this))
        return;
    relayOut(); // the printer's paper decides the grid
    const int pages = m_document.pageCount();
    if (pages == 0) { // no room for one print: nothing prints
        QDialog::accept();
        return;
    }
    // Cancel on the question keeps the dialog open with nothing printed.
    if (pages > kPagesWithoutQuestion
        && m_context.prompt.ask(std::string(kManyPagesQuestion), PromptButtons::OkCancel)
            != PromptAnswer::Ok)
        return;
    std::string error;
    const int printed =
        ProgressDialog::Run(this, QStringLiteral("Print Photos"), [&](Progress &progress) {
            return PrintPhotos(m_context.printer, m_document, m_context.catalogue.file(), progress,
                               error);
        });
    // A failed job shows its reason; the dialog closes whether or not printing succeeded.
    if (printed < 0)
        m_context.prompt.tell(error, PromptIcon::Error);
    QDialog::accept();
}

} // namespace vmk
