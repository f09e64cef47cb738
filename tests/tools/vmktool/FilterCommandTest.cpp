// "vmktool filter" on a small catalogue made with the tool itself: the names each line of filters
// keeps, in database order, and the exit codes.

#include "Command.h"
#include "TempDir.h"
#include "VmkToolRun.h"

#include <fstream>

#include <gtest/gtest.h>

namespace vmktool {
namespace {

using vmk::test::RunVmkTool;
using Result = vmk::test::ToolResult;

// Each test gets a fresh catalogue of four photos, added by the tool in this order, which is the
// database order the expected outputs follow; each stores the one-byte file in column 4.
class FilterCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_file = (m_dir.path() / "f.vmk").string();
        const std::string stored = (m_dir.path() / "x.txt").string();
        // The unnamed stream is flushed and closed at the end of this statement, so the file is
        // complete before put reads it.
        std::ofstream(stored) << "x";
        ASSERT_EQ(RunVmkTool({"new", m_file}).exitCode, kExitOk);
        for (const char *name : {"Beach 1.jpg", "\xC3\xA9mile.jpg", "IMG_2.jpg", "IMG_3.jpg"})
            ASSERT_EQ(RunVmkTool({"put", m_file, name, "4", stored}).exitCode, kExitOk);
        set("Beach 1.jpg", "Date", "6/30/2003");
        set("Beach 1.jpg", "Events", "Holiday;Beach");
        set("\xC3\xA9mile.jpg", "Date", "12/31/2003 11:59 PM");
        set("\xC3\xA9mile.jpg", "Events", "Holiday");
        set("IMG_2.jpg", "Date", "2004");
        set("IMG_2.jpg", "Persons", "John|Smith");
        set("IMG_2.jpg", "Notes", "Sunset at the BEACH");
        set("IMG_3.jpg", "Notes", "beach sunset");
    }

    void set(const char *name, const char *column, const char *value)
    {
        const Result result = RunVmkTool({"set", m_file, name, column, value});
        ASSERT_EQ(result.exitCode, kExitOk) << result.err;
    }

    vmk::test::TempDir m_dir;
    std::string m_file;
};

TEST_F(FilterCommandTest, FiltersApplyInTheOrderGivenAndPrintDatabaseOrder)
{
    // Rows give filters, expected output and exit code; for example, 7/2003 with an open end keeps
    // the photos dated 12/31/2003 and 2004, and the empty range keeps only IMG_3, the one with no
    // Date. An empty result exits kExitFailed: Holiday keeps Beach 1 and the second name, the
    // Notes text keeps IMG_2 and IMG_3, so together they keep nothing. A --swap first turns all
    // four into none, so the filter after it has nothing left.
    const struct
    {
        std::vector<std::string> filters;
        std::string out;
        int exitCode;
    } cases[] = {
        {{}, "Beach 1.jpg\n\xC3\xA9mile.jpg\nIMG_2.jpg\nIMG_3.jpg\n", kExitOk},
        {{"--date", "Date", "2003", "2003"}, "Beach 1.jpg\n\xC3\xA9mile.jpg\n", kExitOk},
        {{"--date", "Date", "", ""}, "IMG_3.jpg\n", kExitOk},
        {{"--date", "Date", "7/2003", ""}, "\xC3\xA9mile.jpg\nIMG_2.jpg\n", kExitOk},
        {{"--items", "Events", "all", "Beach;Holiday"}, "Beach 1.jpg\n", kExitOk},
        {{"--items", "Events", "none", "Beach"},
         "\xC3\xA9mile.jpg\nIMG_2.jpg\nIMG_3.jpg\n",
         kExitOk},
        {{"--items", "Persons", "any", "John|Smith"}, "IMG_2.jpg\n", kExitOk},
        {{"--text", "Notes", "all", "beach sunset"}, "IMG_2.jpg\nIMG_3.jpg\n", kExitOk},
        {{"--text", "Notes", "phrase", "beach sunset"}, "IMG_3.jpg\n", kExitOk},
        {{"--name", "begins", "\xC3\x89MILE"}, "\xC3\xA9mile.jpg\n", kExitOk},
        {{"--name", "excludes", "img"}, "Beach 1.jpg\n\xC3\xA9mile.jpg\n", kExitOk},
        // Composed: a selection filter then a text filter keeps what both keep.
        {{"--items", "Events", "any", "Holiday", "--text", "Notes", "any", "beach"},
         "",
         kExitFailed},
        // The swap acts on what the filters before it kept, the filters after it on the swap.
        {{"--name", "begins", "img", "--swap"}, "Beach 1.jpg\n\xC3\xA9mile.jpg\n", kExitOk},
        {{"--swap", "--name", "begins", "img"}, "", kExitFailed},
        {{"--name", "contains", "g", "--swap", "--swap"},
         "Beach 1.jpg\n\xC3\xA9mile.jpg\nIMG_2.jpg\nIMG_3.jpg\n",
         kExitOk},
        {{"--text", "Notes", "any", "beach", "--count"}, "2\n", kExitOk},
        {{"--name", "begins", "x", "--count"}, "0\n", kExitFailed},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = {"filter", m_file};
        args.insert(args.end(), c.filters.begin(), c.filters.end());
        std::string line;
        // The filters joined by spaces label each row, so a failing check names its row.
        for (const std::string &arg : c.filters)
            line += arg + ' ';
        SCOPED_TRACE(line);
        const Result result = RunVmkTool(args);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    }
}

// Each wrong filter must exit kExitUsage, print nothing to standard output and name the problem on
// the error stream.
TEST_F(FilterCommandTest, AWrongColumnMatchOrDateIsAUsageErrorThatSaysWhich)
{
    const struct
    {
        std::vector<std::string> filters;
        std::string message;
    } cases[] = {
        {{"--date", "Date", "13/2003", ""}, "Dates are not in valid formats"},
        {{"--date", "Notes", "2003", ""}, "--date does not apply to the column \"Notes\""},
        {{"--text", "Events", "any", "x"}, "--text does not apply to the column \"Events\""},
        {{"--items", "Places", "any", "x"}, "no column named \"Places\""},
        {{"--items", "Events", "some", "x"}, "any, all or none"},
        {{"--name", "starts", "x"}, "begins, contains or excludes"},
        {{"--name", "begins"}, "--name needs 2 values"},
        // Checked before any filter runs, wherever it stands.
        {{"--name", "begins", "x", "--text", "Notes", "every", "x"}, "any, all or phrase"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args = {"filter", m_file};
        args.insert(args.end(), c.filters.begin(), c.filters.end());
        const Result result = RunVmkTool(args);
        EXPECT_EQ(result.exitCode, kExitUsage);
        // Nothing is listed, not even what the filters before the wrong one would have kept.
        EXPECT_TRUE(result.out.empty()) << result.out;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

} // namespace
} // namespace vmktool
