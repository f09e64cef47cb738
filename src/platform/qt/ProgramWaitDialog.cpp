/*
 * Runs an external program behind a modal wait window and reports how the wait ended. run() opens
 * the window with exec(). The first showEvent queues start(), which finds the program and launches
 * a QProcess whose failure to start, start and end all lead to finish(). finish() keeps only the
 * first result and closes the window with it. reject(), from the button or Escape, marks the
 * result Cancelled, asks the program to end and arms graceOver, which warns through the prompt and
 * closes while the program keeps running; the destructor then detaches that process so the
 * window's end does not kill it.
 */
#include "platform/qt/ProgramWaitDialog.h"

#include "platform/UserPrompt.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vmk {

ProgramWaitDialog::ProgramWaitDialog(const QString &displayName, const QString &program,
                                     const QStringList &arguments, UserPrompt &prompt,
                                     QWidget *parent)
    : QDialog(parent)
    , m_program(program)
    , m_arguments(arguments)
    , m_prompt(prompt)
{
    setObjectName(QStringLiteral("ProgramWaitDialog"));
    setWindowTitle(QStringLiteral("VMK"));
    setModal(true);
    // The layout, label and button are created with this dialog as parent, so the dialog owns and
    // deletes them.
    auto *layout = new QVBoxLayout(this);
    m_text = new QLabel(
        QStringLiteral("Waiting for\n") + displayName + QStringLiteral("\nto terminate"), this);
    m_text->setObjectName(QStringLiteral("Static1108"));
    m_text->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_text);
    m_cancel = new QPushButton(
        QStringLiteral("Press this button to cancel \nand terminate program"), this);
    m_cancel->setObjectName(QStringLiteral("Button2"));
    m_cancel->setAccessibleName(QStringLiteral("Cancel and terminate program"));
    layout->addWidget(m_cancel);
    // The button goes through the same reject override as Escape, so both take the
    // terminate-and-wait path.
    connect(m_cancel, &QPushButton::clicked, this, &ProgramWaitDialog::reject);
}

ProgramWaitDialog::~ProgramWaitDialog()
{
    // A program still running here was left to the user: it must outlive this window (a QProcess
    // kills its program when it is destroyed), so it is let go and reaped when it ends.
    if (m_process && m_process->state() != QProcess::NotRunning) {
        // Without this, the process's finished signal would still call finish on a dialog that no
        // longer exists.
        m_process->disconnect(this);
        // Taking it out of the dialog's children keeps the dialog's destruction from deleting the
        // QProcess and with it the program.
        m_process->setParent(nullptr);
        // The parentless object deletes itself once its program ends.
        QObject::connect(m_process, &QProcess::finished, m_process, &QObject::deleteLater);
    }
}

qint64 ProgramWaitDialog::processId() const
{
    // The value is 0 until start() has created the process, and also when the program was not
    // found.
    return m_process ? m_process->processId() : 0;
}

ProgramRunResult ProgramWaitDialog::run(std::string &error)
{
    // exec() blocks in a local event loop until done() is called; its return code is ignored
    // because m_result already holds the answer.
    exec();
    // m_error stays empty unless the program could not be found or started.
    error = m_error;
    return m_result;
}

void ProgramWaitDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // This guard means a window hidden and shown again does not start a second program.
    if (!m_startRequested) {
        m_startRequested = true;
        // Started once the window is on screen, so that a quick program's end finds it there.
        QTimer::singleShot(0, this, &ProgramWaitDialog::start);
    }
}

