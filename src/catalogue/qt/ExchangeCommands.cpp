/*
 * Export and import of whole catalogues between catalogue files. Export asks for a file and
 * choices, takes the photos from hooks.shownPhotos or from the whole catalogue, and runs
 * ExportDatabase under progress. Import refuses a read-only catalogue, asks for a file, calls
 * releaseViews, runs ImportDatabase, then calls showViews. Every hook can replace a dialog or
 * window service, WindowExchangeHooks supplies window-based defaults for the hooks left absent,
 * and InstallExchangeCommands registers both commands.
 */
#include "catalogue/qt/ExchangeCommands.h"

#include "acquire/qt/DuplicateNameDialog.h"
#include "catalogue/exchange/DatabaseExchange.h"
#include "catalogue/qt/ExportDatabaseDialog.h"
#include "platform/CommandHost.h"
#include "platform/CommandIds.h"
#include "platform/UserPrompt.h"
#include "shell/CatalogueSession.h"
#include "views/qt/PhotoBrowser.h"
#include "views/qt/PhotoListModel.h"
#include "views/qt/ProgressDialog.h"

#include <filesystem>

namespace vmk {
namespace {

// Converts from UTF-8 with an explicit length, so the view need not be null-terminated.
QString Q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Cancel or an empty selection gives nullopt; otherwise the path is returned together with the
// dialog's choices.
std::optional<ExportChoice> AskExport(QWidget *owner, const std::string &folder)
{
    ExportDatabaseDialog dialog(owner, QString::fromStdString(folder));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return ExportChoice{dialog.selectedFiles().first().toStdString(), dialog.choices()};
}

std::optional<std::string> AskImport(QWidget *owner, const std::string &folder)
{
    QFileDialog dialog(owner, Q(kImportDialogTitle), QString::fromStdString(folder),
                       QStringLiteral("VMK V4 Databases (*.vmk)"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFile mode accepts only a file that already exists.
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}

} // namespace

ExchangeCommands::ExchangeCommands(QWidget *owner, CatalogueSession &session, UserPrompt &prompt,
                                   ExchangeCommandHooks hooks)
    : m_owner(owner)
    , m_session(session)
    , m_prompt(prompt)
    , m_hooks(std::move(hooks))
{ }

void ExchangeCommands::exportDatabase()
{
    const std::optional<ExportChoice> choice = m_hooks.chooseExport
        ? m_hooks.chooseExport()
        : AskExport(m_owner, m_session.lastDirectory());
    if (choice)
        exportTo(*choice);
}

void ExchangeCommands::importDatabase()
{
    // Checked before any dialog is shown, so a read-only catalogue never gets as far as the file
    // question.
    if (m_session.readOnly()) {
        m_prompt.tell("Database is read only, Import is not possible", PromptIcon::Error);
        return;
    }
    const std::optional<std::string> path = m_hooks.chooseImport
        ? m_hooks.chooseImport()
        : AskImport(m_owner, m_session.lastDirectory());
    if (path)
        importFrom(*path);
}

void ExchangeCommands::exportTo(const ExportChoice &choice)
{
    ExportRequest request;
    request.targetPath = choice.path;
    request.choices = choice.choices;
    // When there is no shownPhotos hook, every photo in the session's file is exported.
    if (m_hooks.shownPhotos) {
        request.photos = m_hooks.shownPhotos();
    } else {
        for (const auto &photo : m_session.file().photos())
            request.photos.push_back(photo.get());
    }
    m_session.setLastDirectory(std::filesystem::path(choice.path).parent_path().string());
    DialogDuplicateQuestion dialog(m_owner);
    // The dialog is used only when no question hook is set. It lives on this stack frame, which
    // the work lambda refers to by reference.
    DuplicateQuestion &question = m_hooks.question ? *m_hooks.question : dialog;
    status(kExportStatus);
    run(kExportDatabaseTitle, [&](Progress &progress) {
        ExportDatabase(m_session.catalogue(), request, progress, m_prompt, question);
    });
    status({});
}

void ExchangeCommands::importFrom(const std::string &path)
{
    m_session.setLastDirectory(std::filesystem::path(path).parent_path().string());
    DialogDuplicateQuestion dialog(m_owner);
    DuplicateQuestion &question = m_hooks.question ? *m_hooks.question : dialog;
    // The views are released before ImportDatabase, and showViews is called after run whatever the
    // import did.
    if (m_hooks.releaseViews)
        m_hooks.releaseViews();
    run(kImportDatabaseTitle, [&](Progress &progress) {
        ImportDatabase(m_session.catalogue(), path, 0, progress, m_prompt, question);
    });
    if (m_hooks.showViews)
        m_hooks.showViews();
    status({});
}

// The runWithProgress hook replaces the default ProgressDialog::RunWork entirely.
void ExchangeCommands::run(std::string_view title, const std::function<void(Progress &)> &work)
{
    if (m_hooks.runWithProgress) {
        m_hooks.runWithProgress(std::string(title), work);
        return;
    }
    ProgressDialog::RunWork(m_owner, Q(title), work);
}

// Without a statusText hook, status text is dropped; WindowExchangeHooks sends it to the status
// bar.
void ExchangeCommands::status(std::string_view text)
{
    if (m_hooks.statusText)
        m_hooks.statusText(std::string(text));
}

// Fills only the hooks that are absent and keeps any the caller set. The default progress runner
// holds LongOperation around the dialog. The default shownPhotos lists the browser model's rows in
// row order, so export takes only the photos the browser shows.
ExchangeCommandHooks WindowExchangeHooks(CommandHost &host, QWidget *window, PhotoBrowser &browser,
                                         ExchangeCommandHooks hooks)
{
    if (!hooks.runWithProgress) {
        hooks.runWithProgress = [&host, window](const std::string &title,
                                                const std::function<void(Progress &)> &work) {
            const LongOperation running(host);
            ProgressDialog::RunWork(window, Q(title), work);
        };
    }
    if (!hooks.shownPhotos) {
        hooks.shownPhotos = [&browser] {
            std::vector<DirectoryInfo *> photos;
            const PhotoListModel &model = browser.model();
            for (int row = 0; row < model.rowCount(); ++row)
                photos.push_back(model.record(row));
            return photos;
        };
    }
    if (!hooks.statusText) {
        hooks.statusText = [&host](const std::string &text) {
            host.showStatusText(text);
        };
    }
    return hooks;
}

void InstallExchangeCommands(CommandHost &host, QWidget *window, CatalogueSession &session,
                             PhotoBrowser &browser, UserPrompt &prompt, ExchangeCommandHooks hooks)
{
    // Defaults are filled before the hooks are copied into the handlers. After an import, command
    // states are refreshed.
    hooks = WindowExchangeHooks(host, window, browser, std::move(hooks));
    host.setHandler(cmd::kExportDatabase, [window, &session, &prompt, hooks] {
        ExchangeCommands(window, session, prompt, hooks).exportDatabase();
    });
    host.setHandler(cmd::kImportDatabase, [window, &session, &prompt, hooks, &host] {
        ExchangeCommands(window, session, prompt, hooks).importDatabase();
        host.refreshCommandStates();
    });
}

} // namespace vmk
