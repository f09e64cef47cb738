/*
 * Builds and drives each options page in four steps. buildControls lays out the widgets,
 * initialise fills them from a model loaded from the catalogue (and, for Start Up, the user's
 * settings), exchange copies the widgets back into the model and runs the model's checks, and ok
 * stores the model. Typed numbers pass through TypedNumber, so any non-number reaches the model's
 * check as -1, and RefuseField shows a refusal on the field concerned. Pages over the catalogue
 * disable their controls while its options cannot be edited, and the preview and font pages call
 * their stored hook after storing so the views follow.
 */
#include "shell/qt/OptionsSheetPages.h"

#include "catalogue/Catalogue.h"
#include "platform/UserPrompt.h"
#include "shell/qt/ColumnGrid.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vmk {
namespace {

// Converts by explicit length, so the string_view need not be null-terminated.
QString Q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The numeric id becomes the object name, e.g. id 1058 gives "Check1058".
QCheckBox *Check(const QString &text, int id, QWidget *parent)
{
    auto *check = new QCheckBox(text, parent);
    check->setObjectName(QStringLiteral("Check%1").arg(id));
    return check;
}

// Shifts a dependent control 24 pixels right under the one it qualifies; stretch 1 lets it take
// the rest of the row.
QHBoxLayout *Indented(QWidget *widget)
{
    auto *row = new QHBoxLayout;
    row->addSpacing(24);
    row->addWidget(widget, 1);
    return row;
}

// An edit with up-down buttons that step within low to high; typing may go outside, and the
// page's check refuses it.
QLineEdit *UpDownEdit(int editId, int upDownId, int low, int high, QWidget *parent,
                      QHBoxLayout *row)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("Edit%1").arg(editId));
    edit->setFixedWidth(48);
    auto *up = new QToolButton(parent);
    up->setArrowType(Qt::UpArrow);
    up->setObjectName(QStringLiteral("Spin%1Up").arg(upDownId));
    auto *down = new QToolButton(parent);
    down->setArrowType(Qt::DownArrow);
    down->setObjectName(QStringLiteral("Spin%1Down").arg(upDownId));
    // Each click parses the current text (toInt gives 0 for a non-number) and clamps the step,
    // e.g. with 1 to 10, "10" and up stays 10, and "abc" and down gives clamp(-1, 1, 10) = 1.
    const auto step = [edit, low, high](int by) {
        edit->setText(QString::number(std::clamp(edit->text().toInt() + by, low, high)));
    };
    // The edit is the connection's context, so the buttons stop acting on it once it is destroyed.
    QObject::connect(up, &QToolButton::clicked, edit, [step] { step(1); });
    QObject::connect(down, &QToolButton::clicked, edit, [step] { step(-1); });
    row->addWidget(edit);
    row->addWidget(up);
    row->addWidget(down);
    return edit;
}

// A typed whole number, or -1.
int TypedNumber(const QLineEdit *edit)
{
    // trimmed lets " 5 " count as 5; empty text or "5x" gives -1, the same result a typed "-1"
    // gives.
    bool isNumber = false;
    const int value = edit->text().trimmed().toInt(&isNumber);
    return isNumber ? value : -1;
}

void TellStoreFailure(bool stored, const Catalogue &catalogue, UserPrompt &prompt)
{
    // Silent when stored is true; otherwise the catalogue's last error text follows the message.
    if (!stored)
        prompt.tell("Unable to store the options\nError message = " + catalogue.lastError(),
                    PromptIcon::Warning);
}

// Every control of a catalogue's page, enabled only while its options can be changed.
void EnableControls(QWidget *page, bool editable)
{
    // Only direct children are switched; controls inside a group box, such as the font page's
    // effects or the slide show's transition box, follow the box, since Qt disables a disabled
    // widget's children.
    for (QWidget *child : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->setEnabled(editable);
}

// "Column information separator character:" and its combo (1258) of the separators' names, as a
// row of the page's layout.
QComboBox *AddSeparatorRow(QWidget *page, QVBoxLayout *layout)
{
    // The items follow kSeparatorNames' order; the pages set the combo by index but read it back
    // by name through SeparatorIndex.
    auto *separator = new QComboBox(page);
    separator->setObjectName(QStringLiteral("Combo1258"));
    for (std::string_view name : kSeparatorNames)
        separator->addItem(Q(name));
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Column information separator character:"), page);
    label->setBuddy(separator);
    row->addWidget(label);
    row->addWidget(separator);
    row->addStretch(1);
    layout->addLayout(row);
    return separator;
}

} // namespace

