/*
 * Runs the vmktool command-line program end to end on catalogues in temporary directories,
 * checking what its "new", "properties" and "column" commands store and what they refuse. Results
 * are read back through the tool itself, either from its "properties" listing or from "info"
 * output parsed by Options and ColumnLines. For refusals, Bytes captures the whole file before and
 * after, so a refused command must leave the catalogue byte-for-byte unchanged. A refused "new"
 * must not leave a file behind.
 */
#include "Command.h"
#include "TempDir.h"
#include "VmkToolRun.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace vmktool {
namespace {

using Result = vmk::test::ToolResult;
using vmk::test::RunVmkTool;

// Reads the whole file as raw bytes for before-and-after comparison. If the file cannot be opened,
// the stream yields nothing and the result is an empty string.
std::string Bytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The "option" lines of vmktool info for the names given, as "name=value".
std::vector<std::string> Options(const std::string &file, std::initializer_list<const char *> names)
{
    // Runs "info" once and searches its whole output for each name in turn. The exit code is not
    // checked, so output without option lines reports every name as missing.
    const Result info = RunVmkTool({"info", file});
    std::vector<std::string> found;
    for (const char *name : names) {
        // The tab on each side anchors the match to the whole name field, so a name that is the
        // start of a longer option name does not match it. Only the first occurrence is used.
        const std::string key = std::string("option\t") + name + '\t';
        const auto at = info.out.find(key);
        if (at == std::string::npos) {
            found.push_back(std::string(name) + "=missing");
            continue;
        }
        const auto end = info.out.find('\n', at);
        // The rest of the line still holds one tab-separated field before the value, which is
        // dropped by keeping what follows its first tab; "x\t80" gives "80". If the line has no
        // tab, find returns npos, npos + 1 wraps to 0, and the whole line is kept.
        const std::string line = info.out.substr(at + key.size(), end - at - key.size());
        found.push_back(std::string(name) + "=" + line.substr(line.find('\t') + 1));
    }
    return found;
}

std::vector<std::string> ColumnLines(const std::string &file)
{
    const Result info = RunVmkTool({"info", file});
    std::vector<std::string> lines;
    std::size_t at = 0;
    // Visits each "column\t" occurrence in order, where 7 is the length of that prefix. Restarting
    // at the line's newline visits each line once; when no newline follows, at becomes npos and
    // the next find ends the loop.
    while ((at = info.out.find("column\t", at)) != std::string::npos) {
        const auto end = info.out.find('\n', at);
        lines.push_back(info.out.substr(at + 7, end - at - 7));
        at = end;
    }
    return lines;
}

TEST(PropertyCommandsTest, NewAndPropertiesStoreWhatThePagesStore)
{
    vmk::test::TempDir dir;
    const std::string file = (dir / "photos.vmk").string();
    // "70abc" is accepted as 70, as the later listing "60,70,80" shows. The second and third
    // comma-separated values land in JPEG_FullScreenQuality and JPEG_HighResQuality, and a "new"
    // without resizing options writes no ResizePictureView.
    const Result made = RunVmkTool({"new", file, "--original", "jpeg", "--full-screen", "1600x1200",
                                    "--jpeg-quality", "60,70abc,80", "--import-date", "modified"});
    ASSERT_EQ(made.exitCode, kExitOk) << made.err;
    EXPECT_EQ(
        Options(file,
                {"SaveOriginalPhotoFormat", "SaveFullScreenFormat", "JPEG_FullScreenQuality",
                 "JPEG_HighResQuality", "OptionUseFileCreationDate", "ResizePictureView"}),
        (std::vector<std::string>{"SaveOriginalPhotoFormat=0", "SaveFullScreenFormat=4",
                                  "JPEG_FullScreenQuality=70", "JPEG_HighResQuality=80",
                                  "OptionUseFileCreationDate=0", "ResizePictureView=missing"}));

    // Only on-edit and high-quality change here; the listing that follows shows the other values
    // from "new" kept unchanged.
    const Result changed =
        RunVmkTool({"properties", file, "--on-edit", "replace", "--high-quality", "preview,web"});
    ASSERT_EQ(changed.exitCode, kExitOk) << changed.err;
    const Result shown = RunVmkTool({"properties", file});
    ASSERT_EQ(shown.exitCode, kExitOk) << shown.err;
    EXPECT_EQ(shown.out,
              "original: jpeg\n"
              "on-edit: replace\n"
              "full-screen: 1600x1200\n"
              "jpeg-quality: 60,70,80\n"
              "high-quality: preview,web\n"
              "import-date: modified\n");
}

TEST(PropertyCommandsTest, ARefusedPropertyChangesNothing)
{
    vmk::test::TempDir dir;
    const std::string file = (dir / "photos.vmk").string();
    ASSERT_EQ(RunVmkTool({"new", file}).exitCode, kExitOk);
    const std::string before = Bytes(file);
    // Each case pairs properties arguments with text expected on standard error. The first case is
    // refused only for its combination of values. In the second, a valid --import-date alongside a
    // bad quality must not be applied on its own either.
    const struct
    {
        std::vector<std::string> args;
        const char *message;
    } cases[] = {
        {{"--original", "no", "--full-screen", "no"},
         "Either Original or Full Screen images must be selected."},
        {{"--import-date", "no", "--jpeg-quality", "49,75,75"},
         "JPEG quality must be between 50 and 100"},
        {{"--jpeg-quality", "75,101,75"}, "JPEG quality must be between 50 and 100"},
        {{"--jpeg-quality", "abc,75,75"}, "JPEG quality must be between 50 and 100"},
        {{"--high-quality", "preview,sideways"}, "sideways"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args = {"properties", file};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result refused = RunVmkTool(args);
        EXPECT_EQ(refused.exitCode, kExitFailed);
        EXPECT_NE(refused.err.find(c.message), std::string::npos) << refused.err;
        EXPECT_TRUE(Bytes(file) == before);

        // A new catalogue refused the same way is not left behind.
        const std::string other = (dir / "other.vmk").string();
        // Replays the same arguments as "new" with a second path, so a new catalogue given the
        // same bad properties is refused as well and the file must not exist afterwards.
        args[0] = "new";
        args[1] = other;
        EXPECT_EQ(RunVmkTool(args).exitCode, kExitFailed);
        EXPECT_FALSE(std::filesystem::exists(other));
    }
}

TEST(PropertyCommandsTest, ColumnsAreAddedChangedAndDeleted)
{
    vmk::test::TempDir dir;
    const std::string file = (dir / "photos.vmk").string();
    ASSERT_EQ(RunVmkTool({"new", file}).exitCode, kExitOk);
    {
        // The inner scope closes the stream, so the bytes are flushed before "put" reads the
        // picture.
        std::ofstream picture(dir / "a.jpg");
        picture << "bytes";
    }
    ASSERT_EQ(RunVmkTool({"put", file, "a.jpg", "1", (dir / "a.jpg").string()}).exitCode, kExitOk);
    // Gives the photo values in Notes and Events, so that the rename and the delete can later be
    // checked against stored values.
    ASSERT_EQ(RunVmkTool({"set", file, "a.jpg", "Notes", "kept"}).exitCode, kExitOk);
    ASSERT_EQ(RunVmkTool({"set", file, "a.jpg", "Events", "gone"}).exitCode, kExitOk);

    const Result added = RunVmkTool(
        {"column", file, "add", "Date/time column", "--name", "Taken", "--date-format", "7-03-01"});
    ASSERT_EQ(added.exitCode, kExitOk) << added.err;
    const Result pair =
        RunVmkTool({"column", file, "add", "generic two field selection", "--name", "Pair",
                    "--field1", "Left", "--field2", "Right", "--require", "both", "--single"});
    ASSERT_EQ(pair.exitCode, kExitOk) << pair.err;
    const Result renamed =
        RunVmkTool({"column", file, "change", "Notes", "--name", "Remarks", "--text", "single"});
    ASSERT_EQ(renamed.exitCode, kExitOk) << renamed.err;
    const Result deleted = RunVmkTool({"column", file, "delete", "Events"});
    ASSERT_EQ(deleted.exitCode, kExitOk) << deleted.err;

    // Column numbers keep a gap at 3 where the deleted column stood, the renamed Remarks keeps
    // number 5, and the two added columns take 6 and 7. This also shows a new catalogue starts
    // with five columns.
    EXPECT_EQ(
        ColumnLines(file),
        (std::vector<std::string>{
            "1\tDate\t2 (Date/Time)\tdisplay=%m%cm/%d%cd/%Y%n%h%ct:%M%ct:%S %p\tinput=",
            "2\tPersons\t4 (Selection)\tdisplay=%1%c12\" \"%2%s\", \"\tinput=%2%c12\",\"%c1\" "
            "\"%1",
            "4\tLocations\t6 (Selection)\tdisplay=%1%c12\" \"%2%s\", \"\tinput=%2%c12\",\"%c1\" "
            "\"%1",
            "5\tRemarks\t0 (Single Line Text)\tdisplay=%1\tinput=",
            "6\tTaken\t2 (Date/Time)\tdisplay=%d%cd-%m%cm-%y\tinput=7-03-01",
            "7\tPair\t7 (Selection)\tdisplay=%1%c12\" \"%2%s\", \"\tinput=%2%c12\",\"%c1\" "
            "\"%1"}));
    const Result show = RunVmkTool({"show", file, "a.jpg"});
    // The stored value follows its column through the rename, and the deleted column's value no
    // longer appears anywhere in the output.
    EXPECT_NE(show.out.find("Remarks: kept\n"), std::string::npos) << show.out;
    EXPECT_EQ(show.out.find("gone"), std::string::npos) << show.out;
    EXPECT_EQ(RunVmkTool({"verify", file}).exitCode, kExitOk);

    // The dialogs' rules.
    const struct
    {
        // Arguments that follow "column file". Malformed arguments expect kExitUsage: an
        // unreadable date format, --text on a non-text column, or an unknown subcommand. Broken
        // dialog rules expect kExitFailed.
        std::vector<std::string> args;
        int exitCode;
        const char *message;
    } refusals[] = {
        {{"add", "Events", "--name", "Taken"},
         kExitFailed,
         "Column name is already being used, please select another"},
        {{"add", "Generic single field selection", "--name", "Tags"},
         kExitFailed,
         "Field Name must be specified"},
        {{"change", "Remarks", "--field1", ""}, kExitFailed, "Field Name must be specified"},
        {{"change", "Taken", "--date-format", "yesterday"}, kExitUsage, "yesterday"},
        {{"change", "Taken", "--text", "multi"}, kExitUsage, "--text does not apply"},
        {{"add", "Nothing like it"}, kExitFailed, "\"Groups\""},
        {{"delete", "Nope"}, kExitFailed, "no column named \"Nope\""},
        {{"rename", "Taken"}, kExitUsage, "add, change or delete"},
    };
    // Snapshot taken after all the successful edits; each refusal must leave the file exactly as
    // it is here.
    const std::string before = Bytes(file);
    for (const auto &r : refusals) {
        SCOPED_TRACE(r.message);
        std::vector<std::string> args = {"column", file};
        args.insert(args.end(), r.args.begin(), r.args.end());
        const Result refused = RunVmkTool(args);
        EXPECT_EQ(refused.exitCode, r.exitCode);
        EXPECT_NE(refused.err.find(r.message), std::string::npos) << refused.err;
        EXPECT_TRUE(Bytes(file) == before);
    }
}

TEST(PropertyCommandsTest, FifteenColumnsAreTheMost)
{
    vmk::test::TempDir dir;
    const std::string file = (dir / "photos.vmk").string();
    ASSERT_EQ(RunVmkTool({"new", file}).exitCode, kExitOk);
    // The five columns of a new catalogue plus these ten make 5 + 10 = 15, so the eleventh add is
    // refused.
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(RunVmkTool({"column", file, "add", "Groups", "--name", "G" + std::to_string(i)})
                      .exitCode,
                  kExitOk);
    const Result refused = RunVmkTool({"column", file, "add", "Groups", "--name", "More"});
    EXPECT_EQ(refused.exitCode, kExitFailed);
    EXPECT_NE(refused.err.find("Only 15 columns are allowed"), std::string::npos) << refused.err;
}

TEST(PropertyCommandsTest, AReadOnlyCatalogueIsNotChanged)
{
    vmk::test::TempDir dir;
    const std::string file = (dir / "photos.vmk").string();
    ASSERT_EQ(RunVmkTool({"new", file}).exitCode, kExitOk);
    // Leaves only read permission for owner, group and others, so every write attempt must fail
    // while reads still work.
    std::filesystem::permissions(file,
                                 std::filesystem::perms::owner_read
                                     | std::filesystem::perms::group_read
                                     | std::filesystem::perms::others_read);
    const std::string before = Bytes(file);
    EXPECT_EQ(RunVmkTool({"properties", file, "--original", "no"}).exitCode, kExitFailed);
    EXPECT_EQ(RunVmkTool({"column", file, "add", "Groups"}).exitCode, kExitFailed);
    EXPECT_EQ(RunVmkTool({"column", file, "delete", "Notes"}).exitCode, kExitFailed);
    EXPECT_EQ(RunVmkTool({"properties", file}).exitCode, kExitOk); // reading is fine
    EXPECT_TRUE(Bytes(file) == before);
}

} // namespace
} // namespace vmktool
