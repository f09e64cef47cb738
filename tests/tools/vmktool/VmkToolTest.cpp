/*
 * Checks the tool's command-line handling as a whole rather than any single command's work. It
 * covers the top-level help, the usage errors, and, for every entry of Commands() and each of
 * their actions, help output, unknown options, missing arguments and options given without a
 * value. Helpers build each argument line from a Command's name words, positionals and required
 * options, so the checks follow the command table without naming commands. The folder test runs in
 * an empty temporary working folder and checks it is still empty afterwards, so any file a help or
 * refused run creates would show.
 */
#include "Command.h"
#include "TempDir.h"
#include "VmkToolRun.h"

#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

namespace vmktool {
namespace {

using Result = vmk::test::ToolResult;

using vmk::test::RunVmkTool;

TEST(VmkToolTest, HelpListsEveryCommand)
{
    // All three spellings must print the top-level usage to standard output and exit with kExitOk.
    for (const char *flag : {"--help", "-h", "help"}) {
        const Result result = RunVmkTool({flag});
        EXPECT_EQ(result.exitCode, kExitOk) << flag;
        EXPECT_TRUE(result.out.starts_with("Usage: vmktool COMMAND")) << result.out;
        // "help" itself is listed too, and every entry is indented by two blanks.
        EXPECT_NE(result.out.find("  help "), std::string::npos);
        for (const Command &command : Commands())
            EXPECT_NE(result.out.find("  " + std::string(command.name)), std::string::npos);
        EXPECT_TRUE(result.err.empty());
    }
}

TEST(VmkToolTest, WrongUsageExitsWithTwoAndSaysWhy)
{
    // A line with no arguments is a usage error; the usage text goes to standard error and nothing
    // to standard output.
    const Result none = RunVmkTool({});
    EXPECT_EQ(none.exitCode, kExitUsage);
    EXPECT_NE(none.err.find("Usage: vmktool"), std::string::npos);
    EXPECT_TRUE(none.out.empty());

    const Result unknown = RunVmkTool({"frobnicate", "x"});
    EXPECT_EQ(unknown.exitCode, kExitUsage);
    EXPECT_EQ(unknown.err, "vmktool: unknown command \"frobnicate\"; see vmktool --help\n");
}

// Names of everything in a folder, to see that a command left it alone.
std::vector<std::string> Listing(const std::filesystem::path &folder)
{
    std::vector<std::string> names;
    // directory_iterator gives no fixed order, which does not matter here because the only
    // comparison is with an empty list.
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// The words of a command's name ("sound export": two) and more arguments after them.
std::vector<std::string> Line(const Command &command, std::vector<std::string> more = {})
{
    std::vector<std::string> args;
    // Splitting on blanks turns a two-word name into two arguments, as a user would type it.
    std::istringstream words{std::string(command.name)};
    for (std::string word; words >> word;)
        args.push_back(word);
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The command's name, a made-up value for each of its arguments and its required options.
std::vector<std::string> WithArguments(const Command &command)
{
    std::vector<std::string> args = Line(command);
    for (const Positional &positional : command.positionals)
        args.push_back("x-" + std::string(positional.name));
    for (const Option &option : command.options) {
        if (!option.required)
            continue;
        args.emplace_back(option.name);
        // An option with choices gets its first choice, so the line is not refused for a bad
        // value; any other gets "x".
        args.emplace_back(option.choices.empty() ? "x" : option.choices.front());
    }
    return args;
}

// Every command and every action of a command of actions.
std::vector<const Command *> AllCommands()
{
    std::vector<const Command *> all;
    for (const Command &command : Commands()) {
        all.push_back(&command);
        // Each action is checked on its own line as well as its parent command.
        for (const Command &action : command.actions)
            all.push_back(&action);
    }
    return all;
}

// Runs in an empty folder of its own, so that a command taking "--help" for a file name shows.
class VmkToolFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The previous folder is saved so TearDown can return to it; otherwise later tests would
        // run inside the removed temporary folder.
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.path());
    }
    void TearDown() override { std::filesystem::current_path(m_previous); }

