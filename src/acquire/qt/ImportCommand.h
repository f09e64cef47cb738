#pragma once

// The "Import Photo Files..." command: the file dialog, the photo-defaults step, the import run
// inside a progress window and the closing message.

#include "store/DirectoryInfo.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace vmk {

class CatalogueSession;
class CIDImage;
class CommandHost;
class PhotoBrowser;
class Progress;
class UserPrompt;

inline constexpr std::string_view kDefaultsTitle = "Import Files Step 2 of 2 - Photo defaults";
inline constexpr std::string_view kNotAPhotoFile = "Selected file is not a valid photo file";

// What every imported photo starts with; the photo information dialog fills it.
struct ImportDefaults
{
    bool singleFile = false;
    std::filesystem::path file; // the one file (its picture and date are shown)
    std::string title = std::string(kDefaultsTitle);
    // The whole name for one file (proposed: its base name), the name prefix for several.
    std::string name;
    std::vector<Attribute> values; // "$" + column identifier
    const CIDImage *picture = nullptr; // a picture without a file (clipboard, scanner)
};

struct ImportCommandHooks
{
    // Runs the work in the progress window titled "VMK " + title and returns its result;
    // absent: the program's progress window.
    std::function<bool(const std::string &title, const std::function<bool(Progress &)> &work)>
        runWithProgress;
    // Each photo once it is complete; the list adds it.
    std::function<void(DirectoryInfo &)> photoAdded;
    // A photo about to be deleted because it is replaced; the list drops it.
    std::function<void(DirectoryInfo &)> photoRemoving;
    // The photo-defaults step; false is Cancel. Absent: no default values, and the names are
    // the files' base names.
    std::function<bool(ImportDefaults &defaults)> askDefaults;
    // The add step of a picture without a file: the name and values proposed, the answer one of
    // kAddSaveAndExit, kAddSaveAndNext and kAddCancel. Absent: the proposed name, no values,
    // Save and Next.
    std::function<int(ImportDefaults &defaults)> askCaptured;
    // After the command, whatever happened: the status bar shows the new count.
    std::function<void()> finished;
};

class ImportCommand
{
public:
    ImportCommand(QWidget *owner, CatalogueSession &session, UserPrompt &prompt,
                  ImportCommandHooks hooks);

    // The whole command, from the file dialog on.
    void run();
    // The command after the file dialog: the chosen files in the dialog's order. The add dialog
    // of one file and the defaults dialog of several are titled oneTitle and manyTitle.
    void importFiles(const std::vector<std::filesystem::path> &files,
                     const std::string &oneTitle = std::string(kDefaultsTitle),
                     const std::string &manyTitle = std::string(kDefaultsTitle));

    // The file dialog; an empty list when it was cancelled.
    static QStringList ChooseFiles(QWidget *owner, const QString &folder);

private:
    void importOne(const std::filesystem::path &file, const std::string &title);
    void importMany(const std::vector<std::filesystem::path> &files, const std::string &title);

    QPointer<QWidget> m_owner;
    CatalogueSession &m_session;
    UserPrompt &m_prompt;
    ImportCommandHooks m_hooks;
};

// The hooks left empty are filled for the main window: the progress window over window (a close
// of the host waits for the end), and the photo views, which show each photo as it is added.
ImportCommandHooks WindowImportHooks(CommandHost &host, QWidget *window, PhotoBrowser &browser,
                                     ImportCommandHooks hooks);

// Registers the command with the main window (host, and window as the dialogs' owner); it
// imports into the session's catalogue and tells browser; messages go through prompt.
void InstallImportCommand(CommandHost &host, QWidget *window, CatalogueSession &session,
                          PhotoBrowser &browser, UserPrompt &prompt, ImportCommandHooks hooks = {});

} // namespace vmk
