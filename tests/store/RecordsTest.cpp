/*
 * Tests the record and stored-file layer of BlockFile through a fixture that creates a catalogue
 * in a temporary folder, adds records and reopens it to prove that changes reached the disk.
 * Directory entries and stored-file blocks are read either through VMK_GetDirectoryBlock or as raw
 * blocks with test::RawBlock, and individual bytes are compared at fixed entry offsets. Raw reads
 * and patches are done only while the database is closed. Damage tests patch a pristine copy
 * before each case and expect the exact lastError text.
 */
#include "StoreTestSupport.h"
#include "TempDir.h"
#include "platform/UserPrompt.h"
#include "store/BlockFile.h"

#include <algorithm>
#include <cstring>
#include <span>

#include <gtest/gtest.h>

namespace vmk {
namespace {

using store::Block;
using store::GetU32;

class RecordsTest : public testing::Test
{
protected:
    // The fixture's file does not exist yet, so this first open passes true where reopen passes
    // false; an ASSERT here ends the test with lastError in the message.
    void SetUp() override
    {
        ASSERT_TRUE(m_file.VMK_OpenDatabase(m_path.string(), true)) << m_file.lastError();
    }
    // Closing and reopening rebuilds the in-memory record lists from the file, so a check made
    // after this call sees only what was written to disk.
    void reopen()
    {
        m_file.VMK_CloseDatabase();
        ASSERT_TRUE(m_file.VMK_OpenDatabase(m_path.string(), false)) << m_file.lastError();
    }
    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in void functions. A
    // failed add is recorded and nullptr is returned, so a caller that dereferences the result
    // must check it itself.
    DirectoryInfo *add(const std::string &name, bool isLayout = false)
    {
        DirectoryInfo *record = m_file.VMK_AddRecord(name, isLayout);
        EXPECT_NE(record, nullptr) << name << ": " << m_file.lastError();
        return record;
    }
    // Returns only the block count and discards the first directory block. An empty catalogue
    // counts 3, which is the base that DeleteEverythingThenAddWithoutReopening and
    // StoredFileSizesAroundOneBlock add to.
    std::uint64_t allocated()
    {
        std::uint64_t count = 0;
        std::uint32_t firstDirectory = 0;
        EXPECT_TRUE(m_file.VMK_CountAllocatedBlocks(count, firstDirectory));
        return count;
    }

