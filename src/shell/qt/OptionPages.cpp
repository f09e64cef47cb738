/*
 * Implements four option pages over a catalogue, each pairing Qt controls with a model from
 * PropertyPages. buildControls makes the widgets, and initialise loads the model from the
 * catalogue and shows it. exchange copies the controls into the model and reports whether the page
 * may be left. ok copies again and stores the model, telling the user if storing fails. Only the
 * optional-views and JPEG-quality pages can refuse; resizing and import date always accept.
 * Editable controls follow writable(), and on the optional-views page the model also decides which
 * controls are usable.
 */
#include "shell/qt/OptionPages.h"

#include "catalogue/Catalogue.h"
#include "platform/UserPrompt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace vmk {
namespace {

QString Q(std::string_view text)
{
    // The length is passed explicitly, so a view that is not null-terminated converts correctly.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

int PrimaryScreenWidth()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // With no primary screen, a width of 1024 is assumed.
    return screen != nullptr ? screen->geometry().width() : 1024;
}

QLabel *Note(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// A page may be left when its model has nothing to refuse; otherwise the refusal is shown.
bool Accepted(const std::string &refusal, UserPrompt &prompt)
{
    // An empty refusal string means the page may be left; any other text is shown as a warning and
    // the page stays.
    if (refusal.empty())
        return true;
    prompt.tell(refusal, PromptIcon::Warning);
    return false;
}

// Stores a page's model; a failed header write is told.
void Store(bool stored, const Catalogue &catalogue, UserPrompt &prompt)
{
    // A failed store appends the catalogue's last error after a line break; a successful one says
    // nothing.
    if (!stored)
        prompt.tell("Unable to store the database properties\nError message = "
                        + catalogue.lastError(),
                    PromptIcon::Warning);
}

} // namespace

// --- Optional Views ----------------------------------------------------------------------------

OptionalViewsDlg::OptionalViewsDlg(Catalogue &catalogue, UserPrompt &prompt, int screenWidth)
    : CSAPrefsSubDlg(236, catalogue, prompt)
    , m_screenSize(FullScreenSizeForWidth(screenWidth > 0 ? screenWidth : PrimaryScreenWidth()))
{ }

void OptionalViewsDlg::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    m_saveOriginal = new QCheckBox(QStringLiteral("Save original photo"), this);
    m_saveOriginal->setObjectName(QStringLiteral("Check32782"));
    m_asJpeg = new QRadioButton(QStringLiteral("Save in JPEG format"), this);
    m_asJpeg->setObjectName(QStringLiteral("Radio1069"));
    m_asOriginal = new QRadioButton(QStringLiteral("Save in original file format"), this);
    m_asOriginal->setObjectName(QStringLiteral("Radio1070"));
    // The two button groups keep each pair of radios exclusive: original format, and full-screen
    // size.
    auto *formats = new QButtonGroup(this);
    formats->addButton(m_asJpeg);
    formats->addButton(m_asOriginal);
    m_replace = new QCheckBox(QStringLiteral("If edited, REPLACE the original photo"), this);
    m_replace->setObjectName(QStringLiteral("Check1072"));
    m_retain = new QCheckBox(
        QStringLiteral(
            "If edited, RETAIN the original photo, and create a new edited photo for viewing"),
        this);
    m_retain->setObjectName(QStringLiteral("Check1074"));
    m_saveFullScreen = new QCheckBox(QStringLiteral("Save full screen version of photo"), this);
    m_saveFullScreen->setObjectName(QStringLiteral("Check1073"));
    auto *sizes = new QButtonGroup(this);
    auto *sizeRow = new QGridLayout;
    // Five ids for the five size radios, in the order of kFullScreenSizes; each radio's group id
    // is its index.
    constexpr int kSizeIds[] = {1075, 1077, 1079, 1080, 1081};
    for (std::size_t i = 0; i < m_sizes.size(); ++i) {
        m_sizes[i] = new QRadioButton(Q(kFullScreenSizes[i]).trimmed(), this);
        m_sizes[i]->setObjectName(QStringLiteral("Radio%1").arg(kSizeIds[i]));
        sizes->addButton(m_sizes[i], static_cast<int>(i));
        // Three per row: indices 0–2 go on row 0 and indices 3–4 on row 1.
        sizeRow->addWidget(m_sizes[i], static_cast<int>(i / 3), static_cast<int>(i % 3));
    }
    m_restore = new QPushButton(QStringLiteral("Restore VMK Defaults for Optional Views"), this);
    m_restore->setObjectName(QStringLiteral("Button1277"));

