// Compaction end to end: the file is cut to exactly the allocated blocks, it verifies after
// reopening and every record and stored file is unchanged; each kind of block moves; a run
// stopped by Cancel or by a failed write at any point leaves every record and stored file as
// it was.

#include "MaintenanceSupport.h"
#include "StoreInvariants.h"
#include "StoreTestSupport.h"
#include "TempDir.h"
#include "platform/UserPrompt.h"
#include "store/BlockFile.h"

#include <map>
#include <random>

#include <gtest/gtest.h>

namespace vmk {
namespace {

namespace fs = std::filesystem;
using namespace store;
using Reading = std::vector<std::pair<std::string, test::RecordContent>>;

// A header image of the given length (its length field at offset 12, as the store reads it).
std::vector<std::uint8_t> HeaderImage(std::size_t length)
{
    std::vector<std::uint8_t> image = test::RandomBytes(length, 77);
    PutU16(image.data() + kHeaderLengthOffset, static_cast<std::uint16_t>(length));
    return image;
}

struct Options
{
    int photos = 300;
    bool largeHeader = true; // written after the photos, so its continuations lie at the end
    bool emptyDirectoryAtEnd = true; // a directory block whose records are all deleted
};

// Photos with stored files of random sizes and attributes, every other one deleted at the end.
void BuildFragmented(const fs::path &path, const Options &options)
{
    ScriptedUserPrompt prompt;
    BlockFile file(prompt);
    ASSERT_TRUE(file.VMK_OpenDatabase(path.string(), true));
    std::mt19937 random(5);
    const auto size = [&](std::size_t most) {
        return random() % (most + 1);
    };
    for (int i = 0; i < options.photos; ++i) {
        DirectoryInfo *photo = file.VMK_AddRecord("IMG_" + std::to_string(i) + ".JPG", false);
        ASSERT_NE(photo, nullptr) << file.lastError();
        const auto seed = static_cast<std::uint32_t>(i);
        ASSERT_TRUE(file.VMK_PutFile(1, test::StoredForm(test::RandomBytes(size(30000), seed)),
                                     *photo, 1000 + seed));
        ASSERT_TRUE(file.VMK_PutFile(4, test::StoredForm(test::RandomBytes(size(6000), seed + 1)),
                                     *photo, 0));
        if (i % 3 == 0) {
            ASSERT_TRUE(file.VMK_PutFile(3, test::StoredForm(test::RandomBytes(size(9000), seed)),
                                         *photo, 5));
        }
        ASSERT_TRUE(file.SetAttribute("$1", test::RandomBytes(size(400), seed), *photo, true));
    }
    if (options.largeHeader) {
        ASSERT_TRUE(file.VMK_WriteHeader(HeaderImage(10000)));
    }
    if (options.emptyDirectoryAtEnd) {
        // Fill the directory block that the next record opens, then delete what is in it.
        std::uint32_t last = file.photos().back()->block;
        std::vector<std::string> fillers;
        for (int i = 0;; ++i) {
            DirectoryInfo *filler = file.VMK_AddRecord("filler " + std::to_string(i), false);
            ASSERT_NE(filler, nullptr);
            fillers.push_back(filler->name);
            if (filler->block != last && fillers.size() > 29)
                break;
            if (filler->block != last && fillers.size() == 1)
                last = filler->block;
        }
        for (const std::string &name : fillers)
            ASSERT_TRUE(file.VMK_DeleteRecord(file.VMK_FindRecord(name, false)));
    }
    for (int i = 1; i < options.photos; i += 2)
        ASSERT_TRUE(
            file.VMK_DeleteRecord(file.VMK_FindRecord("IMG_" + std::to_string(i) + ".JPG", false)));
}

struct Snapshot
{
    Reading records;
    std::vector<std::uint8_t> header;
    std::vector<std::uint32_t> times; // of every stored file, in record order
};

Snapshot Read(BlockFile &file)
{
    Snapshot snapshot{test::ReadEverything(file), file.headerImage(), {}};
    // Bytes 4..7 of the image are block 0's link to the next header block, not content.
    if (snapshot.header.size() >= 8)
        std::fill_n(snapshot.header.begin() + 4, 4, 0);
    for (const RecordList *list : {&file.photos(), &file.layouts()}) {
        for (const auto &record : *list) {
            for (int slot = 1; slot <= 5; ++slot)
                snapshot.times.push_back(file.VMK_GetFileTime(slot, *record));
        }
    }
    return snapshot;
}

// The kinds of the blocks at or beyond the allocated count: what compaction has to move.
std::map<std::string, int> KindsBeyond(const fs::path &path, std::uint64_t allocated)
{
    std::map<std::string, int> kinds;
    for (std::uint64_t n = allocated; n < test::BlockCountOf(path); ++n) {
        const Block block = test::RawBlock(path, static_cast<std::uint32_t>(n));
        std::string kind(reinterpret_cast<const char *>(block.data()), 3);
        if (kind == "Dir") {
            bool empty = true;
            for (unsigned i = 0; i < kEntriesPerBlock; ++i)
                empty = empty && block[EntryOffset(i)] == 0;
            kind = empty ? "Dir empty" : "Dir";
        }
        if (block[0] != 0)
            ++kinds[kind];
    }
    return kinds;
}

std::size_t DirectoryChainLength(const fs::path &path, std::uint32_t first)
{
    std::size_t length = 0;
    for (std::uint32_t n = first; n != 0 && length < 100000; ++length)
        n = GetU32(test::RawBlock(path, n).data() + kNextOffset);
    return length;
}

// The note a compaction writes after the entries of a directory block while a move is under way.
struct MoveNote
{
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    std::uint32_t flags = 0;
};

void LeaveMoveNote(const fs::path &path, std::uint32_t directory, const MoveNote &note)
{
    Block block = test::RawBlock(path, directory);
    std::memcpy(block.data() + kMoveNoteOffset, kMoveNoteSignature, 4);
    PutU32(block.data() + kMoveNoteFrom, note.from);
    PutU32(block.data() + kMoveNoteTo, note.to);
    PutU32(block.data() + kMoveNoteFlags, note.flags);
    test::PutRawBlock(path, directory, block);
}

// Opens the file for writing and closes it again: the open finishes what a stopped compaction
// left.
void OpenForWriting(const fs::path &path)
{
    ScriptedUserPrompt prompt;
    BlockFile file(prompt);
    ASSERT_TRUE(file.VMK_OpenDatabase(path.string(), false)) << file.lastError();
}

// Compacts the file at path and checks everything the run promises.
void CompactAndCheck(const fs::path &path)
{
    ScriptedUserPrompt prompt;
    BlockFile file(prompt);
    ASSERT_TRUE(file.VMK_OpenDatabase(path.string(), false));
    SilentProgress progress;
    ASSERT_TRUE(file.VMK_VerifyDatabase(progress)) << file.lastError();
    const Snapshot before = Read(file);
    const std::uint64_t blocksBefore = test::BlockCountOf(path);
    const std::size_t chainBefore = DirectoryChainLength(path, file.firstDirectoryBlock());
    const std::size_t emptyBeyond = [&] {
        std::uint64_t allocated = 0;
        std::uint32_t first = 0;
        EXPECT_TRUE(file.VMK_CountAllocatedBlocks(allocated, first));
        const auto kinds = KindsBeyond(path, allocated);
        const auto found = kinds.find("Dir empty");
        return found == kinds.end() ? std::size_t{0} : static_cast<std::size_t>(found->second);
    }();

    bool reopenRequired = false;
    ASSERT_TRUE(file.VMK_CompactDatabase(progress, reopenRequired)) << file.lastError();
    EXPECT_TRUE(reopenRequired);
    EXPECT_FALSE(file.isOpen()); // the records in memory are gone with the old block numbers
    const std::string result = file.lastError();

    ASSERT_TRUE(file.VMK_OpenDatabase(path.string(), false)) << file.lastError();
    std::uint64_t allocated = 0;
    std::uint32_t first = 0;
    ASSERT_TRUE(file.VMK_CountAllocatedBlocks(allocated, first));
    EXPECT_EQ(fs::file_size(path), allocated * kBlockBytes);
    EXPECT_EQ(result,
              "Compressed database from " + std::to_string(4 * blocksBefore) + "KB to "
                  + std::to_string(4 * allocated) + "KB");
    EXPECT_TRUE(file.VMK_VerifyDatabase(progress)) << file.lastError();
    const Snapshot after = Read(file);
    EXPECT_EQ(test::FirstDifference(after.records, before.records), "");
    EXPECT_EQ(after.header, before.header);
    // Empty directory blocks beyond the allocated count are dropped, not moved.
    EXPECT_EQ(DirectoryChainLength(path, file.firstDirectoryBlock()), chainBefore - emptyBeyond);
    EXPECT_EQ(after.times, before.times);
    test::CheckReferencedBlocksAreAllocated(file);
}

class CompactTest : public testing::Test
{
protected:
    test::TempDir m_dir;
    fs::path m_path = m_dir / "photos.vmk";
};

TEST_F(CompactTest, ThreeHundredPhotosEveryOtherDeleted)
{
    BuildFragmented(m_path, {});
    {
        // Every kind of block lies beyond the allocated count before the run.
        ScriptedUserPrompt prompt;
        BlockFile file(prompt);
        ASSERT_TRUE(file.VMK_OpenDatabase(m_path.string(), false));
        std::uint64_t allocated = 0;
        std::uint32_t first = 0;
        ASSERT_TRUE(file.VMK_CountAllocatedBlocks(allocated, first));
        const auto kinds = KindsBeyond(m_path, allocated);
        for (const char *kind : {"FS ", "FS+", "VMK", "Dir", "Dir empty"})
            EXPECT_GT(kinds.count(kind), 0u) << kind;
    }
    CompactAndCheck(m_path);
}

TEST_F(CompactTest, NoFreeBlocksKeepsTheSize)
{
    BuildFragmented(m_path, {.photos = 1, .largeHeader = false, .emptyDirectoryAtEnd = false});
    const auto size = fs::file_size(m_path);
    CompactAndCheck(m_path);
    EXPECT_EQ(fs::file_size(m_path), size);
}

TEST_F(CompactTest, AllocationBlockBeyondTheEndMoves)
{
    {
        ScriptedUserPrompt prompt;
        BlockFile file(prompt);
        ASSERT_TRUE(file.VMK_OpenDatabase(m_path.string(), true));
        DirectoryInfo *big = file.VMK_AddRecord("big", false);
        ASSERT_NE(big, nullptr);
        // More blocks than the first allocation block covers.
        std::vector<std::uint8_t> bytes(std::size_t{kBlocksPerAllocationBlock + 50}
                                        * kFileDataBytes);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 4096);
        ASSERT_TRUE(file.VMK_PutFile(1, test::StoredForm(bytes), *big, 1));
        for (int i = 0; i < 3; ++i) {
            DirectoryInfo *small = file.VMK_AddRecord("small " + std::to_string(i), false);
            ASSERT_NE(small, nullptr);
            ASSERT_TRUE(
                file.VMK_PutFile(1, test::StoredForm(test::RandomBytes(9000, i)), *small, 1));
        }
        ASSERT_TRUE(file.VMK_DeleteRecord(file.VMK_FindRecord("big", false)));
        ASSERT_EQ(GetU32(test::RawBlock(m_path, 1).data() + kNextOffset),
                  kBlocksPerAllocationBlock);
    }
    CompactAndCheck(m_path);
    // The second allocation block now lies inside the file.
    const std::uint32_t second = GetU32(test::RawBlock(m_path, 1).data() + kNextOffset);
    EXPECT_NE(second, 0u);
    EXPECT_LT(second, test::BlockCountOf(m_path));
}

// A first directory block at the end of the file, holding records that link to each other and
// continuation entries whose blob bytes look like links to that block.
TEST_F(CompactTest, FirstDirectoryBlockMoves)
{
    constexpr std::uint32_t kDirectory = 10;
    {
        ScriptedUserPrompt prompt;
        BlockFile file(prompt);
        ASSERT_TRUE(file.VMK_OpenDatabase(m_path.string(), true));
    }
    Block directory = test::RawBlock(m_path, 2);
    test::PutRawBlock(m_path, kDirectory, directory);
    test::PutRawBlock(m_path, 2, Block{});
    test::SetAllocationBit(m_path, 2, false);
    test::SetAllocationBit(m_path, kDirectory, true);
    test::PatchU32(m_path, 1, kAllocFirstDirectoryOffset, kDirectory);
    {
        ScriptedUserPrompt prompt;
        BlockFile file(prompt);
        ASSERT_TRUE(file.VMK_OpenDatabase(m_path.string(), false)) << file.lastError();
        // Value bytes 60 and 64 land at offsets 8 and 12 of the first continuation entry,
        // 188 and 192 at those of the second.
        std::vector<std::uint8_t> value(300, 0x55);
        for (const std::size_t at : {60, 64, 188, 192})
            PutU32(value.data() + at, kDirectory);
        for (const char *name : {"b", "c", "d"}) {
            DirectoryInfo *photo = file.VMK_AddRecord(name, false);
            ASSERT_NE(photo, nullptr);
            ASSERT_EQ(photo->block, kDirectory);
            ASSERT_TRUE(file.SetAttribute("$1", value, *photo, true));
            ASSERT_TRUE(
                file.VMK_PutFile(4, test::StoredForm(test::RandomBytes(5000, 3)), *photo, 1));
        }
        ASSERT_TRUE(file.VMK_DeleteRecord(file.VMK_FindRecord("c", false)));
    }
    CompactAndCheck(m_path);
    ScriptedUserPrompt prompt;
    BlockFile file(prompt);
    ASSERT_TRUE(file.VMK_OpenDatabase(m_path.string(), false));
    EXPECT_LT(file.firstDirectoryBlock(), kDirectory);
    EXPECT_EQ(file.photos().size(), 2u);
}

TEST_F(CompactTest, ReadOnlyDatabaseIsNotCompacted)
{
    BuildFragmented(m_path, {.photos = 4, .largeHeader = false, .emptyDirectoryAtEnd = false});
    fs::permissions(m_path,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    ScriptedUserPrompt prompt;
    BlockFile file(prompt);
    ASSERT_TRUE(file.VMK_OpenDatabase(m_path.string(), false));
    if (!file.readOnly())
        GTEST_SKIP() << "running with rights that ignore the file's permissions";
    SilentProgress progress;
    bool reopenRequired = true;
    EXPECT_FALSE(file.VMK_CompactDatabase(progress, reopenRequired));
    EXPECT_FALSE(reopenRequired);
    EXPECT_EQ(file.lastError(), "Database is read only, Compact is not possible");
}

// A stored file's chain a -> b -> c whose last back link names an old copy of b that links to c,
// as a compaction stopped between switching a chain and its back link leaves it. The next open
// for writing sets the back link right only when the compaction's note says a stop may have
// left it so, and only when the block it names is such an old copy: verify stays strict on any
// other wrong back link.
TEST_F(CompactTest, TheNextOpenSetsABackLinkRightOnlyWhereAStoppedCompactionLeftIt)
{
    struct Case
    {
        const char *name;
        bool noted;
        bool oldCopy; // c's back link names the old copy of b, else a block that is not one
        bool sound;
    };
    const Case cases[] = {
        {"noted old copy", true, true, true},
        {"old copy without a note", false, true, false},
        {"noted, a flipped back link", true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(m_path);
        std::uint32_t first = 0;
        std::uint32_t directory = 0;
        {
            ScriptedUserPrompt prompt;
            BlockFile file(prompt);
            ASSERT_TRUE(file.VMK_OpenDatabase(m_path.string(), true));
            DirectoryInfo *photo = file.VMK_AddRecord("p", false);
            ASSERT_NE(photo, nullptr);
            const auto bytes = test::RandomBytes(2 * kFileDataBytes + 100, 1);
            ASSERT_TRUE(file.VMK_PutFile(1, test::StoredForm(bytes), *photo, 1));
            ASSERT_NE(file.VMK_AddRecord("q", false), nullptr); // a block after the chain
            first = photo->slot(1);
            directory = file.firstDirectoryBlock();
        }
        const std::uint32_t b = GetU32(test::RawBlock(m_path, first).data() + kNextOffset);
        const std::uint32_t last = GetU32(test::RawBlock(m_path, b).data() + kNextOffset);
        ASSERT_NE(last, 0u);
        const auto oldCopy = static_cast<std::uint32_t>(test::BlockCountOf(m_path));
        Block copy = test::RawBlock(m_path, b);
        if (!c.oldCopy)
            PutU32(copy.data() + kNextOffset, 0); // links elsewhere: not b's old copy
        test::PutRawBlock(m_path, oldCopy, copy);
        test::PatchU32(m_path, last, kFileOwnerOrPrevious, oldCopy);
        if (c.noted)
            LeaveMoveNote(m_path, directory, {.flags = kMoveNoteBackLinks});
        OpenForWriting(m_path);
        if (testing::Test::HasFatalFailure())
            return;
        ScriptedUserPrompt prompt;
        BlockFile file(prompt);
        ASSERT_TRUE(file.VMK_OpenDatabase(m_path.string(), false));
        SilentProgress progress;
        EXPECT_EQ(file.VMK_VerifyDatabase(progress), c.sound) << file.lastError();
        if (c.sound) {
            EXPECT_EQ(GetU32(test::RawBlock(m_path, last).data() + kFileOwnerOrPrevious), b);
            EXPECT_FALSE(file.leaks().empty()); // the old copy, for the next compaction
        } else {
            EXPECT_EQ(file.lastError(),
                      "file directory entry (" + std::to_string(directory)
                          + " block/0 index) has invalid back chain\n");
        }
        // The note is gone once the open has acted on it.
        EXPECT_NE(std::memcmp(test::RawBlock(m_path, directory).data() + kMoveNoteOffset,
                              kMoveNoteSignature, 4),
                  0);
    }
}

// The second allocation block n = 32608 (of a sparse file) on its way to block m = 3, as a
// compaction stopped at each step of the move leaves it; the note names the move. The next open
// for writing finishes the move where the copy is whole and frees the copy where it is not.
TEST_F(CompactTest, TheNextOpenFinishesAStoppedMoveOfAnAllocationBlock)
{
    constexpr std::uint32_t n = kBlocksPerAllocationBlock;
    constexpr std::uint32_t m = 3;
    enum class Step { Allocated, Copied, Switched };
    const std::pair<const char *, Step> steps[] = {
        {"copy allocated", Step::Allocated},
        {"copy written", Step::Copied},
        {"chain switched", Step::Switched},
    };
    for (const auto &[name, step] : steps) {
        SCOPED_TRACE(name);
        fs::remove(m_path);
        {
            ScriptedUserPrompt prompt;
            BlockFile file(prompt);
            ASSERT_TRUE(file.VMK_OpenDatabase(m_path.string(), true));
        }
        Block second{};
        PutSignature(second, kAllocationSignature);
        PutU32(second.data() + kAllocPreviousOffset, kFirstAllocationBlock);
        second[kBitmapOffset] = 1; // itself
        test::PutRawBlock(m_path, n, second);
        test::PatchU32(m_path, kFirstAllocationBlock, kNextOffset, n);

        test::SetAllocationBit(m_path, m, true);
        test::PutRawBlock(m_path, m, step == Step::Allocated ? Block{} : second);
        if (step == Step::Switched)
            test::PatchU32(m_path, kFirstAllocationBlock, kNextOffset, m);
        LeaveMoveNote(m_path, kFirstDirectoryBlockOfNewFile, {.from = n, .to = m});
        OpenForWriting(m_path);
        if (testing::Test::HasFatalFailure())
            return;
        ScriptedUserPrompt prompt;
        BlockFile file(prompt);
        ASSERT_TRUE(file.VMK_OpenDatabase(m_path.string(), false));
        SilentProgress progress;
        EXPECT_TRUE(file.VMK_VerifyDatabase(progress)) << file.lastError();
        EXPECT_TRUE(file.leaks().empty()) << file.leaks().text();
        const bool moved = step == Step::Copied || step == Step::Switched;
        EXPECT_EQ(GetU32(test::RawBlock(m_path, kFirstAllocationBlock).data() + kNextOffset),
                  moved ? m : n);
        EXPECT_EQ(test::RawBlock(m_path, moved ? n : m), Block{});
    }
}

// --- Runs that stop early ---

class StoppedCompactTest : public testing::Test
{
protected:
    void SetUp() override
    {
        BuildFragmented(m_base, {.photos = 120});
        ScriptedUserPrompt prompt;
        BlockFile file(prompt);
        ASSERT_TRUE(file.VMK_OpenDatabase(m_base.string(), false));
        m_before = Read(file);
    }

    // Opens a fresh copy of the base, runs compaction with the hook and progress, and checks
    // the state it leaves.
    void RunStopped(BlockDevice::WriteHook hook, test::RecordingProgress &progress, bool mustVerify,
                    const std::string &what)
    {
        SCOPED_TRACE(what);
        fs::remove(m_work);
        fs::copy_file(m_base, m_work);
        {
            ScriptedUserPrompt prompt;
            BlockFile file(prompt);
            file.setWriteHook(std::move(hook));
            ASSERT_TRUE(file.VMK_OpenDatabase(m_work.string(), false));
            bool reopenRequired = false;
            const bool done = file.VMK_CompactDatabase(progress, reopenRequired);
            if (done)
                return; // the stop came after the last write
            EXPECT_NE(file.lastError(), "");
            // Records held in memory must not be used once a block has moved.
            EXPECT_EQ(file.isOpen(), !reopenRequired);
        }
        ScriptedUserPrompt prompt;
        BlockFile file(prompt);
        ASSERT_TRUE(file.VMK_OpenDatabase(m_work.string(), false)) << file.lastError();
        const Snapshot now = Read(file);
        EXPECT_EQ(test::FirstDifference(now.records, m_before.records), "");
        EXPECT_EQ(now.header, m_before.header);
        EXPECT_EQ(now.times, m_before.times);
        test::CheckReferencedBlocksAreAllocated(file);
        if (mustVerify) {
            SilentProgress quiet;
            EXPECT_TRUE(file.VMK_VerifyDatabase(quiet)) << file.lastError();
        }
    }

    test::TempDir m_dir;
    fs::path m_base = m_dir / "base.vmk";
    fs::path m_work = m_dir / "work.vmk";
    Snapshot m_before;
};

TEST_F(StoppedCompactTest, FailedWriteAtAnyPointChangesNoRecord)
{
    int writes = 0;
    {
        test::RecordingProgress progress;
        RunStopped([&](std::uint64_t) { return ++writes, true; }, progress, true, "full run");
    }
    ASSERT_GT(writes, 100);
    // The next open finishes what the stop cut off: the file verifies then (checked at every
    // fifth stop, to keep the test short; the crash harness checks every stop of smaller runs).
    for (int stop = 0; stop < writes; ++stop) {
        int count = 0;
        test::RecordingProgress progress;
        RunStopped([&](std::uint64_t) { return count++ < stop; }, progress, stop % 5 == 0,
                   "stopped at write " + std::to_string(stop) + " of " + std::to_string(writes));
    }
}

TEST_F(StoppedCompactTest, CancelLeavesAFileThatVerifies)
{
    // Cancel is seen between runs of blocks: a larger file has more of them.
    fs::remove(m_base);
    BuildFragmented(m_base, {.photos = 300});
    {
        ScriptedUserPrompt prompt;
        BlockFile file(prompt);
        ASSERT_TRUE(file.VMK_OpenDatabase(m_base.string(), false));
        m_before = Read(file);
    }
    test::RecordingProgress full;
    RunStopped({}, full, true, "full run");
    const std::size_t lines = full.lines.size();
    ASSERT_GT(lines, 5u);
    for (std::size_t cancelAfter = 1; cancelAfter < lines; ++cancelAfter) {
        test::RecordingProgress progress(cancelAfter);
        RunStopped({}, progress, true, "cancelled after line " + std::to_string(cancelAfter));
    }
}

} // namespace
} // namespace vmk