void ProgramWaitDialog::start()
{
    // A cancel that arrived before this queued call already set the result, so no program is
    // started.
    if (m_resultSet)
        return;
    std::string error;
    // FindProgram returns an empty path on failure and puts the reason in error.
    const std::filesystem::path program = FindProgram(m_program.toStdString(), error);
    if (program.empty()) {
        m_error = error;
        finish(ProgramRunResult::NotStarted);
        return;
    }
    m_process = new QProcess(this);
    m_process->setProgram(QString::fromStdString(program.string()));
    m_process->setArguments(m_arguments);
    // The program's output goes straight to this process's own stdout and stderr instead of being
    // buffered in the QProcess.
    m_process->setProcessChannelMode(QProcess::ForwardedChannels);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError problem) {
        // Only a failure to start ends the wait here; a crash is also reported through finished,
        // which handles it.
        if (problem == QProcess::FailedToStart) {
            m_error = m_process->errorString().toStdString();
            finish(ProgramRunResult::NotStarted);
        }
    });
    connect(m_process, &QProcess::started, this, &ProgramWaitDialog::programStarted);
    // Any end, whether a crash or a non-zero exit, counts as Ended unless Cancel set the result
    // first.
    connect(m_process, &QProcess::finished, this, [this] { finish(ProgramRunResult::Ended); });
    m_process->start();
}

void ProgramWaitDialog::finish(ProgramRunResult result)
{
    // The result is set once: an end seen after Cancel stays a cancel.
    if (!m_resultSet) {
        // For example, Cancel sets Cancelled, and the program's later end calls finish(Ended),
        // which keeps Cancelled and closes the window with it.
        m_resultSet = true;
        m_result = result;
    }
    // While run's exec is active the window is shown, so done() ends exec with the stored result.
    if (isVisible())
        done(static_cast<int>(m_result));
}

void ProgramWaitDialog::reject()
{
    // A second press, or Escape, while waiting for the grace period is ignored.
    if (m_terminating)
        return;
    // With no process yet, or one that has already ended, there is nothing to terminate, so the
    // window closes at once.
    if (!m_process || m_process->state() == QProcess::NotRunning) {
        finish(ProgramRunResult::Cancelled);
        return;
    }
    // The result is set directly instead of through finish, so the window stays open until the
    // program ends or the grace period runs out.
    m_terminating = true;
    m_resultSet = true;
    m_result = ProgramRunResult::Cancelled;
    // With the button off, only Escape can reach reject again, and m_terminating turns that away.
    m_cancel->setEnabled(false);
    // On Unix, QProcess::terminate sends SIGTERM.
    m_process->terminate();
    // The default grace period is 3000 ms; setTerminateGrace changes it.
    QTimer::singleShot(m_grace, this, &ProgramWaitDialog::graceOver);
}

void ProgramWaitDialog::graceOver()
{
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return; // its end has closed the window
    // The warning appears while this modal window is still open; then the window closes as
    // Cancelled, and the destructor leaves the program running.
    m_prompt.tell(std::string(kProgramNotTerminated), PromptIcon::Warning);
    done(static_cast<int>(m_result));
}

ProgramRunResult QtProgramRunner::RunExternalProgram(const std::string &displayName,
                                                     const std::filesystem::path &program,
                                                     const std::vector<std::string> &arguments,
                                                     std::string &error)
{
    QStringList list;
    for (const std::string &argument : arguments)
        list << QString::fromStdString(argument);
    // The caller's wait cursor would hide that the window waits for the user's button.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    // run() always replaces this value; the variable is declared outside the block so it outlives
    // the dialog.
    ProgramRunResult result = ProgramRunResult::NotStarted;
    {
        // The inner block destroys the dialog, and detaches any program still running, before the
        // cursor is restored and the owner is raised. The dialog has m_owner as parent, so it is
        // modal over it.
        ProgramWaitDialog dialog(QString::fromStdString(displayName),
                                 QString::fromStdString(program.string()), list, m_prompt, m_owner);
        result = dialog.run(error);
    }
    // This pairs with setOverrideCursor above; Qt keeps a stack of override cursors, so the
    // caller's wait cursor comes back.
    QApplication::restoreOverrideCursor();
    // Only a program that ended raises the owner; after a cancel or a failed start, focus is left
    // alone. m_owner may be null.
    if (result == ProgramRunResult::Ended && m_owner) {
        // window() gives the top-level window that contains the owner widget.
        QWidget *window = m_owner->window();
        window->raise();
        window->activateWindow();
    }
    return result;
}

} // namespace vmk
