#include "views/qt/ProgressDialog.h"

#include "platform/qt/WaitCursor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vmk {
namespace {

constexpr int kStartDelayMs = 400;
// Pending events are handled for at most this long at a time, so a flood of them cannot stall
// the operation.
constexpr int kPumpBudgetMs = 50;
// Reports come as often as every block; the window is drawn and its events handled (Cancel
// among them) by time instead, at least this often while reports come.
constexpr int kReportPumpMs = 40;
// cancelled() alone looks at the events no more often than this.
constexpr int kPumpIntervalMs = 100;

} // namespace

int ProgressDialog::Run(QWidget *owner, const QString &title, Operation operation)
{
    ProgressDialog dialog(owner, title, std::move(operation));
    const int result = dialog.exec();
    if (dialog.m_failure)
        std::rethrow_exception(dialog.m_failure);
    return result;
}

void ProgressDialog::RunWork(QWidget *owner, const QString &title,
                             const std::function<void(Progress &)> &work)
{
    Run(owner, title, [&work](Progress &progress) {
        work(progress);
        return 1;
    });
}

ProgressDialog::ProgressDialog(QWidget *owner, const QString &title, Operation operation)
    : QDialog(owner)
    , m_operation(std::move(operation))
{
    setObjectName(QStringLiteral("ProgressDialog"));
    setWindowTitle(QStringLiteral("VMK ") + title);
    setModal(true);
    m_status = new QLabel(title, this);
    m_status->setObjectName(QStringLiteral("ProgressText"));
    m_status->setWordWrap(true);
    m_status->setTextFormat(Qt::PlainText);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_status->setMinimumSize(320, 48);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("ProgressCancel"));
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_cancelled = true; });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_status, 1);
    layout->addLayout(buttons);
    setSizeGripEnabled(false);
    QTimer::singleShot(kStartDelayMs, this, &ProgressDialog::start);
}

void ProgressDialog::start()
{
    if (m_started)
        return;
    m_started = true;
    int result = 0;
    {
        WaitCursor cursor;
        m_sincePump.invalidate(); // the first report or check handles what is waiting
        try {
            result = m_operation ? m_operation(*this) : 0;
        } catch (...) {
            m_failure = std::current_exception();
        }
    }
    m_finished = true;
    done(result);
}

void ProgressDialog::report(const std::string &text)
{
    if (!text.empty())
        m_status->setText(QString::fromStdString(text));
    if (m_sincePump.isValid() && m_sincePump.elapsed() < kReportPumpMs)
        return;
    m_status->repaint();
    // Brought to the front without moving it: the operation may have opened other windows.
    if (QApplication::activeWindow() != this)
        raise();
    handlePendingEvents();
}

bool ProgressDialog::cancelled()
{
    if (!m_sincePump.isValid() || m_sincePump.elapsed() >= kPumpIntervalMs)
        handlePendingEvents();
    return m_cancelled;
}

void ProgressDialog::handlePendingEvents()
{
    QApplication::processEvents(QEventLoop::AllEvents, kPumpBudgetMs);
    m_sincePump.start();
}

QString ProgressDialog::statusText() const
{
    return m_status->text();
}

void ProgressDialog::reject()
{
    m_cancelled = true;
}

void ProgressDialog::closeEvent(QCloseEvent *event)
{
    if (m_finished) {
        QDialog::closeEvent(event);
        return;
    }
    m_cancelled = true;
    event->ignore();
}

} // namespace vmk
