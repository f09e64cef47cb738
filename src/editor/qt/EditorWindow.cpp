/*
 * Runs the editor's modal dialog. The left column is a stack holding the function menu page and,
 * on top of it, an adjustment panel or the mask panel; the right holds the picture view, the zoom,
 * locator and histogram groups, and a status bar. Each command is a named QAction child of the
 * window, and the function menu finds and triggers actions by name through RowActionName, so an
 * action's enabled state decides whether its menu row works. A function is either applied at once
 * or opens an AdjustmentPanel whose settings are previewed into m_preview; finishPanel records the
 * result in m_session and removes the panel. Every way out goes through leave().
 */
#include "editor/qt/EditorWindow.h"

#include "editor/ApplyOperation.h"
#include "editor/EditorFiles.h"
#include "editor/FunctionPanels.h"
#include "editor/FunctionTable.h"
#include "editor/ProductInfo.h"
#include "editor/RowBands.h"
#include "editor/ZoomModel.h"
#include "editor/qt/AdjustmentPanel.h"
#include "editor/qt/BrushTool.h"
#include "editor/qt/EditorHelpPages.h"
#include "editor/qt/FunctionMenuWindow.h"
#include "editor/qt/HistogramView.h"
#include "editor/qt/ImageView.h"
#include "editor/qt/LocatorView.h"
#include "editor/qt/MaskPanel.h"
#include "editor/qt/PrintDialog.h"
#include "editor/qt/ProductWindows.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "platform/qt/WaitCursor.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vmk::editor {
namespace {

// firstTick runs once, from the event loop, this many milliseconds after construction.
constexpr int kFirstTickMs = 200;

// A dialog unit is a quarter of the font's average letter width across and an eighth of its
// height down.
DialogUnits MeasureDialogUnits(const QFontMetrics &metrics)
{
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Averages over 52 letters by dividing by 26 and halving, rounding halves up: an advance of
    // 370 px gives 370/26 = 14, then (14+1)/2 = 7 px.
    const int average = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
    // Kept in hundredths of a pixel: a 7 px average and a 16 px line height give 175 across and
    // 200 down.
    return {average * 100 / 4, metrics.height() * 100 / 8};
}

QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// "/a/very/long/fol...er/name.jpg": at most 30 characters of a path.
QString ShortPath(const std::string &path)
{
    QString shown = QString::fromStdString(path);
    constexpr int kShown = 30;
    // A 40-character path keeps its first 12 and last 15 characters with "..." between, 30
    // characters in all; paths of 30 or fewer are shown whole.
    if (shown.size() > kShown)
        shown = shown.left(12) + QStringLiteral("...") + shown.right(kShown - 15);
    return shown;
}

// "1. /a/very/long/fol...er/name.jpg": the recent-file entries.
QString RecentText(std::size_t index, const std::string &path)
{
    // index counts from 0 while the shown number counts from 1, so entry 0 reads "1. ...".
    return QStringLiteral("%1. %2").arg(index + 1).arg(ShortPath(path));
}

QString FunctionActionName(FunctionId id)
{
    // RowActionName falls back on these names, so any row id that is neither a command nor a
    // recent entry is looked up as a FunctionId.
    return QStringLiteral("function%1").arg(static_cast<int>(id));
}

// The command a row of the function table triggers.
QString RowActionName(int id)
{
    // Turns a function-table row id into the object name addCommand gave its action; an id with no
    // action yields a name findChild will not find, which leaves that row unavailable.
    switch (id) {
    case menu::kOpen:
        return QStringLiteral("open");
    case menu::kSave:
        return QStringLiteral("save");
    case menu::kSaveAs:
        return QStringLiteral("saveAs");
    case menu::kPrint:
        return QStringLiteral("print");
    case menu::kSaveAndExit:
        return QStringLiteral("saveAndExit");
    case menu::kCancelAndExit:
        return QStringLiteral("cancelAndExit");
    case menu::kExit:
        return QStringLiteral("exit");
    case menu::kJpegQuality:
        return QStringLiteral("jpegQuality");
    case menu::kAbout:
        return QStringLiteral("about");
    case menu::kContents:
        return QStringLiteral("helpContents");
    default:
        break;
    }
    // The four recent entries take consecutive ids from kFirstRecent and map to recent1 to
    // recent4, the names rebuildMenu gives its recent actions.
    if (id >= menu::kFirstRecent && id < menu::kFirstRecent + 4)
        return QStringLiteral("recent%1").arg(id - menu::kFirstRecent + 1);
    return FunctionActionName(static_cast<FunctionId>(id));
}

} // namespace

EditorWindow::EditorWindow(const EditorStart &start, const EditorServices &services,
                           QWidget *parent)
    : QDialog(parent)
    , m_hostMode(start.photo != nullptr)
    , m_useOriginal(start.useOriginal)
    , m_settings(services.settings)
    , m_prompt(services.prompt)
    , m_files(services.files)
    , m_host(services.host, start.photo, start.useOriginal, services.prompt)
    , m_session(
          m_image,
          [this](CIDImage &image, std::string &message) {
              // The loader handed to the session: in host mode the picture comes again from the
              // calling program, otherwise from m_path.
              if (m_hostMode)
                  return m_host.reload(image, message);
              // A file that decodes to an empty picture counts as a failed load too.
              if (image.LoadFile(m_path) == codec::kOk && !image.IsEmpty())
                  return true;
              message = OpenFailedText(m_path);
              return false;
          },
          [](const EditOperation &operation, CIDImage &image) {
              // The session applies operations through the same ApplyOperation call the window
              // uses for its own edits.
              return ApplyOperation(operation, image, kOnePerCore);
          })
    , m_recent(services.settings)
    , m_maskOptions(std::make_unique<MaskOptions>())
{
    setObjectName(QStringLiteral("EditorWindow"));
    if (m_hostMode) {
        // The picture is fetched before the window shows; a failed load still opens it, empty.
        const WaitCursor wait;
        // The outcome goes into the RunState that leave() builds, so the exits can treat a failed
        // host load differently.
        m_hostLoadFailed = !m_host.loadAtStart(m_image);
    }
    // Loaded before buildWindow, whose refresh builds the function menu with these recent entries.
    m_recent.load();
    buildWindow();
    placeWindow();
    // Set only after buildWindow, because showStatus writes to m_message, which buildWindow
    // creates.
    m_session.setStatus([this](const std::string &text) { showStatus(text); });
    // Host mode ignores the path: its picture came from loadAtStart.
    if (!start.path.empty() && !m_hostMode)
        openPath(start.path);
    showStatus("Ready");
    updateTitle();
    QTimer::singleShot(kFirstTickMs, this, &EditorWindow::firstTick);
}

EditorWindow::~EditorWindow() = default;

// Each action is a child of the window with an object name; rebuildMenu finds actions by that name
// among direct children only, and addAction lets their shortcuts work within the window.
QAction *EditorWindow::addCommand(const QString &name, const QString &text,
                                  std::function<void()> run)
{
    auto *action = new QAction(text, this);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, std::move(run));
    addAction(action);
    return action;
}