    // Must stay declared before m_path, because members are initialised in declaration order and
    // m_path's initialiser uses m_dir.
    test::TempDir m_dir;
    std::filesystem::path m_path = m_dir / "photos.vmk";
    // Declared before m_file, which is built from it.
    ScriptedUserPrompt m_prompt;
    BlockFile m_file{m_prompt};
};

// A blob of total bytes: the total field (2) and "File Name" of "p" (9 + 6 + 5) take 22, and
// the value of one attribute "A" (costing 1 + 5 more) fills the rest.
std::vector<std::uint8_t> FillerFor(std::size_t total)
{
    // Worked example: total 89 gives 89 - 22 - 6 = 61 bytes of 'x'. The total must be at least 28,
    // because the subtraction is unsigned.
    return std::vector<std::uint8_t>(total - 22 - 6, 'x');
}

// A head entry holds a blob of up to 89 bytes and each continuation entry adds 128. So 90 and 217
// need one continuation, 218 needs two, and 89 + 252 * 128 needs 252. One more byte is refused for
// a photo but stored in 253 entries for a layout.
TEST_F(RecordsTest, BlobSizesDecideTheContinuationEntries)
{
    struct Case
    {
        std::size_t blob;
        bool isLayout;
        bool stored;
        std::uint32_t continuations;
    };
    const Case cases[] = {
        {89, false, true, 0},
        {90, false, true, 1},
        {89 + 128, false, true, 1},
        {89 + 129, false, true, 2},
        {89 + 252 * 128, false, true, 252},
        {89 + 252 * 128 + 1, false, false, 0}, // a photo's 253rd continuation is refused
        {89 + 252 * 128 + 1, true, true, 253}, // a layout of the same size is stored
    };
    // Each case adds a record with its own name, because a second record of the same name in the
    // same list would be refused.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.blob);
        const std::string name =
            std::string(c.isLayout ? "layout" : "photo") + "-" + std::to_string(c.blob);
        DirectoryInfo *record = add(name, c.isLayout);
        ASSERT_NE(record, nullptr);
        // Setting the name to "p" fixes the name part of the blob, so the filler alone decides the
        // total that the cases list.
        record->attributes.front().value = StoredTextValue("p"); // fixed 17-byte name part
        const bool ok = m_file.SetAttribute("A", FillerFor(c.blob), *record, true);
        EXPECT_EQ(ok, c.stored) << c.blob << " " << m_file.lastError();
        // Only the attribute write is refused; the record itself was already added, and it still
        // exists after the reopen below.
        if (!c.stored) {
            EXPECT_EQ(m_file.lastError(), "Photo information exceeds maximum for individual photo");
            continue;
        }
        Block directory;
        ASSERT_TRUE(m_file.VMK_GetDirectoryBlock(record->block, directory));
        // Offset 42 of a head entry holds the blob total as a 16-bit value.
        const std::uint8_t *head = directory.data() + store::EntryOffset(record->index);
        EXPECT_EQ(store::GetU16(head + 42), c.blob);
        std::uint32_t count = 0;
        // Follows the continuation chain: each entry gives the next block at offset 4 and the next
        // index in byte 1, and block 0 ends the chain. Photo continuations are numbered 2, 3, and
        // so on in byte 0, while every layout continuation carries 254.
        for (std::uint32_t block = GetU32(head + 4), index = head[1]; block != 0; ++count) {
            Block next;
            ASSERT_TRUE(m_file.VMK_GetDirectoryBlock(block, next));
            const std::uint8_t *entry = next.data() + store::EntryOffset(index);
            EXPECT_EQ(entry[0], c.isLayout ? 254 : count + 2);
            block = GetU32(entry + 4);
            index = entry[1];
        }
        EXPECT_EQ(count, c.continuations) << c.blob;
    }
    reopen();
    // All seven records come back, including the refused photo, because only its attribute was
    // refused.
    EXPECT_EQ(m_file.photos().size() + m_file.layouts().size(), std::size(cases));
    for (const RecordList *list : {&m_file.photos(), &m_file.layouts()}) {
        for (const auto &record : *list) {
            const Attribute *filler = record->findAttribute("A");
            if (!filler) // the refused photo kept its old attributes on disk
                continue;
            EXPECT_EQ(record->name, "p");
            // Re-encoding the loaded attributes gives the filler plus the same 28 bytes that
            // FillerFor subtracts, so for blob 89 the result is 61 + 28 = 89: the blob survived
            // the reopen whole.
            EXPECT_EQ(EncodeAttributeBlob(record->attributes).size(), filler->value.size() + 28);
        }
    }
}

// Photos and layouts keep separate name lists, so a name refused as a photo is accepted as a
// layout. VMK_FindRecord looks only in the list its flag selects.
TEST_F(RecordsTest, DuplicateNamesAreRefusedPerList)
{
    add("Sunset");
    EXPECT_EQ(m_file.VMK_AddRecord("Sunset", false), nullptr);
    EXPECT_EQ(m_file.lastError(), "Duplicate File Name");
    DirectoryInfo *layout = add("Sunset", true);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(m_file.VMK_FindRecord("Sunset", true), layout);
    EXPECT_NE(m_file.VMK_FindRecord("Sunset", false), layout);
    EXPECT_EQ(m_file.VMK_FindRecord("sunset", false), nullptr); // case-sensitive
}

// A photo name of 32324 bytes is accepted and 32325 is refused, while a layout takes 40000. The
// reopen shows that both long names were written and read back.
TEST_F(RecordsTest, EmptyAndOverlongNamesAreRefused)
{
    EXPECT_EQ(m_file.VMK_AddRecord("", false), nullptr);
    EXPECT_EQ(m_file.lastError(), "A record needs a name without NUL characters.");
    EXPECT_EQ(m_file.VMK_AddRecord(std::string(32325, 'n'), false), nullptr);
    EXPECT_TRUE(m_file.lastError().starts_with("The name is too long"));
    ASSERT_NE(add(std::string(32324, 'n')), nullptr); // the longest that fits
    ASSERT_NE(add(std::string(40000, 'n'), true), nullptr);
    reopen();
    EXPECT_NE(m_file.VMK_FindRecord(std::string(32324, 'n'), false), nullptr);
    EXPECT_NE(m_file.VMK_FindRecord(std::string(40000, 'n'), true), nullptr);
}

// A directory block holds entries 0 to 28, so the thirtieth record goes to index 0 of a new block.
// Offset 4 of block 2 links forward to the new block and offset 8 of the new block links back to
// 2.
TEST_F(RecordsTest, ThirtiethRecordOpensASecondDirectoryBlockLinkedBothWays)
{
    for (int i = 1; i <= 30; ++i)
        add("photo " + std::to_string(i));
    const DirectoryInfo *last = m_file.VMK_FindRecord("photo 30", false);
    ASSERT_NE(last, nullptr);
    EXPECT_NE(last->block, 2u);
    EXPECT_EQ(last->index, 0);
    Block first, second;
    ASSERT_TRUE(m_file.VMK_GetDirectoryBlock(2, first));
    ASSERT_TRUE(m_file.VMK_GetDirectoryBlock(last->block, second));
    EXPECT_EQ(GetU32(first.data() + 4), last->block);
    EXPECT_EQ(GetU32(second.data() + 8), 2u);
    reopen();
    ASSERT_EQ(m_file.photos().size(), 30u);
    // After the reopen, records come back in the order they were added, with serials 1 to 30.
    int serial = 1;
    for (const auto &record : m_file.photos()) {
        EXPECT_EQ(record->name, "photo " + std::to_string(serial));
        EXPECT_EQ(record->serial, static_cast<std::uint32_t>(serial++));
    }
}

// An add takes the first free entry of the chain of directory blocks after an open, and the
// entry a delete just freed without one, rather than growing the directory.
TEST_F(RecordsTest, AddsFillFreedEntriesBeforeGrowingTheDirectory)
{
    // Photo n sits at index n - 1 of block 2 up to photo 29; photos 30 and 31 take indexes 0 and 1
    // of the second block.
    for (int i = 1; i <= 31; ++i) // a full first directory block and two in the second
        add("photo " + std::to_string(i));
    const std::uint32_t second = m_file.VMK_FindRecord("photo 31", false)->block;
    // Photo 5 was at index 4, so the next add takes that freed entry.
    ASSERT_TRUE(m_file.VMK_DeleteRecord(m_file.VMK_FindRecord("photo 5", false)));
    const DirectoryInfo *afterDelete = add("after the delete");
    EXPECT_EQ(afterDelete->block, 2u);
    EXPECT_EQ(afterDelete->index, 4);

    // Photo 7 freed index 6; after the reopen, the first free entry in the chain is that one,
    // ahead of index 2 of the second block.
    ASSERT_TRUE(m_file.VMK_DeleteRecord(m_file.VMK_FindRecord("photo 7", false)));
    reopen();
    const DirectoryInfo *afterOpen = add("after the open");
    EXPECT_EQ(afterOpen->block, 2u);
    EXPECT_EQ(afterOpen->index, 6);

    // Block 2 is full again, so the first free entry is index 2 of the second block. That leaves
    // 31 - 2 + 3 = 32 photos.
    const DirectoryInfo *next = add("next");
    EXPECT_EQ(next->block, second);
    EXPECT_EQ(next->index, 2);
    reopen();
    EXPECT_EQ(m_file.photos().size(), 32u);
}

TEST_F(RecordsTest, DeleteEverythingThenAddWithoutReopening)
{
    // Each 5000-byte file needs two blocks, since a single block takes at most 4073 bytes of file
    // (StoredFileSizesAroundOneBlock).
    for (int i = 0; i < 5; ++i) {
        DirectoryInfo *record = add("p" + std::to_string(i));
        ASSERT_TRUE(
            m_file.VMK_PutFile(1, test::StoredForm(test::RandomBytes(5000, i)), *record, 1));
    }
    add("l", true);
    while (!m_file.photos().empty())
        ASSERT_TRUE(m_file.VMK_DeleteRecord(m_file.photos().front().get()));
    ASSERT_TRUE(m_file.VMK_DeleteRecord(m_file.layouts().front().get()));
    EXPECT_EQ(allocated(), 3u); // every file block went back
    DirectoryInfo *again = add("again");
    ASSERT_NE(again, nullptr);
    reopen();
    ASSERT_EQ(m_file.photos().size(), 1u);
    EXPECT_EQ(m_file.photos().front()->name, "again");
    // Six records were added before (serials 1 to 6, including the layout), so the new record gets
    // 7 even though all six are gone and no reopen took place.
    EXPECT_EQ(m_file.photos().front()->serial, 7u);
}

TEST_F(RecordsTest, NeighboursInOneDirectoryBlockKeepEveryUpdate)
{
    // Three records share block 2; deleting the middle one changes both neighbours' links in the
    // same block, and attribute writes land in it in between.
    DirectoryInfo *a = add("a");
    // a, b and c take entries 0, 1 and 2 of block 2.
    DirectoryInfo *b = add("b");
    DirectoryInfo *c = add("c");
    // The value is 11 + 200 = 211 bytes, and GetAttribute reports 216 for it below; "value of c"
    // is 10 bytes and reports 15. The reported length is the text plus 5.
    ASSERT_TRUE(m_file.SetStringAttribute("$x", "long value " + std::string(200, 'a'), *a, true));
    ASSERT_TRUE(m_file.VMK_DeleteRecord(b));
    ASSERT_TRUE(m_file.SetStringAttribute("$x", "value of c", *c, true));
    DirectoryInfo *d = add("d");
    ASSERT_TRUE(m_file.VMK_PutFile(4, test::StoredForm({1, 2, 3}), *d, 5));
    reopen();
    std::vector<std::string> names;
    for (const auto &record : m_file.photos())
        names.push_back(record->name);
    // b is gone and d follows c in the list, so the delete updated both neighbours and the
    // attribute writes did not undo those link changes.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "c", "d"}));
    std::vector<std::uint8_t> value;
    EXPECT_EQ(BlockFile::GetAttribute("$x", *m_file.VMK_FindRecord("c", false), value), 15u);
    EXPECT_EQ(BlockFile::GetAttribute("$x", *m_file.VMK_FindRecord("a", false), value), 216u);
    std::vector<std::uint8_t> stored;
    ASSERT_TRUE(m_file.VMK_GetFile(4, stored, *m_file.VMK_FindRecord("d", false)));
    EXPECT_EQ(stored, test::StoredForm({1, 2, 3}));
}

TEST_F(RecordsTest, StoredFileSizesAroundOneBlock)
{
    struct Case
    {
        std::size_t bytes;
        std::uint64_t blocks;
    };
    // A stored form is the 4-byte count followed by the bytes, so the first block holds 4073 file
    // bytes and each later block 4077. Thus 4074 needs two blocks, 4073 + 4077 still fits in two,
    // and 4074 + 4077 needs three; even 0 bytes takes one block.
    const Case cases[] = {{0, 1}, {1, 1}, {4073, 1}, {4074, 2}, {4073 + 4077, 2}, {4074 + 4077, 3}};
    DirectoryInfo *record = add("photo");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        const auto bytes = test::RandomBytes(c.bytes, static_cast<std::uint32_t>(c.bytes));
        // Each put replaces the file in slot 3, so the count is 3 plus the current file's blocks
        // only; the previous chain went back to the free blocks.
        ASSERT_TRUE(m_file.VMK_PutFile(3, test::StoredForm(bytes), *record, 1000));
        EXPECT_EQ(allocated(), 3 + c.blocks) << c.bytes;
        std::vector<std::uint8_t> memory;
        ASSERT_TRUE(m_file.VMK_GetFile(3, memory, *record));
        EXPECT_EQ(memory, test::StoredForm(bytes)) << c.bytes;
        // lastFileLength is the byte count without the 4-byte count prefix.
        EXPECT_EQ(m_file.lastFileLength(), c.bytes);
        EXPECT_EQ(m_file.VMK_GetFileTime(3, *record), 1000u);
    }
}

