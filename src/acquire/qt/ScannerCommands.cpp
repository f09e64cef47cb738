/*
 * Runs the two scanner commands against one ScanSession. selectSource opens only the library and
 * stores the device picked in SelectSourceDialog. acquire opens a device, loops over the scan
 * dialog, applies its settings and hands each round to scanAndAdd. Both commands read the session
 * state on entry and pass it to closeDown on every way out, so the session ends each command where
 * it began. InstallScannerCommands builds the object with the window's hooks and binds both
 * command ids to it.
 */
#include "acquire/qt/ScannerCommands.h"

#include "acquire/ScannedOriginal.h"
#include "acquire/qt/PictureAdder.h"
#include "acquire/qt/ScanDialog.h"
#include "acquire/qt/SelectSourceDialog.h"
#include "images/CIDImage.h"
#include "platform/CommandHost.h"
#include "platform/CommandIds.h"
#include "platform/Progress.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "platform/qt/WaitCursor.h"
#include "renditions/StoragePolicy.h"
#include "shell/CatalogueSession.h"

#include <algorithm>

#include <QStandardPaths>

namespace vmk {
// Parented to window, so Qt deletes the object with the window; m_window is a QPointer and reads
// null once the window is gone.
ScannerCommands::ScannerCommands(QWidget *window, CatalogueSession &session, UserPrompt &prompt,
                                 SettingsStore &settings, ImportCommandHooks hooks,
                                 std::shared_ptr<CapturedSeries> series, ScanSession::Loader loader,
                                 ScanSession::Trace trace)
    : QObject(window)
    , m_window(window)
    , m_session(session)
    , m_prompt(prompt)
    , m_settings(settings)
    , m_hooks(std::move(hooks))
    , m_series(std::move(series))
    , m_scanner(std::move(loader), std::move(trace))
{ }

void ScannerCommands::reportError(const std::string &error)
{
    // Every failure shows the fixed scan error text with the backend's message on the next line.
    m_prompt.tell(std::string(kScanErrorText) + "\n" + error, PromptIcon::Information);
}

void ScannerCommands::selectSource()
{
    m_scanner.note("TWAIN: Begin Twain Select Source");
    // start is the state before this command opened anything; closeDown(start) undoes only what
    // the command itself opened.
    const int start = m_scanner.state();
    std::string error;
    bool opened = false;
    {
        // Scoped so the wait cursor is gone before the dialog appears.
        const WaitCursor wait;
        opened = m_scanner.openLibrary(error);
    }
    if (!opened) {
        reportError(error);
    } else {
        SelectSourceDialog dialog(m_window, m_scanner,
                                  m_settings.getText(settings::kMain, kScannerDeviceKey));
        // A cancelled dialog or an empty selection leaves the stored device unchanged; flush
        // writes the setting at once.
        if (dialog.exec() == QDialog::Accepted && !dialog.chosen().empty()) {
            m_settings.setText(settings::kMain, kScannerDeviceKey, dialog.chosen());
            m_settings.flush();
        }
    }
    // Runs whether or not the library opened.
    m_scanner.closeDown(start);
    m_scanner.note("TWAIN: End Twain Select Source");
}

bool ScannerCommands::open(std::string &error)
{
    const WaitCursor wait;
    // A scanner that has gone since it was chosen gives way to the first one there is.
    const std::string device = m_settings.getText(settings::kMain, kScannerDeviceKey);
    // The stored device is tried first. Only a non-empty stored name that fails gets a second try
    // with an empty name; an empty stored name has already been tried. error holds the message of
    // the last attempt.
    return m_scanner.openDevice(device, error)
        || (!device.empty() && m_scanner.openDevice({}, error));
}

void ScannerCommands::acquire()
{
    m_scanner.note("TWAIN: Begin Twain Acquire");
    // Seeding happens before the device is opened, so it takes place even when opening then fails.
    if (!m_series->used)
        SeedScanNameToday(*m_series);
    const int start = m_scanner.state();
    std::string error;
    if (!open(error)) {
        reportError(error);
        m_scanner.closeDown(start);
        m_scanner.note("TWAIN: End Twain Acquire");
        return;
    }
    // Built once from the open device's options, so the user's choices stay between rounds of the
    // loop.
    ScanDialog dialog(m_window, m_scanner.device(), m_scanner.options());
    for (bool more = true; more;) {
        m_scanner.showDialog();
        if (dialog.exec() != QDialog::Accepted)
            break;
        bool applied = true;
        // Settings are applied in the dialog's order. The first failure is reported and stops the
        // rest, and that round rescans nothing: more stays true and the dialog returns.
        for (const auto &[name, value] : dialog.settings()) {
            if (!m_scanner.setOption(name, value, error)) {
                reportError(error);
                applied = false;
                break;
            }
        }
        // No "source" option, or a source that is not a feeder, means one picture per round.
        const auto settings = dialog.settings();
        const auto source = std::find_if(settings.begin(), settings.end(), [](const auto &setting) {
            return setting.first == "source";
        });
        more = !applied || scanAndAdd(source != settings.end() && IsFeederSource(source->second));
    }
    m_scanner.closeDown(start);
    m_scanner.note("TWAIN: End Twain Acquire");
    // Null when the window has been destroyed; otherwise the main window is brought back to the
    // front after the dialogs.
    if (m_window) {
        m_window->raise();
        m_window->activateWindow();
    }
}

bool ScannerCommands::scanAndAdd(bool feeder)
{
    // count is the number of pages already scanned in this call; only it tells an emptied feeder
    // from one that was empty at the start.
    for (int count = 0;; ++count) {
        CIDImage picture;
        // The original is encoded while the scan reads it.
        ScannedOriginal original(ReadStoragePolicy(m_session.catalogue().options()));
        std::string error;
        int status = kScanInvalid;
        // status, picture and error are captured by reference and read after the run. Without a
        // progress hook the scan runs here with a silent progress.
        const auto work = [&](Progress &progress) {
            status = ScanOnWorker(m_scanner, progress, picture, error, &original);
            return status == kScanGood;
        };
        if (m_hooks.runWithProgress) {
            m_hooks.runWithProgress("Scanning", work);
        } else {
            SilentProgress progress;
            work(progress);
        }
        // Feeder with 3 pages: counts 0 to 2 scan good, and count 3 returns kScanNoDocs, which
        // goes back to the dialog quietly. kScanNoDocs at count 0 is reported below as an error.
        if (status == kScanCancelled || (status == kScanNoDocs && feeder && count > 0))
            return true; // back to the scan dialog
        if (status != kScanGood) {
            reportError(error);
            // A failed scan still returns true, so the dialog loop in acquire goes on.
            return true;
        }
        m_scanner.note("TWAIN: Image received from scanner - calling VMK Dialog");
        const int answer =
            PictureAdder(m_window, m_session, m_prompt, m_hooks, m_series)
                .AddPhotoFromImage(picture, {}, std::string(kScannerTitle), &original);
        m_scanner.note("TWAIN: Image received from scanner - finished VMK Dialog");
        // false ends acquire's loop. Any other answer returns to the dialog for a flatbed, or goes
        // on to scan the next page for a feeder.
        if (answer == kAddSaveAndExit || answer == kAddFailed)
            return false;
        if (!feeder)
            return true;
    }
}

std::filesystem::path ScanTracePath()
{
    // Taken as UTF-8 bytes so a folder name with non-ASCII characters survives as a u8string path;
    // the folder is not created here.
    const QByteArray folder =
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation).toUtf8();
    return std::filesystem::path(std::u8string(folder.begin(), folder.end())) / "CTwain.log";
}

ScannerCommands *InstallScannerCommands(CommandHost &host, QWidget *window,
                                        CatalogueSession &session, PhotoBrowser &browser,
                                        UserPrompt &prompt, SettingsStore &settings,
                                        ImportCommandHooks hooks,
                                        std::shared_ptr<CapturedSeries> series,
                                        ScanSession::Trace trace, ScanSession::Loader loader)
{
    // The caller's hooks are replaced by the window's version before the object takes them over.
    hooks = WindowImportHooks(host, window, browser, std::move(hooks));
    auto *commands = new ScannerCommands(window, session, prompt, settings, std::move(hooks),
                                         std::move(series), std::move(loader), std::move(trace));
    // The handlers hold the raw pointer, so they rely on the object living as long as the window
    // that owns it.
    host.setHandler(cmd::kSelectSource, [commands] { commands->selectSource(); });
    host.setHandler(cmd::kAcquire, [commands] { commands->acquire(); });
    return commands;
}

} // namespace vmk
