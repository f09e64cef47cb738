#pragma once

// "Export Selected Photos" and "Create CD ROM...": their dialogs, the runs inside the progress
// window and, for the CD, the ISO image after the folder.

#include "publish/CdRom.h"
#include "publish/FileExport.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QString>
#include <QWidget>

namespace vmk {

class CatalogueSession;
class CommandHost;
class DirectoryInfo;
class PhotoBrowser;
class Progress;
class UserPrompt;

inline constexpr std::string_view kExportFilesProgressTitle = "Export Files";
inline constexpr std::string_view kIsoProgressTitle = "Make ISO Image";

struct FileExportChoice
{
    publish::ExportSettings settings;
    QString folder;
};

struct CdChoice
{
    publish::CdChoices choices;
    QString folder;
    bool makeIso = false;
};

struct ExportCommandHooks
{
    // Runs the work in the progress window titled "VMK " + title; absent: the program's.
    std::function<void(const std::string &title, const std::function<void(Progress &)> &work)>
        runWithProgress;
    // The selected photos in list order (export) and the photos the list shows (CD).
    std::function<std::vector<DirectoryInfo *>()> selectedPhotos;
    std::function<std::vector<DirectoryInfo *>()> shownPhotos;
    // The dialogs; nothing for Cancel. Absent: ExportFilesDialog and CdRomDialog.
    std::function<std::optional<FileExportChoice>(const publish::ExportSettings &,
                                                  const QString &startFolder)>
        chooseExport;
    std::function<std::optional<CdChoice>(const std::string &isoUnavailable)> chooseCd;
    // Where the viewer and its help file are installed; absent: the program's data folder.
    std::filesystem::path dataFolder;
    std::function<void(const std::string &)> statusText;
    // The duplicate-name question; absent: the dialog.
    DuplicateQuestion *question = nullptr;
};

class ExportCommands
{
public:
    ExportCommands(QWidget *owner, CatalogueSession &session, UserPrompt &prompt,
                   ExportCommandHooks hooks);

    void exportSelected();
    void createCd();
    // The commands after their dialogs.
    void exportFiles(const FileExportChoice &choice);
    void createCdIn(const CdChoice &choice);

private:
    void run(std::string_view title, const std::function<void(Progress &)> &work);

    QPointer<QWidget> m_owner;
    CatalogueSession &m_session;
    UserPrompt &m_prompt;
    ExportCommandHooks m_hooks;
};

// The ISO image made beside a CD folder: the folder's path + ".iso".
std::filesystem::path IsoImagePath(const QString &folder);

void InstallExportCommands(CommandHost &host, QWidget *window, CatalogueSession &session,
                           PhotoBrowser &browser, UserPrompt &prompt,
                           ExportCommandHooks hooks = {});

} // namespace vmk
