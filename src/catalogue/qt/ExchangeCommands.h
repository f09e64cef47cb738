#pragma once

// "Export Database..." and "Import Database...": their file dialogs, the runs inside the
// progress window, the status text, and the photo views let go of the records while an import
// changes them and shown anew afterwards.

#include "catalogue/exchange/CopyRecord.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

namespace vmk {

class CatalogueSession;
class CommandHost;
class DirectoryInfo;
class PhotoBrowser;
class Progress;
class UserPrompt;

inline constexpr std::string_view kExportStatus = "Export Database in progress";
inline constexpr std::string_view kImportDialogTitle = "Enter existing VMK database for Import";

// What the export dialog gave.
struct ExportChoice
{
    std::string path;
    CopyChoices choices;
};

struct ExchangeCommandHooks
{
    // Runs the work in the progress window titled "VMK " + title; absent: the program's.
    std::function<void(const std::string &title, const std::function<void(Progress &)> &work)>
        runWithProgress;
    // The photos the list shows, in its order.
    std::function<std::vector<DirectoryInfo *>()> shownPhotos;
    // The export's save dialog; nothing for Cancel. Absent: ExportDatabaseDialog.
    std::function<std::optional<ExportChoice>()> chooseExport;
    // The import's open dialog; nothing for Cancel. Absent: the file dialog.
    std::function<std::optional<std::string>()> chooseImport;
    // Before an import: the views let go of every record. After it: they show the catalogue
    // anew (columns, list, per-column menus).
    std::function<void()> releaseViews;
    std::function<void()> showViews;
    std::function<void(const std::string &)> statusText;
    // The duplicate-name question; absent: the dialog.
    DuplicateQuestion *question = nullptr;
};

class ExchangeCommands
{
public:
    ExchangeCommands(QWidget *owner, CatalogueSession &session, UserPrompt &prompt,
                     ExchangeCommandHooks hooks);

    void exportDatabase();
    void importDatabase();
    // The commands after their dialogs.
    void exportTo(const ExportChoice &choice);
    void importFrom(const std::string &path);

private:
    void run(std::string_view title, const std::function<void(Progress &)> &work);
    void status(std::string_view text);

    QPointer<QWidget> m_owner;
    CatalogueSession &m_session;
    UserPrompt &m_prompt;
    ExchangeCommandHooks m_hooks;
};

// The hooks left empty are filled for the main window: the progress window over window (a close
// waits for the end), the browser's rows, the status bar.
ExchangeCommandHooks WindowExchangeHooks(CommandHost &host, QWidget *window, PhotoBrowser &browser,
                                         ExchangeCommandHooks hooks);

void InstallExchangeCommands(CommandHost &host, QWidget *window, CatalogueSession &session,
                             PhotoBrowser &browser, UserPrompt &prompt, ExchangeCommandHooks hooks);

} // namespace vmk
