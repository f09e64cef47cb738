/*
 * Builds the photo information dialog: a picture on the left and, on the right, a tab bar over a
 * stack with matching indices, where Summary is 0, column pages are 1 to N and the name page is
 * N+1. m_start holds the values the pages start from, and each validation runs PageValue on an
 * editor's content against m_start's stored value. Switching tabs calls leave on the old tab and
 * reverts the switch when leave refuses. save checks the current tab, then every column page and,
 * in two modes, the name. It then stores the results and closes through done, which also records
 * the window position.
 */
#include "infoedit/qt/PhotoInfoDialog.h"

#include "catalogue/Catalogue.h"
#include "catalogue/DateTimeFormat.h"
#include "catalogue/OptionKeys.h"
#include "images/CIDImage.h"
#include "images/qt/ImageDrawing.h"
#include "infoedit/InfoPages.h"
#include "infoedit/WindowPlace.h"
#include "infoedit/qt/ColumnEditors.h"
#include "renditions/Renditions.h"
#include "store/BlockFile.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextEdit>
#include <QVBoxLayout>

namespace vmk {
namespace {

constexpr std::string_view kWindowLeft = "Edit Window Left";
constexpr std::string_view kWindowTop = "Edit Window Top";
constexpr int kPictureWidth = 225;
constexpr int kPictureHeight = 250;

QString Q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString ModePrompt(InfoMode mode)
{
    // Edit and Defaults each have their own prompt; both add modes fall through to the shared add
    // prompt.
    switch (mode) {
    case InfoMode::Edit:
        return QStringLiteral(
            "Edit photo information for this photo and press Save to update database:");
    case InfoMode::Defaults:
        return QStringLiteral("Enter default photo information for photos being added and press "
                              "OK to continue");
    case InfoMode::AddFile:
    case InfoMode::AddCaptured:
        break;
    }
    return QStringLiteral(
        "Add photo information for this photo and press Save to add photo to database:");
}

// The buttons of each mode, by the result they give.
std::vector<std::pair<int, const char *>> ModeButtons(InfoMode mode)
{
    // Edit offers four buttons and AddCaptured three, while AddFile and Defaults offer only Save
    // and Exit and Cancel.
    switch (mode) {
    case InfoMode::Edit:
        return {{kInfoSaveAndExit, "Save and Exit"},
                {kInfoSaveAndNext, "Save and Next"},
                {kInfoSaveAndPrevious, "Save and Previous"},
                {kInfoCancel, "Cancel"}};
    case InfoMode::AddCaptured:
        return {{kInfoSaveAndExit, "Save and Exit"},
                {kInfoSaveAndNext, "Save and Next"},
                {kInfoCancel, "Cancel"}};
    case InfoMode::AddFile:
    case InfoMode::Defaults:
        break;
    }
    return {{kInfoSaveAndExit, "Save and Exit"}, {kInfoCancel, "Cancel"}};
}

// The import's fallback when no date is given, in place of the time hint.
QString DefaultsTimeHint(const Catalogue &catalogue)
{
    // The option chooses between the two texts: a nonzero value gives the text that also mentions
    // the file date.
    if (IntOption(catalogue.options(), option::kOptionFileCreationDate) != 0)
        return QStringLiteral(
            "If you do not specify a date and time, the program will first attempt to find a "
            "date/time imbedded in the photo file and if one is not present, then it will use the "
            "file date/time for the photo.");
    return QStringLiteral("If you do not specify a date and time, the program will still attempt "
                          "to find a date/time imbedded in the photo file");
}

std::vector<std::uint8_t> StoredValue(const DirectoryInfo &photo, const ColumnDefinition &column)
{
    std::vector<std::uint8_t> value;
    BlockFile::GetAttribute(column.attributeName(), photo, value);
    return value;
}

void SetValue(std::vector<Attribute> &attributes, const std::string &name,
              std::vector<std::uint8_t> value)
{
    // Any attribute with that name is removed first, so at most one remains. An empty value only
    // removes: writing {} for a cleared column drops it from the working photo.
    std::erase_if(attributes, [&](const Attribute &a) { return a.name == name; });
    if (!value.empty())
        attributes.push_back({name, std::move(value)});
}

} // namespace

PhotoInfoDialog::PhotoInfoDialog(Catalogue &catalogue, InfoMode mode, InfoSubject subject,
                                 QWidget *parent)
    : QDialog(parent)
    , m_catalogue(catalogue)
    , m_mode(mode)
    , m_subject(std::move(subject))
{
    setObjectName(QStringLiteral("PhotoInfoDialog"));
    setWindowTitle(m_subject.title.isEmpty() ? QStringLiteral("Photo Information Dialog")
                                             : m_subject.title);
    // With a catalogue photo the pages start from a copy of it; otherwise the caller's values and
    // name form a photo that holds only those.
    if (m_subject.photo != nullptr) {
        m_start = *m_subject.photo;
    } else {
        m_start.attributes = m_subject.values;
        m_start.name = m_subject.name;
    }
    // Kept apart from the editable name and passed to CheckPhotoName beside it.
    m_originalName = m_start.name;

    auto *root = new QVBoxLayout(this);
    root->addWidget(new QLabel(ModePrompt(mode), this));
    auto *body = new QHBoxLayout;
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture"));
    picture->setFixedSize(kPictureWidth, kPictureHeight);
    picture->setAlignment(Qt::AlignCenter);
    picture->setFrameShape(QFrame::Panel);
    picture->setFrameShadow(QFrame::Sunken);
    body->addWidget(picture, 0, Qt::AlignTop);
    if (mode == InfoMode::Defaults)
        picture->hide();
    else
        showPicture(picture, m_subject.picture);

    auto *right = new QVBoxLayout;
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("Tabs"));
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    right->addWidget(m_tabs);
    auto *area = new QFrame(this);
    area->setFrameShape(QFrame::StyledPanel);
    buildPages(area);
    right->addWidget(area, 1);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("Message"));
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: #b00000"));
    right->addWidget(m_message);
    body->addLayout(right, 1);
    root->addLayout(body, 1);
    addButtons(this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (const auto &[result, button] : m_buttons)
        buttons->addWidget(button);
    root->addLayout(buttons);

    // Connected only after every tab exists, so the currentChanged signal that adding the first
    // tab emits never reaches tabChanged.
    connect(m_tabs, &QTabBar::currentChanged, this, &PhotoInfoDialog::tabChanged);
    resize(800, 440); // room for the tabs of the default columns
    // Starts on Summary, which also sets m_currentTab and fills in the summary text.
    showPage(0);
    placeWindow();
}

