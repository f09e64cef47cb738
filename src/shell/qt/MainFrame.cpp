/*
 * Builds and runs the main window. Each command table entry becomes one QAction, and all actions
 * go through dispatch. dispatch checks IsCommandEnabled against a CommandState gathered from the
 * session, the browser and flags set by the views, and also requires a handler. Session hooks call
 * back when a catalogue opens or closes, and the recent-file and column menu entries are rebuilt
 * whenever those lists change. The preview sits left of a vertical splitter that holds the photo
 * list above the thumbnails. Splitter sizes, geometry and the maximised choice are saved on close
 * and restored by showByStartupRule and showEvent.
 */
#include "shell/qt/MainFrame.h"

#include "images/qt/ImageDrawing.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "shell/TitleText.h"
#include "shell/qt/CatalogueWatcher.h"
#include "shell/qt/DatabaseCommands.h"
#include "shell/qt/EditPhotos.h"
#include "shell/qt/HelpPages.h"
#include "shell/qt/OptionsSheet.h"
#include "views/DragBlock.h"
#include "views/qt/OriginalPhotoWindow.h"
#include "views/qt/PhotoBrowser.h"
#include "views/qt/PhotoList.h"
#include "views/qt/PictureView.h"
#include "views/qt/ThumbnailViewer.h"
#include "views/qt/ViewModes.h"

#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace vmk {
namespace {

using namespace cmd;

// Whether a combo box's list is open when it reports a choice: the list hides just before the
// signal, so the flag drops only once the events of that choice are done.
class ListOpenWatch : public QObject
{
public:
    // The watch is parented to the box, so it is destroyed with it. The filter sits on the popup's
    // window, whose Show and Hide events mark the list open and closed.
    explicit ListOpenWatch(QComboBox &box)
        : QObject(&box)
    {
        box.view()->window()->installEventFilter(this);
    }
    bool open() const { return m_open; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            m_open = true;
        else if (event->type() == QEvent::Hide)
            QTimer::singleShot(0, this, [this] { m_open = false; });
        // Returning false lets every event go on to the popup unchanged.
        return false;
    }

private:
    bool m_open = false;
};

// These keys name where the window layout is kept in the main settings section. Saving and
// restoring read the same names, so renaming one loses the stored value.
constexpr std::string_view kMaxNormalKey = "CuratorStartupLastUsedWindowMaxNormal";
constexpr std::string_view kRestoreLayoutKey = "CuratorStartupLastUsedWindowSize";
constexpr std::string_view kPreviewPercentKey = "CuratorStartupLastUsedWindowPV-PLSize";
constexpr std::string_view kGeometryKey = "CuratorStartupLastUsedWindowGeometry";
constexpr std::string_view kRowsKey = "CuratorStartupLastUsedWindowRows";
// This is the height given to the thumbnail row when no stored splitter state applies; the list
// gets the rest.
constexpr int kThumbnailRowHeight = 130;

QString Q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QList<QKeySequence> Keys(std::string_view keys)
{
    QList<QKeySequence> sequences;
    // Keys are ';'-separated portable text with empty pieces skipped: "Ctrl+C;Ctrl+Insert" gives
    // two sequences.
    for (const QString &key : Q(keys).split(u';', Qt::SkipEmptyParts))
        sequences.push_back(QKeySequence(key, QKeySequence::PortableText));
    return sequences;
}

} // namespace

MainFrame::MainFrame(SettingsStore &settings, UserPrompt &prompt, QWidget *parent)
    : QMainWindow(parent)
    , m_settings(settings)
    , m_prompt(prompt)
    , m_session(prompt, settings)
    , m_recent(settings)
{
    setObjectName(QStringLiteral("VellumarkMainFrame"));
    setWindowTitle(QStringLiteral("VMK"));
    setMinimumSize(350, 350);
    resize(1024, 700);

    m_recent.load();
    // The watcher is held back while a long operation runs or a modal or popup window is active.
    // Otherwise, a change it notices rereads the catalogue.
    m_watcher = new CatalogueWatcher(
        [this] {
            return m_busy || QApplication::activeModalWidget() != nullptr
                || QApplication::activePopupWidget() != nullptr;
        },
        [this] { rereadCatalogue(); }, this);
    m_session.setHooks({
        .closing =
            [this] {
                m_preview->showPhoto(nullptr); // its record goes with the catalogue
                // The layout is saved while the browser still has the catalogue, and only then
                // does the browser drop it.
                if (m_browser != nullptr) {
                    m_modes->SaveLayout();
                    m_browser->setCatalogue(nullptr);
                }
                refreshPanes();
            },
        .opened = [this](const std::string &path) { catalogueOpened(path); },
        .nothingOpen = [this] { nothingOpen(); },
        .convert = {},
    });

    // Order matters here. Menus, the toolbar and the panes all look up m_actions with at(), which
    // buildActions fills. buildToolbar and buildPanes also add handlers of their own.
    buildActions();
    bindHandlers();
    buildMenus();
    buildToolbar();
    buildPanes();

    m_countPane = new QLabel(this);
    m_countPane->setObjectName(QStringLiteral("PhotoCount"));
    m_countPane->setToolTip(QStringLiteral("Photo Count"));
    statusBar()->addPermanentWidget(m_countPane);
    statusBar()->showMessage(QStringLiteral("Ready"));

    // F6 and Shift+F6 move focus forward and back between the panes.
    auto *next = new QShortcut(QKeySequence(Qt::Key_F6), this);
    connect(next, &QShortcut::activated, this, [this] { cyclePanes(1); });
    auto *previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6), this);
    connect(previous, &QShortcut::activated, this, [this] { cyclePanes(-1); });

    // Paste's rule reads the clipboard, so the states are refreshed whenever its contents change.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
            &MainFrame::updateCommandStates);
    refreshPanes();
    updateCommandStates();
}

