/*
 * Lets the user print one picture many times. Each change to the print type, the cutting lines or
 * the copy count lays the PhotoPrintDocument out again against the shared printer and redraws the
 * first page in the preview. OK lays the document out once more for the chosen printer, then
 * prints every page. The document holds a single entry made of the name and a null picture
 * pointer, and pictures() supplies the picture for each page.
 */
#include "editor/qt/PrintDialog.h"

#include "images/CIDImage.h"
#include "platform/Progress.h"
#include "platform/UserPrompt.h"
#include "platform/qt/WaitCursor.h"
#include "print/qt/PrintDialogs.h"
#include "print/qt/PrintJob.h"
#include "print/qt/PrintPreview.h"
#include "print/qt/PrintTypeList.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vmk::editor {

// Builds the controls, connects all three choices to relayOut, and calls relayOut once so the
// preview matches the initial state: cutting lines on and one copy, since the spin box range
// starts at 1.
PrintDialog::PrintDialog(const CIDImage &picture, const std::string &name, QPrinter &printer,
                         UserPrompt &prompt, QWidget *parent)
    : QDialog(parent)
    , m_picture(picture)
    , m_entries{{nullptr, name}}
    , m_printer(printer)
    , m_prompt(prompt)
{
    setObjectName(QStringLiteral("PrintPhotoDialog"));
    setWindowTitle(QStringLiteral("Print Photo"));

    m_types = new PrintTypeList(this);
    m_types->setMinimumWidth(320);
    m_cutLines = new QCheckBox(QStringLiteral("Print cutout lines for fitted photos"), this);
    m_cutLines->setObjectName(QStringLiteral("CutLines"));
    m_cutLines->setChecked(true);
    m_copies = new QSpinBox(this);
    m_copies->setObjectName(QStringLiteral("Copies"));
    m_copies->setRange(1, kMaxEditorPrintCopies);
    m_preview = new PrintPreview(this);
    m_preview->setMinimumSize(300, 390);

    auto *left = new QVBoxLayout;
    left->addWidget(m_types, 1);
    left->addWidget(m_cutLines);
    auto *copiesRow = new QHBoxLayout;
    copiesRow->addWidget(new QLabel(QStringLiteral("# of times to use photo"), this));
    copiesRow->addWidget(m_copies);
    copiesRow->addStretch(1);
    left->addLayout(copiesRow);
    auto *body = new QHBoxLayout;
    body->addLayout(left);
    body->addWidget(m_preview, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &PrintDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PrintDialog::reject);
    // Any of the three choices changing redoes the layout, so the preview and the page count
    // always follow the controls.
    connect(m_types, &QListWidget::currentRowChanged, this, &PrintDialog::relayOut);
    connect(m_cutLines, &QCheckBox::toggled, this, &PrintDialog::relayOut);
    connect(m_copies, &QSpinBox::valueChanged, this, &PrintDialog::relayOut);
    relayOut();
}

std::vector<const CIDImage *> PrintDialog::pictures() const
{
    // One pointer to the same picture for each box of a page: with 4 boxes per page the vector
    // holds &m_picture four times, and an empty grid gives an empty vector.
    return std::vector<const CIDImage *>(static_cast<std::size_t>(m_document.grid().perPage()),
                                         &m_picture);
}

void PrintDialog::relayOut()
{
    // Sets up the shared printer again before each layout, so the grid comes from the printer's
    // current settings.
    SetUpPhotoPrinter(m_printer);
    m_document.layOut(
        m_printer, {m_types->chosenType(), m_copies->value(), m_cutLines->isChecked()}, m_entries);
    const QRect paper = m_printer.paperRect(QPrinter::DevicePixel).toRect();
    // When no box fits on the paper, the preview shows the kImageWillNotFit message instead of a
    // page and nothing is painted.
    if (m_document.grid().perPage() == 0) {
        m_preview->showMessage(
            paper.size(), QString::fromLatin1(kImageWillNotFit.data(), kImageWillNotFit.size()));
        return;
    }
    const PrintableArea &area = m_document.area();
    // The page is drawn offset by the printable area's left and top edges, and the lambda keeps
    // its own copy of the picture list taken at this moment.
    m_preview->showPage(paper.size(), QPoint(area.left, area.top),
                        [this, shown = pictures()](QPainter &painter) {
                            m_document.paintPage(painter, 0, shown, false);
                        });
}

void PrintDialog::accept()
{
    // Cancelling the printer choice leaves the dialog open with nothing printed.
    if (!ChoosePrinterOutput(m_printer, this))
        return;
    relayOut(); // the printer's paper decides the grid
    const int pages = m_document.pageCount();
    // More than kPagesWithoutQuestion pages needs the user's OK; any other answer returns with the
    // dialog still open.
    if (pages > kPagesWithoutQuestion
        && m_prompt.ask(std::string(kManyPagesQuestion), PromptButtons::OkCancel)
            != PromptAnswer::Ok)
        return;
    std::string error;
    int printed = 0;
    {
        // The scope ends the wait cursor before any error message appears.
        const WaitCursor wait;
        SilentProgress progress;
        const std::vector<const CIDImage *> shown = pictures();
        // Every page is painted with the same picture list; a negative result means the job
        // failed, and error then holds the reason.
        printed = RunPrintJob(m_printer, kPhotosJobName, pages, progress, error,
                              [&](QPainter &painter, int page) {
                                  return m_document.paintPage(painter, page, shown, true);
                              });
    }
    if (printed < 0)
        m_prompt.tell(error, PromptIcon::Error);
    // The dialog closes after every run, whether it succeeded or failed.
    QDialog::accept();
}

} // namespace vmk::editor