    const auto indented = [](QWidget *widget) {
        auto *row = new QHBoxLayout;
        row->addSpacing(24);
        row->addWidget(widget, 1);
        return row;
    };
    layout->addWidget(m_saveOriginal);
    layout->addLayout(indented(m_asJpeg));
    layout->addLayout(indented(m_asOriginal));
    layout->addLayout(indented(m_replace));
    layout->addLayout(indented(m_retain));
    layout->addSpacing(8);
    layout->addWidget(m_saveFullScreen);
    auto *sizeIndent = new QHBoxLayout;
    sizeIndent->addSpacing(24);
    sizeIndent->addLayout(sizeRow, 1);
    layout->addLayout(sizeIndent);
    layout->addStretch(1);
    auto *restoreRow = new QHBoxLayout;
    restoreRow->addStretch(1);
    restoreRow->addWidget(m_restore);
    layout->addLayout(restoreRow);

    // All controls are read into the model first, so refreshEnabling asks the model about the new
    // state.
    connect(m_saveOriginal, &QCheckBox::clicked, this, [this] {
        readControls();
        refreshEnabling();
    });
    connect(m_saveFullScreen, &QCheckBox::clicked, this, [this] {
        readControls();
        refreshEnabling();
    });
    // Replace and retain are set through the model's setters, and showModel then redraws every
    // control, so any other field a setter changes is shown too.
    connect(m_replace, &QCheckBox::clicked, this, [this](bool on) {
        readControls();
        m_model.setReplaceOnEdit(on);
        showModel();
    });
    connect(m_retain, &QCheckBox::clicked, this, [this](bool on) {
        readControls();
        m_model.setRetainOnEdit(on);
        showModel();
    });
    // Defaults are restored for the screen-derived size and only shown; nothing is stored until
    // ok.
    connect(m_restore, &QPushButton::clicked, this, [this] {
        m_model.restoreDefaults(m_screenSize);
        showModel();
    });
}

void OptionalViewsDlg::initialise(bool reload)
{
    // The screen-derived size reaches Load only when reload is false; on reload, Load gets 1
    // instead.
    m_model = OptionalViewsPage::Load(catalogue(), reload ? 1 : m_screenSize);
    showModel();
}

void OptionalViewsDlg::showModel()
{
    m_saveOriginal->setChecked(m_model.saveOriginal);
    (m_model.originalFormat == 0 ? m_asJpeg : m_asOriginal)->setChecked(true);
    m_replace->setChecked(m_model.replaceOnEdit);
    m_retain->setChecked(m_model.retainOnEdit);
    m_saveFullScreen->setChecked(m_model.saveFullScreen);
    // sizeIndex is used as an unchecked index into the five size radios, so it must lie in 0..4.
    m_sizes[static_cast<std::size_t>(m_model.sizeIndex)]->setChecked(true);
    refreshEnabling();
}

void OptionalViewsDlg::readControls()
{
    m_model.saveOriginal = m_saveOriginal->isChecked();
    m_model.originalFormat = m_asJpeg->isChecked() ? 0 : 1;
    m_model.replaceOnEdit = m_replace->isChecked();
    m_model.retainOnEdit = m_retain->isChecked();
    m_model.saveFullScreen = m_saveFullScreen->isChecked();
    // If no size radio is checked, sizeIndex keeps its previous value.
    for (std::size_t i = 0; i < m_sizes.size(); ++i) {
        if (m_sizes[i]->isChecked())
            m_model.sizeIndex = static_cast<int>(i);
    }
}

void OptionalViewsDlg::refreshEnabling()
{
    // The master boxes follow writability alone; the format and size controls also depend on the
    // model's current fields.
    const bool canWrite = writable();
    m_saveOriginal->setEnabled(canWrite);
    m_saveFullScreen->setEnabled(canWrite);
    m_restore->setEnabled(canWrite);
    for (QWidget *w : {static_cast<QWidget *>(m_asJpeg), static_cast<QWidget *>(m_asOriginal),
                       static_cast<QWidget *>(m_replace), static_cast<QWidget *>(m_retain)})
        w->setEnabled(m_model.formatsEnabled(canWrite));
    for (QRadioButton *size : m_sizes)
        size->setEnabled(m_model.sizesEnabled(canWrite));
}