void EditorWindow::buildWindow()
{
    setWindowTitle(Text(kEditorCaption));
    setSizeGripEnabled(true);
    // Measured first: the minimum size, the left column and the groups under the view are all
    // given in dialog units.
    m_units = MeasureDialogUnits(fontMetrics());
    setMinimumSize(m_units.x(kMinClientWidthUnits), m_units.y(kMinClientHeightUnits));

    // Host mode has only Save and Exit and Cancel and Exit; m_save and m_saveAs are set only
    // outside it, which is why refresh tests m_save before using either.
    if (m_hostMode) {
        addCommand(QStringLiteral("saveAndExit"), QStringLiteral("Save and Exit"),
                   [this] { leave(RunExit::SaveAndExit); });
        addCommand(QStringLiteral("cancelAndExit"), QStringLiteral("Cancel and Exit"),
                   [this] { leave(RunExit::CancelAndExit); });
    } else {
        addCommand(QStringLiteral("open"), QStringLiteral("Open"), [this] { openFile(); });
        m_save = addCommand(QStringLiteral("save"), QStringLiteral("Save"), [this] { save(); });
        m_saveAs = addCommand(QStringLiteral("saveAs"), QStringLiteral("Save As..."),
                              [this] { saveAs(); });
        addCommand(QStringLiteral("exit"), QStringLiteral("Exit"),
                   [this] { leave(RunExit::Exit); });
        addCommand(QStringLiteral("jpegQuality"), QStringLiteral("JPEG Quality"),
                   [this] { chooseJpegQuality(); });
    }
    m_print = addCommand(QStringLiteral("print"), QStringLiteral("Print..."), [this] { print(); });
    addCommand(QStringLiteral("about"), QStringLiteral("About Vellumark Retouch"),
               [this] { ShowAboutWindow(this); });
    addCommand(QStringLiteral("helpContents"), QStringLiteral("Contents"), [this] { showHelp(0); });
    addCommand(QStringLiteral("help"), QStringLiteral("Help"), [this] {
        showHelp(panelTemplate());
    })->setShortcut(QKeySequence::HelpContents);
    const std::vector<FunctionMenuEntry> table = BuildFunctionTable(m_hostMode, {});
    // Without icons no function menu is ever built (rebuildMenu returns early), so the failure is
    // told here once, with the support address.
    if (std::optional<FunctionIcons> icons = LoadFunctionIcons(table, EmbeddedFiles()))
        m_menuIcons = std::make_shared<const FunctionIcons>(std::move(*icons));
    else
        m_prompt.tell(std::string(kMenuFailed) + SupportAddress(m_settings), PromptIcon::Error,
                      std::string(kEditorCaption));
    for (const FunctionMenuEntry &row : table) {
        // Only editing functions become actions here; file, help and recent rows are served by the
        // commands made above.
        if (!IsEditingFunction(table, row.id))
            continue;
        const auto id = static_cast<FunctionId>(row.id);
        m_functions.push_back(addCommand(FunctionActionName(id),
                                         QString::fromUtf8(FunctionName(id)),
                                         [this, id] { runFunction(id); }));
    }

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 0);
    auto *columns = new QHBoxLayout;
    outer->addLayout(columns, 1);

    m_left = new QStackedWidget(this);
    m_left->setFixedWidth(m_units.x(kLeftColumnUnits));
    auto *menuPage = new QWidget(m_left);
    auto *menuLayout = new QVBoxLayout(menuPage);
    menuLayout->setContentsMargins(0, 0, 0, 0);
    m_menuArea = new QWidget(menuPage);
    m_menuArea->setObjectName(QStringLiteral("functionMenuArea"));
    menuLayout->addWidget(m_menuArea, 1);
    auto *history = new QHBoxLayout;
    // Each history button both clicks and drops down a list; refresh fills the lists and enables a
    // button only when its list has entries.
    const auto historyButton = [&](const char *name, const char *text) {
        auto *button = new QToolButton(menuPage);
        button->setObjectName(QString::fromUtf8(name));
        button->setText(QString::fromUtf8(text));
        button->setPopupMode(QToolButton::MenuButtonPopup);
        button->setMenu(new QMenu(button));
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        history->addWidget(button);
        return button;
    };
    m_undo = historyButton("undo", "Undo");
    m_redo = historyButton("redo", "Redo");
    connect(m_undo, &QToolButton::clicked, this, [this] {
        // A plain click goes to the first entry of the list, the same index choosing that entry
        // from the drop-down would use.
        const auto items = m_session.UndoMenu();
        if (!items.empty())
            undoTo(items.front().index);
    });
    connect(m_redo, &QToolButton::clicked, this, [this] {
        const auto items = m_session.RedoMenu();
        if (!items.empty())
            redoTo(items.front().index);
    });
    menuLayout->addLayout(history);
    m_left->addWidget(menuPage);
    columns->addWidget(m_left);

    auto *right = new QVBoxLayout;
    // Above a split view: which side shows what.
    m_dividerCaption = new QWidget(this);
    m_dividerCaption->setObjectName(QStringLiteral("dividerCaption"));
    auto *caption = new QHBoxLayout(m_dividerCaption);
    caption->setContentsMargins(0, 0, 0, 0);
    caption->addWidget(new QLabel(QStringLiteral(" Original Photo"), m_dividerCaption));
    caption->addStretch(1);
    caption->addWidget(new QLabel(QStringLiteral("Modified Photo"), m_dividerCaption));
    // Its room is kept while hidden, so the fitted zoom stays fitted when a split shows.
    QSizePolicy keep = m_dividerCaption->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_dividerCaption->setSizePolicy(keep);
    m_dividerCaption->hide();
    right->addWidget(m_dividerCaption);
    m_view = new ImageView(this);
    connect(m_view, &ImageView::shapeDrawn, this, &EditorWindow::addMaskShape);
    connect(m_view, &ImageView::boxAdjusted, this, &EditorWindow::adjustBox);
    right->addWidget(m_view, 1);
    // The groups under the view: the zoom controls (the slider above, its text and the buttons
    // below), the locator and the histogram, 55 dialog units high.
    const QSize groupSize(m_units.x(kGroupWidthUnits), m_units.y(kGroupHeightUnits));
    auto *zoomRow = new QHBoxLayout;
    auto *zoomGroup = new QGroupBox(QStringLiteral("Zoom Controls"), this);
    zoomGroup->setFixedHeight(groupSize.height());
    auto *zoomLayout = new QGridLayout(zoomGroup);
    zoomRow->addWidget(zoomGroup, 1);
    m_zoomSlider = new QSlider(Qt::Horizontal, zoomGroup);
    m_zoomSlider->setObjectName(QStringLiteral("zoomSlider"));
    // Slider positions and zoom percentages are converted through ZoomToPosition and
    // PositionToZoom; the slider starts at 100%.
    m_zoomSlider->setRange(0, kZoomSliderMax);
    m_zoomSlider->setValue(ZoomToPosition(100));
    // sliderMoved comes only from dragging, and uses ZoomText's other form for the label.
    connect(m_zoomSlider, &QSlider::sliderMoved, this, [this](int position) {
        m_zoomText->setText(Text(ZoomText(PositionToZoom(position), true)));
    });
    // Any change of value, by drag, key or click, sets the zoom.
    connect(m_zoomSlider, &QSlider::valueChanged, this,
            [this](int position) { setZoom(PositionToZoom(position)); });
    zoomLayout->addWidget(m_zoomSlider, 0, 0, 1, 3);
    m_zoomText = new QLabel(QStringLiteral("100%"), zoomGroup);
    m_zoomText->setObjectName(QStringLiteral("zoomText"));
    m_zoomText->setMinimumWidth(50);
    zoomLayout->addWidget(m_zoomText, 1, 0);
    const auto zoomButton = [&](const char *name, const char *text, void (EditorWindow::*run)(),
                                int column) {
        auto *button = new QPushButton(QString::fromUtf8(text), zoomGroup);
        button->setObjectName(QString::fromUtf8(name));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, run);
        zoomLayout->addWidget(button, 1, column);
    };
    zoomButton("fit", "Fit", &EditorWindow::fitZoom, 1);
    zoomButton("fill", "Fill", &EditorWindow::fillZoom, 2);
    auto *locatorGroup = new QGroupBox(QStringLiteral("Locator"), this);
    locatorGroup->setFixedSize(groupSize);
    auto *locatorLayout = new QVBoxLayout(locatorGroup);
    m_locator = new LocatorView(locatorGroup);
    locatorLayout->addWidget(m_locator);
    zoomRow->addWidget(locatorGroup);
    // A click in the locator recentres the view, and the view's scrolling reports back through
    // updateLocator.
    connect(m_locator, &LocatorView::showPartCentredOn, m_view, &ImageView::centreOn);
    connect(m_view, &ImageView::visiblePartChanged, this, &EditorWindow::updateLocator);
    m_view->installEventFilter(this); // a change of layout fits the zoom again
    m_histogramGroup = new QGroupBox(QStringLiteral("Histogram"), this);
    m_histogramGroup->setObjectName(QStringLiteral("histogramGroup"));
    m_histogramGroup->setFixedSize(groupSize);
    auto *histogramLayout = new QVBoxLayout(m_histogramGroup);
    m_histogram = new HistogramView(m_histogramGroup);
    histogramLayout->addWidget(m_histogram);
    zoomRow->addWidget(m_histogramGroup);
    right->addLayout(zoomRow);
    columns->addLayout(right, 1);

    // Five panes: the message, the memory in use, the picture's size and two blank ones, each
    // after the first as wide as " 0000x0000 ".
    auto *status = new QStatusBar(this);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("statusMessage"));
    status->addWidget(m_message, 1);
    // The width of the sample text in the window's font, so a size such as "4000x3000" fits its
    // pane.
    const int paneWidth = fontMetrics().horizontalAdvance(QStringLiteral(" 0000x0000 "));
    QLabel *memory = nullptr;
    for (const char *name : {"statusMemory", "statusSize", "statusBlank3", "statusBlank4"}) {
        auto *pane = new QLabel(this);
        pane->setObjectName(QString::fromUtf8(name));
        pane->setMinimumWidth(paneWidth);
        status->addPermanentWidget(pane);
        // The first pane made becomes the memory pane and the next becomes m_size while that is
        // still null; the two blank panes are kept by neither.
        if (!memory)
            memory = pane;
        else if (!m_size)
            m_size = pane;
    }
    const auto showMemory = [memory] {
        memory->setText(Text(MemoryText(MemoryInUse())));
    };
    showMemory();
    // The memory pane is refreshed each second for as long as the window lives.
    auto *memoryTimer = new QTimer(this);
    connect(memoryTimer, &QTimer::timeout, this, showMemory);
    memoryTimer->start(1000);
    outer->addWidget(status);

    // showPicture writes the size pane, so it can run only after the panes exist.
    showPicture();
    refresh();
}

