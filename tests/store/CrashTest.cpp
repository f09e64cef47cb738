// Stops a writer at its N-th block write, for every N an operation makes, and reopens: the file
// opens, every listed record reads back whole, and the file is either as before the operation
// or as after it, with every block in use still marked allocated.

#include "StoreInvariants.h"
#include "StoreTestSupport.h"
#include "TempDir.h"
#include "platform/UserPrompt.h"
#include "store/BlockFile.h"

#include <functional>

#include <gtest/gtest.h>

namespace vmk {
namespace {

using Reading = std::vector<std::pair<std::string, test::RecordContent>>;

// One operation to run against the same base file. The name also becomes the suffix of the
// instantiated test.
struct Scenario
{
    const char *name;
    int fillers; // extra one-entry records after a, b and the layout c
    // The operation's result is checked twice. In the run without faults it must be true. In a
    // stopped run, true is allowed only if the file already reads as the after state.
    std::function<bool(BlockFile &)> operation;
};

// The second argument false looks for a photo, not a layout. A missing record throws instead of
// returning a null reference, because the scenario lambdas return bool and cannot use ASSERT.
DirectoryInfo &Photo(BlockFile &file, const char *name)
{
    DirectoryInfo *record = file.VMK_FindRecord(name, false);
    if (!record)
        throw std::runtime_error(std::string("no photo ") + name);
    return *record;
}

// Builds photo a (a 400-byte attribute, stored files in slots 1 and 4), photo b (a string
// attribute, slot 3) and layout c (slot 4). Each payload has its own seed, so a block read from
// the wrong place shows up as a difference.
void BuildBase(const std::string &path, int fillers)
{
    ScriptedUserPrompt prompt;
    BlockFile file(prompt);
    ASSERT_TRUE(file.VMK_OpenDatabase(path, true));
    DirectoryInfo *a = file.VMK_AddRecord("a", false);
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(file.SetAttribute("$1", test::RandomBytes(400, 1), *a, true)); // 4 entries
    ASSERT_TRUE(file.VMK_PutFile(1, test::StoredForm(test::RandomBytes(9000, 2)), *a, 1));
    ASSERT_TRUE(file.VMK_PutFile(4, test::StoredForm(test::RandomBytes(100, 3)), *a, 1));
    DirectoryInfo *b = file.VMK_AddRecord("b", false);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(file.SetStringAttribute("$2", "Anna", *b, true));
    ASSERT_TRUE(file.VMK_PutFile(3, test::StoredForm(test::RandomBytes(5000, 4)), *b, 1));
    DirectoryInfo *c = file.VMK_AddRecord("c", true);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(file.VMK_PutFile(4, test::StoredForm(test::RandomBytes(3000, 5)), *c, 1));
    // Fillers are named f0, f1 and so on. DeleteLastRecord asks for 2, so that f1 is the last
    // record added.
    for (int i = 0; i < fillers; ++i)
        ASSERT_NE(file.VMK_AddRecord("f" + std::to_string(i), false), nullptr);
}

// Uses EXPECT rather than ASSERT for the open, because gtest's ASSERT macros only work in
// functions that return void.
Reading ReadFile(const std::string &path)
{
    ScriptedUserPrompt prompt;
    BlockFile file(prompt);
    EXPECT_TRUE(file.VMK_OpenDatabase(path, false)) << file.lastError();
    test::CheckReferencedBlocksAreAllocated(file);
    return test::ReadEverything(file);
}

class CrashTest : public testing::TestWithParam<Scenario>
{ };

TEST_P(CrashTest, StopAtEveryWriteLeavesTheFileBeforeOrAfter)
{
    const Scenario &scenario = GetParam();
    test::TempDir dir;
    const std::string base = (dir / "base.vmk").string();
    const std::string work = (dir / "work.vmk").string();
    BuildBase(base, scenario.fillers);
    const Reading before = ReadFile(base);

    // A run without faults counts the writes and gives the state after.
    int writes = 0;
    {
        std::filesystem::copy_file(base, work);
        ScriptedUserPrompt prompt;
        BlockFile file(prompt);
        // The comma expression counts the write and then lets it through, so this run finishes
        // with the total number of writes the operation makes.
        file.setWriteHook([&](std::uint64_t) { return ++writes, true; });
        ASSERT_TRUE(file.VMK_OpenDatabase(work, false));
        ASSERT_TRUE(scenario.operation(file)) << file.lastError();
    }
    const Reading after = ReadFile(work);
    // FirstDifference returns an empty string when two readings match. If before and after were
    // equal, the before-or-after check below would pass whatever the writer did.
    ASSERT_NE(test::FirstDifference(before, after), "") << "the operation changes nothing";
    ASSERT_GT(writes, 0);

    // Each stop value lets exactly that many writes through. For example, with writes = 3 the runs
    // allow 0, 1 and 2 writes, so every write in turn is the first one refused.
    for (int stop = 0; stop < writes; ++stop) {
        // Every stop starts again from a fresh copy of the base file, so one run's partial writes
        // cannot affect the next.
        std::filesystem::remove(work);
        std::filesystem::copy_file(base, work);
        bool succeeded = false;
        {
            ScriptedUserPrompt prompt;
            BlockFile file(prompt);
            int count = 0;
            // Calls 0 to stop-1 pass and every later call is refused, not only the stop-th. With
            // stop = 2, writes 0 and 1 reach the file and writes 2, 3 and so on are refused.
            file.setWriteHook([&](std::uint64_t) { return count++ < stop; });
            ASSERT_TRUE(file.VMK_OpenDatabase(work, false));
            // The enclosing block ends right after this, so the stopped BlockFile is destroyed
            // before ReadFile opens the file again.
            succeeded = scenario.operation(file);
        }
        const Reading now = ReadFile(work);
        const std::string fromBefore = test::FirstDifference(now, before);
        const std::string fromAfter = test::FirstDifference(now, after);
        // Prints both differences, so a failure shows which part of the file matched neither
        // state.
        EXPECT_TRUE(fromBefore.empty() || fromAfter.empty())
            << "stopped at write " << stop << " of " << writes << ": " << fromBefore << " / "
            << fromAfter;
        // Success may only be reported once the change is whole (freeing is tidying up).
        if (succeeded) {
            EXPECT_EQ(fromAfter, "") << "stopped at write " << stop;
        }

        // The file goes on working.
        ScriptedUserPrompt prompt;
        // After every stop the file must accept a new record and a 6000-byte stored file, survive
        // a close and reopen, and give the same bytes back.
        BlockFile file(prompt);
        ASSERT_TRUE(file.VMK_OpenDatabase(work, false));
        DirectoryInfo *later = file.VMK_AddRecord("later", false);
        ASSERT_NE(later, nullptr) << file.lastError();
        const auto bytes = test::StoredForm(test::RandomBytes(6000, 9));
        ASSERT_TRUE(file.VMK_PutFile(1, bytes, *later, 1)) << file.lastError();
        file.VMK_CloseDatabase();
        ASSERT_TRUE(file.VMK_OpenDatabase(work, false));
        std::vector<std::uint8_t> memory;
        ASSERT_TRUE(file.VMK_GetFile(1, memory, Photo(file, "later")));
        EXPECT_EQ(memory, bytes);
        test::CheckReferencedBlocksAreAllocated(file);
    }
}

// Between them the scenarios add records (one with a 400-character name, one with 30 fillers
// already present), replace, add and delete stored files, delete the first, middle and last
// record, and grow or shrink attributes.
const Scenario kScenarios[] = {
    {"AddPhoto", 0,
     [](BlockFile &f) {
         return f.VMK_AddRecord("new", false) != nullptr;
     }},
    {"AddLayoutWithLongName", 0,
     [](BlockFile &f) {
         return f.VMK_AddRecord(std::string(400, 'L'), true) != nullptr;
     }},
    {"AddOpeningNewDirectoryBlock", 30,
     [](BlockFile &f) {
         return f.VMK_AddRecord("new", false) != nullptr;
     }},
    {"ReplaceStoredFile", 0,
     [](BlockFile &f) {
         // Slot 1 of a already holds 9000 bytes from BuildBase, so this replaces the file with a
         // larger one.
         return f.VMK_PutFile(1, test::StoredForm(test::RandomBytes(20000, 7)), Photo(f, "a"), 1);
     }},
    {"PutNewStoredFile", 0,
     [](BlockFile &f) {
         // Slot 5 of b is empty in the base file, so this writes a new stored file.
         return f.VMK_PutFile(5, test::StoredForm(test::RandomBytes(9000, 8)), Photo(f, "b"), 1);
     }},
    {"DeleteStoredFile", 0,
     [](BlockFile &f) {
         return f.VMK_DeleteFile(1, Photo(f, "a"));
     }},
    {"DeleteFirstRecord", 0,
     [](BlockFile &f) {
         return f.VMK_DeleteRecord(&Photo(f, "a"));
     }},
    {"DeleteMiddleRecord", 0,
     [](BlockFile &f) {
         return f.VMK_DeleteRecord(&Photo(f, "b"));
     }},
    {"DeleteLastRecord", 2,
     [](BlockFile &f) {
         return f.VMK_DeleteRecord(&Photo(f, "f1"));
     }},
    {"GrowAttributes", 0,
     [](BlockFile &f) {
         return f.SetAttribute("$3", test::RandomBytes(700, 6), Photo(f, "b"), true);
     }},
    {"ShrinkAttributes", 0,
     [](BlockFile &f) {
         // Removes the 400-byte attribute that BuildBase gave a.
         return f.RemoveAttribute("$1", Photo(f, "a"), true);
     }},
};

// Each instance is reported under its scenario name.
INSTANTIATE_TEST_SUITE_P(Operations, CrashTest, testing::ValuesIn(kScenarios),
                         [](const auto &test) { return std::string(test.param.name); });

} // namespace
} // namespace vmk
