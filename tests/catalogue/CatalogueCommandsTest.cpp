/*
 * Runs the command-line tool in-process against a new catalogue and checks what it writes and the
 * exit code it returns. Each call goes through Run with string streams, so the output and error
 * text can be compared directly without spawning a process. The test creates the catalogue, puts
 * one file into it and sets four column values. It then checks the text that show prints, that an
 * empty value clears a column, that bad input fails, and how info lists the columns and options.
 */
#include "Command.h"
#include "TempDir.h"
#include "VmkTool.h"

#include <fstream>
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

// Collects the exit code and both output streams of one Run call, so a failing check can print the
// error text next to it.
Result RunTool(std::vector<std::string> args)
{
    std::ostringstream out;
    std::ostringstream err;
    const int exitCode = Run(args, out, err);
    return {exitCode, out.str(), err.str()};
}

TEST(CatalogueCommandsTest, NewSetShowAndInfo)
{
    vmk::test::TempDir dir;
    const std::string file = (dir / "photos.vmk").string();
    ASSERT_EQ(RunTool({"new", file}).exitCode, kExitOk);
    {
        std::ofstream picture(dir / "a.jpg");
        // The bytes are not a real picture, and put still returns kExitOk with them.
        picture << "not really a picture";
    }
    ASSERT_EQ(RunTool({"put", file, "a.jpg", "1", (dir / "a.jpg").string()}).exitCode, kExitOk);
    // One value per column. In Persons, ';' separates the people and '|' separates the two fields
    // of each, so show prints "John Smith, Jane".
    const struct
    {
        const char *column;
        const char *value;
    } values[] = {{"Date", "3/07/2001 4:22:01 PM"},
                  {"Persons", "John|Smith;Jane|"},
                  {"Events", "Wedding"},
                  {"Notes", "first line"}};
    for (const auto &v : values) {
        const Result set = RunTool({"set", file, "a.jpg", v.column, v.value});
        EXPECT_EQ(set.exitCode, kExitOk) << set.err;
    }
    const Result show = RunTool({"show", file, "a.jpg"});
    ASSERT_EQ(show.exitCode, kExitOk) << show.err;
    EXPECT_EQ(show.out,
              "Date: 3/07/2001 4:22:01 PM\n"
              "Persons: John Smith, Jane\n"
              "Events: Wedding\n"
              "Locations: \n"
              "Notes: first line\n"
              "caption: File Name: a.jpg; Date: 3/07/2001 4:22:01 PM; Persons: John "
              "Smith, Jane; Events: Wedding; Notes: first line\n");

    // An empty value removes it; bad input changes nothing.
    EXPECT_EQ(RunTool({"set", file, "a.jpg", "Events", ""}).exitCode, kExitOk);
    // The value is refused because 13 is no valid month.
    const Result bad = RunTool({"set", file, "a.jpg", "Date", "13/07/2001"});
    EXPECT_EQ(bad.exitCode, kExitFailed);
    EXPECT_NE(bad.err.find("not a valid date"), std::string::npos) << bad.err;
    // An unknown column and an unknown photo both fail, while a missing value is a usage error.
    EXPECT_EQ(RunTool({"set", file, "a.jpg", "Nope", "x"}).exitCode, kExitFailed);
    EXPECT_EQ(RunTool({"set", file, "b.jpg", "Notes", "x"}).exitCode, kExitFailed);
    EXPECT_EQ(RunTool({"set", file, "a.jpg"}).exitCode, kExitUsage);
    // After the empty value, show still lists Events, with nothing after its colon.
    EXPECT_NE(RunTool({"show", file, "a.jpg"}).out.find("Events: \nLocations"), std::string::npos);

    const Result info = RunTool({"info", file});
    ASSERT_EQ(info.exitCode, kExitOk) << info.err;
    // Each column line holds its number, name, type code and name, display format and input
    // format, separated by tabs.
    EXPECT_NE(info.out.find("columns: 5\ncolumn\t1\tDate\t2 (Date/Time)\tdisplay=%m%cm/%d%cd/%Y%n"
                            "%h%ct:%M%ct:%S %p\tinput=\n"),
              std::string::npos)
        << info.out;
    EXPECT_NE(info.out.find("column\t3\tEvents\t3 (Selection)\tdisplay=%1%s\", \"\tinput=%1\n"),
              std::string::npos);
    EXPECT_NE(info.out.find("options: 28\noption\tModifyHighResOnEdit\tinteger\t0\n"),
              std::string::npos);
    EXPECT_NE(info.out.find("option\tJPEG_ThumbnailQuality\ttext\t75\n"), std::string::npos);
}

} // namespace
} // namespace vmktool
