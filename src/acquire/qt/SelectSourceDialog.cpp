/*
 * Builds the list dialog, starts a thread that fills m_devices and m_error from the session, and
 * polls every 20 ms on the GUI thread for m_done. The first tick that sees it stops the timer,
 * joins the thread and fills the list. The worker writes the plain members before setting the
 * atomic flag, and the GUI reads them only after seeing it. Select stays disabled until a row is
 * current.
 */
#include "acquire/qt/SelectSourceDialog.h"

#include "acquire/ScanSession.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vmk {

SelectSourceDialog::SelectSourceDialog(QWidget *parent, ScanSession &session,
                                       const std::string &current)
    : QDialog(parent)
    , m_current(current)
{
    setWindowTitle(QStringLiteral("Select Source"));
    auto *layout = new QVBoxLayout(this);
    m_status = new QLabel(QStringLiteral("Looking for scanners..."), this);
    layout->addWidget(m_status);
    m_list = new QListWidget(this);
    m_list->setMinimumSize(360, 160);
    layout->addWidget(m_list);
    auto *buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setText(QStringLiteral("Select"));
    m_ok->setEnabled(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(m_list, &QListWidget::currentRowChanged, this,
            [this](int row) { m_ok->setEnabled(row >= 0); });
    layout->addWidget(buttons);

    // Captures session by reference, so the session must outlive the search; the destructor joins
    // for that reason.
    m_worker = std::thread([this, &session] {
        m_listed = session.listDevices(m_devices, m_error);
        m_done = true;
    });
    m_poll = new QTimer(this);
    connect(m_poll, &QTimer::timeout, this, [this] {
        if (m_done)
            showDevices();
    });
    m_poll->start(20);
}

SelectSourceDialog::~SelectSourceDialog()
{
    // Closing the dialog mid-search blocks here until listDevices returns.
    if (m_worker.joinable())
        m_worker.join();
}

void SelectSourceDialog::showDevices()
{
    m_poll->stop();
    // m_done means the thread is finishing, so this join returns promptly; afterwards the thread
    // is no longer joinable and the destructor skips it.
    m_worker.join();
    m_shown = true;
    if (!m_listed) {
        m_status->setText(QString::fromStdString(std::string(kScanErrorText) + "\n" + m_error));
        return;
    }
    if (m_devices.empty()) {
        m_status->setText(QStringLiteral("No scanner was found."));
        return;
    }
    m_status->setText(QStringLiteral("Select the scanner to use:"));
    for (const ScanDeviceInfo &device : m_devices) {
        auto *item = new QListWidgetItem(
            QString::fromStdString(device.vendor + " " + device.model + " (" + device.name + ")"),
            m_list);
        item->setData(Qt::UserRole, QString::fromStdString(device.name));
        // The item named current wins, else the first item stays selected. With A, B, C and
        // current B: A is set first, B replaces it, and C is skipped because row is 1. If current
        // is absent, A stays.
        if (device.name == m_current || m_list->currentRow() < 0)
            m_list->setCurrentItem(item);
    }
}

std::string SelectSourceDialog::chosen() const
{
    const QListWidgetItem *item = m_list->currentItem();
    // Returns the device name kept in UserRole, not the displayed text.
    return item == nullptr ? std::string() : item->data(Qt::UserRole).toString().toStdString();
}

QString SelectSourceDialog::statusText() const
{
    return m_status->text();
}

} // namespace vmk