PhotoInfoDialog::~PhotoInfoDialog() = default;

void PhotoInfoDialog::buildPages(QWidget *area)
{
    auto *layout = new QVBoxLayout(area);
    m_prompt = new QLabel(area);
    m_prompt->setObjectName(QStringLiteral("Prompt"));
    layout->addWidget(m_prompt);
    m_stack = new QStackedWidget(area);
    layout->addWidget(m_stack, 1);

    // Summary is tab and stack index 0. Each column then adds a tab and an editor in the same
    // order, and the name page comes last, so tab and stack indices stay equal.
    m_tabs->addTab(QStringLiteral("Summary"));
    m_summary = new QTextEdit(m_stack);
    m_summary->setObjectName(QStringLiteral("Summary"));
    m_summary->setReadOnly(true);
    m_summary->setLineWrapMode(QTextEdit::NoWrap);
    QPalette palette = m_summary->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    m_summary->setPalette(palette);
    m_stack->addWidget(m_summary);

    for (const ColumnDefinition &column : m_catalogue.columns()) {
        ColumnEditor *editor = MakeColumnEditor(column, m_stack);
        editor->setContent(LoadPage(StoredValue(m_start, column), column));
        // Only the date page in Defaults mode replaces its time hint with the import's fallback
        // text.
        if (m_mode == InfoMode::Defaults && column.type == kDateTime)
            static_cast<DateEditor *>(editor)->setHints(QString::fromUtf8(kDateHint),
                                                        DefaultsTimeHint(m_catalogue));
        m_pages.push_back({&column, editor});
        m_tabs->addTab(Q(column.name));
        m_stack->addWidget(editor);
    }

    m_tabs->addTab(m_mode == InfoMode::Defaults ? QStringLiteral("Filename Prefix")
                                                : QStringLiteral("Filename"));
    auto *namePage = new QWidget(m_stack);
    auto *nameLayout = new QVBoxLayout(namePage);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    m_nameEdit = new QLineEdit(Q(m_start.name), namePage);
    m_nameEdit->setObjectName(QStringLiteral("Name"));
    nameLayout->addWidget(m_nameEdit);
    nameLayout->addStretch();
    m_stack->addWidget(namePage);
}

