/*
 * Enters the process sandbox first, then runs every test.
 */
#include "TestSandbox.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    vmk::test::EnterTestSandbox();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