// A chain laid over freed gaps goes out in several writes from one buffer: the last block's
// room after its data holds zeros, never bytes of the blocks written before it.
TEST_F(RecordsTest, StoredFileOverGapsEndsItsLastBlockInZeros)
{
    DirectoryInfo *record = add("photo");
    // Four 100-byte files take one block each in a row, and deleting slots 1 and 3 leaves two
    // one-block gaps.
    for (int slot = 1; slot <= 4; ++slot)
        ASSERT_TRUE(m_file.VMK_PutFile(slot, test::StoredForm(test::RandomBytes(100, slot)),
                                       *record, 1000));
    ASSERT_TRUE(m_file.VMK_DeleteFile(1, *record));
    ASSERT_TRUE(m_file.VMK_DeleteFile(3, *record));
    // With the 4-byte count, the stored form is two full blocks and 10 bytes, so the chain has
    // three blocks.
    const std::size_t size = 2 * store::kFileDataBytes + 10 - 4; // the last block holds 10
    ASSERT_TRUE(m_file.VMK_PutFile(5, test::StoredForm(test::RandomBytes(size, 9)), *record, 1000));
    const std::uint32_t first = record->slot(5);
    m_file.VMK_CloseDatabase();
    std::vector<std::uint32_t> chain;
    // The walk follows kNextOffset in raw blocks and stops at 0. The cap of 4 stops a looping
    // chain from running forever.
    for (std::uint32_t n = first; n != 0 && chain.size() < 4;
         n = GetU32(test::RawBlock(m_path, n).data() + store::kNextOffset))
        chain.push_back(n);
    ASSERT_EQ(chain.size(), 3u);
    // A chain of three contiguous blocks would not have used the gaps.
    ASSERT_NE(chain[1], chain[0] + 1) << "the chain should take the freed gaps";
    const Block last = test::RawBlock(m_path, chain[2]);
    EXPECT_EQ(store::GetU16(last.data() + store::kFileDataLength), 10u);
    // Everything after the 10 data bytes up to the block's end must be zero.
    const auto tail = std::span(last).subspan(store::kFileDataOffset + 10);
    EXPECT_TRUE(std::all_of(tail.begin(), tail.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST_F(RecordsTest, GetFileTellsEmptySlotFromEmptyFileFromFailure)
{
    DirectoryInfo *record = add("photo");
    // The vector starts non-empty so the test can see that reading an empty slot clears it.
    std::vector<std::uint8_t> memory{9};
    ASSERT_TRUE(m_file.VMK_GetFile(2, memory, *record));
    EXPECT_TRUE(memory.empty()); // empty slot: nothing at all
    ASSERT_TRUE(m_file.VMK_PutFile(2, test::StoredForm({}), *record, 0));
    ASSERT_TRUE(m_file.VMK_GetFile(2, memory, *record));
    EXPECT_EQ(memory, std::vector<std::uint8_t>(4, 0)); // empty stored file: a zero count
    EXPECT_NE(m_file.VMK_GetFileTime(2, *record), 0u); // time 0 stamps the current time
    // Block 1 is an allocation block, so a read through it fails with the corruption text instead
    // of returning data.
    record->slot(2) = 1; // an allocation block, not a file block
    EXPECT_FALSE(m_file.VMK_GetFile(2, memory, *record));
    EXPECT_EQ(m_file.lastError(),
              "File block is invalid\nDatabase is corrupted and must be recovered");
}

TEST_F(RecordsTest, PutFileRefusesBadMemoryAndKeepsTheOldFile)
{
    DirectoryInfo *record = add("photo");
    const auto old = test::StoredForm(test::RandomBytes(9000, 1));
    ASSERT_TRUE(m_file.VMK_PutFile(1, old, *record, 1));
    auto bad = test::StoredForm({1, 2});
    // The count says 3 bytes but only 2 follow, so the put is refused.
    store::PutU32(bad.data(), 3); // claims more bytes than the block holds
    EXPECT_FALSE(m_file.VMK_PutFile(1, bad, *record, 1));
    EXPECT_EQ(m_file.lastError(), " Bad global pointer for VMK_PutFile");
    std::vector<std::uint8_t> memory;
    // The refused put neither freed nor overwrote the 9000-byte file already in slot 1.
    ASSERT_TRUE(m_file.VMK_GetFile(1, memory, *record));
    EXPECT_EQ(memory, old);
}

TEST_F(RecordsTest, PutAndGetThroughDiskFiles)
{
    DirectoryInfo *record = add("photo");
    const auto bytes = test::RandomBytes(12345, 3);
    test::WriteAll(m_dir / "in.jpg", bytes);
    ASSERT_TRUE(m_file.VMK_PutFile(1, (m_dir / "in.jpg").string(), *record));
    ASSERT_TRUE(m_file.VMK_GetFile(1, (m_dir / "out.jpg").string(), *record));
    EXPECT_EQ(test::ReadFileBytes(m_dir / "out.jpg"), bytes);
    // Reading an empty slot to a path still creates the file, with nothing in it.
    ASSERT_TRUE(m_file.VMK_GetFile(5, (m_dir / "empty.wav").string(), *record));
    EXPECT_TRUE(test::ReadFileBytes(m_dir / "empty.wav").empty());
    EXPECT_FALSE(m_file.VMK_PutFile(2, (m_dir / "missing.jpg").string(), *record));
    EXPECT_EQ(m_file.lastError(), "File not found");
}

// The record has a file only in slot 2, and its serial is zeroed on disk at entry offset 36 while
// the database is closed.
TEST_F(RecordsTest, OpenRepairsSerialZeroAndSlotTwoWithoutSlotOne)
{
    DirectoryInfo *record = add("photo");
    ASSERT_TRUE(m_file.VMK_PutFile(2, test::StoredForm({7, 7}), *record, 1));
    const std::uint32_t block = record->block;
    const unsigned index = record->index;
    m_file.VMK_CloseDatabase();
    Block directory = test::RawBlock(m_path, block);
    store::PutU32(directory.data() + store::EntryOffset(index) + 36, 0); // serial 0
    test::PutRawBlock(m_path, block, directory);

    // Read-only: repaired in memory only where the record needs a serial, nothing written.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_read);
    // An owner-read-only file still opens, in read-only mode: the serial is repaired in memory,
    // but the file stays in slot 2.
    ASSERT_TRUE(m_file.VMK_OpenDatabase(m_path.string(), false));
    EXPECT_TRUE(m_file.readOnly());
    EXPECT_EQ(m_file.photos().front()->serial, 2u);
    EXPECT_NE(m_file.photos().front()->slot(2), 0u);
    EXPECT_EQ(m_file.photos().front()->slot(1), 0u);
    m_file.VMK_CloseDatabase();
    // The read-only open wrote nothing: the damaged block is byte for byte as patched.
    EXPECT_EQ(test::RawBlock(m_path, block), directory);

    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all);
    // A writable open moves the file from slot 2 to slot 1 and stores serial 2.
    reopen();
    const DirectoryInfo &repaired = *m_file.photos().front();
    EXPECT_EQ(repaired.serial, 2u);
    EXPECT_EQ(repaired.slot(2), 0u);
    std::vector<std::uint8_t> memory;
    ASSERT_TRUE(m_file.VMK_GetFile(1, memory, *m_file.photos().front()));
    EXPECT_EQ(memory, test::StoredForm({7, 7}));
    m_file.VMK_CloseDatabase();
    const Block after = test::RawBlock(m_path, block);
    const std::uint8_t *entry = after.data() + store::EntryOffset(index);
    EXPECT_EQ(GetU32(entry + 36), 2u);
    // Entry offset 24 holds slot 2 and offset 28 holds slot 1; the reopen moved the block number
    // from one to the other.
    EXPECT_EQ(GetU32(entry + 24), 0u); // slot 2
    EXPECT_NE(GetU32(entry + 28), 0u); // slot 1
    // Offset 16 of block 1 reads 2 after the repair.
    EXPECT_EQ(GetU32(test::RawBlock(m_path, 1).data() + 16), 2u);
}

TEST_F(RecordsTest, RecordLayoutOnDiskIsExact)
{
    DirectoryInfo *record = add("IMG_1.jpg");
    ASSERT_TRUE(m_file.VMK_PutFile(4, test::StoredForm({0xAA, 0xBB}), *record, 0x01020304));
    m_file.VMK_CloseDatabase();
    const Block directory = test::RawBlock(m_path, 2);
    const std::uint8_t *entry = directory.data() + 16;
    // Byte 0 of a head entry is 1, the first block after blocks 0 to 2 is 3, and the first serial
    // is 1.
    EXPECT_EQ(entry[0], 1);
    EXPECT_EQ(GetU32(entry + 16), 3u); // slot 4 is the first slot field
    EXPECT_EQ(GetU32(entry + 36), 1u);
    // Blob: total, "File Name" (10 with NUL), value "IMG_1.jpg" + NUL + four zeros (14).
    const std::uint8_t blob[] = {30,  0,   10,  0,   'F', 'i', 'l', 'e', ' ', 'N',
                                 'a', 'm', 'e', 0,   14,  0,   'I', 'M', 'G', '_',
                                 '1', '.', 'j', 'p', 'g', 0,   0,   0,   0,   0};
    // The total is 2 + 2 + 10 + 2 + 14 = 30.
    EXPECT_EQ(std::memcmp(entry + 42, blob, sizeof blob), 0);
    const Block file = test::RawBlock(m_path, 3);
    // The numbers are little-endian. Next block 0 ends the chain; 2 at offset 8 is directory block
    // 2; the time 0x01020304 is stored as 4, 3, 2, 1; the data length 6 is the 4-byte count plus
    // two bytes; and the count 2 begins at offset 19, just before the data.
    const std::uint8_t head[] = {'F', 'S', ' ', 0, 0, 0, 0, 0, 2, 0, 0,    0,   4,
                                 3,   2,   1,   6, 0, 0, 2, 0, 0, 0, 0xAA, 0xBB};
    EXPECT_EQ(std::memcmp(file.data(), head, sizeof head), 0);
}

TEST_F(RecordsTest, CorruptRecordListFailsWithItsText)
{
    struct Case
    {
        const char *what;
        // The damage gets entry 0 of block 2, which starts at byte 16.
        void (*damage)(std::uint8_t *entry); // entry 0 of block 2
        const char *error;
    };
    static const std::string dir =
        "Directory block is invalid\nDatabase is corrupted and must be recovered";
    const Case cases[] = {
        {"next record past the end", [](std::uint8_t *e) { store::PutU32(e + 8, 999); },
         dir.c_str()},
        {"next record points at itself", [](std::uint8_t *e) { store::PutU32(e + 8, 2); },
         dir.c_str()},
        {"next record index past 28",
         [](std::uint8_t *e) {
             store::PutU32(e + 8, 2);
             e[40] = 29;
         },
         dir.c_str()},
        {"continuation past the end",
         [](std::uint8_t *e) {
             // A total of 200 is over the 89 a head entry holds, so the continuation at offset 4
             // is followed and found out of range.
             store::PutU16(e + 42, 200);
             store::PutU32(e + 4, 70000);
         },
         dir.c_str()},
        {"blob longer than its entries", [](std::uint8_t *e) { store::PutU16(e + 42, 500); },
         "Invalid Directory Block"},
        {"attribute length past the blob", [](std::uint8_t *e) { store::PutU16(e + 44, 80); },
         "Invalid Directory Block"},
        {"previous record set on the only head", [](std::uint8_t *e) { store::PutU32(e + 12, 2); },
         "Unable to find first directory entry.\nDatabase is comprimised.\nPlease use your "
         "backup copy."},
    };
    add("a");
    m_file.VMK_CloseDatabase();
    // Every case starts again from these bytes, so one case's damage never stays in the file for
    // the next.
    const auto pristine = test::ReadFileBytes(m_path);
    // An open that checks the records without keeping them refuses the same damage.
    for (const auto records : {BlockFile::Records::Load, BlockFile::Records::CheckOnly})
        for (const Case &c : cases) {
            // Each case runs under both Records::Load and Records::CheckOnly.
            SCOPED_TRACE(std::string(c.what)
                         + (records == BlockFile::Records::Load ? ", loaded" : ", checked"));
            test::WriteAll(m_path, pristine);
            Block directory = test::RawBlock(m_path, 2);
            c.damage(directory.data() + 16);
            test::PutRawBlock(m_path, 2, directory);
            EXPECT_FALSE(m_file.VMK_OpenDatabase(m_path.string(), false, records)) << c.what;
            EXPECT_EQ(m_file.lastError(), c.error) << c.what;
            // A refused open leaves the database closed; VMK_CloseDatabase is still called so that
            // each case starts from the same state.
            EXPECT_FALSE(m_file.isOpen()) << c.what;
            m_file.VMK_CloseDatabase();
        }
}

TEST_F(RecordsTest, DamagedStoredFileChainsFailWithoutHugeAllocations)
{
    struct Case
    {
        const char *what;
        void (*damage)(Block &first);
    };
    const Case cases[] = {
        {"count past anything the file can hold",
         [](Block &b) {
             // Offset 19 of a first file block holds the count.
             store::PutU32(b.data() + 19, 0xFFFFFFF0u);
         }},
        {"chain links to itself",
         [](Block &b) {
             // Offset 4 holds the next block; 3 is this block itself.
             store::PutU32(b.data() + 4, 3);
         }},
        {"chain ends early",
         [](Block &b) {
             store::PutU32(b.data() + 4, 0);
         }},
        {"chain leaves the file",
         [](Block &b) {
             store::PutU32(b.data() + 4, 123456);
         }},
        {"data length past the block",
         [](Block &b) {
             // Offset 16 holds the data length.
             store::PutU16(b.data() + 16, 4078);
         }},
        {"data length too short for the count",
         [](Block &b) {
             store::PutU16(b.data() + 16, 3);
         }},
        {"not a file block",
         [](Block &b) {
             // Byte 1 is part of the mark that opens every file block.
             b[1] = 'X';
         }},
    };
    DirectoryInfo *record = add("photo");
    // 9000 bytes plus the count make a three-block chain starting at block 3, the first block
    // after 0, 1 and 2.
    ASSERT_TRUE(m_file.VMK_PutFile(1, test::StoredForm(test::RandomBytes(9000, 1)), *record, 1));
    ASSERT_EQ(record->slot(1), 3u);
    m_file.VMK_CloseDatabase();
    const auto pristine = test::ReadFileBytes(m_path);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::WriteAll(m_path, pristine);
        Block first = test::RawBlock(m_path, 3);
        c.damage(first);
        test::PutRawBlock(m_path, 3, first);
        // The open succeeds because the chain is checked only when it is read; the failure comes
        // from VMK_GetFile, which leaves the vector empty.
        ASSERT_TRUE(m_file.VMK_OpenDatabase(m_path.string(), false)) << c.what;
        std::vector<std::uint8_t> memory;
        EXPECT_FALSE(m_file.VMK_GetFile(1, memory, *m_file.photos().front())) << c.what;
        EXPECT_EQ(m_file.lastError(),
                  "File block is invalid\nDatabase is corrupted and must be recovered")
            << c.what;
        EXPECT_TRUE(memory.empty()) << c.what;
        m_file.VMK_CloseDatabase();
    }
}

TEST_F(RecordsTest, SecondHolderOfANameIsFoundOnceTheFirstIsGone)
{
    DirectoryInfo *first = add("first");
    DirectoryInfo *second = add("second");
    // A rename may give two records one name, as files written elsewhere can hold.
    ASSERT_TRUE(m_file.SetStringAttribute("File Name", "first", *second, true));
    // With two holders of the name, the lookup returns the one earlier in the list (serial 1).
    EXPECT_EQ(m_file.VMK_FindRecord("first", false), first);
    EXPECT_EQ(m_file.VMK_FindRecord("second", false), nullptr);
    reopen();
    first = m_file.VMK_FindRecord("first", false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->serial, 1u);
    ASSERT_TRUE(m_file.VMK_DeleteRecord(first));
    second = m_file.VMK_FindRecord("first", false);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->serial, 2u);
}

} // namespace
} // namespace vmk