// Focus moves first, then the text is selected. An editable combo is replaced by its line edit; a
// non-editable combo has none, lineEdit gives null, qobject_cast of null gives null, and nothing
// is selected.
void RefuseField(UserPrompt &prompt, const std::string &message, QWidget *field)
{
    prompt.tell(message, PromptIcon::Warning);
    field->setFocus(Qt::OtherFocusReason);
    if (auto *combo = qobject_cast<QComboBox *>(field))
        field = combo->lineEdit();
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        edit->selectAll();
}

// --- Start Up ------------------------------------------------------------------------------------

StartupDlg::StartupDlg(Catalogue &catalogue, SettingsStore &settings, UserPrompt &prompt)
    : CSAPrefsSubDlg(249, catalogue, prompt)
    , m_settings(settings)
    , m_model(StartupPage::LoadSettings(settings))
{ }

// Creates widgets only; their values are filled in by initialise.
void StartupDlg::buildControls()
{
    m_lastDatabase = Check(QStringLiteral("Start up with last used database"), 1058, this);
    m_lastWindowSize = Check(QStringLiteral("Start up using last used window size"), 1054, this);
    m_sort = Check(QStringLiteral("Sort on start up by"), 1053, this);
    m_column = new QComboBox(this);
    m_column->setObjectName(QStringLiteral("Combo1262"));
    m_column->setMinimumContentsLength(16);
    m_ascending = new QRadioButton(QStringLiteral("Sort ascending"), this);
    m_ascending->setObjectName(QStringLiteral("Radio1086"));
    m_descending = new QRadioButton(QStringLiteral("Sort descending"), this);
    m_descending->setObjectName(QStringLiteral("Radio1087"));
    // The group keeps ascending and descending exclusive of each other alone, apart from the
    // page's other radios.
    auto *direction = new QButtonGroup(this);
    direction->addButton(m_ascending);
    direction->addButton(m_descending);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_lastDatabase);
    layout->addWidget(m_lastWindowSize);
    layout->addSpacing(8);
    auto *sortRow = new QHBoxLayout;
    sortRow->addWidget(m_sort);
    sortRow->addWidget(m_column);
    sortRow->addStretch(1);
    layout->addLayout(sortRow);
    layout->addLayout(Indented(m_ascending));
    layout->addLayout(Indented(m_descending));
    layout->addSpacing(8);
    auto *recentLabel = new QLabel(
        QStringLiteral("Enter number of most recently used databases to be shown in File Menu"),
        this);
    recentLabel->setWordWrap(true);
    layout->addWidget(recentLabel);
    auto *recentRow = new QHBoxLayout;
    // The buttons keep the count within 1 to kRecentFilesChoiceMax; a typed value outside that
    // range is left for the model's check in exchange.
    m_recentFiles = UpDownEdit(1245, 1294, 1, kRecentFilesChoiceMax, this, recentRow);
    recentRow->addStretch(1);
    layout->addLayout(recentRow);
    layout->addStretch(1);
    recentLabel->setBuddy(m_recentFiles);
}

void StartupDlg::initialise(bool)
{
    // The model takes the catalogue's part here on every initialise; its settings part was read in
    // the constructor.
    m_model.loadCatalogue(catalogue());
    m_lastDatabase->setChecked(m_model.lastDatabase);
    m_lastWindowSize->setChecked(m_model.lastWindowSize);
    m_recentFiles->setText(QString::number(m_model.recentFiles));
    m_sort->setChecked(m_model.sortOnStart);
    (m_model.descending ? m_descending : m_ascending)->setChecked(true);
    // Cleared first so a repeated initialise does not append the column names twice.
    m_column->clear();
    for (const std::string &name : m_model.columns)
        m_column->addItem(Q(name));
    m_column->setCurrentIndex(m_model.column);
    // Only the sort controls depend on the catalogue; the two start-up checks and the recent-files
    // edit are left as they are.
    const bool editable = CatalogueOptionsEditable(catalogue());
    for (QWidget *w : {static_cast<QWidget *>(m_sort), static_cast<QWidget *>(m_column),
                       static_cast<QWidget *>(m_ascending), static_cast<QWidget *>(m_descending)})
        w->setEnabled(editable);
}