// Controls are read before the check, so the refusal concerns what is on screen now.
bool OptionalViewsDlg::exchange()
{
    readControls();
    return Accepted(m_model.check(), prompt());
}

void OptionalViewsDlg::ok()
{
    // ok runs no check; it stores whatever the controls hold.
    readControls();
    Store(m_model.store(catalogue()), catalogue(), prompt());
}

// --- JPEG quality ------------------------------------------------------------------------------

JpegQualityDlg::JpegQualityDlg(Catalogue &catalogue, UserPrompt &prompt)
    : CSAPrefsSubDlg(245, catalogue, prompt)
{ }

void JpegQualityDlg::buildControls()
{
    auto *grid = new QGridLayout;
    const QString labels[] = {QStringLiteral("Thumbnail Photo Views"),
                              QStringLiteral("Full Screen Photo Views\n(Preview Pane and\n"
                                             " Slide Show)"),
                              QStringLiteral("Original Photo Views")};
    constexpr int kEditIds[] = {1037, 1039, 1045};
    for (std::size_t i = 0; i < m_edits.size(); ++i) {
        QLineEdit *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("Edit%1").arg(kEditIds[i]));
        // Three characters are enough for "100".
        edit->setMaxLength(3);
        edit->setFixedWidth(48);
        m_edits[i] = edit;
        // The up-down buttons step within 50 to 100; typing may go outside, and OK refuses it.
        auto *up = new QToolButton(this);
        up->setArrowType(Qt::UpArrow);
        up->setObjectName(QStringLiteral("Spin%1Up").arg(kEditIds[i] + 1));
        auto *down = new QToolButton(this);
        down->setArrowType(Qt::DownArrow);
        down->setObjectName(QStringLiteral("Spin%1Down").arg(kEditIds[i] + 1));
        // The arrows add or subtract one and clamp the result to 50..100; e.g. a sum of 101
        // becomes 100 and 29 becomes 50.
        const auto step = [edit](int by) {
            const int value = std::clamp(LeadingNumber(edit->text().toStdString()) + by, 50, 100);
            edit->setText(QString::number(value));
        };
        // With the edit as context object, the connections end when the edit is destroyed.
        connect(up, &QToolButton::clicked, edit, [step] { step(1); });
        connect(down, &QToolButton::clicked, edit, [step] { step(-1); });
        const int row = static_cast<int>(i);
        grid->addWidget(new QLabel(labels[i], this), row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(up, row, 2);
        grid->addWidget(down, row, 3);
    }
    grid->setColumnStretch(4, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(
        Note(QStringLiteral("Values from 50 (smaller files) to 100 (best quality)."), this));
    layout->addStretch(1);
    const bool canWrite = writable();
    // Only the edits and arrow buttons follow writability; labels and the note stay enabled.
    for (QWidget *child : findChildren<QWidget *>()) {
        if (qobject_cast<QLineEdit *>(child) || qobject_cast<QToolButton *>(child))
            child->setEnabled(canWrite);
    }
}

// The reload flag is ignored; the stored values are shown as text, unchanged.
void JpegQualityDlg::initialise(bool)
{
    m_model = JpegQualityPage::Load(catalogue());
    m_edits[0]->setText(Q(m_model.thumbnail));
    m_edits[1]->setText(Q(m_model.fullScreen));
    m_edits[2]->setText(Q(m_model.original));
}

void JpegQualityDlg::readControls()
{
    // The raw text is kept; whether it is a valid quality is decided by the model's check in
    // exchange.
    m_model.thumbnail = m_edits[0]->text().toStdString();
    m_model.fullScreen = m_edits[1]->text().toStdString();
    m_model.original = m_edits[2]->text().toStdString();
}

bool JpegQualityDlg::exchange()
{
    readControls();
    return Accepted(m_model.check(), prompt());
}

void JpegQualityDlg::ok()
{
    readControls();
    Store(m_model.store(catalogue()), catalogue(), prompt());
}

// --- Photo resizing ----------------------------------------------------------------------------

ResizingDlg::ResizingDlg(Catalogue &catalogue, UserPrompt &prompt,
                         std::function<void()> previewChanged)
    : CSAPrefsSubDlg(246, catalogue, prompt)
    , m_previewChanged(std::move(previewChanged))
{ }

void ResizingDlg::buildControls()
{
    auto *group = new QGroupBox(QStringLiteral("Enable High Quality Photo Resizing for:"), this);
    auto *checks = new QVBoxLayout(group);
    const QString texts[] = {QStringLiteral("Preview Pane"), QStringLiteral("Slide Show Window"),
                             QStringLiteral("Original Photo Window"),
                             QStringLiteral("Web Page Generation")};
    for (std::size_t i = 0; i < m_checks.size(); ++i) {
        m_checks[i] = new QCheckBox(texts[i], group);
        // Object names run from Check1002 to Check1005, in the order of the texts.
        m_checks[i]->setObjectName(QStringLiteral("Check%1").arg(1002 + static_cast<int>(i)));
        // Writability is read once, when the controls are built.
        m_checks[i]->setEnabled(writable());
        checks->addWidget(m_checks[i]);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(
        Note(QStringLiteral("Photos are shown with a faster resizing method unless high quality "
                            "resizing is enabled here; it looks smoother but takes longer on slow "
                            "computers.\n\nImporting, exporting and printing always use the high "
                            "quality method."),
             this));
    layout->addStretch(1);
}

void ResizingDlg::initialise(bool)
{
    m_model = ResizingPage::Load(catalogue());
    // This order must match both the check boxes and the fields read back in exchange.
    const bool values[] = {m_model.previewPane, m_model.slideShow, m_model.originalWindow,
                           m_model.webPages};
    for (std::size_t i = 0; i < m_checks.size(); ++i)
        m_checks[i]->setChecked(values[i]);
}

// The page always accepts; exchange only copies the four boxes into the model.
bool ResizingDlg::exchange()
{
    m_model.previewPane = m_checks[0]->isChecked();
    m_model.slideShow = m_checks[1]->isChecked();
    m_model.originalWindow = m_checks[2]->isChecked();
    m_model.webPages = m_checks[3]->isChecked();
    return true;
}

void ResizingDlg::ok()
{
    // The model is filled from the boxes first, so what is stored is what is on screen.
    exchange();
    Store(m_model.store(catalogue()), catalogue(), prompt());
    // The preview callback runs only if the model reports a change and a callback was given; it is
    // empty by default.
    if (m_model.previewChanged() && m_previewChanged)
        m_previewChanged();
}

// --- Import date -------------------------------------------------------------------------------

ImportDateDlg::ImportDateDlg(Catalogue &catalogue, UserPrompt &prompt)
    : CSAPrefsSubDlg(232, catalogue, prompt)
{ }

void ImportDateDlg::buildControls()
{
    m_useFileDate = new QCheckBox(
        QStringLiteral("Use file date/time as default when importing from files"), this);
    m_useFileDate->setObjectName(QStringLiteral("Check1057"));
    m_created = new QRadioButton(QStringLiteral("Use file creation date/time"), this);
    m_created->setObjectName(QStringLiteral("Radio1084"));
    m_modified = new QRadioButton(QStringLiteral("Use file modified date/time"), this);
    m_modified->setObjectName(QStringLiteral("Radio1085"));
    auto *choice = new QButtonGroup(this);
    choice->addButton(m_created);
    choice->addButton(m_modified);
    // Writability is read once, at build time, for the box and both radios.
    for (QWidget *w : {static_cast<QWidget *>(m_useFileDate), static_cast<QWidget *>(m_created),
                       static_cast<QWidget *>(m_modified)})
        w->setEnabled(writable());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_useFileDate);
    for (QRadioButton *radio : {m_created, m_modified}) {
        auto *row = new QHBoxLayout;
        row->addSpacing(24);
        row->addWidget(radio, 1);
        layout->addLayout(row);
    }
    layout->addSpacing(8);
    layout->addWidget(Note(
        QStringLiteral("Where the file system keeps no creation time, the modified time is "
                       "used.\n\nA photo's Exif date and time, when present, is always used as "
                       "the default on import."),
        this));
    layout->addStretch(1);
}

void ImportDateDlg::initialise(bool)
{
    m_model = ImportDatePage::Load(catalogue());
    m_useFileDate->setChecked(m_model.useFileDate);
    (m_model.creationTime ? m_created : m_modified)->setChecked(true);
}

bool ImportDateDlg::exchange()
{
    m_model.useFileDate = m_useFileDate->isChecked();
    // Since the radios are exclusive, reading the creation radio alone decides the field.
    m_model.creationTime = m_created->isChecked();
    return true;
}

void ImportDateDlg::ok()
{
    exchange();
    // The model is stored from the current controls; the page never refuses.
    Store(m_model.store(catalogue()), catalogue(), prompt());
}

} // namespace vmk