void EditorWindow::rebuildMenu()
{
    // removeAction takes the old recent actions out of the window's action list now; the objects
    // themselves go once control returns to the event loop.
    for (QAction *action : m_recentActions) {
        removeAction(action);
        action->deleteLater();
    }
    m_recentActions.clear();
    std::vector<std::string> recent;
    if (!m_hostMode) {
        const auto &entries = m_recent.entries();
        // At most four entries, matching the four ids RowActionName maps to recent1 to recent4.
        for (std::size_t i = 0; i < entries.size() && i < 4; ++i) {
            QAction *action = addCommand(QStringLiteral("recent%1").arg(i + 1),
                                         RecentText(i, entries[i]), [this, i] { openRecent(i); });
            m_recentActions.push_back(action);
            // The menu rows get the same numbered, shortened text as the actions.
            recent.push_back(action->text().toStdString());
        }
    }
    if (m_functionMenu) {
        // Later: the menu may be telling what was chosen.
        m_functionMenu->hide();
        m_functionMenu->deleteLater();
    }
    m_functionMenu = nullptr;
    if (!m_menuIcons)
        return;
    // Rows and actions meet only by name: a row whose action is missing or disabled is reported as
    // unavailable by the predicate given to the menu.
    const auto command = [this](int id) {
        return findChild<QAction *>(RowActionName(id), Qt::FindDirectChildrenOnly);
    };
    m_functionMenu = new FunctionMenuWindow(
        BuildFunctionTable(m_hostMode, recent), m_menuIcons, 0,
        [command](int id) {
            const QAction *action = command(id);
            return action && action->isEnabled();
        },
        m_menuArea);
    connect(m_functionMenu, &FunctionMenuWindow::chosen, this, [command](int id) {
        // Checked again when a row is chosen, since the action may have been disabled after the
        // menu was built.
        if (QAction *action = command(id); action && action->isEnabled())
            action->trigger();
    });
    m_functionMenu->show();
}

void EditorWindow::refresh()
{
    if (m_save) {
        // Saving and printing need a loaded picture.
        m_save->setEnabled(m_loaded);
        m_saveAs->setEnabled(m_loaded);
    }
    m_print->setEnabled(m_loaded);
    // The menu's predicate reads the actions' enabled state, so the menu is rebuilt after those
    // states are set.
    rebuildMenu();
    const auto fillMenu = [](QToolButton *button, const std::vector<HistoryItem> &items,
                             const std::function<void(std::size_t)> &run) {
        QMenu *menu = button->menu();
        menu->clear();
        for (const HistoryItem &item : items)
            QObject::connect(menu->addAction(QString::fromStdString(item.name)),
                             &QAction::triggered, button,
                             [run, index = item.index] { run(index); });
        button->setEnabled(!items.empty());
    };
    fillMenu(m_undo, m_session.UndoMenu(), [this](std::size_t i) { undoTo(i); });
    fillMenu(m_redo, m_session.RedoMenu(), [this](std::size_t i) { redoTo(i); });
    updateTitle();
}

void EditorWindow::showPicture()
{
    // A preview of the picture's own size is shown beside the picture it changes, except in the
    // panels that record a step per ellipse, box or stroke drawn on the picture: there every
    // press is the tool's.
    const bool split = m_panel && m_previewValues && !stepPanel()
        && m_preview.Width() == m_image.Width() && m_preview.Height() == m_image.Height();
    // The split needs pictures of the same size; a preview whose size differs, as after a resize,
    // is shown on its own.
    if (split)
        m_view->showSplit(m_image, m_preview);
    else
        m_view->showPicture(m_panel && m_previewValues ? m_preview : m_image);
    // The locator shows what the view shows, and the histogram counts the preview while a panel
    // has one, otherwise the picture.
    m_locator->showPicture(m_view->shown());
    m_histogram->showCounts(CountChannels(m_panel && m_previewValues ? m_preview : m_image));
    m_dividerCaption->setVisible(split);
    // The size pane reports m_image; previewPanel overwrites it with the preview's size for
    // functions that change geometry.
    m_size->setText(m_image.IsEmpty() ? QString()
                                      : Text(SizeText(m_image.Width(), m_image.Height())));
}

void EditorWindow::showStatus(const std::string &text)
{
    m_message->setText(QString::fromStdString(text));
}

void EditorWindow::updateTitle()
{
    // An open panel names its function; otherwise the path is shown only for a file loaded outside
    // host mode.
    if (m_panel)
        setWindowTitle(Text(EditorTitle(FunctionName(m_panel->function()))));
    else
        setWindowTitle(Text(EditorTitle(m_loaded && !m_hostMode ? m_path : std::string())));
}

void EditorWindow::firstTick()
{
    // Outside host mode the first tick only shows the product window.
    if (!m_hostMode) {
        ShowProductWindow(m_settings, m_prompt, this);
        return;
    }
    // Host mode marks the picture loaded even after a failed load, when it is empty, and fits it
    // to the view.
    m_loaded = true;
    showPicture();
    fitZoom();
    refresh();
}

