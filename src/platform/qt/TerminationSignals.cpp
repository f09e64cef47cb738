/*
 * Carries termination signals into the Qt event loop through a pipe. The handler writes the signal
 * number as one byte into a non-blocking pipe. A QSocketNotifier on the read end wakes the
 * user-interface thread, and readPending drains every byte, emitting terminationRequested once per
 * byte. The write end is kept in a global because a handler cannot reach an object, and that
 * global also limits the program to one installed instance.
 */
#include "platform/qt/TerminationSignals.h"

#include <csignal>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace vmk {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
// -1 means no instance is installed.
int g_writeEnd = -1;

// Only async-signal-safe work here: one byte into the pipe.
void OnSignal(int signalNumber)
{
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // With O_NONBLOCK, a full pipe drops the byte instead of blocking inside the handler.
    [[maybe_unused]] const ssize_t ignored = ::write(g_writeEnd, &byte, 1);
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    if (g_writeEnd >= 0)
        throw std::logic_error("TerminationSignals is already installed");
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("cannot create the signal pipe");
    // The global is set before any handler is installed, so a handler never writes to -1.
    g_writeEnd = m_pipe[1];
    m_notifier = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TerminationSignals::readPending);

    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by these signals resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : kSignals)
        ::sigaction(signalNumber, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    // The default actions are restored before the pipe is closed, so no handler writes to a closed
    // descriptor.
    for (const int signalNumber : kSignals)
        ::signal(signalNumber, SIG_DFL);
    g_writeEnd = -1;
    m_notifier.reset();
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

void TerminationSignals::readPending()
{
    unsigned char byte;
    // The read end is non-blocking, so read returns -1 once the pipe is empty, which ends the
    // loop.
    while (::read(m_pipe[0], &byte, 1) == 1)
        Q_EMIT terminationRequested(byte);
}

} // namespace vmk