MainFrame::~MainFrame()
{
    // The session is closed in the body, before the child widgets it may call back into are
    // destroyed.
    m_session.close();
}

// --- Commands ---------------------------------------------------------------------------------

void MainFrame::buildActions()
{
    for (const CommandEntry &entry : CommandTable()) {
        // Ranges are the dynamic entries: built with the recent files and the columns.
        if (entry.id != entry.lastId || entry.text.empty())
            continue;
        // Each action carries its command id in data(). This is what the rebuilders use to find
        // range entries again.
        auto *action = new QAction(Q(MenuLabel(entry)), this);
        action->setObjectName(QStringLiteral("command-%1").arg(entry.id));
        action->setData(entry.id);
        action->setShortcuts(Keys(entry.keys));
        action->setShortcutContext(Qt::WindowShortcut);
        if (!entry.prompt.empty())
            action->setStatusTip(Q(entry.prompt));
        const int id = entry.id;
        connect(action, &QAction::triggered, this, [this, id] { dispatch(id); });
        addAction(action); // keys work while the menu bar or toolbar is hidden
        // Menus, the toolbar and the context menu share these same objects, so enabling or
        // disabling one action changes it everywhere.
        m_actions[id] = action;
    }
    // The toolbar and status-bar actions show a check mark, which their handlers keep in step with
    // visibility.
    m_actions[kToolbar]->setCheckable(true);
    m_actions[kToolbar]->setChecked(true);
    m_actions[kStatusBar]->setCheckable(true);
    m_actions[kStatusBar]->setChecked(true);
}

void MainFrame::bindHandlers()
{
    setHandler(kNewDatabase, [this] { newDatabase(); });
    setHandler(kDatabaseProperties, [this] { databaseProperties(); });
    setHandler(kOptions, [this] { showOptions(); });
    setHandler(kOpenDatabase, [this] { openExistingDatabase(); });
    setHandler(kPrintSetup, [this] { printSetup(); });
    setHandler(kExit, [this] { close(); });
    setHandler(kToolbar, [this] {
        // The toolbar is found by the object name that buildToolbar gives it.
        QToolBar *bar = findChild<QToolBar *>(QStringLiteral("MainToolbar"));
        bar->setVisible(!bar->isVisible());
        m_actions[kToolbar]->setChecked(bar->isVisible());
    });
    setHandler(kStatusBar, [this] {
        statusBar()->setVisible(!statusBar()->isVisible());
        m_actions[kStatusBar]->setChecked(statusBar()->isVisible());
    });
    setHandler(kHelp, [this] { showHelp(); });
    setHandler(kLicence, [this] { showLicence(); });
    setHandler(kAbout, [this] { showAbout(); });
    // One loop binds both edit commands; they differ only in useOriginal.
    for (const bool useOriginal : {false, true})
        setHandler(useOriginal ? kEditOriginalPhoto : kEditCurrentPhoto, [this, useOriginal] {
            EditPhotosInEditor(*this, this, *m_browser, m_prompt, useOriginal);
        });
    setHandler(kViewOriginal, [this] {
        // Nothing happens when the preview has no current photo.
        if (DirectoryInfo *photo = m_preview->currentPhoto())
            OriginalPhotoWindow::Open(m_session.catalogue(), *photo, m_prompt, this);
    });
}

void MainFrame::setHandler(int id, std::function<void()> handler)
{
    m_handlers[id] = std::move(handler);
    // Adding a handler can enable a command, so the states are refreshed at once.
    updateCommandStates();
}

void MainFrame::showStatusText(const std::string &text)
{
    statusBar()->showMessage(Q(text));
}

bool MainFrame::hasHandler(int id) const
{
    // Recent-file ids have no handler; each slot is usable only while it holds an entry. With two
    // recent files, kRecentFirst + 1 is usable and kRecentFirst + 2 is not.
    if (id >= kRecentFirst && id <= kRecentLast)
        return static_cast<std::size_t>(id - kRecentFirst) < m_recent.entries().size();
    return m_handlers.count(id) != 0;
}

QAction *MainFrame::action(int id) const
{
    const auto found = m_actions.find(id);
    return found == m_actions.end() ? nullptr : found->second;
}