void EditorWindow::accept()
{
    // Enter and Escape go through leave like the other exits, so they too may ask about unsaved
    // changes and may keep the window open.
    leave(RunExit::Enter);
}

void EditorWindow::reject()
{
    leave(RunExit::Escape);
}

void EditorWindow::closeEvent(QCloseEvent *event)
{
    // The run goes on unless the close box ends it; done() has closed the window when it did.
    event->ignore();
    leave(RunExit::CloseBox);
}

void EditorWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Hiding or showing the histogram resizes the view, which fits the zoom again.
    m_histogramGroup->setVisible(HistogramShown(width(), m_units));
}

bool EditorWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Any resize of the view, whether from the window or from the histogram group hiding or
    // showing, fits the picture again.
    if (watched == m_view && event->type() == QEvent::Resize)
        fitZoom();
    return QDialog::eventFilter(watched, event);
}

void EditorWindow::placeWindow()
{
    // The stored placement is read against the work area of the screen the window is on.
    const QRect area = screen()->availableGeometry();
    const WindowPlacement placement =
        ReadWindowPlacement(m_settings, {area.x(), area.y(), area.width(), area.height()});
    // The window is never smaller than its minimum, and the larger window stays on the screen.
    const ScreenRect r = ClampToWorkArea({placement.rect.left, placement.rect.top,
                                          std::max(placement.rect.width, minimumWidth()),
                                          std::max(placement.rect.height, minimumHeight())},
                                         {area.x(), area.y(), area.width(), area.height()});
    move(r.left, r.top);
    resize(r.width, r.height);
    // Maximised after the move and resize, so the normal geometry beneath is the stored rectangle.
    if (placement.maximised)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void EditorWindow::keepPlacement()
{
    // The rectangle the window has when not maximised, so a maximised window comes back to it.
    const QRect normal = isMaximized() ? normalGeometry() : QRect(pos(), size());
    WriteWindowPlacement(
        m_settings, {{normal.x(), normal.y(), normal.width(), normal.height()}, isMaximized()});
}

void EditorWindow::leave(RunExit exit)
{
    // Whether to ask, whether and where to save, and whether to end are all decided by
    // AsksBeforeLeaving and EndOfRun from this snapshot; leave only carries out their answer.
    const RunState state{m_hostMode, m_hostLoadFailed, m_loaded, m_session.isModified(),
                         m_useOriginal};
    // No stands as the answer when nothing is asked.
    PromptAnswer answer = PromptAnswer::No;
    if (AsksBeforeLeaving(exit, state))
        answer = m_prompt.ask(std::string(kModifiedBeforeExit), PromptButtons::YesNoCancel,
                              PromptIcon::Question, std::string(kEditorCaption));
    const RunEnd end = EndOfRun(exit, state, answer);
    // When EndOfRun keeps the run going, nothing is saved and the placement is not stored.
    if (!end.ends)
        return;
    if (end.save == SaveCall::Host) {
        // Ends the run whatever the result: the host may have reduced the picture in place.
        const WaitCursor wait;
        m_host.save(m_image);
    } else if (end.save == SaveCall::File && !save()) {
        return; // the edits are not lost: the window stays
    }
    // Only the exits KeepsPlacement accepts store the window's rectangle.
    if (KeepsPlacement(exit))
        keepPlacement();
    // DoImageEdit reports success only when this result is 1.
    QDialog::done(end.result);
}

bool EditorWindow::mayEdit()
{
    // runFunction and print both go through here, so without a picture the user is told to open
    // one first and nothing happens.
    if (m_loaded)
        return true;
    m_prompt.tell(std::string(kMustOpenFirst), PromptIcon::Information,
                  std::string(kEditorCaption));
    return false;
}

void EditorWindow::runFunction(FunctionId id)
{
    // One panel at a time: functions are ignored while an adjustment or mask panel is open.
    if (m_panel || m_maskPanel || !mayEdit())
        return;
    if (id == FunctionId::MaskPanel) {
        openMaskPanel();
        return;
    }
    if (NeedsMask(id) && m_mask.empty()) {
        std::string text(kMaskNeeded);
        // kMaskNeeded holds one "%s", which is replaced by the function's name.
        text.replace(text.find("%s"), 2, FunctionName(id));
        m_prompt.tell(text, PromptIcon::Information, std::string(kEditorCaption));
        return;
    }
    // Functions with settings open a panel; the others are applied and recorded here.
    if (!IsImmediate(id)) {
        openPanel(id);
        return;
    }
    EditOperation operation = MakeOperation(id);
    {
        const WaitCursor wait;
        // A failed apply is shown in the status bar.
        if (const CodecError error = ApplyOperation(operation, m_image, kOnePerCore))
            showStatus(ErrorText(error));
    }
    m_session.AddOperation(std::move(operation));
    showPicture();
    // After a change of geometry the mask's coordinates no longer match the picture, so the mask
    // is dropped and the picture fitted again.
    if (ChangesGeometry(id)) {
        m_mask.clear();
        maskChanged();
        fitZoom();
    }
    refresh();
}

void EditorWindow::openPanel(FunctionId id)
{
    // The panel starts from the shared mask options; finishPanel copies its options back for
    // functions with a photo-mask group.
    m_panel = new AdjustmentPanel(id, *m_maskOptions, m_left);
    m_left->addWidget(m_panel);
    m_left->setCurrentWidget(m_panel);
    connect(m_panel, &AdjustmentPanel::valuesChanged, this, &EditorWindow::previewPanel);
    connect(m_panel, &AdjustmentPanel::okClicked, this, [this] { finishPanel(true); });
    connect(m_panel, &AdjustmentPanel::cancelClicked, this, [this] { finishPanel(false); });
    connect(m_panel, &AdjustmentPanel::helpClicked, this, [this] { showHelp(panelTemplate()); });
    connect(m_panel, &AdjustmentPanel::updateMaskClicked, this, &EditorWindow::openMaskPanel);
    connect(m_panel, &AdjustmentPanel::showMaskChanged, this, [this](bool show) {
        m_maskOptions->show = show;
        showMaskOverlay();
    });
    // With no preview key, showPicture shows the plain picture until previewPanel produces one.
    m_previewValues.reset();
    showMaskOverlay();
    // Steps recorded from here on belong to this visit: Cancel drops back to this count, and OK
    // applies all steps from it.
    m_visitStart = m_session.done().size();
    if (id == FunctionId::Defocus || id == FunctionId::Fade) {
        // The part that stays starts as the picture inset by a fifth (a tenth for fade) per
        // side; a rectangle drawn on the view replaces it.
        const int inset = id == FunctionId::Defocus ? 5 : 10;
        // For a 1000x800 picture, defocus starts with 200..800 by 160..640 and fade with 100..900
        // by 80..720.
        const int dx = m_image.Width() / inset, dy = m_image.Height() / inset;
        m_backgroundBox = {0, dx, dy, m_image.Width() - dx, m_image.Height() - dy, 32, 32};
        m_view->setDrawingTool(MaskKind::Rectangle);
        if (id == FunctionId::Fade) {
            // Almost all of the picture shows the fade while the panel is open.
            m_dividerBeforeFade = m_view->divider();
            // finishPanel puts the old divider back only if it is still at 1 when the panel
            // closes.
            m_view->setDivider(1);
        }
        fitZoom();
        previewPanel();
    }
    // Clone and paint share the brush tool; true makes it a clone brush.
    if (id == FunctionId::Clone || id == FunctionId::Paint)
        startBrush(id == FunctionId::Clone);
    if (id == FunctionId::Crop)
        startCrop();
    if (id == FunctionId::Text) {
        resetTextBox();
        m_view->setDrawingTool(MaskKind::Rectangle);
        // Each press records the current text box as one step of this visit.
        connect(m_panel->findChild<QPushButton *>(QStringLiteral("addTextBox")),
                &QPushButton::clicked, this, [this] { processTextBox(); });
        connect(m_panel, &AdjustmentPanel::resetClicked, this, &EditorWindow::resetTextBox);
        previewPanel();
    }
    if (id == FunctionId::RedEye) {
        m_redEye.reset();
        m_view->setDrawingTool(MaskKind::Ellipse);
        // Process Another records the drawn ellipse as a step, telling the user when it lies off
        // the picture.
        connect(m_panel->findChild<QPushButton *>(QStringLiteral("processAnother")),
                &QPushButton::clicked, this, [this] { processRedEye(false); });
        auto *undoLast = m_panel->findChild<QPushButton *>(QStringLiteral("undoLast"));
        undoLast->setEnabled(false);
        // Undo Last drops only steps of this visit: it stops at m_visitStart and disables itself
        // once it gets there.
        connect(undoLast, &QPushButton::clicked, this, [this, undoLast] {
            if (m_session.done().size() > m_visitStart)
                m_session.DropFrom(m_session.done().size() - 1);
            undoLast->setEnabled(m_session.done().size() > m_visitStart);
            previewPanel();
        });
    }
    updateTitle();
    // Auto adjust shows its result at once; the others when a value changes.
    if (id == FunctionId::AutoAdjust)
        previewPanel();
}

EditOperation EditorWindow::panelOperation() const
{
    // Starts from the panel's values; the steps below fill whatever extra fields the parameter
    // type has, from the mask, the kept area, the brush stroke, the text box or the red-eye box.
    EditOperation operation = MakeOperation(m_panel->function(), m_panel->values());
    const MaskOptions options = m_panel->maskOptions();
    std::visit(
        [&](auto &p) {
            // Only parameter types with an area member take the mask; for the others this lambda
            // compiles to nothing.
            if constexpr (requires { p.area; })
                p.area = {options.feather, options.featherWidth, SerialiseMask(m_mask)};
        },
        operation.params);
    const BackgroundChoice choice = m_panel->backgroundChoice();
    BackgroundArea outline = m_backgroundBox;
    outline.shape = choice.shape;
    if (auto *defocus = std::get_if<DefocusParams>(&operation.params)) {
        defocus->outline = outline;
        defocus->soft = choice.soft;
    } else if (auto *fade = std::get_if<FadeParams>(&operation.params)) {
        fade->outline = outline;
        fade->colour = choice.colour;
    }
    // The brush's diameter in picture pixels.
    const int diameter = std::max(1, static_cast<int>(m_panel->brushSize() * 100 / m_view->zoom()));
    if (auto *clone = std::get_if<CloneParams>(&operation.params)) {
        clone->diameter = diameter;
        clone->offsetX = m_cloneOffset.x;
        clone->offsetY = m_cloneOffset.y;
        clone->stroke = m_stroke;
    } else if (auto *paint = std::get_if<PaintParams>(&operation.params)) {
        paint->diameter = diameter;
        paint->colour = m_panel->colour();
        paint->stroke = m_stroke;
    }
    if (auto *text = std::get_if<TextParams>(&operation.params)) {
        *text = m_panel->textChoice();
        text->left = m_textBox.left;
        text->top = m_textBox.top;
        text->right = m_textBox.right;
        text->bottom = m_textBox.bottom;
    }
    // With no ellipse drawn, the red-eye parameters keep the values MakeOperation gave them.
    if (auto *redEye = std::get_if<RedEyeParams>(&operation.params); redEye && m_redEye) {
        redEye->left = m_redEye->left;
        redEye->top = m_redEye->top;
        redEye->right = m_redEye->right;
        redEye->bottom = m_redEye->bottom;
    }
    return operation;
}

std::vector<int> EditorWindow::previewKey() const
{
    // Whatever else the operation takes from the panel and the view besides the sliders.
    std::vector<int> key = m_panel->values();
    const MaskOptions options = m_panel->maskOptions();
    const BackgroundChoice choice = m_panel->backgroundChoice();
    // Feathering that is off counts as -1, so changing the width while it is off leaves the key
    // unchanged.
    key.insert(key.end(),
               {options.feather ? options.featherWidth : -1, choice.shape, choice.soft,
                static_cast<int>(choice.colour), m_backgroundBox.left, m_backgroundBox.top,
                m_backgroundBox.right, m_backgroundBox.bottom});
    // The sliders come first and then eight fixed extra values, so two keys match only when every
    // one of those inputs matches.
    return key;
}

bool EditorWindow::redEyePanel() const
{
    return m_panel && m_panel->function() == FunctionId::RedEye;
}

bool EditorWindow::textPanel() const
{
    return m_panel && m_panel->function() == FunctionId::Text;
}

bool EditorWindow::brushPanel() const
{
    return m_panel
        && (m_panel->function() == FunctionId::Clone || m_panel->function() == FunctionId::Paint);
}

bool EditorWindow::stepPanel() const
{
    // The panels that record a step for each ellipse, text box or stroke made on the picture:
    // red-eye, text, clone and paint.
    return redEyePanel() || textPanel() || brushPanel();
}

bool EditorWindow::hasCurrentStep() const
{
    // m_panel has to be set: any panel that is neither red-eye nor a brush falls through to the
    // text test.
    if (redEyePanel())
        return m_redEye.has_value();
    return brushPanel() ? !m_stroke.empty() : !m_panel->textChoice().text.empty();
}

void EditorWindow::recordStep()
{
    EditOperation step = panelOperation();
    // Numbers the operation within this visit, so the first step after the panel opens is 0.
    step.step = static_cast<int>(m_session.done().size() - m_visitStart);
    // The kept picture of this visit's strokes gets the new stroke too, so the next preview starts
    // from it instead of replaying every stroke.
    if (brushPanel() && !m_visitBase.IsEmpty())
        ApplyOperation(step, m_visitBase, kOnePerCore);
    m_session.AddOperation(std::move(step));
}

void EditorWindow::startBrush(bool clone)
{
    m_stroke.clear();
    m_cloneOffset = {};
    // Cleared so that previewPanel rebuilds the visit's base picture the first time it runs.
    m_visitBase.Clear();
    m_brush = std::make_unique<BrushTool>(*m_view, clone);
    connect(m_brush.get(), &BrushTool::sourceChosen, this,
            [this](MaskPoint point) { m_cloneSource = point; });
    connect(m_brush.get(), &BrushTool::strokeStarted, this, [this](MaskPoint first) {
        // The source keeps this offset from the stroke while it goes on.
        const MaskPoint source = m_cloneSource.value_or(first);
        // A source at (100,50) with a stroke starting at (130,70) gives an offset of (-30,-20);
        // with no source chosen the offset is 0.
        m_cloneOffset = {source.x - first.x, source.y - first.y};
    });
    connect(m_brush.get(), &BrushTool::strokeChanged, this, [this] {
        m_stroke = m_brush->stroke();
        previewPanel();
    });
    // A finished stroke becomes a recorded step and the live stroke is emptied, so the preview is
    // again the base, which now includes it.
    connect(m_brush.get(), &BrushTool::strokeFinished, this, [this](std::vector<MaskPoint> points) {
        m_stroke = std::move(points);
        recordStep();
        m_stroke.clear();
        previewPanel();
    });
    connect(m_brush.get(), &BrushTool::rightClicked, this, [this](MaskPoint point) {
        // The colour under the pointer as the picture is shown.
        const CIDImage &shown = m_previewValues ? m_preview : m_image;
        // Points right of or below the shown picture, which may be the preview, are ignored.
        if (point.x >= shown.Width() || point.y >= shown.Height())
            return;
        // Three bytes per pixel with no row padding, at (y * width + x) * 3; the first byte goes
        // into bits 16 to 23 of the colour.
        const std::uint8_t *p =
            shown.Pixels() + (static_cast<std::size_t>(point.y) * shown.Width() + point.x) * 3;
        m_panel->setColour(static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2]);
    });
    if (auto *reset = m_panel->findChild<QPushButton *>(QStringLiteral("resetSource")))
        connect(reset, &QPushButton::clicked, this, [this] {
            m_brush->resetSource();
            m_cloneSource.reset();
        });
    // Any source from an earlier visit is forgotten, so each visit starts without one.
    m_cloneSource.reset();
}

