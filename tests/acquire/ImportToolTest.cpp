// vmktool import: files and folders, one line per file, the summary and the exit code.

#include "ImportFixture.h"
#include "VmkToolRun.h"

#include <regex>

namespace vmk {
namespace {

using test::RunVmkTool;

class ImportToolTest : public test::ImportFixture
{
protected:
    void SetUp() override
    {
        ImportFixture::SetUp();
        catalogue.close(); // the tool opens the file itself
    }
};

// The summary line without its time.
std::string Summary(const std::string &out)
{
    // The pattern stops before the time taken, so runs of any length compare equal.
    static const std::regex kSummary(R"(imported \d+, skipped \d+, failed \d+, )");
    std::smatch match;
    return std::regex_search(out, match, kSummary) ? match.str() : std::string();
}

// The folder is walked into its subfolders. The text and sound files are neither imported nor
// counted as skipped, so the summary shows 3. The prefix is put before each photo's name, which is
// the file name without its extension.
TEST_F(ImportToolTest, FoldersAllLevelsDownInNameOrderAndFilesAsGiven)
{
    std::filesystem::create_directories(dir / "trip" / "day2");
    Picture("trip/b.jpg", "120x90");
    Picture("trip/day2/a.png", "120x90");
    test::WriteFile(dir / "trip" / "notes.txt", "not a picture");
    test::WriteFile(dir / "trip" / "b.wav", "RIFF clip");
    const auto single = Picture("single.gif", "50x50");
    const test::ToolResult result = RunVmkTool(
        {"import", catalogueFile, "--prefix", "Trip ", (dir / "trip").string(), single.string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("imported\tTrip b\t"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("imported\tTrip a\t"), std::string::npos) << result.out;
    // Entries are taken in name order, and "trip/b.jpg" sorts before "trip/day2/".
    EXPECT_LT(result.out.find("Trip b"), result.out.find("Trip a")); // trip/b.jpg < trip/day2/
    EXPECT_EQ(Summary(result.out), "imported 3, skipped 0, failed 0, ");
    // The summary ends with the time, given in seconds.
    EXPECT_TRUE(result.out.ends_with(" seconds\n"));
    const test::ToolResult list = RunVmkTool({"list", catalogueFile});
    // A file named on the command line also gets the prefix.
    EXPECT_NE(list.out.find("Trip single"), std::string::npos);
    EXPECT_EQ(RunVmkTool({"verify", catalogueFile}).exitCode, 0);
}

// The broken file is listed first, yet the good one after it is still imported. Any failure makes
// the exit code 1.
TEST_F(ImportToolTest, FailedFilesGiveExitOneAfterTheOthersAreImported)
{
    const auto good = Picture("good.jpg", "80x60");
    const auto broken = Corrupt("broken.jpg");
    const test::ToolResult result =
        RunVmkTool({"import", catalogueFile, broken.string(), good.string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.out.find("failed\t" + broken.string() + "\t" + broken.string()
                              + " cannot be used, file is not a valid photo file."),
              std::string::npos)
        << result.out;
    EXPECT_EQ(Summary(result.out), "imported 1, skipped 0, failed 1, ");
    EXPECT_EQ(RunVmkTool({"verify", catalogueFile}).exitCode, 0);
}

TEST_F(ImportToolTest, DuplicateChoices)
{
    const auto beach = Picture("Beach.jpg", "80x60");
    ASSERT_EQ(RunVmkTool({"import", catalogueFile, beach.string()}).exitCode, 0);
    struct Case
    {
        std::vector<std::string> option;
        const char *summary;
        const char *newName; // the name the second import gets; nullptr when none
    };
    // The cases run in order on one catalogue. "skip" leaves it as it was, and "replace" keeps the
    // name "Beach". With no option a new photo is added as "Beach(1)", and "add" then gives
    // "Beach(2)".
    const Case kCases[] = {
        {{"--on-duplicate", "skip"}, "imported 0, skipped 1, failed 0, ", nullptr},
        {{"--on-duplicate", "replace"}, "imported 1, skipped 0, failed 0, ", "Beach"},
        {{}, "imported 1, skipped 0, failed 0, ", "Beach(1)"},
        {{"--on-duplicate", "add"}, "imported 1, skipped 0, failed 0, ", "Beach(2)"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(::testing::PrintToString(c.option));
        std::vector<std::string> args = {"import", catalogueFile};
        args.insert(args.end(), c.option.begin(), c.option.end());
        args.push_back(beach.string());
        const test::ToolResult result = RunVmkTool(args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(Summary(result.out), c.summary);
        if (c.newName) {
            EXPECT_NE(result.out.find(std::string("imported\t") + c.newName + "\t"),
                      std::string::npos)
                << result.out;
        }
    }
    const test::ToolResult list = RunVmkTool({"list", catalogueFile});
    // Three photos remain, Beach, Beach(1) and Beach(2), one line each in the list.
    EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 3) << list.out;
    EXPECT_EQ(RunVmkTool({"verify", catalogueFile}).exitCode, 0);
}

TEST_F(ImportToolTest, UsageErrors)
{
    // Exit code 2 is for bad arguments: no catalogue, no files, --prefix without its value, or an
    // unknown duplicate choice.
    const std::vector<std::vector<std::string>> kCases = {
        {"import"},
        {"import", catalogueFile},
        {"import", catalogueFile, "--prefix"},
        {"import", catalogueFile, "--on-duplicate", "merge", "a.jpg"},
    };
    for (const auto &args : kCases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        EXPECT_EQ(RunVmkTool(args).exitCode, 2) << args.size();
    }
    // A catalogue that cannot be opened is a failure, exit code 1, not a usage error.
    EXPECT_EQ(RunVmkTool({"import", (dir / "missing.vmk").string(), "a.jpg"}).exitCode, 1);
}

} // namespace
} // namespace vmk