void PhotoInfoDialog::addButtons(QWidget *owner)
{
    for (const auto &[result, text] : ModeButtons(m_mode)) {
        auto *button = new QPushButton(QString::fromUtf8(text), owner);
        // Stops the buttons from becoming default buttons, so pressing Enter in an editor does not
        // start a save.
        button->setAutoDefault(false);
        if (result == kInfoCancel)
            connect(button, &QPushButton::clicked, this, &PhotoInfoDialog::reject);
        else
            connect(button, &QPushButton::clicked, this, [this, r = result] { save(r); });
        m_buttons.emplace_back(result, button);
    }
}

void PhotoInfoDialog::showPicture(QLabel *label, const CIDImage *given)
{
    CIDImage picture;
    bool loaded = false;
    if (given != nullptr)
        loaded = picture.CopyFrom(*given) == codec::kOk; // the caller keeps its full size
    else if (m_subject.photo != nullptr)
        loaded = LoadForView(m_catalogue.file(), *m_subject.photo, picture);
    // A failed load, an empty image or a failed fit leaves the label blank. The fit is to 221 by
    // 246, four pixels under the label's size each way.
    if (!loaded || picture.IsEmpty()
        || picture.FitWithin(kPictureWidth - 4, kPictureHeight - 4, true) != codec::kOk)
        return;
    label->setPixmap(QPixmap::fromImage(ToQImage(picture)));
}

void PhotoInfoDialog::placeWindow()
{
    // Uses the parent's screen when there is a parent, otherwise the primary screen; with no
    // screen the dialog keeps its default position.
    const QScreen *screen =
        parentWidget() != nullptr ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect available = screen->availableGeometry();
    // The saved left and top default to 0. The available area is passed as left, top, right and
    // bottom, so a 1920 by 1040 area at 0,0 gives 0, 0, 1920, 1040.
    const WindowCorner corner = PlaceEditWindow(
        {m_catalogue.GetIntOption(kWindowLeft, 0), m_catalogue.GetIntOption(kWindowTop, 0)},
        {available.left(), available.top(), available.left() + available.width(),
         available.top() + available.height()});
    move(corner.left, corner.top);
}

void PhotoInfoDialog::done(int result)
{
    // The position is stored on every close, Cancel included, because reject also comes through
    // here. Nothing is written when the catalogue file is closed or read-only.
    if (m_catalogue.file().isOpen() && !m_catalogue.file().readOnly()) {
        // Held across both option writes.
        const Catalogue::OptionWriteBurst burst(m_catalogue);
        m_catalogue.SetIntOption(kWindowLeft, static_cast<std::int16_t>(pos().x()),
                                 HeaderWrite::Now);
        m_catalogue.SetIntOption(kWindowTop, static_cast<std::int16_t>(pos().y()),
                                 HeaderWrite::Now);
    }
    QDialog::done(result);
}

QString PhotoInfoDialog::message() const
{
    return m_message->text();
}

QString PhotoInfoDialog::summaryText() const
{
    return m_summary->toPlainText();
}

QPushButton *PhotoInfoDialog::button(int result) const
{
    for (const auto &[r, button] : m_buttons) {
        if (r == result)
            return button;
    }
    return nullptr;
}

ColumnEditor *PhotoInfoDialog::editor(int column) const
{
    return m_pages.at(static_cast<std::size_t>(column)).editor;
}

void PhotoInfoDialog::tabChanged(int index)
{
    // setCurrentIndex, called below and in save, emits currentChanged again; this flag keeps that
    // second signal from validating a second time.
    if (m_restoringTab)
        return;
    // m_currentTab still names the tab being left, because only showPage updates it.
    if (!leave(m_currentTab)) {
        // The refused change keeps the tab.
        m_restoringTab = true;
        m_tabs->setCurrentIndex(m_currentTab);
        m_restoringTab = false;
        return;
    }
    m_message->clear();
    showPage(index);
}

bool PhotoInfoDialog::leave(int tab)
{
    const auto pageCount = static_cast<int>(m_pages.size());
    // Tabs 1 to N are column pages, checked against their starting stored value, and tab N+1 is
    // the name page, e.g. tab 6 with 5 columns. Summary, at tab 0, always passes.
    if (tab >= 1 && tab <= pageCount) {
        const Page &page = m_pages[static_cast<std::size_t>(tab - 1)];
        PageWrite write;
        std::string error;
        if (!PageValue(StoredValue(m_start, *page.column), *page.column, page.editor->content(),
                       CurrentYear(), write, error)) {
            refuse(error);
            return false;
        }
    } else if (tab == pageCount + 1) {
        const std::string refusal =
            CheckPhotoName(m_mode, m_nameEdit->text().toStdString(), m_originalName,
                           m_subject.photo, m_catalogue.file());
        if (!refusal.empty()) {
            refuse(refusal);
            return false;
        }
    }
    return true;
}