CommandState MainFrame::commandState() const
{
    CommandState state;
    state.open = m_session.isOpen();
    // The flags build on each other. writable needs an open session, current needs open, and sound
    // needs current.
    state.writable = state.open && !m_session.readOnly();
    state.items = state.open && m_browser != nullptr && m_browser->photoCount() > 0;
    state.current = state.open && m_current;
    state.sound = state.current && m_sound;
    state.layout = m_layout;
    state.embedded = m_embedded;
    state.mail = m_mail;
    state.recent = !m_recent.entries().empty();
    const QMimeData *clip = QApplication::clipboard()->mimeData();
    // Paste takes files, photos dragged from another catalogue and pictures.
    state.clipboardFiles = clip != nullptr
        && (clip->hasUrls() || clip->hasImage()
            || clip->hasFormat(QStringLiteral("x-special/gnome-copied-files"))
            || clip->hasFormat(QString::fromLatin1(kImageCopyFormat))
            || clip->formats().filter(QStringLiteral("image/")).size() > 0);
    return state;
}

bool MainFrame::isEnabled(int id) const
{
    // A command runs only when the table's rule allows it in the current state and something
    // handles it.
    return IsCommandEnabled(id, commandState()) && hasHandler(id);
}

bool MainFrame::dispatch(int id)
{
    if (!isEnabled(id)) {
        updateCommandStates(); // the entry was stale: grey it now
        return false;
    }
    // Commands that would replace the open catalogue first ask m_mayLeave, when it is set; a
    // refusal stops the command before anything runs.
    const bool replacesCatalogue =
        id == kNewDatabase || id == kOpenDatabase || (id >= kRecentFirst && id <= kRecentLast);
    if (replacesCatalogue && m_mayLeave && !m_mayLeave())
        return false;
    if (id >= kRecentFirst && id <= kRecentLast) {
        // The index is in range because isEnabled, through hasHandler, has just checked it against
        // the entries.
        const std::string path = m_recent.entries()[static_cast<std::size_t>(id - kRecentFirst)];
        openByName(path);
        return true;
    }
    const auto handler = m_handlers.at(id); // a copy: the handler may replace itself
    handler();
    // States are refreshed after every handled command, since most commands change what the rules
    // read.
    updateCommandStates();
    return true;
}

void MainFrame::updateCommandStates()
{
    // Nothing is updated until the actions exist.
    if (m_actions.empty())
        return;
    const CommandState state = commandState();
    for (const auto &[id, action] : m_actions)
        action->setEnabled(IsCommandEnabled(id, state) && hasHandler(id));
    // The filter combo box is not an action, so its state is set separately: it is usable only
    // while a catalogue is open.
    if (m_filterChooser != nullptr)
        m_filterChooser->setEnabled(state.open);
}

QMenu *MainFrame::createContextMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    // These are the same actions as the menus, so they share the enabled state. The refresh on
    // aboutToShow brings it up to date as the menu opens.
    for (int id :
         {kCopy, kDelete, kEditInformation, kEditCurrentPhoto, kEditOriginalPhoto, kHideSelection,
          kRecordSound, kPlaySound, kStopSound, kImportSound, kDeleteSound})
        menu->addAction(m_actions.at(id));
    connect(menu, &QMenu::aboutToShow, this, &MainFrame::updateCommandStates);
    return menu;
}

// --- Menus, toolbar, panes ---------------------------------------------------------------------

void MainFrame::buildMenus()
{
    const auto add = [this](QMenu *menu, std::initializer_list<int> ids) {
        for (int id : ids) {
            // An id of 0 stands for a separator in these lists.
            if (id == 0)
                menu->addSeparator();
            else
                menu->addAction(m_actions.at(id));
        }
    };
    QMenuBar *bar = menuBar();
    m_fileMenu = bar->addMenu(QStringLiteral("&File"));
    add(m_fileMenu,
        {kNewDatabase, kOpenDatabase, kDatabaseProperties, 0, kImportDatabase, kImportPhotoFiles,
         kAcquire, kSelectSource, 0, kExportDatabase, kExportSelected, 0, kPrintSetup, kPrintReport,
         kPrintLayout, kPrintPhotos});
    // rebuildRecentMenu inserts the recent files before this separator, which puts them between
    // the print entries and Exit.
    m_recentSeparator = m_fileMenu->addSeparator();
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(m_actions.at(kExit));

    m_editMenu = bar->addMenu(QStringLiteral("&Edit"));
    add(m_editMenu,
        {kCopy, kPaste, kDelete, 0, kSelectAll, 0, kEditInformation, kEditCurrentPhoto,
         kEditOriginalPhoto});
    QMenu *external = m_editMenu->addMenu(QStringLiteral("Invoke External Editor"));
    add(external, {kExternalCurrent, kExternalOriginal});
    m_editMenu->addSeparator();

    QMenu *view = bar->addMenu(QStringLiteral("&View"));
    add(view,
        {kToolbar, kStatusBar, 0, kSmallThumbnails, kLargeThumbnails, kSmallWithColumns,
         kLargeWithColumns, 0, kViewOriginal, kSlideShow, kPhotoProperties});

    m_filterMenu = bar->addMenu(QStringLiteral("F&ilter"));
    add(m_filterMenu, {kHideSelection, kSwapHidden});
    // Column filter entries are inserted before this separator, so Undo Filters always stays last.
    m_filterEnd = m_filterMenu->addSeparator();
    m_filterMenu->addAction(m_actions.at(kUndoFilters));

    QMenu *sound = bar->addMenu(QStringLiteral("&Sound"));
    add(sound, {kRecordSound, kPlaySound, kStopSound, 0, kImportSound, kDeleteSound});

    QMenu *tools = bar->addMenu(QStringLiteral("&Tools"));
    add(tools, {kEmail, kPublish, kCreateCd, 0, kVerify, kCompact, kRecover, 0, kOptions});

    QMenu *help = bar->addMenu(QStringLiteral("&Help"));
    add(help, {kHelp, kLicence, 0, kAbout});

    // Every menu, submenus included, refreshes the command states just before it opens.
    for (QMenu *menu : bar->findChildren<QMenu *>())
        connect(menu, &QMenu::aboutToShow, this, &MainFrame::updateCommandStates);
    // These rebuilders need m_fileMenu, m_editMenu and m_filterMenu, which are made above.
    rebuildRecentMenu();
    rebuildColumnEntries();
}

