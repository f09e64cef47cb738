#pragma once

// "Select Source..." and "Acquire Photo...": the scanner chosen from those the library finds and
// kept in the settings; pictures scanned through the scan dialog, read on a worker under the
// progress window, each added through the add dialog titled "Image Input from TWAIN device".
// Save and Exit ends; Save and Next or Cancel bring the scan dialog back; a document feeder is
// scanned until it is empty. The session closes down to where it started after each command.

#include "acquire/CapturedPhoto.h"
#include "acquire/ScanSession.h"
#include "acquire/qt/ImportCommand.h"

#include <filesystem>
#include <memory>
#include <string_view>

#include <QObject>
#include <QPointer>

class QWidget;

namespace vmk {

class CatalogueSession;
class CommandHost;
class PhotoBrowser;
class SettingsStore;
class UserPrompt;

// The setting (section "Vellumark") that names the chosen scanner.
inline constexpr std::string_view kScannerDeviceKey = "ScannerDevice";

class ScannerCommands final : public QObject
{
    Q_OBJECT

public:
    ScannerCommands(QWidget *window, CatalogueSession &session, UserPrompt &prompt,
                    SettingsStore &settings, ImportCommandHooks hooks,
                    std::shared_ptr<CapturedSeries> series, ScanSession::Loader loader,
                    ScanSession::Trace trace = {});

    void selectSource();
    void acquire();

    ScanSession &scanner() { return m_scanner; }

private:
    bool open(std::string &error);
    void reportError(const std::string &error);
    // One picture at the dialog's settings through the add dialog, or a feeder's pages; false
    // when the acquisition ends.
    bool scanAndAdd(bool feeder);

    QPointer<QWidget> m_window;
    CatalogueSession &m_session;
    UserPrompt &m_prompt;
    SettingsStore &m_settings;
    ImportCommandHooks m_hooks;
    std::shared_ptr<CapturedSeries> m_series;
    ScanSession m_scanner;
};

// Registers both commands with the main window; the object lives as long as the window. series
// is the one the window's other picture commands share.
ScannerCommands *
InstallScannerCommands(CommandHost &host, QWidget *window, CatalogueSession &session,
                       PhotoBrowser &browser, UserPrompt &prompt, SettingsStore &settings,
                       ImportCommandHooks hooks, std::shared_ptr<CapturedSeries> series,
                       ScanSession::Trace trace = {}, ScanSession::Loader loader = SaneLoader());

// Where the "/t" trace of the scanner goes: "CTwain.log" in the user's data folder.
std::filesystem::path ScanTracePath();

} // namespace vmk
