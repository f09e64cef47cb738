#pragma once

// The small modal window shown while another program runs on one of our files ("Waiting for
// external editor to terminate"). The program starts when the window opens and its end closes
// the window. The button (or Escape) asks the program to end with SIGTERM: Linux has no portable
// way to ask another program's window to close. A program still running after a grace period is
// reported and left running, never killed, since it may hold unsaved work.

#include "platform/ProgramRunner.h"

#include <chrono>

#include <QDialog>
#include <QStringList>

class QLabel;
class QProcess;
class QPushButton;

namespace vmk {

class UserPrompt;

inline constexpr std::string_view kProgramNotTerminated =
    "Unable to terminate external editor successfully";

class ProgramWaitDialog : public QDialog
{
    Q_OBJECT

public:
    ProgramWaitDialog(const QString &displayName, const QString &program,
                      const QStringList &arguments, UserPrompt &prompt, QWidget *parent = nullptr);
    ~ProgramWaitDialog() override;

    // Opens the window modally and returns when the program ended, could not be started, or the
    // user stopped waiting. error holds the reason when it was not started.
    ProgramRunResult run(std::string &error);

    // How long a program asked to end may take before it is reported and left running.
    void setTerminateGrace(std::chrono::milliseconds grace) { m_grace = grace; }
    // The running program's process id (0 before the start), for tests.
    qint64 processId() const;

Q_SIGNALS:
    void programStarted();

public Q_SLOTS:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void start();
    void finish(ProgramRunResult result);
    void graceOver();

    QString m_program;
    QStringList m_arguments;
    UserPrompt &m_prompt;
    QProcess *m_process = nullptr;
    QLabel *m_text = nullptr;
    QPushButton *m_cancel = nullptr;
    std::chrono::milliseconds m_grace{3000};
    ProgramRunResult m_result = ProgramRunResult::Ended;
    bool m_resultSet = false;
    bool m_startRequested = false;
    bool m_terminating = false;
    std::string m_error;
};

// RunExternalProgram through the wait window. A program that ended brings the owner's window to
// the front again.
class QtProgramRunner final : public ProgramRunner
{
public:
    QtProgramRunner(QWidget *owner, UserPrompt &prompt)
        : m_owner(owner)
        , m_prompt(prompt)
    { }

    ProgramRunResult RunExternalProgram(const std::string &displayName,
                                        const std::filesystem::path &program,
                                        const std::vector<std::string> &arguments,
                                        std::string &error) override;

private:
    QWidget *m_owner;
    UserPrompt &m_prompt;
};

} // namespace vmk