// All controls are copied back before the check so the model judges what is on screen. Any refusal
// is shown on the recent-files edit, the page's only typed field.
bool StartupDlg::exchange()
{
    m_model.lastDatabase = m_lastDatabase->isChecked();
    m_model.lastWindowSize = m_lastWindowSize->isChecked();
    m_model.sortOnStart = m_sort->isChecked();
    m_model.descending = m_descending->isChecked();
    m_model.column = m_column->currentIndex();
    m_model.recentFiles = TypedNumber(m_recentFiles);
    const std::string message = m_model.check();
    if (message.empty())
        return true;
    RefuseField(prompt(), message, m_recentFiles);
    return false;
}

void StartupDlg::ok()
{
    // A failed store is reported only while the catalogue's options are editable; otherwise the
    // failure passes without a message.
    if (!m_model.store(catalogue(), m_settings) && CatalogueOptionsEditable(catalogue()))
        TellStoreFailure(false, catalogue(), prompt());
}

// --- Preview Pane
// ---------------------------------------------------------------------------------

PreviewPaneDlg::PreviewPaneDlg(Catalogue &catalogue, UserPrompt &prompt,
                               std::function<void()> stored)
    : CSAPrefsSubDlg(243, catalogue, prompt)
    , m_stored(std::move(stored))
{ }

void PreviewPaneDlg::buildControls()
{
    m_thumbOnlyInfo = Check(
        QStringLiteral("Show photo info when Detail Pane is in Thumbnail only view"), 1002, this);
    m_thumbInfoInfo =
        Check(QStringLiteral("Show photo info when Detail Pane is in Thumbnails w/ Columns view"),
              1003, this);
    m_imageFit = Check(QStringLiteral("Resize photo to fill Preview Pane"), 1004, this);
    m_resize2 = Check(QStringLiteral("When resizing to fill Preview Pane, limit smaller photos to "
                                     "double their size"),
                      1005, this);
    m_grid = new ColumnGrid(this);
    m_columnNames = Check(QStringLiteral("Show column name with column information"), 1007, this);

    auto *layout = new QVBoxLayout(this);
    for (QCheckBox *check : {m_thumbOnlyInfo, m_thumbInfoInfo, m_imageFit})
        layout->addWidget(check);
    // Indented under the fill option it qualifies; its own enabled state is set only by
    // EnableControls.
    layout->addLayout(Indented(m_resize2));
    layout->addWidget(m_grid);
    layout->addWidget(m_columnNames);
    m_separator = AddSeparatorRow(this, layout);
    layout->addStretch(1);
}

void PreviewPaneDlg::initialise(bool)
{
    // The whole model is reloaded, so values shown before a reload are replaced by the stored
    // ones.
    m_model = PreviewPanePage::Load(catalogue());
    m_thumbOnlyInfo->setChecked(m_model.thumbOnlyInfo);
    m_thumbInfoInfo->setChecked(m_model.thumbInfoInfo);
    m_imageFit->setChecked(m_model.imageFit);
    m_resize2->setChecked(m_model.resize2);
    // The grid gets both the boxes and the chosen columns; exchange reads only the choice back.
    m_grid->setColumns(m_model.boxes, m_model.columns);
    m_columnNames->setChecked(m_model.columnNames);
    m_separator->setCurrentIndex(m_model.separator);
    EnableControls(this, CatalogueOptionsEditable(catalogue()));
}

bool PreviewPaneDlg::exchange()
{
    m_model.thumbOnlyInfo = m_thumbOnlyInfo->isChecked();
    m_model.thumbInfoInfo = m_thumbInfoInfo->isChecked();
    m_model.imageFit = m_imageFit->isChecked();
    m_model.resize2 = m_resize2->isChecked();
    m_model.columns = m_grid->choice();
    m_model.columnNames = m_columnNames->isChecked();
    // Read back by the shown name through SeparatorIndex, not by currentIndex.
    m_model.separator = SeparatorIndex(m_separator->currentText().toStdString());
    // This page calls no model check, so it never refuses a switch.
    return true;
}

