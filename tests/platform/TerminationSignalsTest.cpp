#include "platform/qt/TerminationSignals.h"

#include <csignal>

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vmk {
namespace {

TEST(TerminationSignalsTest, EachRequestArrivesOnceOnTheEventLoop)
{
    TerminationSignals termination;
    QSignalSpy spy(&termination, &TerminationSignals::terminationRequested);
    ::raise(SIGTERM);
    ::raise(SIGHUP);
    // Nothing happens inside the signal handler itself: delivery waits for the event loop.
    EXPECT_EQ(spy.count(), 0);
    ASSERT_TRUE(spy.wait(2000));
    if (spy.count() < 2)
        spy.wait(500);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toInt(), SIGTERM);
    EXPECT_EQ(spy.at(1).at(0).toInt(), SIGHUP);
}

TEST(TerminationSignalsTest, DefaultActionsReturnWhenRemoved)
{
    {
        TerminationSignals termination;
    }
    struct sigaction current = {};
    ::sigaction(SIGTERM, nullptr, &current);
    EXPECT_EQ(current.sa_handler, SIG_DFL);
    // A second watcher can be installed after the first is gone.
    EXPECT_NO_THROW(TerminationSignals again);
}

} // namespace
} // namespace vmk
