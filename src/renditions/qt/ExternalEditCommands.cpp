/*
 * Registers the two external-edit commands and runs the edit for the browser's current photo. Each
 * handler builds an edit request from the user's editor setting, with the catalogue's folder and
 * the temporary folder as its folders. It hands the request, with a rendition store built from the
 * catalogue's storage policy, to EditPhotoExternally. After a stored or failed edit, the browser's
 * caches and views are refreshed, and the main window is brought back to the front unless the edit
 * was cancelled.
 */
#include "renditions/qt/ExternalEditCommands.h"

#include "catalogue/Catalogue.h"
#include "platform/CommandHost.h"
#include "platform/CommandIds.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "platform/qt/ProgramWaitDialog.h"
#include "platform/qt/WaitCursor.h"
#include "renditions/ExternalEdit.h"
#include "renditions/Renditions.h"
#include "store/BlockFile.h"
#include "views/qt/PhotoBrowser.h"

#include <memory>
#include <optional>

#include <QDir>
#include <QWidget>

namespace vmk {
namespace {

inline constexpr std::string_view kNoPhotoSelected = "No photo selected";

void EditCurrentPhoto(CommandHost &host, QWidget *window, PhotoBrowser &browser,
                      SettingsStore &settings, UserPrompt &prompt, ProgramRunner &runner,
                      bool useOriginal)
{
    DirectoryInfo *photo = browser.currentPhoto();
    Catalogue *catalogue = browser.catalogue();
    // Without both a current photo and an open catalogue there is nothing to edit, so the user is
    // told and no request is made.
    if (photo == nullptr || catalogue == nullptr) {
        prompt.tell(std::string(kNoPhotoSelected));
        return;
    }
    ExternalEditRequest request;
    request.useOriginal = useOriginal;
    request.editor = settings.getText(settings::kMain, kExternalEditorSetting);
    request.folders = {std::filesystem::path(catalogue->file().path()).parent_path(),
                       QDir::tempPath().toStdString()};
    // The store is rebuilt for each command, so changes to the catalogue's options take effect on
    // the next edit.
    RenditionStore store{catalogue->file(), ReadStoragePolicy(catalogue->options()), prompt};
    ExternalEditOutcome outcome;
    {
        // The wait cursor lives only for the inner block and is gone before the views refresh.
        const WaitCursor wait;
        outcome = EditPhotoExternally(store, *photo, request, runner);
    }
    if (outcome == ExternalEditOutcome::Stored || outcome == ExternalEditOutcome::Failed) {
        // A failed store may have written some renditions: the views show what is stored.
        browser.ClearThumbnailCache();
        browser.PhotoChanged(photo);
        browser.Refresh();
        host.refreshCommandStates();
    }
    // After the outside program ran, focus is likely elsewhere, so the window is raised for every
    // outcome except Cancelled.
    if (window && outcome != ExternalEditOutcome::Cancelled) {
        window->raise();
        window->activateWindow();
    }
}

} // namespace

void InstallExternalEditCommands(CommandHost &host, QWidget *window, PhotoBrowser &browser,
                                 SettingsStore &settings, UserPrompt &prompt, ProgramRunner *runner)
{
    // The default runner is held by a shared pointer copied into both handlers, so it lives as
    // long as the handlers do, while a caller's runner must outlive them itself.
    std::shared_ptr<ProgramRunner> own;
    if (runner == nullptr)
        own = std::make_shared<QtProgramRunner>(window, prompt);
    ProgramRunner &used = runner ? *runner : *own;
    // One loop installs both commands, and the only difference is the useOriginal flag each
    // handler captures.
    for (const bool useOriginal : {false, true}) {
        host.setHandler(useOriginal ? cmd::kExternalOriginal : cmd::kExternalCurrent,
                        [&host, window, &browser, &settings, &prompt, &used, own, useOriginal] {
                            EditCurrentPhoto(host, window, browser, settings, prompt, used,
                                             useOriginal);
                        });
    }
}

} // namespace vmk