void EditorWindow::resetTextBox()
{
    // The picture inset by two fifths per side, until a rectangle drawn on the view replaces it.
    const int dx = m_image.Width() * 2 / 5, dy = m_image.Height() * 2 / 5;
    // For 1000x800 the box is 400..600 by 320..480, the middle fifth each way.
    m_textBox = {dx, dy, m_image.Width() - dx, m_image.Height() - dy};
    m_view->setOutline(ShapeBox{AreaShape::SquareRectangle, m_textBox.left, m_textBox.top,
                                m_textBox.right, m_textBox.bottom});
}

void EditorWindow::processTextBox()
{
    // An empty box records nothing; the next one starts where this one was.
    if (!hasCurrentStep())
        return;
    recordStep();
    // Clearing the text makes hasCurrentStep false, so a box already recorded is neither previewed
    // nor recorded again.
    m_panel->clearText();
}

void EditorWindow::processRedEye(bool quietly)
{
    if (!m_redEye)
        return;
    const RedEyeParams &box = *m_redEye;
    // A box that starts left of or above the picture, or reaches its last column or row or beyond,
    // is refused; the quiet call from OK skips the message.
    if (box.left < 0 || box.top < 0 || box.right >= m_image.Width()
        || box.bottom >= m_image.Height()) {
        if (!quietly)
            m_prompt.tell(std::string(kInvalidRedEye), PromptIcon::Information,
                          std::string(kEditorCaption));
        return;
    }
    recordStep();
    // The recorded ellipse is forgotten and its handles removed, so the next one starts fresh.
    m_redEye.reset();
    m_view->setAdjustableBox(std::nullopt);
    // This visit now has a step, so Undo Last can be used.
    m_panel->findChild<QPushButton *>(QStringLiteral("undoLast"))->setEnabled(true);
    previewPanel();
}

