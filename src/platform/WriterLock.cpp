/*
 * Wraps flock on a descriptor that the caller opened and keeps open. WriterLock takes the
 * exclusive side and ReadingLock the shared side, both through Lock. Each unlocks on release or
 * destruction but never closes the descriptor.
 */
#include "platform/WriterLock.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <sys/file.h>

namespace vmk {

WriterLock::~WriterLock()
{
    release();
}

WriterLock::WriterLock(WriterLock &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
{ }

WriterLock &WriterLock::operator=(WriterLock &&other) noexcept
{
    if (this != &other) {
        release();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

namespace {

// flock() locks belong to the open file description, so a second open of the same file in this
// very process is kept out just like another process.
WriterLock::Result Lock(int fileDescriptor, int operation, std::string *error)
{
    int rc;
    do {
        // LOCK_NB keeps the call from waiting; a call broken by a signal is simply made again.
        rc = ::flock(fileDescriptor, operation | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0)
        return WriterLock::Result::Acquired;
    if (errno == EWOULDBLOCK)
        return WriterLock::Result::HeldElsewhere;
    if (error)
        *error = std::string("Unable to lock the file: ") + std::strerror(errno);
    return WriterLock::Result::Failed;
}

} // namespace

WriterLock::Result WriterLock::acquire(int fileDescriptor, std::string *error)
{
    // An earlier lock is dropped first, so after a failed call this object holds nothing.
    release();
    const Result result = Lock(fileDescriptor, LOCK_EX, error);
    if (result == Result::Acquired)
        m_fd = fileDescriptor;
    return result;
}

void WriterLock::release()
{
    if (m_fd >= 0)
        ::flock(std::exchange(m_fd, -1), LOCK_UN);
}

ReadingLock::~ReadingLock()
{
    release();
}

WriterLock::Result ReadingLock::acquire(int fileDescriptor, std::string *error)
{
    release();
    const WriterLock::Result result = Lock(fileDescriptor, LOCK_SH, error);
    if (result == WriterLock::Result::Acquired)
        m_fd = fileDescriptor;
    return result;
}

void ReadingLock::release()
{
    if (m_fd >= 0)
        ::flock(std::exchange(m_fd, -1), LOCK_UN);
}

} // namespace vmk
