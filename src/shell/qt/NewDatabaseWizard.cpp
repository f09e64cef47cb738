/*
 * Builds the five-step New Database wizard and the navy side panel it shares with the file dialog.
 * All five page objects are created up front without a parent. Each page's window is built the
 * first time its step is shown, inside m_pageArea, which reparents it. m_step starts at -1, and
 * the first show moves to step 0. Next and Back both go through showStep, which can refuse to
 * leave steps 1 and 2 when their page's exchange fails. Finished calls ok on every page whose
 * window was built, and Cancel calls cancel on them; then the dialog closes.
 */
#include "shell/qt/NewDatabaseWizard.h"

#include "shell/qt/CSAPrefsSubDlg.h"
#include "shell/qt/CaptionBand.h"
#include "shell/qt/ColumnsPage.h"
#include "shell/qt/HelpPages.h"
#include "shell/qt/OptionPages.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace vmk {
namespace {

// The caption and help text for one step; kStepTexts is indexed by step number.
struct StepText
{
    const char *caption;
    const char *help;
};

// Entries follow the order of m_pages: columns, optional views, JPEG quality, resizing, import
// date.
constexpr StepText kStepTexts[NewDatabaseWizard::kSteps] = {
    {"Add, Change or Delete Columns for New Database",
     "Column names on left may be deleted or modified by clicking on Delete or Properties "
     "buttons.\n\nSelect a column type to add and click \"Add selected column\" button.\n\nClick "
     "Next when finished."},
    {"Select Optional Views for Photos In Database",
     "Choose either one or both options regarding original photo availability and full screen "
     "viewing of photos."},
    {"Select JPEG Quality For Photos In Database",
     "Select values for the degree of photo quality desired for each photo view."},
    {"Photo Resizing",
     "VMK is designed to work on computers of any configuration and speed.   The options on "
     "this screen help you achieve the right balance of performance and quality for your "
     "situation."},
    {"Select Default Date/Time on Import Of Photos",
     "Using a file's date and time may not be useful if the photo was scanned.\n\nIf this is the "
     "case, it will be necessary to enter the correct date manually either during importation "
     "or later by editing photo information."},
};

// The help template used before any step is shown; showHelp adds kHelpContextBase to it.
constexpr int kWizardTemplate = 254;

// The panel's picture: a small framed landscape.
QPixmap PanelPicture()
{
    // Drawn in code at 64×64 on a transparent background, the same size the button's icon is set
    // to.
    QPixmap picture(64, 64);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 3));
    painter.setBrush(QColor(120, 180, 235));
    painter.drawRect(QRectF(4, 10, 56, 44));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(250, 210, 60));
    painter.drawEllipse(QPointF(44, 22), 6, 6);
    painter.setBrush(QColor(60, 150, 70));
    painter.drawPolygon(QPolygonF(
        {QPointF(6, 52), QPointF(24, 28), QPointF(38, 44), QPointF(46, 36), QPointF(58, 52)}));
    return picture;
}

} // namespace

// helpText must point to a valid pointer; it receives the panel's help label, which the panel
// owns.
QWidget *MakeNavyPanel(QWidget *parent, QLabel **helpText)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("NavyPanel"));
    // Without auto-fill the frame would not paint the navy Window colour set in its palette.
    panel->setAutoFillBackground(true);
    QPalette navy = panel->palette();
    navy.setColor(QPalette::Window, QColor(0, 0, 128));
    navy.setColor(QPalette::WindowText, Qt::white);
    panel->setPalette(navy);
    panel->setFixedWidth(160);
    auto *layout = new QVBoxLayout(panel);
    auto *picture = new QPushButton(panel);
    picture->setObjectName(QStringLiteral("Picture1130"));
    picture->setFlat(true);
    picture->setIcon(PanelPicture());
    picture->setIconSize(QSize(64, 64));
    // No focus, so Tab skips the picture button.
    picture->setFocusPolicy(Qt::NoFocus);
    auto *title = new QLabel(QStringLiteral("New\nVMK\nDatabase"), panel);
    title->setObjectName(QStringLiteral("Text1131"));
    title->setAlignment(Qt::AlignCenter);
    QFont big(QStringLiteral("Arial"));
    big.setPointSize(18);
    title->setFont(big);
    auto *help = new QLabel(panel);
    help->setObjectName(QStringLiteral("Text1260"));
    help->setWordWrap(true);
    help->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    QFont small = help->font();
    small.setPointSize(8);
    help->setFont(small);
    layout->addWidget(picture, 0, Qt::AlignHCenter);
    layout->addWidget(title);
    layout->addSpacing(12);
    layout->addWidget(help, 1);
    *helpText = help;
    return panel;
}