void EditorWindow::previewPanel()
{
    // Crop and resize show the picture itself: crop with its rectangle, resize as it is.
    if (cropPanel()) {
        showCropBox();
        return;
    }
    if (resizePanel())
        return;
    // Defocus and fade show the kept area's outline with handles around it.
    if (m_panel->function() == FunctionId::Defocus || m_panel->function() == FunctionId::Fade) {
        const BackgroundArea &box = m_backgroundBox;
        const auto shape = static_cast<AreaShape>(m_panel->backgroundChoice().shape);
        m_view->setOutline(ShapeBox{shape, box.left, box.top, box.right, box.bottom,
                                    box.cornerWidth, box.cornerHeight});
        // Resized by its handles; a round rectangle's corners by the ninth.
        std::optional<CornerSize> corner;
        if (shape == AreaShape::RoundRectangle)
            corner = CornerSize{box.cornerWidth, box.cornerHeight};
        m_view->setAdjustableBox(AdjustableBox{
            {box.left, box.top, box.right, box.bottom}, false, false, corner, std::nullopt, false});
    }
    // The text box gets handles too, so it can be moved and resized before Add.
    if (textPanel()) {
        m_view->setOutline(ShapeBox{AreaShape::SquareRectangle, m_textBox.left, m_textBox.top,
                                    m_textBox.right, m_textBox.bottom});
        m_view->setAdjustableBox(
            AdjustableBox{{m_textBox.left, m_textBox.top, m_textBox.right, m_textBox.bottom},
                          false,
                          true,
                          std::nullopt,
                          std::nullopt,
                          false});
    }
    // The key records what this preview is made from, for finishPanel's comparison; step panels
    // store an empty key instead.
    const std::vector<int> values = previewKey();
    const EditOperation operation = panelOperation();
    if (brushPanel()) {
        // The picture with this visit's strokes is kept, so that a stroke being drawn is
        // previewed on a copy of it at every point.
        bool ready = !m_visitBase.IsEmpty();
        // The base is built once per visit as a copy of the picture with this visit's steps
        // replayed; recordStep keeps it current after that.
        if (!ready && m_visitBase.CopyFrom(m_image) == codec::kOk) {
            for (std::size_t i = m_visitStart; i < m_session.done().size(); ++i)
                ApplyOperation(m_session.done()[i], m_visitBase, kOnePerCore);
            ready = true;
        }
        // Each point of a stroke costs one copy of the base and one apply of the open stroke, not
        // a replay of the visit.
        if (ready && m_preview.CopyFrom(m_visitBase) == codec::kOk && !m_stroke.empty())
            ApplyOperation(operation, m_preview, kOnePerCore);
        // An empty key still counts as having a preview, so showPicture shows m_preview; no split
        // is shown for step panels.
        m_previewValues = std::vector<int>{};
        showPicture();
        return;
    }
    if (stepPanel()) {
        // The steps of this visit, then the ellipse or the text box being made; OK applies them
        // afresh.
        const WaitCursor wait;
        if (m_preview.CopyFrom(m_image) == codec::kOk) {
            for (std::size_t i = m_visitStart; i < m_session.done().size(); ++i)
                ApplyOperation(m_session.done()[i], m_preview, kOnePerCore);
            if (hasCurrentStep())
                ApplyOperation(operation, m_preview, kOnePerCore);
        }
        m_previewValues = std::vector<int>{};
        showPicture();
        return;
    }
    {
        // The preview is the whole picture, so OK can take it as it is.
        const WaitCursor wait;
        // A failed copy or apply drops the key, so the plain picture is shown and OK applies the
        // operation afresh.
        if (m_preview.CopyFrom(m_image) != codec::kOk
            || ApplyOperation(operation, m_preview, kOnePerCore) != codec::kOk)
            m_previewValues.reset();
        else
            m_previewValues = values;
    }
    showPicture();
    // A crop or resize preview reports its own size in the status bar.
    if (m_previewValues && ChangesGeometry(m_panel->function()))
        m_size->setText(Text(SizeText(m_preview.Width(), m_preview.Height())));
}