void PreviewPaneDlg::ok()
{
    // Nothing is stored, and the preview is not told, while the options cannot be edited.
    if (!CatalogueOptionsEditable(catalogue()))
        return;
    TellStoreFailure(m_model.store(catalogue()), catalogue(), prompt());
    // Called after the store whether or not it succeeded, and only if a hook was given.
    if (m_stored)
        m_stored();
}

// --- Slide Show: Controls -----------------------------------------------------------------------

SlideShowControlsDlg::SlideShowControlsDlg(Catalogue &catalogue, UserPrompt &prompt)
    : CSAPrefsSubDlg(239, catalogue, prompt)
{ }

void SlideShowControlsDlg::buildControls()
{
    const auto radio = [this](const QString &text, int id) {
        auto *button = new QRadioButton(text, this);
        button->setObjectName(QStringLiteral("Radio%1").arg(id));
        return button;
    };
    auto *layout = new QVBoxLayout(this);
    m_manual = radio(QStringLiteral("Default at startup to manual advance"), 1068);
    m_automatic = radio(QStringLiteral("Default at startup to automatic advance"), 1067);
    auto *advance = new QButtonGroup(this);
    advance->addButton(m_manual);
    advance->addButton(m_automatic);
    layout->addWidget(m_manual);
    layout->addWidget(m_automatic);
    auto *pauseRow = new QHBoxLayout;
    auto *pauseLabel = new QLabel(QStringLiteral("Pause between photos"), this);
    pauseRow->addSpacing(24);
    pauseRow->addWidget(pauseLabel);
    // The buttons step within 0 to 100 seconds; typed values are judged by checkPause in exchange.
    m_pause = UpDownEdit(1051, 1052, 0, 100, this, pauseRow);
    pauseLabel->setBuddy(m_pause);
    pauseRow->addWidget(new QLabel(QStringLiteral("seconds"), this));
    pauseRow->addStretch(1);
    layout->addLayout(pauseRow);
    layout->addSpacing(8);

    m_continuous = radio(QStringLiteral("Continuous Replay"), 1003);
    m_counted = radio(QStringLiteral("Run slide show"), 1004);
    auto *replay = new QButtonGroup(this);
    replay->addButton(m_continuous);
    replay->addButton(m_counted);
    layout->addWidget(m_continuous);
    auto *countRow = new QHBoxLayout;
    countRow->addWidget(m_counted);
    // Uses the same object names as the Start Up page's recent-files edit (Edit1245 and its spin
    // buttons), so a lookup by name has to start from the page.
    m_count = UpDownEdit(1245, 1294, 1, kReplayCountMax, this, countRow);
    m_count->setAccessibleName(QStringLiteral("Number of times to run the slide show"));
    countRow->addWidget(new QLabel(QStringLiteral("times"), this));
    countRow->addStretch(1);
    layout->addLayout(countRow);
    layout->addSpacing(8);

    m_sound = Check(QStringLiteral("Play Sound with pictures"), 1059, this);
    m_sync = Check(QStringLiteral("Synchronize sound with pictures"), 1002, this);
    m_random = Check(QStringLiteral("Show in random order"), 1246, this);
    m_cursor = Check(QStringLiteral("Show Pointer Cursor"), 1247, this);
    for (QCheckBox *check : {m_sound, m_sync, m_random, m_cursor})
        layout->addWidget(check);

    auto *effects = new QGroupBox(QStringLiteral("Transition Effects"), this);
    auto *effectsLayout = new QHBoxLayout(effects);
    m_effect = new QComboBox(effects);
    m_effect->setObjectName(QStringLiteral("Combo1267"));
    m_effect->setAccessibleName(QStringLiteral("Transition effect"));
    for (std::string_view name : kTransitionNames)
        m_effect->addItem(Q(name));
    effectsLayout->addWidget(m_effect);
    // Index i pairs an object id, a label and an m_speeds slot: 0 Slow, 1 Med, 2 Fast, matching
    // the speed number in the model.
    const int speedIds[] = {1265, 1266, 1005};
    const QString speedNames[] = {QStringLiteral("Slow"), QStringLiteral("Med"),
                                  QStringLiteral("Fast")};
    auto *speeds = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        m_speeds[i] = new QRadioButton(speedNames[i], effects);
        m_speeds[i]->setObjectName(QStringLiteral("Radio%1").arg(speedIds[i]));
        speeds->addButton(m_speeds[i]);
        effectsLayout->addWidget(m_speeds[i]);
    }
    effectsLayout->addStretch(1);
    layout->addWidget(effects);
    layout->addStretch(1);
}

