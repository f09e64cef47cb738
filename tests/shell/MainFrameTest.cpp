#include "shell/MainFrame.h"

#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

namespace vmk {
namespace {

TEST(MainFrameTest, OpensTitledVmkAndClosesCleanly)
{
    MainFrame frame;
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    EXPECT_EQ(frame.windowTitle(), "VMK");
    EXPECT_NE(frame.statusBar(), nullptr);
    EXPECT_TRUE(frame.close());
    EXPECT_FALSE(frame.isVisible());
}

} // namespace
} // namespace vmk
