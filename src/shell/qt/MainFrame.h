#pragma once

// The catalogue program's one main window: menus, toolbar, keys and status bar built from the
// command table, the three panes (preview on the left; photo list above thumbnails on the right),
// and the open catalogue's lifecycle. Every command, whatever its source, goes through
// dispatch(), which runs it only when its enabling rule allows it and a handler exists.

#include "platform/CommandHost.h"
#include "platform/RecentFiles.h"
#include "shell/CatalogueSession.h"
#include "shell/CommandTable.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QPointer>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPrinter;
class QSplitter;

namespace vmk {

class Catalogue;
class PageTreeDialog;
class PictureView;
class PhotoBrowser;
class PhotoList;
class SettingsStore;
class ThumbnailViewer;
class CatalogueWatcher;
class UserPrompt;
class ViewModes;

// One column of the open catalogue as the per-column menu entries need it.
struct ColumnEntry
{
    std::string name;
    int type = 0; // types 3 to 7 are selection columns
};

class MainFrame : public QMainWindow, public CommandHost
{
    Q_OBJECT

public:
    MainFrame(SettingsStore &settings, UserPrompt &prompt, QWidget *parent = nullptr);
    ~MainFrame() override;

    // --- Commands ---
    // Runs the command when its rule allows it now and it has a handler; false otherwise.
    bool dispatch(int id);
    bool isEnabled(int id) const;
    CommandState commandState() const;
    // Handlers of other parts of the program register here (CommandHost); a command without one
    // stays visible and greyed.
    void setHandler(int id, std::function<void()> handler) override;
    // The rules again, and the photo count (a command may have added or deleted photos).
    void refreshCommandStates() override
    {
        refreshPanes();
        updateCommandStates();
    }
    void showStatusText(const std::string &text) override;
    bool hasHandler(int id) const;
    QAction *action(int id) const;
    // The photo list's context menu: the same actions, so the same rules.
    QMenu *createContextMenu(QWidget *parent);
    // "Options" adds these pages of other subsystems ("E-Mail") after its own.
    void setMoreOptionPages(std::function<void(PageTreeDialog &, Catalogue &)> pages)
    {
        m_moreOptionPages = std::move(pages);
    }

    // A window holding unsaved work (the layout designer) is asked before the catalogue is
    // replaced or the program closes; false keeps everything as it is.
    void setLeaveGuard(std::function<bool()> mayLeave) { m_mayLeave = std::move(mayLeave); }

    // --- State the views report ---
    void setSelectionState(bool current, bool sound);
    void setLayoutActive(bool active);
    void setMailEmbedded(bool embedded);
    void setMailAvailable(bool available);
    void setColumns(std::vector<ColumnEntry> columns);
    // A long operation is running: a close waits for its end.
    void setLongOperationRunning(bool running) override;

    // --- The open catalogue ---
    bool openByName(const std::string &path);
    bool openChosen(const std::string &path);
    bool createDatabase(const std::string &path);
    CatalogueSession &session() { return m_session; }
    RecentFiles &recentFiles() { return m_recent; }
    QString photoCountText() const;
    // The views let go of the open catalogue's columns (they point into them) and take them up
    // again, around a change of the columns (or an import, which may add some).
    void releaseCatalogueColumns();
    void showCatalogueColumns();
    // What the photo list and the thumbnail grid show: subsystems that add, change or remove
    // photos tell it.
    PhotoBrowser *photoBrowser() const { return m_browser; }
    PhotoList *photoList() const { return m_list; }
    // Which of the list and the grid shows.
    ViewModes *viewModes() const { return m_modes; }
    // The text the preview pane shows when it has no photo to show (empty while it shows one).
    QString previewText() const;
    // The preview pane: the browser hands it the current photo (showPhoto), the view modes their
    // mode.
    PictureView *pictureView() const { return m_preview; }
    // The printer every print command uses, at the printer's own resolution; "Print Setup..."
    // chooses it.
    QPrinter &printer();

    // Shows the window as the start-up settings say (normal or maximised).
    void showByStartupRule();

Q_SIGNALS:
    void catalogueChanged();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    std::function<void(PageTreeDialog &, Catalogue &)> m_moreOptionPages;
    std::function<bool()> m_mayLeave;
    void buildActions();
    void buildMenus();
    void buildToolbar();
    void buildPanes();
    void bindHandlers();
    void rebuildRecentMenu();
    void rebuildColumnEntries();
    void updateCommandStates();
    void catalogueOpened(const std::string &path);
    void nothingOpen();
    void rereadCatalogue();
    void refreshPanes();
    void cyclePanes(int step);
    void applySplitterSizes();
    void saveWindowState();

    void newDatabase();
    void databaseProperties();
    void showOptions();
    void openExistingDatabase();
    void printSetup();
    void showHelp();
    void showLicence();
    void showAbout();

    SettingsStore &m_settings;
    UserPrompt &m_prompt;
    CatalogueSession m_session;
    RecentFiles m_recent;

    std::map<int, QAction *> m_actions;
    std::map<int, std::function<void()>> m_handlers;
    std::vector<ColumnEntry> m_columns;
    QMenu *m_fileMenu = nullptr;
    QMenu *m_editMenu = nullptr;
    QMenu *m_filterMenu = nullptr;
    QAction *m_recentSeparator = nullptr;
    QAction *m_filterEnd = nullptr;
    QComboBox *m_filterChooser = nullptr;
    QLabel *m_countPane = nullptr;
    QSplitter *m_outer = nullptr;
    QSplitter *m_inner = nullptr;
    PictureView *m_preview = nullptr;
    QWidget *m_photoList = nullptr;
    QWidget *m_thumbnails = nullptr;
    PhotoBrowser *m_browser = nullptr;
    PhotoList *m_list = nullptr;
    ThumbnailViewer *m_grid = nullptr;
    ViewModes *m_modes = nullptr;
    std::unique_ptr<QPrinter> m_printer;

    bool m_current = false;
    bool m_sound = false;
    bool m_layout = false;
    bool m_embedded = false;
    bool m_mail = false;
    bool m_busy = false;
    CatalogueWatcher *m_watcher = nullptr; // reads a read-only catalogue again after a rewrite
    bool m_closeRequested = false;
    bool m_splitterPlaced = false;
};

} // namespace vmk
