/*
 * Carries out the export-files and create-CD commands: ask for choices, save them, then do the
 * work under a progress dialog. Each dialog, photo source, progress runner, status line and
 * duplicate-name question can be replaced through ExportCommandHooks. InstallExportCommands fills
 * every missing hook with one tied to the host window and the photo browser and registers both
 * commands; each command invocation builds a fresh ExportCommands.
 */
#include "publish/qt/ExportCommands.h"

#include "acquire/qt/DuplicateNameDialog.h"
#include "catalogue/Catalogue.h"
#include "platform/CommandHost.h"
#include "platform/CommandIds.h"
#include "platform/UserPrompt.h"
#include "publish/IsoImage.h"
#include "publish/qt/CdRomDialog.h"
#include "publish/qt/ExportFilesDialog.h"
#include "publish/qt/FolderBrowser.h"
#include "renditions/StoragePolicy.h"
#include "shell/CatalogueSession.h"
#include "views/qt/PhotoBrowser.h"
#include "views/qt/PhotoListModel.h"
#include "views/qt/ProgressDialog.h"

#include <QCoreApplication>
#include <QDir>

namespace vmk {
namespace {

QString Q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Builds the path from the string's UTF-8 bytes, whatever the process locale.
std::filesystem::path LocalPath(const QString &path)
{
    const QByteArray bytes = path.toUtf8();
    return std::filesystem::path(std::u8string(bytes.begin(), bytes.end()));
}

std::filesystem::path ProgramDataFolder()
{
    // Data installed beside the program: an executable in /usr/bin gives /usr/share/vellumark once
    // cleanPath folds the "..".
    return LocalPath(QDir::cleanPath(QCoreApplication::applicationDirPath()
                                     + QStringLiteral("/../share/vellumark")));
}

} // namespace

std::filesystem::path IsoImagePath(const QString &folder)
{
    // cleanPath drops a trailing slash, so "/home/u/cd/" gives "/home/u/cd.iso", beside the
    // folder.
    return LocalPath(QDir::cleanPath(folder) + QStringLiteral(".iso"));
}

ExportCommands::ExportCommands(QWidget *owner, CatalogueSession &session, UserPrompt &prompt,
                               ExportCommandHooks hooks)
    : m_owner(owner)
    , m_session(session)
    , m_prompt(prompt)
    , m_hooks(std::move(hooks))
{ }

void ExportCommands::exportSelected()
{
    const publish::ExportSettings settings =
        publish::ExportSettingsFromOptions(m_session.catalogue().options());
    // The last export folder is the start folder, or the pictures folder when none is stored.
    QString start =
        QString::fromStdString(m_session.catalogue().GetTextOption("ExportFiles_OutputDir", ""));
    if (start.isEmpty())
        start = DefaultPicturesFolder();
    std::optional<FileExportChoice> choice;
    if (m_hooks.chooseExport) {
        choice = m_hooks.chooseExport(settings, start);
    } else {
        ExportFilesDialog dialog(m_prompt, settings, start, m_owner);
        if (dialog.exec() == QDialog::Accepted)
            choice = FileExportChoice{dialog.settings(), dialog.folder()};
    }
    if (choice)
        exportFiles(*choice);
}

void ExportCommands::exportFiles(const FileExportChoice &choice)
{
    Catalogue &catalogue = m_session.catalogue();
    // Failing to store the settings is reported, but the export still runs.
    if (!publish::StoreExportSettings(choice.settings, choice.folder.toStdString(), catalogue))
        m_prompt.tell(catalogue.lastError(), PromptIcon::Error);
    std::vector<DirectoryInfo *> photos;
    if (m_hooks.selectedPhotos)
        photos = m_hooks.selectedPhotos();
    const publish::ExportJob job{choice.settings, LocalPath(choice.folder),
                                 std::filesystem::path(m_session.path()).stem().string()};
    const StoragePolicy policy = ReadStoragePolicy(catalogue.options());
    DialogDuplicateQuestion dialog(m_owner);
    // The hook's question takes precedence; the dialog built above is used only without it.
    DuplicateQuestion &question = m_hooks.question ? *m_hooks.question : dialog;
    run(kExportFilesProgressTitle, [&](Progress &progress) {
        publish::ExportSetup setup{m_session.file(), policy,  catalogue.columns(), photos, progress,
                                   m_prompt,         question};
        publish::ExportPhotoFiles(job, setup);
    });
    if (m_hooks.statusText)
        m_hooks.statusText({});
}

void ExportCommands::createCd()
{
    std::string isoUnavailable;
    // Only the reason is used here; an empty reason lets the dialog offer the ISO box.
    publish::FindIsoTool(isoUnavailable);
    std::optional<CdChoice> choice;
    if (m_hooks.chooseCd) {
        choice = m_hooks.chooseCd(isoUnavailable);
    } else {
        CdRomDialog dialog(m_prompt, std::filesystem::path(m_session.path()).filename().string(),
                           DefaultPicturesFolder(), isoUnavailable, m_owner);
        if (dialog.exec() == QDialog::Accepted)
            choice = CdChoice{dialog.choices(), dialog.folder(), dialog.makeIso()};
    }
    if (choice)
        createCdIn(*choice);
}

void ExportCommands::createCdIn(const CdChoice &choice)
{
    publish::CdJob job;
    job.folder = LocalPath(choice.folder);
    job.dataFolder = m_hooks.dataFolder.empty() ? ProgramDataFolder() : m_hooks.dataFolder;
    job.databaseFileName = std::filesystem::path(m_session.path()).filename().string();
    job.choices = choice.choices;
    if (m_hooks.shownPhotos)
        job.photos = m_hooks.shownPhotos();
    DialogDuplicateQuestion dialog(m_owner);
    DuplicateQuestion &question = m_hooks.question ? *m_hooks.question : dialog;
    publish::CdOutcome outcome;
    run(publish::kCdProgressTitle, [&](Progress &progress) {
        outcome = publish::CreateCdFolder(m_session.catalogue(), job, progress, m_prompt, question);
    });
    // An image is made only from a completed CD folder, and only when asked for.
    if (!outcome.completed || !choice.makeIso)
        return;
    std::string reason;
    // The tool is looked up again, since the reason may have changed since the dialog was shown.
    const publish::IsoTool tool = publish::FindIsoTool(reason);
    const std::filesystem::path image = IsoImagePath(choice.folder);
    bool made = false;
    run(kIsoProgressTitle, [&](Progress &progress) {
        // The volume name is derived from the folder's name.
        made = publish::MakeIsoImage(tool, job.folder, image,
                                     publish::IsoVolumeName(job.folder.filename().string()),
                                     progress, reason);
    });
    if (made)
        m_prompt.tell("The ISO image " + image.string()
                      + " has been made; the desktop's disc burning tool writes it to a CD.");
    else
        m_prompt.tell(reason + "\n\nThe folder " + job.folder.string() + " stays as it is.",
                      PromptIcon::Error);
}

void ExportCommands::run(std::string_view title, const std::function<void(Progress &)> &work)
{
    if (m_hooks.runWithProgress) {
        m_hooks.runWithProgress(std::string(title), work);
        return;
    }
    // Without a runner hook the work runs under a ProgressDialog directly.
    ProgressDialog::RunWork(m_owner, Q(title), work);
}

void InstallExportCommands(CommandHost &host, QWidget *window, CatalogueSession &session,
                           PhotoBrowser &browser, UserPrompt &prompt, ExportCommandHooks hooks)
{
    if (!hooks.runWithProgress) {
        hooks.runWithProgress = [&host, window](const std::string &title,
                                                const std::function<void(Progress &)> &work) {
            // The host is marked busy for as long as the work runs.
            const LongOperation running(host);
            ProgressDialog::RunWork(window, Q(title), work);
        };
    }
    if (!hooks.selectedPhotos)
        hooks.selectedPhotos = [&browser] {
            return browser.selectedPhotos();
        };
    if (!hooks.shownPhotos) {
        hooks.shownPhotos = [&browser] {
            std::vector<DirectoryInfo *> photos;
            const PhotoListModel &model = browser.model();
            // Every row of the browser's model, i.e. all photos shown rather than only the
            // selected ones.
            for (int row = 0; row < model.rowCount(); ++row)
                photos.push_back(model.record(row));
            return photos;
        };
    }
    if (!hooks.statusText)
        hooks.statusText = [&host](const std::string &text) {
            host.showStatusText(text);
        };
    // The hooks are copied into each handler, while the host, browser, session and prompt are held
    // by reference and must outlive the handlers.
    host.setHandler(cmd::kExportSelected, [window, &session, &prompt, hooks] {
        ExportCommands(window, session, prompt, hooks).exportSelected();
    });
    host.setHandler(cmd::kCreateCd, [window, &session, &prompt, hooks] {
        ExportCommands(window, session, prompt, hooks).createCd();
    });
}

} // namespace vmk