NewDatabaseWizard::NewDatabaseWizard(Catalogue &catalogue, UserPrompt &prompt, QWidget *parent)
    : QDialog(parent)
    , m_prompt(prompt)
{
    setObjectName(QStringLiteral("NewDatabaseWizard"));
    setWindowTitle(QStringLiteral("New Database"));
    // The pages have no parent until their step is first shown; the destructor deletes the ones
    // still without one.
    m_pages = {new ColumnsPage(catalogue, prompt), new OptionalViewsDlg(catalogue, prompt),
               new JpegQualityDlg(catalogue, prompt), new ResizingDlg(catalogue, prompt),
               new ImportDateDlg(catalogue, prompt)};

    QWidget *panel = MakeNavyPanel(this, &m_help);
    m_caption = new CaptionBand(this);
    m_caption->setObjectName(QStringLiteral("CaptionBand1009"));
    m_pageArea = new QWidget(this);
    m_pageArea->setObjectName(QStringLiteral("PageArea"));
    auto *area = new QVBoxLayout(m_pageArea);
    area->setContentsMargins(2, 2, 2, 2);
    auto *separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);

    m_back = new QPushButton(QStringLiteral("< Back"), this);
    m_back->setObjectName(QStringLiteral("Back1296"));
    m_next = new QPushButton(QStringLiteral("Next >"), this);
    m_next->setObjectName(QStringLiteral("Next1295"));
    m_finished = new QPushButton(QStringLiteral("Finished"), this);
    m_finished->setObjectName(QStringLiteral("Finished"));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("Cancel"));
    auto *help = new QPushButton(QStringLiteral("Help"), this);
    help->setObjectName(QStringLiteral("Help1011"));
    // With auto-default off everywhere, Enter goes only to the explicit default: Next at first,
    // then Finished on the last step.
    for (QPushButton *button : {m_back, m_next, m_finished, m_cancel, help})
        button->setAutoDefault(false);
    m_next->setDefault(true);
    m_back->setEnabled(false);
    // Finished stays hidden until the last step, where it takes Cancel's place in the row.
    m_finished->hide();
    connect(m_back, &QPushButton::clicked, this, &NewDatabaseWizard::back);
    connect(m_next, &QPushButton::clicked, this, &NewDatabaseWizard::next);
    connect(m_finished, &QPushButton::clicked, this, &NewDatabaseWizard::finish);
    connect(m_cancel, &QPushButton::clicked, this, &NewDatabaseWizard::reject);
    connect(help, &QPushButton::clicked, this, &NewDatabaseWizard::showHelp);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_back);
    buttons->addWidget(m_next);
    buttons->addSpacing(8);
    buttons->addWidget(m_finished); // in the place of Cancel
    buttons->addWidget(m_cancel);
    buttons->addWidget(help);
    auto *right = new QVBoxLayout;
    right->addWidget(m_caption);
    right->addWidget(m_pageArea, 1);
    right->addWidget(separator);
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 8, 8);
    layout->addWidget(panel);
    layout->addLayout(right, 1);
    resize(720, 480);
}

// Shown pages were reparented into m_pageArea and are deleted by Qt with the dialog; deleting only
// parentless pages avoids freeing a page twice.
NewDatabaseWizard::~NewDatabaseWizard()
{
    for (CSAPrefsSubDlg *page : m_pages) {
        if (page->parent() == nullptr)
            delete page; // never shown
    }
}