void MainFrame::buildToolbar()
{
    QToolBar *bar = addToolBar(QStringLiteral("Toolbar"));
    bar->setObjectName(QStringLiteral("MainToolbar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Short button texts; the menus keep the full ones.
    const std::pair<int, const char *> buttonTexts[] = {{kNewDatabase, "New"},
                                                        {kOpenDatabase, "Open"},
                                                        {kCopy, "Copy"},
                                                        {kPrintLayout, "Layout"},
                                                        {kImportPhotoFiles, "Import"},
                                                        {kAcquire, "Acquire"},
                                                        {kEditCurrentPhoto, "Edit"},
                                                        {kToolbarFilter, "Filter"},
                                                        {kUndoFilters, "Undo filters"},
                                                        {kEmail, "E-mail"},
                                                        {kSlideShow, "Slide show"},
                                                        {kPlaySound, "Play"},
                                                        {kHelp, "Help"}};
    for (const auto &[id, text] : buttonTexts) {
        // The toolbar shows text only, so the icon text is what appears there. The tooltip keeps
        // the full menu text with its mnemonic ampersands removed.
        m_actions.at(id)->setIconText(QString::fromLatin1(text));
        m_actions.at(id)->setToolTip(m_actions.at(id)->text().remove(u'&'));
    }
    const auto add = [this, bar](std::initializer_list<int> ids) {
        for (int id : ids) {
            if (id == 0)
                bar->addSeparator();
            else
                bar->addAction(m_actions.at(id));
        }
    };
    add({kNewDatabase, kOpenDatabase, 0, kCopy, kPrintLayout, 0, kImportPhotoFiles, kAcquire, 0,
         kEditCurrentPhoto, 0, kToolbarFilter});
    m_filterChooser = new QComboBox(bar);
    m_filterChooser->setObjectName(QStringLiteral("FilterColumn"));
    m_filterChooser->setFixedWidth(130);
    m_filterChooser->setFont(QFont(QStringLiteral("Arial"), 8));
    bar->addWidget(m_filterChooser);
    // An entry chosen from the open list runs at once; the Filter button runs the one shown.
    auto *listOpen = new ListOpenWatch(*m_filterChooser);
    connect(m_filterChooser, &QComboBox::activated, this, [this, listOpen](int index) {
        // When the list is closed, a change only sets the entry shown, and the Filter button then
        // runs it.
        if (listOpen->open())
            dispatch(kFilterFirst + index);
    });
    setHandler(kToolbarFilter, [this] {
        // Nothing runs while the box is empty, where the index is -1.
        if (m_filterChooser->currentIndex() >= 0)
            dispatch(kFilterFirst + m_filterChooser->currentIndex());
    });
    auto *gap = new QWidget(bar);
    gap->setFixedWidth(12);
    bar->addWidget(gap);
    add({kUndoFilters, 0, kEmail, kSlideShow, kPlaySound, 0, kHelp});
}

void MainFrame::buildPanes()
{
    m_outer = new QSplitter(Qt::Horizontal, this);
    m_outer->setObjectName(QStringLiteral("PaneSplitter"));
    m_preview = new PictureView(m_prompt, m_outer);
    // The preview gets the session's catalogue from the start; catalogueOpened sets it again after
    // each open.
    m_preview->setCatalogue(&m_session.catalogue());
    m_inner = new QSplitter(Qt::Vertical, m_outer);
    m_inner->setObjectName(QStringLiteral("ListSplitter"));
    // Made after the splitter, so that the views go before the state they show.
    m_browser = new PhotoBrowser(
        ViewHost{
            .dispatch = [this](int id) { return dispatch(id); },
            .contextMenu = [this](QWidget *parent) { return createContextMenu(parent); },
            .tell = [this](const std::string &text) { m_prompt.tell(text, PromptIcon::Warning); },
            .selectionState = [this](bool current,
                                     bool sound) { setSelectionState(current, sound); },
            .dragSource = {},
            .profilePercent =
                [this] { return m_settings.getInt(settings::kMain, kPreviewPercentKey, 50); },
            .previewPicture = [this] { return ToQImage(m_preview->picture()); },
        },
        this);
    // The list and the grid are two views over the same browser, placed in the vertical splitter.
    m_list = new PhotoList(*m_browser, m_inner);
    m_grid = new ThumbnailViewer(*m_browser, m_inner);
    // ViewModes switches between the four view modes and needs all the panes made first.
    m_modes = new ViewModes(*m_browser, *m_list, *m_grid, *m_outer, this);
    m_photoList = m_list;
    m_thumbnails = m_grid;
    const std::map<int, int> modes = {{kSmallThumbnails, kSmallThumbnailMode},
                                      {kLargeThumbnails, kLargeThumbnailMode},
                                      {kSmallWithColumns, kSmallColumnsMode},
                                      {kLargeWithColumns, kLargeColumnsMode}};
    // The group makes the four mode actions mutually exclusive.
    auto *modeGroup = new QActionGroup(this);
    for (const auto &[id, mode] : modes) {
        m_actions.at(id)->setCheckable(true);
        modeGroup->addAction(m_actions.at(id));
        // The init-capture copies the mode value out of the structured binding into the lambda.
        setHandler(id, [this, mode = mode] { m_modes->SetViewMode(mode, true); });
    }
    // The photo count and the rules that need photos follow the rows the list shows.
    const auto rowsChanged = [this] {
        refreshPanes();
        updateCommandStates();
    };
    connect(&m_browser->model(), &QAbstractItemModel::modelReset, this, rowsChanged);
    connect(&m_browser->model(), &QAbstractItemModel::rowsInserted, this, rowsChanged);
    connect(&m_browser->model(), &QAbstractItemModel::rowsRemoved, this, rowsChanged);
    // The preview shows the current photo; its caption depends on the view mode.
    connect(m_browser, &PhotoBrowser::currentPhotoChanged, m_preview, &PictureView::showPhoto);
    connect(m_modes, &ViewModes::viewModeChanged, m_preview, &PictureView::setViewMode);
    // modes is copied into the lambda because the map is local to this function.
    connect(m_modes, &ViewModes::viewModeChanged, this, [this, modes](int mode) {
        for (const auto &[id, itsMode] : modes)
            m_actions.at(id)->setChecked(itsMode == mode);
    });
    m_outer->addWidget(m_preview);
    m_outer->addWidget(m_inner);
    m_inner->addWidget(m_photoList);
    m_inner->addWidget(m_thumbnails);
    // The list takes extra height as the window grows, while the thumbnail row keeps its size.
    m_inner->setStretchFactor(0, 1);
    m_inner->setStretchFactor(1, 0);
    setCentralWidget(m_outer);
}

void MainFrame::rebuildRecentMenu()
{
    // Old recent entries are found by the id in their data and removed from both the menu and
    // m_actions. actions() returns a list, so removing entries does not disturb the loop.
    for (QAction *action : m_fileMenu->actions()) {
        const int id = action->data().toInt();
        if (id >= kRecentFirst && id <= kRecentLast) {
            m_actions.erase(id);
            m_fileMenu->removeAction(action);
            action->deleteLater();
        }
    }
    int n = 0;
    for (const std::string &path : m_recent.entries()) {
        const int id = kRecentFirst + n;
        ++n;
        // Entries are numbered from 1 to serve as mnemonics. Ampersands in the path are doubled so
        // they show as text instead of making a mnemonic.
        auto *action = new QAction(
            QStringLiteral("&%1 %2").arg(n).arg(
                Q(AbbreviatedPath(path)).replace(QStringLiteral("&"), QStringLiteral("&&"))),
            this);
        action->setObjectName(QStringLiteral("command-%1").arg(id));
        action->setData(id);
        connect(action, &QAction::triggered, this, [this, id] { dispatch(id); });
        // Each entry goes before the separator, so the menu order follows the entries.
        m_fileMenu->insertAction(m_recentSeparator, action);
        m_actions[id] = action;
    }
}

void MainFrame::setColumns(std::vector<ColumnEntry> columns)
{
    m_columns = std::move(columns);
    rebuildColumnEntries();
}

void MainFrame::rebuildColumnEntries()
{
    // The filter and the edit-column entries are removed and rebuilt together from m_columns.
    for (QMenu *menu : {m_filterMenu, m_editMenu}) {
        for (QAction *action : menu->actions()) {
            const int id = action->data().toInt();
            if ((id >= kFilterFirst && id <= kFilterLast)
                || (id >= kEditColumnFirst && id <= kEditColumnLast)) {
                m_actions.erase(id);
                menu->removeAction(action);
                action->deleteLater();
            }
        }
    }
    const auto make = [this](int id, const QString &text) {
        auto *action = new QAction(text, this);
        action->setObjectName(QStringLiteral("command-%1").arg(id));
        action->setData(id);
        connect(action, &QAction::triggered, this, [this, id] { dispatch(id); });
        m_actions[id] = action;
        return action;
    };
    // The combo box does not exist yet on the first call, because buildMenus calls this before
    // buildToolbar makes it.
    m_filterChooser ? m_filterChooser->clear() : void();
    // The "Edit " entries go from place 13 of the Edit menu on.
    QAction *editBefore = m_editMenu->actions().value(13, nullptr);
    int filterId = kFilterFirst;
    int position = 0;
    for (const ColumnEntry &column : m_columns) {
        // The break leaves kFilterLast for the filename entry, so at most kFilterLast -
        // kFilterFirst columns get a filter entry.
        if (filterId >= kFilterLast)
            break;
        const QString name = Q(column.name);
        m_filterMenu->insertAction(m_filterEnd,
                                   make(filterId++, QStringLiteral("Filter by ") + name));
        // The combo entry stores the column's position as its data; the filename entry gets an
        // empty QVariant.
        if (m_filterChooser != nullptr)
            m_filterChooser->addItem(QStringLiteral("Filter by ") + name, position);
        // Only columns whose type lies from 3 to 7 get an Edit entry. Its id follows the column's
        // position, not a running count, so other types leave gaps between the ids.
        if (column.type >= 3 && column.type <= 7 && kEditColumnFirst + position <= kEditColumnLast)
            m_editMenu->insertAction(
                editBefore, make(kEditColumnFirst + position, QStringLiteral("Edit ") + name));
        ++position;
    }
    // Filter by Filename takes the id just after the last column's filter.
    m_filterMenu->insertAction(m_filterEnd, make(filterId, QStringLiteral("Filter by Filename")));
    if (m_filterChooser != nullptr) {
        m_filterChooser->addItem(QStringLiteral("Filter by Filename"), QVariant());
        // The first entry is shown, so the Filter button always has something to run.
        m_filterChooser->setCurrentIndex(0);
    }
    // New actions start enabled, so the rules are applied to them at once.
    updateCommandStates();
}

void MainFrame::cyclePanes(int step)
{
    const std::vector<QWidget *> panes = {m_preview, m_photoList, m_thumbnails};
    int at = 0;
    for (std::size_t i = 0; i < panes.size(); ++i) {
        // The pane holding focus, itself or through a child, is the starting point; if none has
        // focus, cycling starts from the preview.
        if (panes[i]->hasFocus() || panes[i]->isAncestorOf(QApplication::focusWidget()))
            at = static_cast<int>(i);
    }
    const int count = static_cast<int>(panes.size());
    // The list and the grid share the right-hand column: the hidden one is passed over.
    for (int tries = 0; tries < count; ++tries) {
        // The double modulo keeps negative steps in range: from 0 with step -1, ((-1 % 3) + 3) % 3
        // = 2.
        at = ((at + step) % count + count) % count;
        if (!panes[static_cast<std::size_t>(at)]->isHidden())
            break;
    }
    // After at most three tries, the pane reached gets focus.
    panes[static_cast<std::size_t>(at)]->setFocus(Qt::ShortcutFocusReason);
}

// --- State from the views ----------------------------------------------------------------------

void MainFrame::setSelectionState(bool current, bool sound)
{
    m_current = current;
    m_sound = sound;
    // The preview is redrawn and the command states follow the new selection.
    refreshPanes();
    updateCommandStates();
}

void MainFrame::setLayoutActive(bool active)
{
    m_layout = active;
    updateCommandStates();
}

void MainFrame::setMailEmbedded(bool embedded)
{
    m_embedded = embedded;
    updateCommandStates();
}

void MainFrame::setMailAvailable(bool available)
{
    m_mail = available;
    updateCommandStates();
}

void MainFrame::setLongOperationRunning(bool running)
{
    m_busy = running;
    // A close that was asked for during the operation is carried out now that it has ended.
    if (!running && m_closeRequested) {
        m_closeRequested = false;
        close();
    }
}

// --- The open catalogue ------------------------------------------------------------------------

bool MainFrame::openByName(const std::string &path)
{
    // The wait cursor covers the open and is restored whatever the result.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool opened = m_session.openByName(path);
    QApplication::restoreOverrideCursor();
    return opened;
}

bool MainFrame::openChosen(const std::string &path)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool opened = m_session.openChosen(path);
    QApplication::restoreOverrideCursor();
    return opened;
}

bool MainFrame::createDatabase(const std::string &path)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool created = m_session.createNew(path);
    QApplication::restoreOverrideCursor();
    return created;
}

