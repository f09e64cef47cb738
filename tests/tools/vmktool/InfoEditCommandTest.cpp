/*
 * Drives the vmktool command-line tool end to end through RunVmkTool against a catalogue file in a
 * temporary folder, covering the "apply", "rename-item" and "rename" commands. The fixture makes
 * the catalogue and three photos with "new" and "put". Each test then sets column values with
 * "set", runs the command under test, and reads the outcome back through the fixture's shown
 * helper, which parses "show" output. The checks compare the exit code, the "photos changed: N"
 * line and the displayed column text. Every step runs on the same catalogue, so each expectation
 * depends on what the earlier steps left.
 */
#include "Command.h"
#include "TempDir.h"
#include "VmkToolRun.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include <gtest/gtest.h>

namespace vmktool {
namespace {

using vmk::test::RunVmkTool;

// A catalogue with the default columns and the photos a.jpg, b.jpg and c.jpg.
struct ToolCatalogueFixture
{
    vmk::test::TempDir dir;
    // dir is declared first, so it is built before this initializer uses it; the path is kept as a
    // string because RunVmkTool takes string arguments.
    std::string file = (dir / "photos.vmk").string();

    ToolCatalogueFixture()
    {
        // A failed setup step is recorded but does not stop the constructor; later checks then
        // fail on the missing catalogue or photos.
        EXPECT_EQ(RunVmkTool({"new", file}).exitCode, kExitOk);
        {
            // The inner scope closes the stream, so the bytes are written before "put" reads
            // p.jpg.
            std::ofstream picture(dir / "p.jpg");
            picture << "not really a picture";
        }
        for (const char *name : {"a.jpg", "b.jpg", "c.jpg"})
            EXPECT_EQ(RunVmkTool({"put", file, name, "1", (dir / "p.jpg").string()}).exitCode,
                      kExitOk);
    }
    void set(const std::string &name, const std::string &column, const std::string &value)
    {
        // The tool's error text is attached, so a refused "set" shows its reason in the failure.
        const auto result = RunVmkTool({"set", file, name, column, value});
        EXPECT_EQ(result.exitCode, kExitOk) << result.err;
    }
    // The display text of one column as "show" prints it.
    std::string shown(const std::string &name, const std::string &column)
    {
        const auto result = RunVmkTool({"show", file, name});
        // Both the key and the output get a leading newline, so the first line matches like the
        // others and "Notes" cannot match inside a longer column name; for out "\nDate: x\nNotes:
        // y" the key "\nNotes: " (8 characters) is found at 8, giving begin 16 and the value "y".
        const std::string key = "\n" + column + ": ";
        const std::string out = "\n" + result.out;
        const std::size_t at = out.find(key);
        // "<missing>" tells a failed show or absent column apart from an empty value, which the
        // tests expect as "".
        if (result.exitCode != kExitOk || at == std::string::npos)
            return "<missing>";
        const std::size_t begin = at + key.size();
        // On the last line find gives npos, and npos - begin still makes substr take the rest of
        // the output.
        return out.substr(begin, out.find('\n', begin) - begin);
    }
};

TEST(InfoEditCommandTest, ApplyChangesNamedPhotos)
{
    ToolCatalogueFixture f;
    f.set("a.jpg", "Events", "Party;Trip");
    f.set("a.jpg", "Date", "2/28/2100 11:00 PM");
    f.set("b.jpg", "Notes", "old");
    // The rows expect added items in front of the existing ones with no repeat ("Wedding, Trip,
    // Party"). A photo named twice counts once. The Date step changes only a.jpg, where 2/28/2100
    // 11:00 PM plus one year and one hour becomes 3/01/2101 12:00:00 AM. A step naming a missing
    // photo or column fails and leaves even the photos it could have changed as they were.
    const struct
    {
        // The words that follow "apply FILE": column, action, value, then the photo names.
        std::vector<std::string> args; // after FILE
        int exitCode;
        const char *out;
        const char *photo;
        const char *column;
        const char *shown;
    } steps[] = {
        {{"Events", "add", "Wedding;Trip", "a.jpg", "b.jpg"},
         kExitOk,
         "photos changed: 2\n",
         "a.jpg",
         "Events",
         "Wedding, Trip, Party"},
        {{"Events", "delete", "Trip", "a.jpg", "b.jpg", "a.jpg"},
         kExitOk,
         "photos changed: 2\n",
         "b.jpg",
         "Events",
         "Wedding"},
        {{"Notes", "add", "new", "b.jpg", "c.jpg"},
         kExitOk,
         "photos changed: 2\n",
         "b.jpg",
         "Notes",
         "old new"},
        {{"Date", "increment", "+0/0/1 +1:00", "a.jpg", "b.jpg"},
         kExitOk,
         "photos changed: 1\n",
         "a.jpg",
         "Date",
         "3/01/2101 12:00:00 AM"},
        {{"Persons", "replace", "John|Smith", "c.jpg"},
         kExitOk,
         "photos changed: 1\n",
         "c.jpg",
         "Persons",
         "John Smith"},
        // Refused before anything changes.
        {{"Notes", "delete", "x", "c.jpg"}, kExitUsage, "", "c.jpg", "Notes", "new"},
        {{"Events", "shuffle", "x", "c.jpg"}, kExitUsage, "", "c.jpg", "Events", ""},
        {{"Date", "increment", "+13/0/00", "a.jpg"},
         kExitFailed,
         "",
         "a.jpg",
         "Date",
         "3/01/2101 12:00:00 AM"},
        {{"Notes", "replace", "x", "c.jpg", "nope.jpg"}, kExitFailed, "", "c.jpg", "Notes", "new"},
        {{"Nope", "replace", "x", "c.jpg"}, kExitFailed, "", "c.jpg", "Notes", "new"},
    };
    for (const auto &step : steps) {
        std::vector<std::string> args = {"apply", f.file};
        args.insert(args.end(), step.args.begin(), step.args.end());
        // The trace shows column, action and value, so a failing row can be told apart from the
        // others.
        SCOPED_TRACE(step.args[0] + " " + step.args[1] + " " + step.args[2]);
        const auto result = RunVmkTool(args);
        EXPECT_EQ(result.exitCode, step.exitCode) << result.err;
        EXPECT_EQ(result.out, step.out);
        // The displayed text is read back after refused steps too, showing that they left the
        // photo untouched.
        EXPECT_EQ(f.shown(step.photo, step.column), step.shown);
    }
}

TEST(InfoEditCommandTest, ApplyReadsNamesFromStandardInput)
{
    ToolCatalogueFixture f;
    f.set("b.jpg", "Events", "Party");
    // "filter" prints the matching names one per line, which is the form "apply -" reads.
    const auto kept = RunVmkTool({"filter", f.file, "--items", "Events", "any", "Party"});
    ASSERT_EQ(kept.out, "b.jpg\n");
    // c.jpg is added with a CRLF ending and a blank line after it; two changed photos means the
    // carriage return was dropped and the empty line ignored.
    std::istringstream input(kept.out + "c.jpg\r\n\n");
    // The tool reads the names from std::cin, so its buffer is swapped for the string stream and
    // put back right after the run, before input goes out of scope.
    std::streambuf *saved = std::cin.rdbuf(input.rdbuf());
    const auto result = RunVmkTool({"apply", f.file, "Notes", "replace", "seen", "-"});
    std::cin.rdbuf(saved);
    EXPECT_EQ(result.exitCode, kExitOk) << result.err;
    EXPECT_EQ(result.out, "photos changed: 2\n");
    EXPECT_EQ(f.shown("b.jpg", "Notes"), "seen");
    EXPECT_EQ(f.shown("c.jpg", "Notes"), "seen");
    // a.jpg was not among the names and keeps an empty Notes.
    EXPECT_EQ(f.shown("a.jpg", "Notes"), "");
}

TEST(InfoEditCommandTest, RenameItemEverywhereAndRenamePhoto)
{
    ToolCatalogueFixture f;
    f.set("a.jpg", "Events", "Party;Trip");
    f.set("b.jpg", "Events", "Trip");
    f.set("a.jpg", "Persons", "John|Smith");
    auto result = RunVmkTool({"rename-item", f.file, "Events", "Trip", "Party"});
    EXPECT_EQ(result.exitCode, kExitOk) << result.err;
    EXPECT_EQ(result.out, "photos changed: 2\n");
    // a.jpg held both Trip and Party and now shows Party once.
    EXPECT_EQ(f.shown("a.jpg", "Events"), "Party");
    EXPECT_EQ(f.shown("b.jpg", "Events"), "Party");
    result = RunVmkTool({"rename-item", f.file, "Persons", "John|Smith", "Jon|Smith"});
    EXPECT_EQ(result.out, "photos changed: 1\n");
    EXPECT_EQ(f.shown("a.jpg", "Persons"), "Jon Smith");
    // An empty new name removes the item; both photos held Party, so both count as changed.
    result = RunVmkTool({"rename-item", f.file, "Events", "Party", ""});
    EXPECT_EQ(result.out, "photos changed: 2\n");
    EXPECT_EQ(f.shown("b.jpg", "Events"), "");
    // The Locations column needs the state once a city is given.
    result = RunVmkTool({"rename-item", f.file, "Locations", "Paris|", "Lyon|"});
    EXPECT_EQ(result.exitCode, kExitFailed);
    EXPECT_NE(result.err.find("State required if City specified"), std::string::npos) << result.err;
    // Notes is refused by rename-item as a usage error, not as a failed run.
    EXPECT_EQ(RunVmkTool({"rename-item", f.file, "Notes", "a", "b"}).exitCode, kExitUsage);

    // Renaming onto a name already in the catalogue fails.
    result = RunVmkTool({"rename", f.file, "a.jpg", "b.jpg"});
    EXPECT_EQ(result.exitCode, kExitFailed);
    EXPECT_NE(result.err.find("The filename is in use"), std::string::npos) << result.err;
    result = RunVmkTool({"rename", f.file, "a.jpg", "d.jpg"});
    EXPECT_EQ(result.exitCode, kExitOk) << result.err;
    EXPECT_EQ(result.out, "photos changed: 1\n");
    // The photo's values move with it to its new name, and the old name is no longer found.
    EXPECT_EQ(f.shown("d.jpg", "Persons"), "Jon Smith");
    EXPECT_EQ(RunVmkTool({"show", f.file, "a.jpg"}).exitCode, kExitFailed);
    EXPECT_EQ(RunVmkTool({"rename", f.file, "d.jpg", ""}).exitCode, kExitFailed);
    // After all the edits, "verify" still accepts the catalogue.
    EXPECT_EQ(RunVmkTool({"verify", f.file}).exitCode, kExitOk);
}

} // namespace
} // namespace vmktool