void SlideShowControlsDlg::initialise(bool)
{
    m_model = SlideShowControlsPage::Load(catalogue());
    (m_model.automatic ? m_automatic : m_manual)->setChecked(true);
    m_pause->setText(QString::number(m_model.pause));
    (m_model.continuous ? m_continuous : m_counted)->setChecked(true);
    m_count->setText(QString::number(m_model.count));
    m_sound->setChecked(m_model.playSound);
    m_sync->setChecked(m_model.syncSound);
    m_random->setChecked(m_model.random);
    m_cursor->setChecked(m_model.cursor);
    m_effect->setCurrentIndex(m_model.effect);
    // Clamped so a stored speed outside 0 to 2, e.g. 5, checks Fast instead of indexing past
    // m_speeds.
    m_speeds[std::clamp(m_model.speed, 0, 2)]->setChecked(true);
    EnableControls(this, CatalogueOptionsEditable(catalogue()));
}

bool SlideShowControlsDlg::exchange()
{
    m_model.automatic = m_automatic->isChecked();
    m_model.pause = TypedNumber(m_pause);
    m_model.continuous = m_continuous->isChecked();
    m_model.count = TypedNumber(m_count);
    m_model.playSound = m_sound->isChecked();
    m_model.syncSound = m_sync->isChecked();
    m_model.random = m_random->isChecked();
    m_model.cursor = m_cursor->isChecked();
    // Read back by the shown name through TransitionIndex, not by currentIndex.
    m_model.effect = TransitionIndex(m_effect->currentText().toStdString());
    // Fast wins, then Slow; anything else, including no checked button, is read as Med (1).
    m_model.speed = m_speeds[2]->isChecked() ? 2 : m_speeds[0]->isChecked() ? 0 : 1;
    // The pause is judged before the count, so with both wrong only the pause's message shows and
    // its field gets the focus.
    if (const std::string message = m_model.checkPause(); !message.empty()) {
        RefuseField(prompt(), message, m_pause);
        return false;
    }
    if (const std::string message = m_model.checkCount(); !message.empty()) {
        RefuseField(prompt(), message, m_count);
        return false;
    }
    return true;
}

void SlideShowControlsDlg::ok()
{
    // Stores without testing whether the options are editable, and any failure is reported.
    TellStoreFailure(m_model.store(catalogue()), catalogue(), prompt());
}

// --- Slide Show: Display ------------------------------------------------------------------------

SlideShowDisplayDlg::SlideShowDisplayDlg(Catalogue &catalogue, UserPrompt &prompt)
    : CSAPrefsSubDlg(241, catalogue, prompt)
{ }