void PhotoInfoDialog::refuse(const std::string &message)
{
    m_message->setText(Q(message));
    QApplication::beep();
}

void PhotoInfoDialog::showPage(int tab)
{
    m_currentTab = tab;
    m_stack->setCurrentIndex(tab);
    const auto pageCount = static_cast<int>(m_pages.size());
    if (tab == 0) {
        m_prompt->clear();
        // Rebuilt on every visit from the pages as they now stand and from the current text of the
        // name.
        m_summary->setPlainText(Q(
            SummaryText(workingPhoto(), m_catalogue.columns(), m_nameEdit->text().toStdString())));
    } else if (tab <= pageCount) {
        m_prompt->setText(EditorPrompt(*m_pages[static_cast<std::size_t>(tab - 1)].column));
        m_pages[static_cast<std::size_t>(tab - 1)].editor->setFocus();
    } else {
        m_prompt->setText(m_mode == InfoMode::Defaults ? QStringLiteral("Enter filename prefix:")
                                                       : QStringLiteral("Enter filename: "));
        m_nameEdit->setFocus();
    }
    // The prompt line is hidden on Summary only.
    m_prompt->setVisible(tab != 0);
}

DirectoryInfo PhotoInfoDialog::workingPhoto() const
{
    DirectoryInfo photo = m_start;
    // A page that fails validation or has nothing to write keeps m_start's value, so the summary
    // still shows something while a page is invalid.
    for (const Page &page : m_pages) {
        PageWrite write;
        std::string error;
        if (PageValue(StoredValue(m_start, *page.column), *page.column, page.editor->content(),
                      CurrentYear(), write, error)
            && write.write)
            SetValue(photo.attributes, page.column->attributeName(), std::move(write.value));
    }
    return photo;
}

std::vector<Attribute> PhotoInfoDialog::values() const
{
    std::vector<Attribute> values;
    const DirectoryInfo photo = workingPhoto();
    // Loops over the columns rather than the attributes, so only column values are returned, in
    // column order, with empty ones skipped.
    for (const ColumnDefinition &column : m_catalogue.columns()) {
        std::vector<std::uint8_t> value = StoredValue(photo, column);
        if (!value.empty())
            values.push_back({column.attributeName(), std::move(value)});
    }
    return values;
}

void PhotoInfoDialog::save(int result)
{
    // The tab being shown is checked first, so its error appears without a tab switch.
    if (!leave(m_currentTab))
        return;
    // Switches tabs with the guard set so tabChanged does not run leave, then shows the page
    // directly.
    const auto goTo = [this](int tab) {
        m_restoringTab = true;
        m_tabs->setCurrentIndex(tab);
        m_restoringTab = false;
        showPage(tab);
    };
    std::vector<Attribute> changes;
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        const Page &page = m_pages[i];
        PageWrite write;
        std::string error;
        // Every page is checked again in column order; the first failure selects that page's tab
        // and stops the save with nothing stored.
        if (!PageValue(StoredValue(m_start, *page.column), *page.column, page.editor->content(),
                       CurrentYear(), write, error)) {
            goTo(static_cast<int>(i) + 1);
            refuse(error);
            return;
        }
        // Only values that PageValue marks for writing become changes, so untouched columns are
        // left out.
        if (write.write)
            changes.push_back({page.column->attributeName(), std::move(write.value)});
    }
    const std::string name = m_nameEdit->text().toStdString();
    // The name is checked here only in Edit and AddCaptured; in the other modes it is checked only
    // when leaving the name tab.
    if (m_mode == InfoMode::Edit || m_mode == InfoMode::AddCaptured) {
        const std::string refusal =
            CheckPhotoName(m_mode, name, m_originalName, m_subject.photo, m_catalogue.file());
        if (!refusal.empty()) {
            goTo(static_cast<int>(m_pages.size()) + 1);
            refuse(refusal);
            return;
        }
    }
    // Results are stored only after every check has passed; done then records the position and
    // closes with the button's result.
    m_changes = std::move(changes);
    m_name = name;
    done(result);
}

} // namespace vmk