void MainFrame::catalogueOpened(const std::string &path)
{
    m_current = false;
    m_sound = false;
    setWindowTitle(Q(MainWindowTitle(path, m_session.readOnly())));
    // Only read-only catalogues are watched for changes made by other programs; an empty path
    // stops the watching.
    m_watcher->watch(m_session.readOnly() ? Q(path) : QString());
    m_recent.add(path);
    rebuildRecentMenu();
    m_preview->setCatalogue(&m_session.catalogue()); // its options and caption font anew
    refreshPanes();
    // The columns are shown before the states are updated and catalogueChanged is emitted, so
    // listeners see filled views.
    showCatalogueColumns();
    updateCommandStates();
    Q_EMIT catalogueChanged();
}

void MainFrame::showCatalogueColumns()
{
    std::vector<ColumnEntry> columns;
    for (const ColumnDefinition &column : m_session.catalogue().columns())
        columns.push_back({column.name, column.type});
    setColumns(std::move(columns));
    // The browser takes the catalogue before the list fills from it and the stored view mode is
    // restored.
    m_browser->setCatalogue(&m_session.catalogue());
    m_list->Fill();
    m_modes->showStoredMode();
}

void MainFrame::releaseCatalogueColumns()
{
    // This is the reverse of showCatalogueColumns, used around column edits. The preview and the
    // browser stop pointing into the columns, and the layout is saved before the browser lets go.
    m_preview->showPhoto(nullptr);
    m_modes->SaveLayout();
    m_browser->setCatalogue(nullptr);
}

