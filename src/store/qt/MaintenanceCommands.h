#pragma once

// The Tools menu's "Verify Database" and "Compact Database": each runs the store's operation in
// the progress window with its status texts and messages. Compaction first has the views let go
// of every record and stops the value-list builders; afterwards the catalogue is opened again by
// name, which rebuilds the records (blocks may have moved) and refills the views.

#include <functional>
#include <string>
#include <string_view>

class QWidget;

namespace vmk {

class CatalogueSession;
class CommandHost;
class Progress;
class UserPrompt;

inline constexpr std::string_view kVerifyInProgress = "Database Verification in progress";
inline constexpr std::string_view kVerifySuccessful = "Database Verification successful";
inline constexpr std::string_view kCompactReadOnly =
    "Database is read only, Compact is not possible";
inline constexpr std::string_view kVerifyBeforeCompact =
    "Verifying Database Structure before compacting";
inline constexpr std::string_view kCompacting = "Compacting Database";
inline constexpr std::string_view kCompactFailed = "Error compacting database.\n";

struct MaintenanceHooks
{
    // Runs the work in the progress window titled "VMK " + title and returns its result;
    // absent: the program's progress window over the main window.
    std::function<bool(const std::string &title, const std::function<bool(Progress &)> &work)>
        runWithProgress;
};

class MaintenanceCommands
{
public:
    MaintenanceCommands(CommandHost &host, QWidget *window, CatalogueSession &session,
                        UserPrompt &prompt, MaintenanceHooks hooks = {});

    // "Verify Database"; true when the catalogue is sound.
    bool verify();
    // "Compact Database".
    void compact();

private:
    bool runVerification(const std::string &title);

    CommandHost &m_host;
    CatalogueSession &m_session;
    UserPrompt &m_prompt;
    MaintenanceHooks m_hooks;
};

// Registers both commands with the main window (host, and window as the progress windows' owner).
void InstallMaintenanceCommands(CommandHost &host, QWidget *window, CatalogueSession &session,
                                UserPrompt &prompt);

} // namespace vmk
