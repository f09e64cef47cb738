#include "Command.h"
#include "TempDir.h"
#include "VmkToolRun.h"
#include "platform/UserPrompt.h"
#include "store/BlockFile.h"

#include <fstream>

#include <gtest/gtest.h>

namespace vmktool {
namespace {

using Result = vmk::test::ToolResult;
using vmk::test::RunVmkTool;

TEST(CatalogueCommandsTest, NewSetShowAndInfo)
{
    vmk::test::TempDir dir;
    const std::string file = (dir / "photos.vmk").string();
    ASSERT_EQ(RunVmkTool({"new", file}).exitCode, kExitOk);
    {
        std::ofstream picture(dir / "a.jpg");
        picture << "not really a picture";
    }
    ASSERT_EQ(RunVmkTool({"put", file, "a.jpg", "1", (dir / "a.jpg").string()}).exitCode, kExitOk);
    const struct
    {
        const char *column;
        const char *value;
    } values[] = {{"Date", "3/07/2001 4:22:01 PM"},
                  {"Persons", "John|Smith;Jane|"},
                  {"Events", "Wedding"},
                  {"Notes", "first line"}};
    for (const auto &v : values) {
        const Result set = RunVmkTool({"set", file, "a.jpg", v.column, v.value});
        EXPECT_EQ(set.exitCode, kExitOk) << set.err;
    }
    const Result show = RunVmkTool({"show", file, "a.jpg"});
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
    EXPECT_EQ(RunVmkTool({"set", file, "a.jpg", "Events", ""}).exitCode, kExitOk);
    const Result bad = RunVmkTool({"set", file, "a.jpg", "Date", "13/07/2001"});
    EXPECT_EQ(bad.exitCode, kExitFailed);
    EXPECT_NE(bad.err.find("not a valid date"), std::string::npos) << bad.err;
    EXPECT_EQ(RunVmkTool({"set", file, "a.jpg", "Nope", "x"}).exitCode, kExitFailed);
    EXPECT_EQ(RunVmkTool({"set", file, "b.jpg", "Notes", "x"}).exitCode, kExitFailed);
    EXPECT_EQ(RunVmkTool({"set", file, "a.jpg"}).exitCode, kExitUsage);
    EXPECT_NE(RunVmkTool({"show", file, "a.jpg"}).out.find("Events: \nLocations"),
              std::string::npos);

    const Result info = RunVmkTool({"info", file});
    ASSERT_EQ(info.exitCode, kExitOk) << info.err;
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

TEST(CatalogueCommandsTest, VerifyChecksTheHeaderRecord)
{
    vmk::test::TempDir dir;
    const std::string file = (dir / "photos.vmk").string();
    ASSERT_EQ(RunVmkTool({"new", file}).exitCode, kExitOk);
    const Result sound = RunVmkTool({"verify", file});
    EXPECT_EQ(sound.exitCode, kExitOk) << sound.out << sound.err;

    // Blocks and chains stay sound; only the header record's content is cut short.
    {
        vmk::ScriptedUserPrompt prompt;
        vmk::BlockFile store(prompt);
        ASSERT_TRUE(store.VMK_OpenDatabase(file, false));
        std::vector<std::uint8_t> image = store.headerImage();
        image.resize(image.size() / 2);
        ASSERT_TRUE(store.VMK_WriteHeader(image));
        ASSERT_TRUE(store.VMK_CloseDatabase());
    }
    const Result damaged = RunVmkTool({"verify", file});
    EXPECT_EQ(damaged.exitCode, kExitFailed);
    EXPECT_NE((damaged.out + damaged.err).find("Invalid"), std::string::npos)
        << damaged.out << damaged.err;
    EXPECT_EQ(RunVmkTool({"compact", file}).exitCode, kExitFailed);
}

} // namespace
} // namespace vmktool
