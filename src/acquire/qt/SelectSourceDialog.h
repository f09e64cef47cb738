#pragma once

// "Select Source": the scanners the library finds, listed on a worker thread (a search of the
// network can take seconds), with the one in use selected.

#include "platform/ScanBackend.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

namespace vmk {

class ScanSession;

class SelectSourceDialog final : public QDialog
{
    Q_OBJECT

public:
    // session must have its library open; it is used on the worker until the search ends.
    SelectSourceDialog(QWidget *parent, ScanSession &session, const std::string &current);
    ~SelectSourceDialog() override;

    bool searching() const { return !m_shown; }
    // The selected device's name; empty when none.
    std::string chosen() const;
    QListWidget *list() const { return m_list; }
    QString statusText() const;

private:
    void showDevices();

    std::string m_current;
    std::vector<ScanDeviceInfo> m_devices;
    std::string m_error;
    bool m_listed = false;
    std::atomic<bool> m_done{false};
    std::thread m_worker;
    bool m_shown = false;
    QLabel *m_status = nullptr;
    QListWidget *m_list = nullptr;
    QPushButton *m_ok = nullptr;
    QTimer *m_poll = nullptr;
};

} // namespace vmk
