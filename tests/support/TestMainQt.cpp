// Test main for tests of Qt code: a QApplication on the offscreen platform unless the caller
// chose another (a screenshot run under Xvfb uses "xcb").

#include "TestSandbox.h"

#include <cstdlib>

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    vmk::test::EnterTestSandbox();
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Vellumark"));
    QApplication::setApplicationName(QStringLiteral("VMK"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