void MainFrame::nothingOpen()
{
    m_current = false;
    m_sound = false;
    setWindowTitle(QStringLiteral("VMK"));
    m_watcher->watch(QString());
    refreshPanes();
    updateCommandStates();
    Q_EMIT catalogueChanged();
}

void MainFrame::rereadCatalogue()
{
    // Only an open read-only catalogue is reread, matching what catalogueOpened watches.
    if (!m_session.isOpen() || !m_session.readOnly())
        return;
    const std::string path = m_session.path();
    // The photo the user was on stays current when the other program left it there.
    const DirectoryInfo *current = m_browser != nullptr ? m_browser->currentPhoto() : nullptr;
    // The name is copied because the record it came from is released below.
    const std::string currentName = current != nullptr ? current->name : std::string();
    m_session.releaseRecords();
    // The reopen runs the opened hook again, which refills the views before the old photo is
    // looked up by name.
    m_session.openByName(path);
    if (!currentName.empty() && m_browser != nullptr)
        m_browser->selectPhotoNamed(currentName);
    showStatusText("The catalogue was changed by another program and has been read again");
}

QString MainFrame::photoCountText() const
{
    if (!m_session.isOpen())
        return {};
    // total counts every photo in the file, and shown counts the browser's rows, which filters can
    // reduce: " 12 of 40 ".
    const auto total = m_session.file().photos().size();
    const int shown = m_browser != nullptr ? m_browser->photoCount() : static_cast<int>(total);
    return QString::asprintf(" %d of %d ", shown, static_cast<int>(total));
}

