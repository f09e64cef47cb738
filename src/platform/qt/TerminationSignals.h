#pragma once

// Turns the system's requests to end the program (SIGTERM at logout or shutdown, SIGINT, SIGHUP)
// into a Qt signal on the user-interface thread, so that the program leaves through its normal
// close path and writes its clean-shutdown state instead of being killed mid-way.

#include <memory>

#include <QObject>
#include <QSocketNotifier>

namespace vmk {

class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    // Installs the handlers; only one object may exist at a time.
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

Q_SIGNALS:
    void terminationRequested(int signalNumber);

private:
    void readPending();

    int m_pipe[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace vmk