QString NewDatabaseWizard::captionText() const
{
    return m_caption->text();
}

QString NewDatabaseWizard::helpText() const
{
    return m_help->text();
}

void NewDatabaseWizard::showEvent(QShowEvent *event)
{
    // Only the first show sets up step 0; later shows keep the current step. showStep runs while
    // m_step is still -1, so no page is hidden or checked.
    if (m_step < 0) {
        m_caption->setFace(QStringLiteral("Verdana"));
        m_caption->setSecondLine({});
        showStep(0);
        m_step = 0;
    }
    QDialog::showEvent(event);
}

bool NewDatabaseWizard::showStep(int step)
{
    // The old caption is kept so that a refusal can put it back.
    const QString caption = m_caption->text();
    m_caption->setText({});
    // Only leaving step 1 (optional views) or step 2 (JPEG quality) is checked, in either
    // direction, and only once that page's window exists; exchange shows its own refusal.
    if ((m_step == 1 || m_step == 2) && page(m_step)->created() && !page(m_step)->exchange()) {
        m_caption->setText(caption);
        return false;
    }
    if (m_step >= 0)
        page(m_step)->hide();
    const StepText &text = kStepTexts[step];
    m_caption->setText(QString::fromUtf8(text.caption));
    // e.g. step index 2 gives "New Database Wizard Step 3 of 5".
    setWindowTitle(QStringLiteral("New Database Wizard Step %1 of %2").arg(step + 1).arg(kSteps));
    m_help->setText(QString::fromUtf8(text.help));
    CSAPrefsSubDlg *shown = page(step);
    // A page's window is built once, inside the page area, then added to that area's layout.
    if (!shown->created()) {
        shown->createWindow(m_pageArea);
        m_pageArea->layout()->addWidget(shown);
    }
    shown->show();
    shown->setFocus();
    return true;
}

void NewDatabaseWizard::next()
{
    // m_step moves only after showStep succeeds, so a refused step leaves every button as it was.
    if (m_step >= kSteps - 1 || !showStep(m_step + 1))
        return;
    ++m_step;
    // On the last step, Next is disabled, Cancel is hidden and Finished becomes the default.
    if (m_step == kSteps - 1) {
        m_next->setEnabled(false);
        m_cancel->hide();
        m_finished->show();
        m_finished->setDefault(true);
    }
    // After any successful Next, m_step is at least 1, so Back becomes usable.
    if (m_step > 0)
        m_back->setEnabled(true);
}

void NewDatabaseWizard::back()
{
    // The same refusal rule as Next applies; back from the last step restores Next, Cancel and the
    // default.
    if (m_step <= 0 || !showStep(m_step - 1))
        return;
    --m_step;
    if (m_step == 0)
        m_back->setEnabled(false);
    m_next->setEnabled(true);
    m_next->setDefault(true);
    m_cancel->show();
    m_finished->hide();
}

void NewDatabaseWizard::finish()
{
    // Pages are stored in step order; pages never shown are skipped and leave the new file's
    // defaults.
    for (CSAPrefsSubDlg *p : m_pages) {
        if (p->created())
            p->ok();
    }
    accept();
}

// Reached from the Cancel button and from closing the window; each built page gets cancel before
// the dialog rejects.
void NewDatabaseWizard::reject()
{
    for (CSAPrefsSubDlg *p : m_pages) {
        if (p->created())
            p->cancel();
    }
    QDialog::reject();
}

void NewDatabaseWizard::keyPressEvent(QKeyEvent *event)
{
    // Other keys go to QDialog, so Enter still presses the default button.
    if (event->key() == Qt::Key_Escape) {
        event->accept(); // Escape does not cancel the wizard
        return;
    }
    QDialog::keyPressEvent(event);
}

void NewDatabaseWizard::showHelp()
{
    // Before the first show, the wizard's own template is used; after it, the current page's
    // templateId is used.
    const int shown = m_step >= 0 ? page(m_step)->templateId() : kWizardTemplate;
    ShowHelpSection(m_prompt, kHelpContextBase + shown);
}

} // namespace vmk
