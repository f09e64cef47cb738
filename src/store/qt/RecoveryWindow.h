#pragma once

// The modeless "Database Recovery" window: after the two file dialogs it runs the recovery and
// fills the "Recovery Status" and "Errors found" lists as the lines come. OK and Cancel answer
// as the run's state asks; a cancelled run closes the window. Events are handled by time while
// the run works, so that Cancel is seen without slowing the scan.

#include "platform/Progress.h"

#include <memory>
#include <string>

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>

class QLabel;
class QListWidget;

namespace vmk {

class CommandHost;
class SettingsStore;
class UserPrompt;

inline constexpr std::string_view kRecoveryInProgress = "Recovery Operation in progress....";
inline constexpr std::string_view kRecoveryCompleted = "Recovery Operation completed";
inline constexpr std::string_view kRecoveryStillRunning =
    "Recovery is still in progress.\nPress Cancel to terminate recovery.";

class RecoveryWindow final : public QDialog, private Progress
{
    Q_OBJECT

public:
    // prompt answers the column question and shows the window's messages; absent: message boxes
    // owned by the window.
    RecoveryWindow(QWidget *owner, SettingsStore &settings, UserPrompt *prompt = nullptr);
    ~RecoveryWindow() override;

    // The two file dialogs, then the run 200 ms later; false (and the window closes) when either
    // dialog is cancelled.
    bool chooseFilesAndStart();
    // The run 200 ms from now, over the given files.
    void start(const std::string &input, const std::string &output);

    bool busy() const { return m_busy; }
    bool finished() const { return m_finished; }
    // A close of the main window: the run stops at its next check and the window closes.
    void cancelRun();

    QListWidget *statusList() const { return m_status; }
    QListWidget *errorList() const { return m_errors; }
    QString message() const;

    void accept() override;
    void reject() override;

Q_SIGNALS:
    void runStarted();
    void runFinished();

private:
    void run();
    void report(const std::string &) override { }
    bool cancelled() override;
    void addLine(QListWidget *list, const std::string &line);
    void showLastLines();

    SettingsStore &m_settings;
    std::unique_ptr<UserPrompt> m_ownPrompt;
    UserPrompt &m_prompt;
    QLabel *m_message = nullptr;
    QListWidget *m_status = nullptr;
    QListWidget *m_errors = nullptr;
    QElapsedTimer m_sincePump;
    std::string m_input;
    std::string m_output;
    bool m_busy = false;
    bool m_finished = false;
    bool m_cancel = false;
};

// The command "Recover damaged database...": one recovery window at a time (the command raises
// it). While it runs, a close of the main window cancels the run and waits for its end.
class RecoveryCommand final : public QObject
{
    Q_OBJECT

public:
    RecoveryCommand(CommandHost &host, QWidget *window, SettingsStore &settings);
    ~RecoveryCommand() override;

    // Raises the open window, or opens one and asks for the files.
    void run();
    // A new window without the file dialogs; prompt as for RecoveryWindow.
    RecoveryWindow *openWindow(UserPrompt *prompt = nullptr);
    RecoveryWindow *window() const { return m_current; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CommandHost &m_host;
    QWidget *m_owner;
    SettingsStore &m_settings;
    QPointer<RecoveryWindow> m_current;
};

// Registers the command with the main window (host, and window as the recovery window's owner).
void InstallRecoveryCommand(CommandHost &host, QWidget *window, SettingsStore &settings);

} // namespace vmk
