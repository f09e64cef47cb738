#pragma once

// What a subsystem sees of the main window: the place its commands run from. The window owns
// the menus, toolbar, keys and enabling rules of every command (CommandIds.h names them); a
// subsystem only says what its commands do, once, when the program starts:
//
//     void InstallSoundCommands(CommandHost &host, ...)
//     {
//         host.setHandler(cmd::kPlaySound, [&] { ... });
//     }
//
// A handler runs only while its command's rule allows it; a command without one stays visible
// and greyed. Work that pumps events (a progress window) runs under a LongOperation, so that a
// close asked for meanwhile waits for its end.

#include <functional>
#include <string>

namespace vmk {

class CommandHost
{
public:
    virtual ~CommandHost() = default;

    // Runs on the command from every source (menu, toolbar, key, context menu); replaces the
    // handler it had.
    virtual void setHandler(int id, std::function<void()> handler) = 0;
    // Applies the enabling rules again and shows the photo count anew, after something they look
    // at changed.
    virtual void refreshCommandStates() = 0;
    // A line of text in the status bar.
    virtual void showStatusText(const std::string &text) = 0;
    // While true, a close of the window is remembered and carried out when it becomes false.
    virtual void setLongOperationRunning(bool running) = 0;
};

// Marks a long operation for the lifetime of the object.
class LongOperation
{
public:
    explicit LongOperation(CommandHost &host)
        : m_host(host)
    {
        m_host.setLongOperationRunning(true);
    }
    ~LongOperation() { m_host.setLongOperationRunning(false); }
    LongOperation(const LongOperation &) = delete;
    LongOperation &operator=(const LongOperation &) = delete;

private:
    CommandHost &m_host;
};

} // namespace vmk
