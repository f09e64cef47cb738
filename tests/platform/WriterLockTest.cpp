/*
 * Checks WriterLock, which takes an exclusive writer lock through an open file descriptor. The
 * fixture writes a 9-byte file, hands out descriptors through openFile and closes them all in
 * TearDown. The tests show that a second descriptor in the same process is refused until release,
 * and that the lock moves with the object and ends with it. They also show that another process is
 * refused the lock but can still read, and that a bad descriptor fails with a message.
 */
#include "platform/WriterLock.h"

#include "TempDir.h"

#include <fstream>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vmk {
namespace {

class WriterLockTest : public testing::Test
{
protected:
    // "catalogue" is 9 bytes long, the size the child process reads back.
    void SetUp() override { std::ofstream(m_file) << "catalogue"; }

    int openFile(int flags = O_RDWR)
    {
        // The descriptor is marked close-on-exec and recorded, so TearDown closes it.
        const int fd = ::open(m_file.c_str(), flags | O_CLOEXEC);
        // A failed open is reported, but the -1 is still returned and recorded.
        EXPECT_GE(fd, 0);
        m_fds.push_back(fd);
        return fd;
    }

    void TearDown() override
    {
        // Runs after the test body has returned, so every WriterLock in it is already destroyed
        // before its descriptor closes.
        for (const int fd : m_fds)
            ::close(fd);
    }

    test::TempDir m_dir;
    std::filesystem::path m_file = m_dir / "photos.vmk";
    std::vector<int> m_fds;
};

TEST_F(WriterLockTest, SecondWriterInTheSameProcessIsKeptOutUntilRelease)
{
    WriterLock first;
    WriterLock second;
    ASSERT_EQ(first.acquire(openFile()), WriterLock::Result::Acquired);
    const int secondFd = openFile();
    // Both descriptors are opened by this one process, yet the second is refused, so the lock goes
    // with the open descriptor rather than the process.
    EXPECT_EQ(second.acquire(secondFd), WriterLock::Result::HeldElsewhere);
    // A refused acquire leaves the lock not held.
    EXPECT_FALSE(second.held());

    first.release();
    // After release, the same descriptor that was refused succeeds.
    EXPECT_EQ(second.acquire(secondFd), WriterLock::Result::Acquired);
}

TEST_F(WriterLockTest, LockEndsWithTheObjectAndMovesWithIt)
{
    const int probeFd = openFile();
    {
        WriterLock lock;
        ASSERT_EQ(lock.acquire(openFile()), WriterLock::Result::Acquired);
        // Moving hands the lock over: the moved-from object no longer holds it.
        WriterLock moved = std::move(lock);
        EXPECT_FALSE(lock.held());
        EXPECT_TRUE(moved.held());
        WriterLock probe;
        // Another descriptor is refused while the moved-to object holds the lock.
        EXPECT_EQ(probe.acquire(probeFd), WriterLock::Result::HeldElsewhere);
    }
    // The moved-to object was destroyed at the end of the scope, which released the lock.
    WriterLock probe;
    EXPECT_EQ(probe.acquire(probeFd), WriterLock::Result::Acquired);
}

TEST_F(WriterLockTest, AnotherProcessCannotWriteButCanRead)
{
    WriterLock lock;
    ASSERT_EQ(lock.acquire(openFile()), WriterLock::Result::Acquired);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Exit code 0: the writer lock was refused and reading still worked.
        const int fd = ::open(m_file.c_str(), O_RDWR);
        WriterLock other;
        const bool refused = other.acquire(fd) == WriterLock::Result::HeldElsewhere;
        char buffer[9];
        // pread at offset 0 must return all 9 bytes, so the lock does not stop reading.
        const bool read = ::pread(fd, buffer, sizeof buffer, 0) == 9;
        ::_exit(refused && read ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(WriterLockTest, BadDescriptorFailsWithAReason)
{
    WriterLock lock;
    std::string error;
    // The descriptor -1 gives Failed, leaves the lock not held, and fills the optional error text.
    EXPECT_EQ(lock.acquire(-1, &error), WriterLock::Result::Failed);
    EXPECT_NE(error.find("Unable to lock the file"), std::string::npos);
    EXPECT_FALSE(lock.held());
}

} // namespace
} // namespace vmk
