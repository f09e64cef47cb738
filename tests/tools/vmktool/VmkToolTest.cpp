#include "VmkTool.h"

#include "Command.h"

#include <sstream>

#include <gtest/gtest.h>

namespace vmktool {
namespace {

struct Result
{
    int exitCode;
    std::string out;
    std::string err;
};

Result RunTool(std::vector<std::string> args)
{
    std::ostringstream out;
    std::ostringstream err;
    const int exitCode = Run(args, out, err);
    return {exitCode, out.str(), err.str()};
}

TEST(VmkToolTest, HelpListsEveryCommand)
{
    for (const char *flag : {"--help", "-h", "help"}) {
        const Result result = RunTool({flag});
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
    const Result none = RunTool({});
    EXPECT_EQ(none.exitCode, kExitUsage);
    EXPECT_NE(none.err.find("Usage: vmktool"), std::string::npos);
    EXPECT_TRUE(none.out.empty());

    const Result unknown = RunTool({"frobnicate", "x"});
    EXPECT_EQ(unknown.exitCode, kExitUsage);
    EXPECT_EQ(unknown.err, "vmktool: unknown command \"frobnicate\"; see vmktool --help\n");
}

} // namespace
} // namespace vmktool