QString MainFrame::previewText() const
{
    return m_preview->emptyText();
}

void MainFrame::refreshPanes()
{
    if (m_preview != nullptr)
        m_preview->viewport()->update();
    if (m_countPane != nullptr)
        m_countPane->setText(photoCountText());
}

void MainFrame::newDatabase()
{
    // Nothing opens when the user cancelled or the new file could not be opened.
    if (const auto path = CreateNewDatabase(this, m_settings, m_prompt, m_session.lastDirectory()))
        openByName(*path);
}

void MainFrame::databaseProperties()
{
    // Column edits release the views before the change and restore them after it, so nothing
    // points into the columns while they change.
    ShowDatabaseProperties(this, m_session.catalogue(), m_prompt,
                           {.changing = [this] { releaseCatalogueColumns(); },
                            .changed =
                                [this] {
                                    showCatalogueColumns();
                                    updateCommandStates();
                                }},
                           [this] { m_preview->reload(); });
}

void MainFrame::showOptions()
{
    ShowOptions(this, m_session.catalogue(), m_settings, m_prompt,
                {.previewChanged = [this] { m_preview->reload(); },
                 .listFont = [this] { return m_list->bodyFont(); },
                 .listFontChanged = [this] { m_list->reloadBodyFont(); },
                 .morePages = m_moreOptionPages});
}