void SlideShowDisplayDlg::buildControls()
{
    m_grid = new ColumnGrid(this);
    m_columnNames = Check(QStringLiteral("Show column name with column information"), 1007, this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addWidget(m_columnNames);
    m_separator = AddSeparatorRow(this, layout);
    m_onlyTwice = Check(QStringLiteral("Resize smaller photos to no more than double their size"),
                        1002, this);
    layout->addWidget(m_onlyTwice);
    layout->addStretch(1);
}

void SlideShowDisplayDlg::initialise(bool)
{
    m_model = SlideShowDisplayPage::Load(catalogue());
    m_grid->setColumns(m_model.boxes, m_model.columns);
    m_columnNames->setChecked(m_model.columnNames);
    m_separator->setCurrentIndex(m_model.separator);
    m_onlyTwice->setChecked(m_model.onlyTwice);
    // Only direct children are disabled, which covers the grid, the check and the separator combo
    // and its label.
    EnableControls(this, CatalogueOptionsEditable(catalogue()));
}

bool SlideShowDisplayDlg::exchange()
{
    m_model.columns = m_grid->choice();
    m_model.columnNames = m_columnNames->isChecked();
    m_model.separator = SeparatorIndex(m_separator->currentText().toStdString());
    m_model.onlyTwice = m_onlyTwice->isChecked();
    // No model check runs here, so this page never refuses a switch.
    return true;
}

void SlideShowDisplayDlg::ok()
{
    // Like the Controls page, it stores and reports a failure without testing whether the options
    // are editable.
    TellStoreFailure(m_model.store(catalogue()), catalogue(), prompt());
}

// --- Fonts
// ----------------------------------------------------------------------------------------

FontDlg::FontDlg(FontKind kind, Catalogue &catalogue, UserPrompt &prompt,
                 std::function<QFont()> inUse, std::function<void()> stored)
    : CSAPrefsSubDlg(234, catalogue, prompt)
    , m_kind(kind)
    , m_inUse(std::move(inUse))
    , m_stored(std::move(stored))
{
    // The three font pages share page id 234, so the kind's number is added to tell their object
    // names apart.
    setObjectName(QStringLiteral("Page234_%1").arg(static_cast<int>(kind)));
}

int FontDlg::dpi() const
{
    // At least 1, so the model's size conversions never get a zero dpi.
    return std::max(logicalDpiY(), 1);
}

void FontDlg::buildControls()
{
    m_face = new QComboBox(this);
    m_face->setObjectName(QStringLiteral("Combo1283"));
    m_style = new QComboBox(this);
    m_style->setObjectName(QStringLiteral("Combo1284"));
    for (std::string_view style : kFontStyles)
        m_style->addItem(Q(style));
    m_size = new QComboBox(this);
    m_size->setObjectName(QStringLiteral("Combo1285"));
    m_size->setEditable(true);
    // Editable so any size can be typed; NoInsert keeps typed sizes out of the list.
    m_size->setInsertPolicy(QComboBox::NoInsert);
    for (std::string_view size : kFontSizes)
        m_size->addItem(Q(size));
    auto *effects = new QGroupBox(QStringLiteral("Effects"), this);
    m_strikeOut = Check(QStringLiteral("Stri&keout"), 1286, effects);
    m_underline = Check(QStringLiteral("&Underline"), 1287, effects);
    auto *effectsLayout = new QVBoxLayout(effects);
    effectsLayout->addWidget(m_strikeOut);
    effectsLayout->addWidget(m_underline);
    auto *sampleBox = new QGroupBox(QStringLiteral("Sample"), this);
    m_sample = new QLabel(QStringLiteral("AaBbYyZz"), sampleBox);
    m_sample->setObjectName(QStringLiteral("Static1288"));
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setMinimumHeight(60);
    auto *sampleLayout = new QVBoxLayout(sampleBox);
    sampleLayout->addWidget(m_sample);

    auto *grid = new QGridLayout;
    const auto label = [this](const QString &text, QWidget *buddy) {
        auto *shown = new QLabel(text, this);
        shown->setBuddy(buddy);
        return shown;
    };
    grid->addWidget(label(QStringLiteral("&Font:"), m_face), 0, 0);
    grid->addWidget(label(QStringLiteral("Font St&yle:"), m_style), 0, 1);
    grid->addWidget(label(QStringLiteral("&Size:"), m_size), 0, 2);
    grid->addWidget(m_face, 1, 0);
    grid->addWidget(m_style, 1, 1);
    grid->addWidget(m_size, 1, 2);
    grid->addWidget(effects, 2, 0);
    grid->addWidget(sampleBox, 2, 1, 1, 2);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);

    // Every change reads all controls into the model and redraws the sample, so m_model follows
    // the controls without waiting for exchange.
    const auto changed = [this] {
        readControls();
        showSample();
    };
    connect(m_face, &QComboBox::currentIndexChanged, this, changed);
    connect(m_style, &QComboBox::currentIndexChanged, this, changed);
    connect(m_size, &QComboBox::currentTextChanged, this, changed);
    connect(m_strikeOut, &QCheckBox::toggled, this, changed);
    connect(m_underline, &QCheckBox::toggled, this, changed);
}

