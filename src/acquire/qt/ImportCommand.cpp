/*
 * Runs the photo-import command. ChooseFiles picks files, starting in the session's last
 * directory. importFiles sends a single file through the add dialog of a PictureAdder. It sends
 * several files through the defaults hook and then ImportPhotoFiles inside a progress run.
 * ImportCommandHooks carries every UI callback. WindowImportHooks fills the empty ones with the
 * progress window and updates to the photo browser. InstallImportCommand registers a handler that
 * builds a fresh ImportCommand for each use, so no state carries over between runs.
 */
#include "acquire/qt/ImportCommand.h"

#include "acquire/PhotoImport.h"
#include "acquire/PhotoName.h"
#include "acquire/qt/DuplicateNameDialog.h"
#include "acquire/qt/PictureAdder.h"
#include "images/CIDImage.h"
#include "images/ImageFormat.h"
#include "platform/CommandHost.h"
#include "platform/CommandIds.h"
#include "platform/Progress.h"
#include "platform/UserPrompt.h"
#include "renditions/Renditions.h"
#include "shell/CatalogueSession.h"
#include "views/qt/PhotoBrowser.h"
#include "views/qt/PreviewFileDialog.h"
#include "views/qt/ProgressDialog.h"

#include <QApplication>

namespace vmk {
namespace {

// Runs the work in the program's progress window; true when it completed.
bool RunInProgressWindow(QWidget *owner, const std::string &title,
                         const std::function<bool(Progress &)> &work)
{
    // ProgressDialog::Run takes work that returns an int, so the bool is mapped to 1 or 0 and
    // compared back to 1.
    return ProgressDialog::Run(owner, QString::fromStdString(title),
                               [&work](Progress &progress) { return work(progress) ? 1 : 0; })
        == 1;
}

// Whether the file decodes to a picture (into image); when not, why.
bool IsPhotoFile(const std::filesystem::path &file, CIDImage &image, std::string &reason)
{
    // A file counts as a photo only when the load succeeds and yields a non-empty image. The
    // reason is copied whatever the outcome.
    const bool photo = image.LoadFile(file) == codec::kOk && !image.IsEmpty();
    reason = image.ErrorReason();
    return photo;
}

} // namespace

ImportCommand::ImportCommand(QWidget *owner, CatalogueSession &session, UserPrompt &prompt,
                             ImportCommandHooks hooks)
    : m_owner(owner)
    , m_session(session)
    , m_prompt(prompt)
    , m_hooks(std::move(hooks))
{ }

QStringList ImportCommand::ChooseFiles(QWidget *owner, const QString &folder)
{
    const QString filters = QString::fromStdString(ImportFileFilter());
    PreviewFileDialog dialog(owner, QStringLiteral("Select Photo Files for Importing"), folder,
                             filters);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::ReadOnly, false);
    // The dialog matches patterns without regard to case, as cameras name files in capitals.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

void ImportCommand::run()
{
    const QStringList chosen =
        ChooseFiles(m_owner, QString::fromStdString(m_session.lastDirectory()));
    // A cancelled dialog returns before importFiles, so the finished hook is not called.
    if (chosen.isEmpty())
        return;
    std::vector<std::filesystem::path> files;
    for (const QString &file : chosen)
        files.emplace_back(file.toStdString());
    importFiles(files);
}

void ImportCommand::importFiles(const std::vector<std::filesystem::path> &files,
                                const std::string &oneTitle, const std::string &manyTitle)
{
    // An empty list also skips the finished hook.
    if (files.empty())
        return;
    // One file gets the add dialog titled oneTitle; several get the bulk import titled manyTitle.
    if (files.size() == 1)
        importOne(files.front(), oneTitle);
    else
        importMany(files, manyTitle);
    // The finished hook runs after either branch, whether it added, cancelled or failed.
    if (m_hooks.finished)
        m_hooks.finished();
}

void ImportCommand::importOne(const std::filesystem::path &file, const std::string &title)
{
    // The wait cursor covers only the decode and is restored before any message box.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CIDImage image;
    std::string reason;
    const bool isPhoto = IsPhotoFile(file, image, reason);
    QApplication::restoreOverrideCursor();
    // The decoder's reason, when there is one, goes on a new line under kNotAPhotoFile.
    if (!isPhoto) {
        m_prompt.tell(std::string(kNotAPhotoFile) + (reason.empty() ? "" : "\n" + reason),
                      PromptIcon::Error);
        return;
    }
    // The path is never empty here, so the adder takes its file route. The decode above served
    // only to reject files that are not pictures.
    PictureAdder(m_owner, m_session, m_prompt, m_hooks).AddPhotoFromImage(image, file, title);
}

void ImportCommand::importMany(const std::vector<std::filesystem::path> &files,
                               const std::string &title)
{
    // m_owner is a QPointer and may have become null; then nothing is raised.
    if (m_owner) {
        m_owner->raise();
        m_owner->activateWindow();
    }
    ImportDefaults defaults;
    defaults.title = title;
    // A missing hook means the import goes ahead with an empty prefix and no default values. A
    // false answer stops the import silently.
    if (m_hooks.askDefaults && !m_hooks.askDefaults(defaults))
        return;
    ImportRequest request;
    request.files = files;
    request.prefix = defaults.name;
    request.defaults = defaults.values;
    // The question and the hooks live on this stack frame. The work runs synchronously inside the
    // call below, so they outlive it.
    DialogDuplicateQuestion question(m_owner);
    ImportHooks hooks;
    hooks.added = m_hooks.photoAdded;
    hooks.removing = m_hooks.photoRemoving;
    ImportResult result;
    // The work writes result through its reference capture, so result is read only after the
    // progress run returns.
    const auto work = [&](Progress &progress) {
        result =
            ImportPhotoFiles(m_session.catalogue(), request, progress, m_prompt, question, hooks);
        return result.completed;
    };
    const std::string progressTitle(kImportTitle);
    // A hook supplied by the caller wins; otherwise the work runs in the progress window directly.
    if (m_hooks.runWithProgress)
        m_hooks.runWithProgress(progressTitle, work);
    else
        RunInProgressWindow(m_owner, progressTitle, work);
    // A run that ends without completing but with no error text, such as a cancel, shows no
    // message.
    if (!result.completed && !result.error.empty())
        m_prompt.tell(ImportErrorText(result.error), PromptIcon::Error);
}

ImportCommandHooks WindowImportHooks(CommandHost &host, QWidget *window, PhotoBrowser &browser,
                                     ImportCommandHooks hooks)
{
    // Only empty hooks are filled; those the caller supplied are kept. host and browser are
    // captured by reference, so both must outlive the returned hooks.
    if (!hooks.runWithProgress) {
        // A close asked for while the import runs waits for its end.
        hooks.runWithProgress = [&host, window](const std::string &title,
                                                const std::function<bool(Progress &)> &work) {
            // The guard lasts exactly as long as the progress run.
            const LongOperation running(host);
            return RunInProgressWindow(window, title, work);
        };
    }
    // The photo views show each photo as it is added and drop each before it is deleted.
    if (!hooks.photoAdded) {
        hooks.photoAdded = [&browser](DirectoryInfo &photo) {
            browser.AddPhoto(&photo);
        };
    }
    if (!hooks.photoRemoving) {
        hooks.photoRemoving = [&browser](DirectoryInfo &photo) {
            // RemovePhotos takes a list, so the one photo is wrapped in a one-element array.
            DirectoryInfo *const records[] = {&photo};
            browser.RemovePhotos(records);
        };
    }
    return hooks;
}

void InstallImportCommand(CommandHost &host, QWidget *window, CatalogueSession &session,
                          PhotoBrowser &browser, UserPrompt &prompt, ImportCommandHooks hooks)
{
    hooks = WindowImportHooks(host, window, browser, std::move(hooks));
    // The handler holds its own copy of the hooks, and session and prompt by reference.
    host.setHandler(cmd::kImportPhotoFiles, [window, &session, &prompt, hooks] {
        ImportCommand(window, session, prompt, hooks).run();
    });
}

} // namespace vmk