void EditorWindow::finishPanel(bool ok)
{
    // resizeAllowed can refuse OK, and the panel then stays open.
    if (ok && !resizeAllowed())
        return;
    const FunctionId id = m_panel->function();
    const std::size_t recordedBefore = m_session.done().size();
    const std::vector<int> sliders = m_panel->values();
    // Taken while the panel still exists, for the comparison with m_previewValues below.
    const std::vector<int> values = previewKey();
    const MaskOptions options = m_panel->maskOptions();
    // Only functions with a photo-mask group pass their mask options on to the next panel.
    if (HasPhotoMaskGroup(id))
        *m_maskOptions = options;
    m_view->setDrawingTool(std::nullopt);
    m_view->setOutline(std::nullopt);
    m_view->setAdjustableBox(std::nullopt);
    if (id == FunctionId::Fade && m_view->divider() == 1)
        m_view->setDivider(m_dividerBeforeFade); // unless the user moved it
    if (stepPanel()) {
        if (ok) {
            // The ellipse, box or open stroke being made is a step too.
            if (id == FunctionId::RedEye)
                processRedEye(true);
            else if (hasCurrentStep())
                recordStep();
            // The visit's steps are applied to the picture together; if one fails, the whole visit
            // is dropped.
            applyVisitSteps();
        } else {
            // Cancel drops every step recorded during this visit.
            m_session.DropFrom(m_visitStart);
        }
        // The brush, its live stroke and the base picture belong to the visit and end with it.
        m_brush.reset();
        m_stroke.clear();
        m_visitBase.Clear();
    } else if (ok && (id == FunctionId::Crop || id == FunctionId::Resize)) {
        applyGeometry();
    } else if (ok && RecordsOnOk(id, sliders)) {
        EditOperation operation = panelOperation();
        const WaitCursor wait;
        // Equal keys mean the preview was made from exactly these inputs and becomes the picture
        // without another apply; otherwise the operation runs on the picture.
        if (m_previewValues == values)
            m_image.TakeFrom(m_preview);
        else if (const CodecError error = ApplyOperation(operation, m_image, kOnePerCore))
            showStatus(ErrorText(error));
        m_session.AddOperation(std::move(operation));
    }
    m_preview.Clear();
    m_previewValues.reset();
    m_left->removeWidget(m_panel);
    // Deleted later, since this runs from one of the panel's own signals.
    m_panel->deleteLater();
    m_panel = nullptr;
    // Back to the function menu page.
    m_left->setCurrentIndex(0);
    showPicture();
    // A crop of the whole picture records nothing and changes nothing.
    if (ChangesGeometry(id) && m_session.done().size() > recordedBefore) {
        // Mask coordinates no longer fit the cropped or resized picture, so the mask is dropped.
        m_mask.clear();
        fitZoom();
    }
    showMaskOverlay();
    refresh();
}

void EditorWindow::applyVisitSteps()
{
    // On a copy, so that a step that fails (text without a face) leaves the picture as it was
    // and the visit unrecorded.
    CIDImage result;
    CodecError error = codec::kOk;
    FunctionId failed{};
    {
        const WaitCursor wait;
        error = result.CopyFrom(m_image);
        // Stops at the first error; failed then holds the type of the step that failed.
        for (std::size_t i = m_visitStart; i < m_session.done().size() && !error; ++i) {
            error = ApplyOperation(m_session.done()[i], result, kOnePerCore);
            failed = m_session.done()[i].type;
        }
    }
    if (!error) {
        // Only a run in which every step succeeded replaces the picture.
        m_image.TakeFrom(result);
        return;
    }
    // The visit's steps leave the history too, so the history still matches the picture.
    m_session.DropFrom(m_visitStart);
    m_prompt.tell(OperationErrorText(failed, error), PromptIcon::Error,
                  std::string(kEditorCaption));
}

void EditorWindow::openMaskPanel()
{
    // Over a panel ("Update Mask") the panel waits underneath with its brush set aside.
    if (m_brush)
        m_brush->setActive(false);
    if (m_panel) {
        m_previewValues.reset(); // the mask is drawn on the edited picture
        showPicture();
    }
    // The mask panel goes on top of any open adjustment panel and starts with the tool and mode
    // kept from the last OK.
    m_maskPanel = new MaskPanel(m_maskTool, m_maskMode, m_left);
    m_left->addWidget(m_maskPanel);
    m_left->setCurrentWidget(m_maskPanel);
    // Any other choice completes the shape still open to its handles.
    const auto tool = [this] {
        completeMaskShape();
        m_view->setDrawingTool(m_maskPanel->tool());
    };
    connect(m_maskPanel, &MaskPanel::toolChanged, this, tool);
    connect(m_maskPanel, &MaskPanel::modeChanged, this, [this] { completeMaskShape(); });
    connect(m_maskPanel, &MaskPanel::completedClicked, this, [this] { completeMaskShape(); });
    connect(m_maskPanel, &MaskPanel::undoLastClicked, this, [this] {
        completeMaskShape();
        if (!m_mask.empty())
            m_mask.pop_back();
        maskChanged();
    });
    connect(m_maskPanel, &MaskPanel::invertClicked, this, [this] {
        completeMaskShape();
        // Inversion is recorded as a shape with no points, so Undo Last removes it like any other
        // shape.
        m_mask.push_back({MaskKind::Rectangle, MaskCombine::Invert, {}});
        maskChanged();
    });
    connect(m_maskPanel, &MaskPanel::clearClicked, this, [this] {
        completeMaskShape();
        m_mask.clear();
        maskChanged();
    });
    connect(m_maskPanel, &MaskPanel::okClicked, this, [this] { closeMaskPanel(true); });
    connect(m_maskPanel, &MaskPanel::cancelClicked, this, [this] { closeMaskPanel(false); });
    connect(m_maskPanel, &MaskPanel::helpClicked, this, [this] { showHelp(panelTemplate()); });
    // Called once so that the view draws with the panel's starting tool.
    tool();
    setWindowTitle(Text(EditorTitle(FunctionName(FunctionId::MaskPanel))));
    // The mask is shown while it is edited.
    m_maskOptions->show = true;
    showMaskOverlay();
}

void EditorWindow::completeMaskShape()
{
    // Once closed, the shape is no longer rewritten by adjustBox and its handles are gone.
    m_maskShapeOpen = false;
    m_view->setAdjustableBox(std::nullopt);
    if (m_maskPanel)
        m_maskPanel->setShapeOpen(false);
}

void EditorWindow::adjustBox(const AdjustableBox &box)
{
    const CropRect &r = box.rect;
    // With the mask panel open, dragged handles reshape the last mask shape while it is still
    // open; the box's two corners become its points.
    if (m_maskPanel) {
        // The open shape becomes the adjusted one.
        if (m_maskShapeOpen && !m_mask.empty())
            m_mask.back().points = {{r.left, r.top}, {r.right, r.bottom}};
        maskChanged();
        return;
    }
    if (!m_panel)
        return;
    if (m_panel->function() == FunctionId::Defocus || m_panel->function() == FunctionId::Fade) {
        m_backgroundBox.left = r.left;
        m_backgroundBox.top = r.top;
        m_backgroundBox.right = r.right;
        m_backgroundBox.bottom = r.bottom;
        // The corners change only when the box carried a corner handle, which previewPanel gives
        // only to a round rectangle.
        if (box.corner) {
            m_backgroundBox.cornerWidth = box.corner->width;
            m_backgroundBox.cornerHeight = box.corner->height;
        }
    } else if (redEyePanel() && m_redEye) {
        m_redEye->left = r.left;
        m_redEye->top = r.top;
        m_redEye->right = r.right;
        m_redEye->bottom = r.bottom;
    } else if (textPanel()) {
        m_textBox = {r.left, r.top, r.right, r.bottom};
    } else if (cropPanel()) {
        m_cropRect = r;
    }
    // Every adjustment previews the open panel again.
    previewPanel();
}

void EditorWindow::closeMaskPanel(bool ok)
{
    completeMaskShape();
    // Neither removes shapes; OK keeps the tool and mode for the next visit.
    if (ok) {
        m_maskTool = m_maskPanel->tool();
        m_maskMode = m_maskPanel->mode();
    }
    m_view->setDrawingTool(std::nullopt);
    m_left->removeWidget(m_maskPanel);
    // Deleted later, since this runs from one of the mask panel's own signals.
    m_maskPanel->deleteLater();
    m_maskPanel = nullptr;
    if (m_panel) {
        // Back to the panel the mask was updated from, previewing with the new mask.
        m_left->setCurrentWidget(m_panel);
        if (m_brush)
            m_brush->setActive(true);
        updateTitle();
        // m_maskPanel is null by now, so maskChanged also previews the panel again with the new
        // mask.
        maskChanged();
        return;
    }
    m_left->setCurrentIndex(0);
    showMaskOverlay();
    refresh();
}