void MainFrame::openExistingDatabase()
{
    QFileDialog dialog(this, QString(), Q(m_session.lastDirectory()));
    dialog.setNameFilters(
        {QStringLiteral("VMK V4 Databases (*.vmk)"), QStringLiteral("VMK V3 Databases (*.pdb)")});
    dialog.setDefaultSuffix(QStringLiteral("vmk"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // Only the first selected file is opened.
    openChosen(dialog.selectedFiles().first().toStdString());
}

QPrinter &MainFrame::printer()
{
    // The printer is made on first use and kept, so choices made in the print dialog last for the
    // window's life.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void MainFrame::printSetup()
{
    // A page setup cannot choose the printer; the print dialog can.
    QPrintDialog dialog(&printer(), this);
    dialog.exec();
}

void MainFrame::showHelp()
{
    QString error;
    const QString page = WriteHelpPages(&error);
    if (page.isEmpty()) {
        m_prompt.tell("Unable to show the help pages:\n" + error.toStdString(),
                      PromptIcon::Warning);
        return;
    }
    OpenHelpPage(m_prompt, page);
}

void MainFrame::showLicence()
{
    // The dialog is non-modal through open(), and WA_DeleteOnClose frees it when it closes, so
    // nothing needs to keep a pointer to it.
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("LicenceDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("End User License Agreement"));
    auto *layout = new QVBoxLayout(dialog);
    auto *text = new QPlainTextEdit(LicenceText(), dialog);
    text->setReadOnly(true);
    layout->addWidget(text);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, dialog);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog->resize(560, 420);
    dialog->open();
}

void MainFrame::showAbout()
{
    // The same pattern as the licence dialog: non-modal, and freed when closed.
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("AboutDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("About VMK"));
    auto *layout = new QVBoxLayout(dialog);
    auto *text =
        new QLabel(QStringLiteral("<h2>Vellumark</h2><p>VMK photo catalogue, version %1</p>"
                                  "<p>Keeps your photos, their sound clips and their descriptions "
                                  "together in one catalogue file.</p>")
                       .arg(QStringLiteral(VMK_VERSION)),
                   dialog);
    layout->addWidget(text);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, dialog);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog->open();
}

// --- Showing and closing -----------------------------------------------------------------------

void MainFrame::showByStartupRule()
{
    const bool restore = m_settings.getInt(settings::kMain, kRestoreLayoutKey, 0) != 0;
    // Without the restore setting, the window opens maximised and the stored geometry and rows are
    // ignored. A stored value of 1 means normal; anything else means maximised.
    const int show = restore ? m_settings.getInt(settings::kMain, kMaxNormalKey, 3) : 3;
    if (restore) {
        const ByteArray geometry = m_settings.getBytes(settings::kMain, kGeometryKey);
        // Empty stored bytes are skipped, leaving the current geometry or rows as they are.
        if (!geometry.empty())
            restoreGeometry(QByteArray(reinterpret_cast<const char *>(geometry.data()),
                                       static_cast<qsizetype>(geometry.size())));
        const ByteArray rows = m_settings.getBytes(settings::kMain, kRowsKey);
        if (!rows.empty())
            m_inner->restoreState(QByteArray(reinterpret_cast<const char *>(rows.data()),
                                             static_cast<qsizetype>(rows.size())));
    }
    if (show == 1)
        showNormal();
    else
        showMaximized();
}

void MainFrame::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Only the first show sets the splitter sizes, since the widths are real only once the window
    // is shown.
    if (!m_splitterPlaced) {
        m_splitterPlaced = true;
        applySplitterSizes();
        // The mode's own splitter placement applies only when a catalogue is already open.
        if (m_browser->catalogue() != nullptr)
            m_modes->placeSplitter();
    }
}

void MainFrame::applySplitterSizes()
{
    const bool restore = m_settings.getInt(settings::kMain, kRestoreLayoutKey, 0) != 0;
    // Without the restore setting, the preview gets 70 percent. A stored percent is clamped to
    // 1–99 so that neither pane disappears.
    const int percent = restore
        ? std::clamp(m_settings.getInt(settings::kMain, kPreviewPercentKey, 50), 1, 99)
        : 70;
    const int width = m_outer->width() > 0 ? m_outer->width() : this->width();
    // For example, a width of 1000 at 50 percent gives 500 to the preview and 500 to the list
    // side.
    const int left = width * percent / 100;
    m_outer->setSizes({left, width - left});
    // Stored rows were already restored by showByStartupRule. Otherwise the thumbnail row gets 130
    // pixels and the list the rest, with at least two rows of height: a 200-pixel splitter becomes
    // 260, split 130 and 130.
    if (m_settings.getBytes(settings::kMain, kRowsKey).empty() || !restore) {
        const int height = std::max(m_inner->height(), kThumbnailRowHeight * 2);
        m_inner->setSizes({height - kThumbnailRowHeight, kThumbnailRowHeight});
    }
}

void MainFrame::saveWindowState()
{
    // Only a window that is neither maximised, minimised nor full screen counts as normal and is
    // stored as 1. The rest store 3, which showByStartupRule opens maximised.
    const bool normal =
        (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) == 0;
    m_settings.setInt(settings::kMain, kMaxNormalKey, normal ? 1 : 3);
    const QList<int> sizes = m_outer->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    // The percent is saved only after the splitter was placed, so unplaced sizes never overwrite
    // it. For sizes 333 and 667: (33300 + 500) / 1000 = 33.
    if (m_splitterPlaced && total > 0)
        // Rounded to the nearest percent, so that the width does not creep from run to run.
        m_settings.setInt(settings::kMain, kPreviewPercentKey,
                          (sizes.value(0) * 100 + total / 2) / total);
    const QByteArray geometry = saveGeometry();
    m_settings.setBytes(settings::kMain, kGeometryKey, ByteArray(geometry.begin(), geometry.end()));
    const QByteArray rows = m_inner->saveState();
    m_settings.setBytes(settings::kMain, kRowsKey, ByteArray(rows.begin(), rows.end()));
    // The settings are flushed at once, before the session closes.
    m_settings.flush();
}

void MainFrame::closeEvent(QCloseEvent *event)
{
    // A long operation pumps events: the close is carried out when it ends, never by waiting
    // here.
    if (m_busy) {
        m_closeRequested = true;
        event->ignore();
        return;
    }
    // m_mayLeave can refuse the close, just as it can refuse commands that replace the catalogue.
    if (m_mayLeave && !m_mayLeave()) {
        event->ignore();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The layout is saved before the session closes, while the views still hold their sizes.
    saveWindowState();
    m_session.close();
    refreshPanes();
    QApplication::restoreOverrideCursor();
    event->accept();
}

} // namespace vmk
