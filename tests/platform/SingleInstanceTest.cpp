/*
 * Checks SingleInstance, which claims a lock file so that only one running copy holds the claim.
 * Other copies run in forked child processes through InChild, and their exit code carries the
 * result of their claim back. The tests cover release when the first copy ends, takeover from a
 * copy that died without releasing, and the default lock path in the per-user runtime folder.
 */
#include "platform/qt/SingleInstance.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace vmk {
namespace {

// Runs body in a child process and returns its exit code.
int InChild(const std::function<int()> &body)
{
    const pid_t child = ::fork();
    // _exit ends the child without running atexit handlers or flushing the stdio buffers it copied
    // from the test process.
    if (child == 0)
        ::_exit(body());
    int status = 0;
    ::waitpid(child, &status, 0);
    // -1 stands for a child that did not exit normally, for example one killed by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SingleInstanceTest : public testing::Test
{
protected:
    test::TempDir m_dir;
    // Initialised after m_dir, which it depends on.
    QString m_lockPath = QString::fromStdString((m_dir / "vmk.lock").string());
};

TEST_F(SingleInstanceTest, OnlyTheFirstRunningCopyHoldsTheClaim)
{
    auto first = std::make_unique<SingleInstance>(m_lockPath);
    ASSERT_TRUE(first->claim());
    EXPECT_TRUE(first->isFirst());
    EXPECT_TRUE(first->claim()); // asking again keeps the claim

    const auto secondCopyClaims = [&] {
        // Runs in a child, where 1 means the claim succeeded and 0 that it was refused.
        return SingleInstance(m_lockPath).claim() ? 1 : 0;
    };
    EXPECT_EQ(InChild(secondCopyClaims), 0);

    // Destroying the holder releases the claim, so the next child gets 1.
    first.reset(); // the first copy ends normally
    EXPECT_EQ(InChild(secondCopyClaims), 1);
}

TEST_F(SingleInstanceTest, ClaimOfACrashedCopyIsTakenOver)
{
    // The child claims and dies without releasing anything.
    EXPECT_EQ(InChild([&] {
                  // Never deleted, so no destructor releases the claim before the child ends. 7
                  // tells a successful claim apart from 0 and from InChild's -1.
                  auto *leaked = new SingleInstance(m_lockPath);
                  return leaked->claim() ? 7 : 0;
              }),
              7);
    // The lock file outlives the dead copy, yet the next claim succeeds, so the claim does not
    // rest on the file merely existing.
    EXPECT_TRUE(QFile::exists(m_lockPath));

    SingleInstance next(m_lockPath);
    EXPECT_TRUE(next.claim());
}

TEST(SingleInstanceDefaultTest, LockLivesInThePerUserRuntimeFolder)
{
    const QString path = SingleInstance::DefaultLockPath();
    // The default path starts with XDG_RUNTIME_DIR and ends with a fixed file name.
    EXPECT_TRUE(path.startsWith(QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"))))
        << path.toStdString();
    EXPECT_TRUE(path.endsWith(QStringLiteral("vellumark-vmk.lock")));
}

} // namespace
} // namespace vmk