void EditorWindow::addMaskShape(MaskKind kind, std::vector<MaskPoint> points, bool cut)
{
    const bool background = m_panel
        && (m_panel->function() == FunctionId::Defocus || m_panel->function() == FunctionId::Fade);
    // A two-point drag with width and height replaces the kept area for defocus or fade; a drag
    // without extent falls through and counts only if the mask panel is open.
    if (background && points.size() == 2 && points[0].x != points[1].x
        && points[0].y != points[1].y) {
        m_backgroundBox.left = std::min(points[0].x, points[1].x);
        m_backgroundBox.top = std::min(points[0].y, points[1].y);
        m_backgroundBox.right = std::max(points[0].x, points[1].x);
        m_backgroundBox.bottom = std::max(points[0].y, points[1].y);
        previewPanel();
        return;
    }
    if (textPanel() && points.size() == 2 && points[0].x != points[1].x
        && points[0].y != points[1].y) {
        m_textBox = {std::min(points[0].x, points[1].x), std::min(points[0].y, points[1].y),
                     std::max(points[0].x, points[1].x), std::max(points[0].y, points[1].y)};
        previewPanel();
        return;
    }
    // Red-eye takes any two points, even with no extent; the panel has to have at least two
    // values, which go with the box.
    if (redEyePanel() && points.size() == 2) {
        const std::vector<int> values = m_panel->values();
        m_redEye = RedEyeParams{std::min(points[0].x, points[1].x),
                                std::min(points[0].y, points[1].y),
                                std::max(points[0].x, points[1].x),
                                std::max(points[0].y, points[1].y),
                                values.at(0),
                                values.at(1)};
        m_view->setAdjustableBox(
            AdjustableBox{{m_redEye->left, m_redEye->top, m_redEye->right, m_redEye->bottom},
                          true,
                          false,
                          std::nullopt,
                          std::nullopt,
                          false});
        previewPanel();
        return;
    }
    // Apart from these panels, only the mask panel takes shapes.
    if (!m_maskPanel)
        return;
    // The shape was cut short at the point limit; the user is told and the shape is still added.
    if (cut)
        m_prompt.tell(std::string(kTooManyMaskPoints), PromptIcon::Information,
                      std::string(kEditorCaption));
    // A new shape first completes the one still open.
    completeMaskShape();
    if (kind != MaskKind::Freehand && points.size() == 2) {
        // Open to its handles until completed.
        m_view->setAdjustableBox(
            AdjustableBox{{std::min(points[0].x, points[1].x), std::min(points[0].y, points[1].y),
                           std::max(points[0].x, points[1].x), std::max(points[0].y, points[1].y)},
                          kind == MaskKind::Ellipse,
                          true,
                          std::nullopt,
                          std::nullopt,
                          false});
        m_maskShapeOpen = true;
        m_maskPanel->setShapeOpen(true);
    }
    // Combined by the panel's current mode; a shape left open is this last entry, which adjustBox
    // rewrites.
    m_mask.push_back({kind, m_maskPanel->mode(), std::move(points)});
    maskChanged();
}

void EditorWindow::maskChanged()
{
    showMaskOverlay();
    // While the mask panel is on top, the panel below is not previewed; closeMaskPanel does that
    // when it returns to it.
    if (m_panel && !m_maskPanel)
        previewPanel();
}

void EditorWindow::showMaskOverlay()
{
    // The overlay needs shapes, the show option, an open mask or adjustment panel and a picture;
    // otherwise an empty Selection clears it.
    const bool shown =
        !m_mask.empty() && m_maskOptions->show && (m_maskPanel || m_panel) && !m_image.IsEmpty();
    m_view->setMaskOverlay(shown ? RasteriseMask(m_mask, m_image.Width(), m_image.Height())
                                 : Selection());
}

void EditorWindow::undoTo(std::size_t index)
{
    bool undone;
    {
        const WaitCursor wait;
        undone = m_session.UndoTo(index);
    }
    // A failed undo is told with the session's error; the picture and the menus are refreshed
    // either way.
    if (!undone)
        m_prompt.tell(m_session.lastError(), PromptIcon::Error, std::string(kEditorCaption));
    showPicture();
    refresh();
}

void EditorWindow::redoTo(std::size_t index)
{
    {
        const WaitCursor wait;
        // The picture and both history menus are refreshed after the redo.
        m_session.RedoTo(index);
    }
    showPicture();
    refresh();
}

void EditorWindow::fitZoom()
{
    const std::optional<double> zoom =
        FitZoom(m_view->width(), m_view->height(), m_image.Width(), m_image.Height());
    // Nothing changes until a picture is loaded, or when FitZoom gives no value.
    if (!zoom || !m_loaded)
        return;
    // The slider cannot zoom out further than the whole picture.
    m_zoomSlider->setMinimum(ZoomToPosition(*zoom));
    setZoom(*zoom);
}

void EditorWindow::fillZoom()
{
    // The view's outer size, its viewport size and the vertical scroll bar's width go to FillZoom
    // together.
    const ViewClient view{m_view->width(), m_view->height(), m_view->viewport()->width(),
                          m_view->viewport()->height(),
                          m_view->verticalScrollBar()->sizeHint().width()};
    const std::optional<double> zoom = FillZoom(view, m_image.Width(), m_image.Height());
    // Unlike fitZoom, this leaves the slider's minimum where it is.
    if (zoom && m_loaded)
        setZoom(*zoom);
}

void EditorWindow::setZoom(double zoom)
{
    {
        // Blocked so that moving the slider here does not come back into setZoom through
        // valueChanged.
        const QSignalBlocker quiet(m_zoomSlider);
        m_zoomSlider->setValue(ZoomToPosition(zoom));
    }
    m_zoomText->setText(Text(ZoomText(zoom, false)));
    m_view->setZoom(zoom);
}

void EditorWindow::updateLocator()
{
    const QRectF part = m_view->visiblePart();
    // An empty visible part leaves the locator as it was.
    if (!part.isEmpty())
        m_locator->setVisiblePart(part);
}

int EditorWindow::panelTemplate() const
{
    // The mask panel lies over the panel it was opened from.
    const int id = m_maskPanel ? static_cast<int>(FunctionId::MaskPanel)
        : m_panel              ? static_cast<int>(m_panel->function())
                               : 0;
    // Looks the open function up in the function table for its help template; 0, the contents
    // page, when none is open or no row has the id.
    for (const FunctionMenuEntry &row : BuildFunctionTable(m_hostMode, {}))
        if (id != 0 && row.id == id)
            return row.templateId;
    return 0;
}

void EditorWindow::showHelp(int templateId)
{
    ShowEditorHelp(m_prompt, templateId);
}

QPrinter &EditorWindow::printer()
{
    // Made on first use and kept, so every print while the window lives uses the same printer
    // object.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void EditorWindow::print()
{
    // Like runFunction, printing needs a loaded picture and no open panel.
    if (m_panel || m_maskPanel || !mayEdit())
        return;
    // Contact prints with the file name show the path in a shortened form, and none for the
    // calling program's photo.
    PrintDialog dialog(m_image, m_hostMode ? std::string() : ShortPath(m_path).toStdString(),
                       printer(), m_prompt, this);
    dialog.exec();
}

} // namespace vmk::editor