void FontDlg::initialise(bool)
{
    // Without an inUse hook, the page opens with a default-constructed QFont.
    const QFont font = m_inUse ? m_inUse() : QFont();
    const QFontInfo info(font);
    FontRecord record;
    // QFontInfo gives the resolved pixel size. It is clamped to 1 to 32767 and negated, e.g. 13 px
    // becomes height -13, the same sign showSample undoes with -record.height.
    record.height = static_cast<std::int16_t>(-std::clamp(info.pixelSize(), 1, 32767));
    record.weight = static_cast<std::int16_t>(info.weight());
    record.italic = info.italic();
    // Underline is taken from the requested font, while the other fields come from the resolved
    // QFontInfo.
    record.underline = font.underline();
    record.face = info.family().toStdString();
    const FontPage loaded = FontPage::FromRecord(record, dpi());

    std::vector<std::string> families;
    for (const QString &family : QFontDatabase::families())
        families.push_back(family.toStdString());
    // Signals are blocked while the controls are filled, so the change handler cannot run on
    // half-set controls; the model is read once at the end instead.
    const QSignalBlocker blockFace(m_face);
    const QSignalBlocker blockStyle(m_style);
    const QSignalBlocker blockSize(m_size);
    const QSignalBlocker blockStrike(m_strikeOut);
    const QSignalBlocker blockUnderline(m_underline);
    m_face->clear();
    // The face combo is not editable, so setCurrentText selects the loaded face only if it is
    // among these items.
    for (const std::string &face : FontFaceList(families, loaded.face))
        m_face->addItem(Q(face));
    m_face->setCurrentText(Q(loaded.face));
    m_style->setCurrentText(Q(loaded.style));
    m_size->setCurrentText(Q(loaded.size));
    // Strikeout is not set on the record passed to FromRecord, so it is taken straight from the
    // font.
    m_strikeOut->setChecked(font.strikeOut());
    m_underline->setChecked(loaded.underline);
    readControls();
    showSample();
    EnableControls(this, CatalogueOptionsEditable(catalogue()));
}

void FontDlg::readControls()
{
    m_model.face = m_face->currentText().toStdString();
    m_model.style = m_style->currentText().toStdString();
    m_model.size = m_size->currentText().toStdString();
    m_model.strikeOut = m_strikeOut->isChecked();
    m_model.underline = m_underline->isChecked();
}

QFont FontDlg::sampleFont() const
{
    // Null-checked so it can be called before buildControls has made the label.
    return m_sample != nullptr ? m_sample->font() : QFont();
}

void FontDlg::showSample()
{
    // record converts the chosen size at the page's dpi; e.g. a record height of -16 shows the
    // sample at 16 px.
    const FontRecord record = m_model.record(dpi());
    QFont font(Q(record.face));
    // A size that cannot be stored keeps the sample at its last good size.
    if (m_model.check().empty())
        font.setPixelSize(-record.height);
    else
        font.setPixelSize(m_sample->font().pixelSize() > 0 ? m_sample->font().pixelSize() : 13);
    // Only two weights are shown: 700 or more is Bold, so a stored 600 shows Normal.
    font.setWeight(record.weight >= 700 ? QFont::Bold : QFont::Normal);
    font.setItalic(record.italic);
    font.setUnderline(record.underline);
    font.setStrikeOut(m_model.strikeOut);
    m_sample->setFont(font);
}

// Any refusal is shown on the size combo, the only typed control; RefuseField selects the text of
// its line edit.
bool FontDlg::exchange()
{
    readControls();
    const std::string message = m_model.check();
    if (message.empty())
        return true;
    RefuseField(prompt(), message, m_size);
    return false;
}

void FontDlg::ok()
{
    // Nothing is stored, and no hook runs, while the options cannot be edited.
    if (!CatalogueOptionsEditable(catalogue()))
        return;
    // The kind picks which of the three font records is written; dpi converts the typed size into
    // it.
    TellStoreFailure(m_model.store(catalogue(), m_kind, dpi()), catalogue(), prompt());
    // Called after the store whether or not it succeeded; the slide-show font page has no hook.
    if (m_stored)
        m_stored();
}

} // namespace vmk
