/*
 * Shows a modeless window that recovers one catalogue file into another and lists the run's status
 * lines and error lines separately. RecoveryCommand keeps at most one such window open and raises
 * it on a repeated command. After the two file dialogs, start() marks the window busy, emits
 * runStarted and defers run() with a timer. run() then calls VMK_RecoverDatabase synchronously on
 * the GUI thread, passing the window itself. While busy, OK only asks the user to wait and Cancel
 * only sets a flag. Pumping events in cancelled() keeps the window responsive, and closing the
 * main window cancels the run through RecoveryCommand's event filter.
 */
#include "store/qt/RecoveryWindow.h"

#include "catalogue/Recovery.h"
#include "platform/CommandHost.h"
#include "platform/CommandIds.h"
#include "platform/UserPrompt.h"
#include "platform/qt/MessageBoxPrompt.h"
#include "store/qt/Tone.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vmk {
namespace {

// Through the single-shot timer, start() returns and the event loop runs before the blocking
// recovery begins.
constexpr int kStartDelayMs = 200;
constexpr int kPumpEveryMs = 50; // well inside the 0.2 s the window may go without redrawing
const QString kFilter = QStringLiteral("VMK V4 Databases (*.vmk)");

// The lines as they come, into the window's lists.
class WindowLists final : public RecoveryLists
{
public:
    // Sends both kinds of line through one callback with an error flag; run() uses that flag to
    // choose m_errors or m_status.
    explicit WindowLists(std::function<void(bool error, const std::string &)> add)
        : m_add(std::move(add))
    { }
    void status(const std::string &line) override { m_add(false, line); }
    void error(const std::string &line) override { m_add(true, line); }

private:
    std::function<void(bool, const std::string &)> m_add;
};

} // namespace

// When a prompt is given, m_ownPrompt stays null. Otherwise m_prompt binds to *m_ownPrompt, which
// must therefore be initialised before m_prompt.
RecoveryWindow::RecoveryWindow(QWidget *owner, SettingsStore &settings, UserPrompt *prompt)
    : QDialog(owner)
    , m_settings(settings)
    , m_ownPrompt(prompt ? nullptr : std::make_unique<MessageBoxPrompt>(this))
    , m_prompt(prompt ? *prompt : *m_ownPrompt)
    , m_message(new QLabel(QString::fromUtf8(kRecoveryInProgress.data(),
                                             static_cast<qsizetype>(kRecoveryInProgress.size())),
                           this))
    , m_status(new QListWidget(this))
    , m_errors(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("Database Recovery"));
    // One line per item: without this every scroll to the last line measures every line.
    m_status->setUniformItemSizes(true);
    m_errors->setUniformItemSizes(true);
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_message);
    layout->addWidget(new QLabel(QStringLiteral("Recovery Status"), this));
    // A stretch of 3 against 2 gives the status list more of the height than the error list.
    layout->addWidget(m_status, 3);
    layout->addWidget(new QLabel(QStringLiteral("Errors found"), this));
    layout->addWidget(m_errors, 2);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &RecoveryWindow::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &RecoveryWindow::reject);
    layout->addWidget(buttons);
    resize(560, 420);
}

RecoveryWindow::~RecoveryWindow() = default;

QString RecoveryWindow::message() const
{
    return m_message->text();
}

bool RecoveryWindow::chooseFilesAndStart()
{
    const QString input = QFileDialog::getOpenFileName(
        this, QStringLiteral("Select database to be recovered"), {}, kFilter);
    // Cancelling either dialog closes the window. When RecoveryCommand opened it with
    // WA_DeleteOnClose, that close also deletes it.
    if (input.isEmpty()) {
        close();
        return false;
    }
    // An existing file is never replaced: the run says why it cannot be used, so no question.
    QFileDialog save(this, QStringLiteral("Select recoverd database name"), {}, kFilter);
    save.setAcceptMode(QFileDialog::AcceptSave);
    save.setDefaultSuffix(QStringLiteral("vmk"));
    save.setOption(QFileDialog::DontConfirmOverwrite);
    if (save.exec() != QDialog::Accepted || save.selectedFiles().isEmpty()) {
        close();
        return false;
    }
    start(input.toStdString(), save.selectedFiles().front().toStdString());
    return true;
}

void RecoveryWindow::start(const std::string &input, const std::string &output)
{
    m_input = input;
    m_output = output;
    // A leftover Cancel from an earlier run must not stop the new one.
    m_cancel = false;
    m_busy = true; // from now on OK asks to wait
    Q_EMIT runStarted();
    QTimer::singleShot(kStartDelayMs, this, &RecoveryWindow::run);
}

