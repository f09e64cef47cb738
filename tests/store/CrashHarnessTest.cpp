// Every write path of the store stopped after its N-th block write, as a killed process leaves
// the file (Kill) and as a power cut does (PowerCut: the writes since the last sync are lost and
// the last one is torn). After each stop the next open for writing finishes or rolls back what
// was cut off; then the file verifies, every record is whole as it was before the operation or
// as it is after it, and no record the operation did not touch has changed.

#include "StoreInvariants.h"
#include "StoreTestSupport.h"
#include "TempDir.h"
#include "platform/Progress.h"
#include "platform/UserPrompt.h"
#include "store/BlockFile.h"

#include <algorithm>
#include <functional>
#include <map>

#include <gtest/gtest.h>

namespace vmk {
namespace {

using Kind = BlockDevice::FaultPoint::Kind;
using Reading = std::map<std::string, test::RecordContent>;

DirectoryInfo &Photo(BlockFile &file, const char *name, bool isLayout = false)
{
    DirectoryInfo *record = file.VMK_FindRecord(name, isLayout);
    if (!record)
        throw std::runtime_error(std::string("no photo ") + name);
    return *record;
}

bool Compact(BlockFile &file)
{
    SilentProgress progress;
    bool reopen = false;
    return file.VMK_CompactDatabase(progress, reopen);
}

// Four photos and a layout; a deleted photo leaves free blocks low in the file, so that a
// compaction has blocks to move.
void BuildBase(const std::string &path)
{
    ScriptedUserPrompt prompt;
    BlockFile file(prompt);
    ASSERT_TRUE(file.VMK_OpenDatabase(path, true));
    const auto add = [&](const char *name, std::size_t attribute, std::size_t original,
                         std::uint32_t seed) {
        DirectoryInfo *record = file.VMK_AddRecord(name, false);
        ASSERT_NE(record, nullptr);
        ASSERT_TRUE(file.SetAttribute("$1", test::RandomBytes(attribute, seed), *record, true));
        ASSERT_TRUE(
            file.VMK_PutFile(1, test::StoredForm(test::RandomBytes(original, seed)), *record, 1));
        ASSERT_TRUE(
            file.VMK_PutFile(4, test::StoredForm(test::RandomBytes(300, seed)), *record, 1));
    };
    add("a", 400, 9000, 1);
    add("gone", 20, 30000, 2);
    add("b", 20, 5000, 3);
    DirectoryInfo *layout = file.VMK_AddRecord("layout", true);
    ASSERT_NE(layout, nullptr);
    ASSERT_TRUE(file.VMK_PutFile(4, test::StoredForm(test::RandomBytes(3000, 4)), *layout, 1));
    add("c", 200, 12000, 5);
    ASSERT_TRUE(file.VMK_DeleteRecord(&Photo(file, "gone")));
}

// A chain that a compaction has moved part of, so that it runs from the middle of the file to
// below it; the next compaction moves that middle part, and the free blocks below cannot take
// the rest of the chain along: the back link after the moved blocks switches after the chain.
void BuildMovedChains(const std::string &path)
{
    ScriptedUserPrompt prompt;
    BlockFile file(prompt);
    ASSERT_TRUE(file.VMK_OpenDatabase(path, true));
    const auto put = [&](const char *name, std::size_t blocks, std::uint32_t seed) {
        DirectoryInfo *record = file.VMK_FindRecord(name, false);
        if (!record)
            record = file.VMK_AddRecord(name, false);
        ASSERT_NE(record, nullptr);
        const std::size_t bytes = store::kFileDataBytes * (blocks - 1) + 100;
        ASSERT_TRUE(
            file.VMK_PutFile(1, test::StoredForm(test::RandomBytes(bytes, seed)), *record, 1));
    };
    ASSERT_NE(file.VMK_AddRecord("t", false), nullptr);
    put("p0", 6, 1);
    put("p1", 4, 2);
    put("p2", 4, 3);
    put("big", 10, 4);
    ASSERT_TRUE(file.VMK_DeleteRecord(&Photo(file, "p2")));
    put("t", 8, 5); // into the hole of p2, then at the end of the file
    ASSERT_TRUE(file.VMK_DeleteRecord(&Photo(file, "p1")));
    ASSERT_TRUE(Compact(file)) << file.lastError(); // the end of t's chain into the hole of p1
    ASSERT_TRUE(file.VMK_OpenDatabase(path, false));
    ASSERT_TRUE(file.VMK_DeleteRecord(&Photo(file, "p0")));
    ASSERT_TRUE(file.VMK_DeleteRecord(&Photo(file, "big")));
}

// Two directory blocks, the second high in the file above the free blocks of deleted photos.
void BuildHighDirectoryBlock(const std::string &path)
{
    ScriptedUserPrompt prompt;
    BlockFile file(prompt);
    ASSERT_TRUE(file.VMK_OpenDatabase(path, true));
    for (int i = 0; i < 32; ++i) {
        DirectoryInfo *record = file.VMK_AddRecord("p" + std::to_string(i), false);
        ASSERT_NE(record, nullptr);
        ASSERT_TRUE(file.VMK_PutFile(4, test::StoredForm(test::RandomBytes(200, i)), *record, 1));
    }
    for (int i = 0; i < 32; i += 3)
        ASSERT_TRUE(file.VMK_DeleteRecord(&Photo(file, ("p" + std::to_string(i)).c_str())));
}

Reading ReadAll(BlockFile &file)
{
    const auto all = test::ReadEverything(file);
    return Reading(all.begin(), all.end());
}

struct Operation
{
    const char *name;
    std::function<bool(BlockFile &)> run;
    void (*build)(const std::string &path) = BuildBase; // the catalogue it runs on
};

void PrintTo(const Operation &operation, std::ostream *out)
{
    *out << operation.name;
}

class CrashHarnessTest : public testing::TestWithParam<Operation>
{
protected:
    // Opens for writing to check only, as the command-line verification does (which settles
    // what a stop cut off) and verifies; then reads back and verifies again.
    Reading Settle(const std::string &path, std::string &verifyError)
    {
        {
            ScriptedUserPrompt prompt;
            BlockFile file(prompt);
            EXPECT_TRUE(file.VMK_OpenDatabase(path, false, BlockFile::Records::CheckOnly))
                << file.lastError();
            SilentProgress progress;
            if (!file.VMK_VerifyDatabase(progress)) {
                verifyError = "checked: " + file.lastError();
                return {};
            }
        }
        ScriptedUserPrompt prompt;
        BlockFile file(prompt);
        if (!file.VMK_OpenDatabase(path, false)) {
            verifyError = "open: " + file.lastError();
            return {};
        }
        SilentProgress progress;
        if (!file.VMK_VerifyDatabase(progress))
            verifyError = file.lastError();
        test::CheckReferencedBlocksAreAllocated(file);
        return ReadAll(file);
    }
};

TEST_P(CrashHarnessTest, EveryStopLeavesASoundFileWithWholeRecords)
{
    const Operation &operation = GetParam();
    test::TempDir dir;
    const std::string base = (dir / "base.vmk").string();
    const std::string work = (dir / "work.vmk").string();
    operation.build(base);
    std::string verifyError;
    const Reading before = Settle(base, verifyError);
    ASSERT_EQ(verifyError, "");

    // A run without a fault counts the writes and gives the state after.
    std::uint64_t writes = 0;
    {
        std::filesystem::copy_file(base, work);
        ScriptedUserPrompt prompt;
        BlockFile file(prompt);
        file.setWriteHook([&](std::uint64_t) { return ++writes, true; });
        ASSERT_TRUE(file.VMK_OpenDatabase(work, false));
        ASSERT_TRUE(operation.run(file)) << file.lastError();
    }
    const Reading after = Settle(work, verifyError);
    ASSERT_EQ(verifyError, "");
    ASSERT_GT(writes, 0u);

    // Every stop for small operations; about sixty spread over the larger ones.
    const std::uint64_t step = std::max<std::uint64_t>(1, writes / 60);
    for (const Kind kind : {Kind::Kill, Kind::PowerCut}) {
        for (std::uint64_t stop = 0; stop < writes; stop += step) {
            SCOPED_TRACE(std::string(kind == Kind::Kill ? "kill" : "power cut") + " after write "
                         + std::to_string(stop) + " of " + std::to_string(writes));
            std::filesystem::remove(work);
            std::filesystem::copy_file(base, work);
            {
                ScriptedUserPrompt prompt;
                BlockFile file(prompt);
                file.setFaultPoint(std::make_shared<BlockDevice::FaultPoint>(stop, kind));
                ASSERT_TRUE(file.VMK_OpenDatabase(work, false));
                operation.run(file);
            }
            const Reading now = Settle(work, verifyError);
            EXPECT_EQ(verifyError, "");
            // Each record is whole, as before or as after; none appears from elsewhere.
            for (const auto &[name, content] : now) {
                const auto old = before.find(name);
                const auto changed = after.find(name);
                EXPECT_TRUE((old != before.end() && old->second == content)
                            || (changed != after.end() && changed->second == content))
                    << name << " is neither as before nor as after";
            }
            // What the operation leaves alone is there, unchanged.
            for (const auto &[name, content] : before) {
                const auto changed = after.find(name);
                if (changed != after.end() && changed->second == content) {
                    const auto kept = now.find(name);
                    EXPECT_TRUE(kept != now.end() && kept->second == content)
                        << name << " was lost or changed";
                }
            }
            if (testing::Test::HasFailure())
                return; // the first stop that fails tells enough
        }
    }
}

const Operation kOperations[] = {
    {"AddWholePhoto",
     [](BlockFile &f) {
         // The import's add: values and renditions first, the record visible last.
         DirectoryInfo *record = f.beginRecord("new", false);
         const bool ok = record && f.SetAttribute("$1", test::RandomBytes(300, 11), *record, false)
             && f.VMK_PutFile(1, test::StoredForm(test::RandomBytes(20000, 12)), *record, 1)
             && f.VMK_PutFile(4, test::StoredForm(test::RandomBytes(500, 13)), *record, 1)
             && f.VMK_WriteRecord(*record) && f.publishRecord(*record);
         if (!ok && record)
             f.VMK_DeleteRecord(record);
         return ok;
     }},
    {"AddRecord",
     [](BlockFile &f) {
         return f.VMK_AddRecord(std::string(300, 'n'), false) != nullptr;
     }},
    {"PutReplacesStoredFile",
     [](BlockFile &f) {
         return f.VMK_PutFile(1, test::StoredForm(test::RandomBytes(20000, 7)), Photo(f, "a"), 1);
     }},
    {"PutNewSlot",
     [](BlockFile &f) {
         return f.VMK_PutFile(5, test::StoredForm(test::RandomBytes(9000, 8)), Photo(f, "b"), 1);
     }},
    {"SetGrowsValues",
     [](BlockFile &f) {
         return f.SetAttribute("$3", test::RandomBytes(700, 6), Photo(f, "b"), true);
     }},
    {"SetShrinksValues",
     [](BlockFile &f) {
         return f.RemoveAttribute("$1", Photo(f, "a"), true);
     }},
    {"DeleteFirstPhoto",
     [](BlockFile &f) {
         return f.VMK_DeleteRecord(&Photo(f, "a"));
     }},
    {"DeleteMiddlePhoto",
     [](BlockFile &f) {
         return f.VMK_DeleteRecord(&Photo(f, "b"));
     }},
    {"DeleteLastPhoto",
     [](BlockFile &f) {
         return f.VMK_DeleteRecord(&Photo(f, "c"));
     }},
    {"Compact", Compact},
    // Chains that go on below the moved blocks: the back link of the first block after them
    // switches after the chain does.
    {"CompactMovedChains", Compact, BuildMovedChains},
    // A directory block moves: its copy, the links of every entry that names it, the owners of
    // its records' stored files, then the chain of directory blocks.
    {"CompactMovesDirectoryBlock", Compact, BuildHighDirectoryBlock},
};

INSTANTIATE_TEST_SUITE_P(Operations, CrashHarnessTest, testing::ValuesIn(kOperations),
                         [](const auto &test) { return std::string(test.param.name); });

} // namespace
} // namespace vmk