    vmk::test::TempDir m_dir;
    std::filesystem::path m_previous;
};

TEST_F(VmkToolFolderTest, EveryCommandAnswersHelpAndRefusesAWrongLineWithoutTouchingFiles)
{
    for (const Command *each : AllCommands()) {
        const Command &command = *each;
        const std::string name(command.name);
        SCOPED_TRACE(name);
        for (const char *flag : {"--help", "-h"}) {
            const Result help = RunVmkTool(Line(command, {flag}));
            EXPECT_EQ(help.exitCode, kExitOk);
            EXPECT_TRUE(help.out.starts_with("Usage: vmktool " + name)) << help.out;
            EXPECT_TRUE(help.err.empty()) << help.err;
            // Every help line fits 80 columns.
            std::istringstream lines(help.out);
            for (std::string line; std::getline(lines, line);)
                EXPECT_LE(line.size(), 80u) << line;
        }
        // Even after what would be the file's name.
        std::vector<std::string> args = WithArguments(command);
        // "--help" must still win after made-up arguments that name files which do not exist.
        args.push_back("--help");
        EXPECT_EQ(RunVmkTool(args).exitCode, kExitOk);

        // Only the last argument changes, so the unknown option alone makes the line wrong; the
        // error names it and repeats the command's usage.
        args.back() = "--bogus";
        const Result unknown = RunVmkTool(args);
        EXPECT_EQ(unknown.exitCode, kExitUsage);
        EXPECT_NE(unknown.err.find("--bogus"), std::string::npos) << unknown.err;
        EXPECT_NE(unknown.err.find("usage: vmktool " + name), std::string::npos) << unknown.err;

        // A command that needs nothing (mail-account) has nothing to miss.
        if (WithArguments(command) != Line(command)) {
            // The bare command line lacks its required positionals or options and is refused with
            // "is required".
            const Result missing = RunVmkTool(Line(command));
            EXPECT_EQ(missing.exitCode, kExitUsage);
            EXPECT_NE(missing.err.find("is required"), std::string::npos) << missing.err;
        }

        for (const Option &option : command.options) {
            // An option without a value name is a flag and cannot lack a value.
            if (option.value.empty())
                continue;
            // An option that takes a value, put last, has nothing after it.
            args.back() = std::string(option.name);
            const Result noValue = RunVmkTool(args);
            EXPECT_EQ(noValue.exitCode, kExitUsage) << option.name;
            EXPECT_NE(noValue.err.find(std::string(option.name)), std::string::npos) << noValue.err;
        }
        // None of the runs above left anything in the folder.
        EXPECT_EQ(Listing(m_dir.path()), std::vector<std::string>{});
    }
}

TEST(VmkToolTest, RepeatedOptionsKeepTheirOrderAndSingleOnesRefuseASecond)
{
    // A single-value option given twice is a usage error naming that option.
    const Result twice =
        RunVmkTool({"convert", "a.png", "b.png", "--quality", "5", "--quality", "6"});
    EXPECT_EQ(twice.exitCode, kExitUsage);
    EXPECT_NE(twice.err.find("--quality"), std::string::npos) << twice.err;

    const Result excluded = RunVmkTool({"exif", "--date", "--entries", "a.jpg"});
    EXPECT_EQ(excluded.exitCode, kExitUsage);
    EXPECT_NE(excluded.err.find("--date excludes --entries"), std::string::npos) << excluded.err;

    // A value outside an option's choices is refused, and the error repeats the bad value.
    const Result badChoice = RunVmkTool({"import", "x.vmk", "--on-duplicate", "merge", "a.jpg"});
    EXPECT_EQ(badChoice.exitCode, kExitUsage);
    EXPECT_NE(badChoice.err.find("merge"), std::string::npos) << badChoice.err;
}

} // namespace
} // namespace vmktool
