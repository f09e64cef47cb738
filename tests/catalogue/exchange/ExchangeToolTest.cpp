// vmktool export-db and import-db: their lines, summaries, exit codes and the files they leave.

#include "ExchangeFixture.h"
#include "VmkToolRun.h"

#include <filesystem>

namespace vmk::test {
namespace {

// Every test starts from a source catalogue holding three photos, each with slots 1 to 4, an empty
// target catalogue, and an export path inside the fixture's temporary directory.
class ExchangeToolTest : public ExchangeFixture
{
protected:
    void SetUp() override
    {
        // The base set-up runs first because it provides source, target, dir and SourcePhoto,
        // which the lines below use.
        ExchangeFixture::SetUp();
        for (const char *name : {"Archery", "Balloons", "Desert"})
            SourcePhoto(name, {1, 2, 3, 4});
        // Both catalogues are closed before any vmktool run, because each run opens the files by
        // path itself.
        source.catalogue.close();
        target.catalogue.close();
        exportPath = (dir / "export.vmk").string();
    }

    // Reopens the file for each call, so it reports what the last tool run left on disk. It lists
    // names in the file's own order and marks any photo whose slot 3 is empty with " (no full
    // screen)".
    std::vector<std::string> PhotoNames(const std::string &path)
    {
        TestCatalogue opened;
        // EXPECT rather than ASSERT lets a failed open fall through and return an empty list,
        // which then fails the caller's comparison.
        EXPECT_TRUE(opened.catalogue.open(path, ValueLists::Skip)) << opened.catalogue.lastError();
        std::vector<std::string> names;
        for (const auto &photo : opened.file.photos())
            names.push_back(photo->name + (photo->slot(3) != 0 ? "" : " (no full screen)"));
        return names;
    }

    std::string exportPath;
};

TEST_F(ExchangeToolTest, ExportPrintsALinePerPhotoAndTheFileVerifies)
{
    // Only the prefix is checked: one "copied\t<name>" line per photo in source order, then the
    // start of the summary line, whose remainder is left open.
    const ToolResult result = RunVmkTool({"export-db", sourcePath, exportPath});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(result.out.starts_with("copied\tArchery\ncopied\tBalloons\ncopied\tDesert\ncopied "
                                       "3 (replaced 0), skipped 0, "))
        << result.out;
    EXPECT_EQ(RunVmkTool({"verify", exportPath}).exitCode, 0);
    EXPECT_EQ(PhotoNames(exportPath), (std::vector<std::string>{"Archery", "Balloons", "Desert"}));
}

// The cases share one export file and run in order, so each expectation describes the file as the
// previous case left it. Case two fails on the file case one made and leaves it unchanged, and
// case three appends only the missing Balloons after the two photos already there.
TEST_F(ExchangeToolTest, NamesChoicesAndAnExistingTarget)
{
    struct Case
    {
        const char *what;
        std::vector<std::string> extra;
        int exitCode;
        std::vector<std::string> names;
    };
    // The last case shows that an unknown name is rejected before --replace empties the file,
    // since the Balloons left by case four survives.
    const std::vector<Case> cases = {
        {"named photos, in the order given, without full-screen copies",
         {"Desert", "Archery", "--without", "fullscreen"},
         0,
         {"Desert (no full screen)", "Archery (no full screen)"}},
        {"an existing target needs --into or --replace",
         {},
         1,
         {"Desert (no full screen)", "Archery (no full screen)"}},
        {"--into with skip adds only what is missing",
         {"--into", "--on-duplicate", "skip"},
         0,
         {"Desert (no full screen)", "Archery (no full screen)", "Balloons"}},
        {"--replace starts afresh", {"Balloons", "--replace"}, 0, {"Balloons"}},
        {"an unknown photo stops before anything is copied",
         {"Nobody", "--replace"},
         1,
         {"Balloons"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {"export-db", sourcePath, exportPath};
        // Each case's arguments follow the fixed command, source and target.
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const ToolResult result = RunVmkTool(args);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.out << result.err;
        EXPECT_EQ(PhotoNames(exportPath), c.names);
    }
}

// The second import finds all three names taken and copies them under suffixed names such as
// Archery(1), giving six photos. Importing a file into itself and importing a missing file both
// exit 1, and the self-import leaves the count at six.
TEST_F(ExchangeToolTest, ImportCopiesEveryPhotoAndRefusesTheFileItself)
{
    ToolResult result = RunVmkTool({"import-db", targetPath, sourcePath});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    result = RunVmkTool({"import-db", targetPath, sourcePath});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(result.out.starts_with("copied\tArchery(1)\n")) << result.out;
    EXPECT_EQ(PhotoNames(targetPath).size(), 6u);
    EXPECT_EQ(RunVmkTool({"verify", targetPath}).exitCode, 0);

    result = RunVmkTool({"import-db", targetPath, targetPath});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(PhotoNames(targetPath).size(), 6u);
    result = RunVmkTool({"import-db", targetPath, (dir / "missing.vmk").string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("Database does not exist"), std::string::npos) << result.err;
}

} // namespace
} // namespace vmk::test
