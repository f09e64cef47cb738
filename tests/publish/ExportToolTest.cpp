/*
 * Runs vmktool's export command end to end on the fixture catalogue. It covers options passed as
 * --option Name=value, photos picked by name, the --on-duplicate choice, and the argument errors
 * that must stop the tool. Results are judged by the exit code, the printed summary and the sorted
 * listing of the output folder.
 */
#include "PublishToolFixture.h"
#include "TestFiles.h"

#include <algorithm>
#include <fstream>

namespace vmk::test {
namespace {

using ExportTool = PublishToolFixture;

// Sorted names from one folder level, so comparisons ignore iteration order.
std::vector<std::string> Files(const std::filesystem::path &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
}

// Dates are set first so that the information file has a known value. Size choice 6 with a 200 by
// 200 box turns cafe into 200 by 150, so the picture's shape is kept. The information file lists
// the photos in the order they were named on the line, cafe before beach, with CRLF line ends.
TEST_F(ExportTool, OptionsFromTheLineAndTheNamedPhotos)
{
    const auto out = m_dir / "out";
    for (const char *photo : {"beach", "cafe"})
        ASSERT_EQ(RunVmkTool({"set", m_catalogue, photo, "Date", "7/03/2004"}).exitCode, 0);
    const ToolResult result = RunVmkTool(
        {"export", m_catalogue, out.string(), "--option", "ExportFiles_ImageSize=6", "--option",
         "ExportFiles_ImageWidth=200", "--option", "ExportFiles_ImageHeight=200", "--option",
         "ExportFiles_PhotoInfo=1", "--option", "ExportFiles_XML_Info=1", "cafe", "beach"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "2 files written to " + out.string() + "\n");
    EXPECT_EQ(Files(out),
              (std::vector<std::string>{"beach.jpg", "cafe.jpg", "photos.ini", "photos.xml"}));
    EXPECT_EQ(ShellOutput("identify -format '%w %h' " + Quote(out / "cafe.jpg")), "200 150");
    EXPECT_EQ(ReadFileText(out / "photos.ini"),
              "[cafe]\r\nDate = 7/03/2004\r\n\r\n[beach]\r\nDate = 7/03/2004\r\nEvents = "
              "Holiday|Swim|\r\nNotes = Sand & <sea>\r\n\r\n");
}

// The three runs share one folder and build on each other. Skip writes nothing beside the existing
// beach.txt. Add writes beach(1).jpg because beach.txt already takes the stem. Replace then writes
// beach.jpg, and both earlier files remain.
TEST_F(ExportTool, DuplicatesFollowTheChoice)
{
    const auto out = m_dir / "out";
    std::filesystem::create_directories(out);
    std::ofstream(out / "beach.txt") << "kept";
    const struct
    {
        std::string choice;
        std::vector<std::string> files;
    } cases[] = {
        {"skip", {"beach.txt"}},
        {"add", {"beach(1).jpg", "beach.txt"}},
        {"replace", {"beach(1).jpg", "beach.jpg", "beach.txt"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.choice);
        const ToolResult result =
            RunVmkTool({"export", m_catalogue, out.string(), "--on-duplicate", c.choice, "beach"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(Files(out), c.files);
    }
}

// Exit code 0 must come with an empty stderr, and any failure with a message. A width alone
// without size choice 6 is accepted, but with choice 6 a width of 12 is refused. An option from
// another group, an Enlarge value of 2 and an unknown photo each give 1; an unknown duplicate
// choice gives 2.
TEST_F(ExportTool, RefusesWhatCannotRun)
{
    const auto out = (m_dir / "out").string();
    const struct
    {
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        {{"export", m_catalogue, out, "--option", "ExportFiles_ImageWidth=12"}, 0},
        {{"export", m_catalogue, out, "--option", "ExportFiles_ImageSize=6", "--option",
          "ExportFiles_ImageWidth=12"},
         1},
        {{"export", m_catalogue, out, "--option", "HTML_PrimaryTitle=x"}, 1},
        {{"export", m_catalogue, out, "--option", "ExportFiles_Enlarge=2"}, 1},
        {{"export", m_catalogue, out, "nobody"}, 1},
        {{"export", m_catalogue, out, "--on-duplicate", "merge"}, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.back());
        const ToolResult result = RunVmkTool(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_EQ(result.err.empty(), c.exitCode == 0) << result.err;
    }
}

} // namespace
} // namespace vmk::test
