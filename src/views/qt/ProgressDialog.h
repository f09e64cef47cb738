#pragma once

// The modal window that runs a long operation: it opens, starts the operation 400 ms later, shows
// the operation's progress texts and closes with its result. Cancel (or Escape, or the window's
// close button) does not close it: it only asks the operation to stop, which the operation reads
// through cancelled().

#include "platform/Progress.h"

#include <exception>
#include <functional>

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QPushButton;

namespace vmk {

class ProgressDialog final : public QDialog, public Progress
{
    Q_OBJECT

public:
    using Operation = std::function<int(Progress &)>;

    // Runs operation in a progress window titled "VMK " + title and returns its result. An
    // exception leaving the operation closes the window and is passed on to the caller.
    static int Run(QWidget *owner, const QString &title, Operation operation);
    // The same for work that only reports what it did through its own results.
    static void RunWork(QWidget *owner, const QString &title,
                        const std::function<void(Progress &)> &work);

    ProgressDialog(QWidget *owner, const QString &title, Operation operation);

    // Progress: a non-empty text replaces the status text. The window is drawn and pending events
    // (among them a press of Cancel) are handled at the first report and then at most every
    // 40 ms, so an operation reporting every block runs at its own speed.
    void report(const std::string &text) override;
    bool cancelled() override;

    QString statusText() const;
    bool operationStarted() const { return m_started; }

    // Escape lands here: it asks the operation to stop instead of closing the window.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void start();
    void handlePendingEvents();

    Operation m_operation;
    QLabel *m_status = nullptr;
    QPushButton *m_cancel = nullptr;
    QElapsedTimer m_sincePump;
    std::exception_ptr m_failure;
    bool m_cancelled = false;
    bool m_started = false;
    bool m_finished = false;
};

} // namespace vmk
