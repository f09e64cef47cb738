#include "Command.h"
#include "VmkToolRun.h"

#include <gtest/gtest.h>

namespace vmktool {
namespace {

using Result = vmk::test::ToolResult;

using vmk::test::RunVmkTool;

TEST(VmkToolTest, HelpListsEveryCommand)
{
    for (const char *flag : {"--help", "-h", "help"}) {
        const Result result = RunVmkTool({flag});
        EXPECT_EQ(result.exitCode, kExitOk) << flag;
        EXPECT_TRUE(result.out.starts_with("Usage: vmktool COMMAND")) << result.out;
        EXPECT_NE(result.out.find("  help "), std::string::npos);
        for (const Command &command : Commands())
            EXPECT_NE(result.out.find("  " + std::string(command.name)), std::string::npos);
        EXPECT_TRUE(result.err.empty());
    }
}

TEST(VmkToolTest, WrongUsageExitsWithTwoAndSaysWhy)
{
    const Result none = RunVmkTool({});
    EXPECT_EQ(none.exitCode, kExitUsage);
    EXPECT_NE(none.err.find("Usage: vmktool"), std::string::npos);
    EXPECT_TRUE(none.out.empty());

    const Result unknown = RunVmkTool({"frobnicate", "x"});
    EXPECT_EQ(unknown.exitCode, kExitUsage);
    EXPECT_EQ(unknown.err, "vmktool: unknown command \"frobnicate\"; see vmktool --help\n");
}

} // namespace
} // namespace vmktool