void RecoveryWindow::run()
{
    WindowLists lists([this](bool error, const std::string &line) {
        addLine(error ? m_errors : m_status, line);
    });
    m_sincePump.start();
    // This call blocks. Lines reach the lists during it, and button clicks are handled only inside
    // cancelled().
    const RecoveryResult result =
        VMK_RecoverDatabase(m_input, m_output, lists, m_prompt, m_settings, *this);
    // Busy is cleared before runFinished, so OK and Cancel act normally from here on.
    m_busy = false;
    m_finished = true;
    showLastLines();
    m_message->setText(QString::fromUtf8(kRecoveryCompleted.data(),
                                         static_cast<qsizetype>(kRecoveryCompleted.size())));
    if (result != RecoveryResult::Cancelled)
        PlayTone(6000, 700);
    Q_EMIT runFinished();
    // The window also closes when a Cancel arrived but the recovery ended otherwise, for example
    // after the main window's close. Otherwise it stays open so the lists can be read.
    if (result == RecoveryResult::Cancelled || m_cancel)
        close();
}

bool RecoveryWindow::cancelled()
{
    // Between pumps the flag is returned unchanged. A Cancel click is therefore seen only after
    // the next pump, at most about 50 ms later.
    if (m_sincePump.elapsed() >= kPumpEveryMs) {
        showLastLines();
        // Re-entrant: reject() and accept() run inside this call, so m_cancel can change here.
        QApplication::processEvents();
        m_sincePump.restart();
    }
    return m_cancel;
}

// Lines are only appended here; scrolling to them is left to showLastLines.
void RecoveryWindow::addLine(QListWidget *list, const std::string &line)
{
    list->addItem(QString::fromStdString(line));
}

// Scrolled when events are handled and at the end, not per line: a large file gives many lines.
void RecoveryWindow::showLastLines()
{
    m_status->scrollToBottom();
    m_errors->scrollToBottom();
}

// Called from RecoveryCommand's event filter. During a run it only sets the flag that run() checks
// at its end.
void RecoveryWindow::cancelRun()
{
    m_cancel = true;
    if (!m_busy)
        close();
}

void RecoveryWindow::accept()
{
    if (m_busy) {
        m_prompt.tell(std::string(kRecoveryStillRunning), PromptIcon::Information);
        return;
    }
    QDialog::accept();
}

void RecoveryWindow::reject()
{
    if (m_busy) {
        m_cancel = true; // the run sees it at its next check and then closes the window
        return;
    }
    QDialog::reject();
}

// Parented to the window, so it is deleted with it. The event filter lets it see the window's
// Close event.
RecoveryCommand::RecoveryCommand(CommandHost &host, QWidget *window, SettingsStore &settings)
    : QObject(window)
    , m_host(host)
    , m_owner(window)
    , m_settings(settings)
{
    if (window != nullptr)
        window->installEventFilter(this);
}

RecoveryCommand::~RecoveryCommand() = default;

void RecoveryCommand::run()
{
    // m_current becomes null once the window is deleted on close, which allows a new window.
    if (!m_current.isNull()) {
        m_current->raise();
        m_current->activateWindow();
        return;
    }
    openWindow()->chooseFilesAndStart();
}

// A null prompt makes the window create its own MessageBoxPrompt.
RecoveryWindow *RecoveryCommand::openWindow(UserPrompt *prompt)
{
    auto *recovery = new RecoveryWindow(m_owner, m_settings, prompt);
    recovery->setAttribute(Qt::WA_DeleteOnClose);
    m_current = recovery;
    // A close of the main window waits for the end of a run.
    connect(recovery, &RecoveryWindow::runStarted, this,
            [this] { m_host.setLongOperationRunning(true); });
    connect(recovery, &RecoveryWindow::runFinished, this,
            [this] { m_host.setLongOperationRunning(false); });
    recovery->show();
    return recovery;
}

bool RecoveryCommand::eventFilter(QObject *watched, QEvent *event)
{
    // The main window's close cancels the run; the close itself waits for the run's end.
    if (watched == m_owner && event->type() == QEvent::Close && !m_current.isNull())
        m_current->cancelRun();
    // Returning false lets the Close proceed. Whether it waits depends on the host's
    // long-operation flag set through runStarted.
    return false;
}

void InstallRecoveryCommand(CommandHost &host, QWidget *window, SettingsStore &settings)
{
    auto *command = new RecoveryCommand(host, window, settings); // owned by the window
    // The raw pointer stays valid as long as the window, which owns the command as its QObject
    // parent.
    host.setHandler(cmd::kRecover, [command] { command->run(); });
}

} // namespace vmk
