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

WriterLock::Result WriterLock::acquire(int fileDescriptor, std::string *error)
{
    release();
    // flock() locks belong to the open file description, so a second open of the same file in
    // this very process is kept out just like another process.
    int rc;
    do {
        rc = ::flock(fileDescriptor, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        m_fd = fileDescriptor;
        return Result::Acquired;
    }
    if (errno == EWOULDBLOCK)
        return Result::HeldElsewhere;
    if (error)
        *error = std::string("Unable to lock the file: ") + std::strerror(errno);
    return Result::Failed;
}

void WriterLock::release()
{
    if (m_fd >= 0)
        ::flock(std::exchange(m_fd, -1), LOCK_UN);
}

} // namespace vmk
