/*
 * Tests of the block file: creating, opening and closing it, typed block reads that check
 * signatures, allocation and reuse of blocks, the header chain, read-only opening, and a reader
 * whose records go stale. Each test works on a file in a fresh temporary directory through the
 * fixture, where create() makes the file and reopen() closes and opens it again to show what
 * reached the disk. Dialogs go to a scripted prompt, so a test can check each text shown and how
 * many were shown. A new file is three blocks: the header in block 0, the allocation block 1 and
 * the directory block 2.
 */
#include "store/BlockFile.h"

#include "StoreTestSupport.h"
#include "TempDir.h"
#include "platform/UserPrompt.h"
#include "store/StoredFileReader.h"

#include <cstring>

#include <gtest/gtest.h>

namespace vmk {
namespace {

using store::Block;
using store::GetU32;

class BlockFileTest : public testing::Test
{
protected:
    void create()
    {
        // The second argument asks for a new file, and the open fails if the file already exists.
        ASSERT_TRUE(m_file.VMK_OpenDatabase(m_path.string(), true)) << m_file.lastError();
    }
    void reopen()
    {
        // Closing comes first because an open while the file is open is refused, as
        // SecondOpenWhileOpenIsRefused shows.
        m_file.VMK_CloseDatabase();
        ASSERT_TRUE(m_file.VMK_OpenDatabase(m_path.string(), false)) << m_file.lastError();
    }

    test::TempDir m_dir;
    // Initialised from m_dir, so m_dir must stay declared above it.
    std::filesystem::path m_path = m_dir / "photos.vmk";
    ScriptedUserPrompt m_prompt;
    // Declared after m_prompt, so the prompt already exists when the file is built with it.
    BlockFile m_file{m_prompt};
};

TEST_F(BlockFileTest, NewFileIsExactlyTheGoldenThreeBlocks)
{
    create();
    m_file.VMK_CloseDatabase();
    const auto golden =
        test::ReadFileBytes(std::filesystem::path(VMK_TEST_DATA_DIR) / "store/new.vmk");
    // 12288 bytes is three 4096-byte blocks: header, allocation and directory.
    ASSERT_EQ(golden.size(), 12288u);
    EXPECT_EQ(test::ReadFileBytes(m_path), golden);
}

TEST_F(BlockFileTest, NewFileOpensEmptyWithTheDefaultHeaderImage)
{
    create();
    reopen();
    EXPECT_TRUE(m_file.photos().empty());
    EXPECT_TRUE(m_file.layouts().empty());
    EXPECT_EQ(m_file.lastSerial(), 0u);
    ASSERT_EQ(m_file.headerImage().size(), 8192u); // a zero length reads as 8192
    EXPECT_EQ(std::memcmp(m_file.headerImage().data(), "VMK", 4), 0);
    std::uint64_t count = 0;
    std::uint32_t firstDirectory = 0;
    ASSERT_TRUE(m_file.VMK_CountAllocatedBlocks(count, firstDirectory));
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(firstDirectory, 2u);
}

TEST_F(BlockFileTest, OpenFailuresGiveTheirTextsAndLeaveNothingOpen)
{
    struct Case
    {
        const char *what;
        std::vector<std::uint8_t> content; // empty: no file at all
        bool create;
        const char *error;
    };
    // Full length, so only the signature differs from a valid file.
    std::vector<std::uint8_t> notVmk(12288, 0);
    std::memcpy(notVmk.data(), "VMX", 4);
    std::vector<std::uint8_t> shortFile = {'V', 'M', 'K', 0};
    // A text file: no zero byte anywhere in its first block.
    const std::vector<std::uint8_t> text(8192, 'V');
    const auto golden =
        test::ReadFileBytes(std::filesystem::path(VMK_TEST_DATA_DIR) / "store/new.vmk");
    const Case cases[] = {
        {"missing", {}, false, "Database does not exist"},
        {"exists", golden, true, "Database already exist, cannot create new database!"},
        {"bad signature", notVmk, false, "File is not a valid VMK database."},
        {"shorter than a block", shortFile, false, "File is not a valid VMK database."},
        {"text without a zero byte", text, false, "File is not a valid VMK database."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no file, so the "missing" case finds none and no earlier content
        // lingers.
        std::filesystem::remove(m_path);
        if (!c.content.empty())
            test::WriteAll(m_path, c.content);
        EXPECT_FALSE(m_file.VMK_OpenDatabase(m_path.string(), c.create)) << c.what;
        EXPECT_EQ(m_file.lastError(), c.error) << c.what;
        EXPECT_FALSE(m_file.isOpen()) << c.what;
        Block block;
        // A block read after a failed open is refused, which shows the failed open left nothing
        // half open.
        EXPECT_FALSE(m_file.VMK_GetBlock(0, block));
        EXPECT_EQ(m_file.lastError(), "GetBlock called when file closed");
    }
}

TEST_F(BlockFileTest, SecondOpenWhileOpenIsRefused)
{
    create();
    EXPECT_FALSE(m_file.VMK_OpenDatabase(m_path.string(), false));
    EXPECT_TRUE(m_file.lastError().starts_with("Database already open"));
    EXPECT_TRUE(m_file.isOpen());
}

TEST_F(BlockFileTest, BlockZeroWithoutSignatureIsRefusedWithTheWarning)
{
    create();
    Block junk{};
    // An all-zero block 0 has no signature, so the write is refused with a warning; the reopen
    // below shows the header on disk was not touched.
    EXPECT_FALSE(m_file.VMK_PutBlock(0, junk));
    ASSERT_EQ(m_prompt.shown().size(), 1u);
    EXPECT_EQ(m_prompt.shown()[0].text,
              "Invalid system block - If error persists, contact VMK support");
    reopen(); // the file still opens
}

TEST_F(BlockFileTest, TypedReadsCheckTheirSignatureByteAndTheFileBounds)
{
    create();
    Block block;
    const std::string directory =
        "Directory block is invalid\nDatabase is corrupted and must be recovered";
    const std::string allocation =
        "Allocation block is invalid\nDatabase is corrupted and must be recovered";
    const std::string file = "File block is invalid\nDatabase is corrupted and must be recovered";
    // Each typed read checks its own signature, so block 1 read as a directory or block 2 read as
    // an allocation or file block gives the text for the type asked for. A block past the end
    // gives the same text, not a read error.
    EXPECT_TRUE(m_file.VMK_GetDirectoryBlock(2, block));
    EXPECT_TRUE(m_file.VMK_GetAllocationBlock(1, block));
    EXPECT_FALSE(m_file.VMK_GetDirectoryBlock(1, block));
    EXPECT_EQ(m_file.lastError(), directory);
    EXPECT_FALSE(m_file.VMK_GetAllocationBlock(2, block));
    EXPECT_EQ(m_file.lastError(), allocation);
    EXPECT_FALSE(m_file.VMK_GetFileBlock(2, block));
    EXPECT_EQ(m_file.lastError(), file);
    EXPECT_FALSE(m_file.VMK_GetDirectoryBlock(99, block)); // past the end of the file
    EXPECT_EQ(m_file.lastError(), directory);
}

TEST_F(BlockFileTest, FreedBlockIsReusedBeforeTheFileGrows)
{
    create();
    Block data{};
    std::memcpy(data.data(), "FS ", 4);
    std::uint32_t a = 0, b = 0, c = 0;
    // The new file ends at block 2, so the first two inserts get blocks 3 and 4.
    ASSERT_TRUE(m_file.InsertBlock(a, data));
    ASSERT_TRUE(m_file.InsertBlock(b, data));
    EXPECT_EQ(a, 3u);
    EXPECT_EQ(b, 4u);
    ASSERT_TRUE(m_file.VMK_FreeBlock(a));
    Block freed;
    ASSERT_TRUE(m_file.VMK_GetBlock(a, freed));
    EXPECT_EQ(freed, Block{}); // a free block is all zero
    ASSERT_TRUE(m_file.InsertBlock(c, data));
    EXPECT_EQ(c, a);
    std::uint64_t length = 0;
    ASSERT_TRUE(m_file.VMK_GetDBLength(length));
    // Five blocks, 20480 bytes: block 3 was reused, so the file did not grow to six.
    EXPECT_EQ(length, 5u * 4096);
}

TEST_F(BlockFileTest, FullFirstBitmapAppendsAllocationBlock32608)
{
    create();
    Block allocation;
    ASSERT_TRUE(m_file.VMK_GetAllocationBlock(1, allocation));
    // The bitmap runs from byte 20 to the end of the block: 4076 bytes, or 32608 bits, so every
    // block from 0 to 32607 is marked in use.
    std::memset(allocation.data() + 20, 0xFF, 4076);
    ASSERT_TRUE(m_file.VMK_PutBlock(1, allocation));
    std::uint32_t n = 0;
    Block data{};
    store::PutSignature(data, store::kFileSignature);
    ASSERT_TRUE(m_file.InsertBlock(n, data)); // written, so its bit is not one past the end
    // Block 32608, the first block past the full range, becomes the new allocation block, so the
    // data goes to the block after it.
    EXPECT_EQ(n, 32609u);
    reopen();
    ASSERT_TRUE(m_file.VMK_GetAllocationBlock(1, allocation));
    // Byte 4 of an allocation block links to the next one in the chain.
    EXPECT_EQ(GetU32(allocation.data() + 4), 32608u);
    Block grown;
    ASSERT_TRUE(m_file.VMK_GetAllocationBlock(32608, grown));
    EXPECT_EQ(GetU32(grown.data() + 4), 0u);
    // Byte 8 links back to the previous one, here block 1.
    EXPECT_EQ(GetU32(grown.data() + 8), 1u);
    EXPECT_EQ(grown[20], 0x03); // itself and block 32609
    std::uint64_t count = 0;
    std::uint32_t firstDirectory = 0;
    ASSERT_TRUE(m_file.VMK_CountAllocatedBlocks(count, firstDirectory));
    // All 32608 blocks of the first range plus the new allocation block and the data block.
    EXPECT_EQ(count, 32608u + 2);
}

TEST_F(BlockFileTest, CountingStopsAt2000AllocationBlocks)
{
    // 2000 allocation blocks chained one after another (as a file grown elsewhere may hold them).
    std::vector<std::uint8_t> bytes((2000 + 2) * 4096, 0);
    std::memcpy(bytes.data(), "VMK", 4);
    for (std::uint32_t k = 0; k < 2000; ++k) {
        // The chain starts at block 1, skips the directory in block 2, and then runs on from block
        // 3.
        const std::uint32_t n = k == 0 ? 1 : k + 2;
        std::uint8_t *block = bytes.data() + std::size_t{n} * 4096;
        std::memcpy(block, "VMA", 4);
        // Byte 4 links to the next allocation block and is zero on the last; byte 8 links back to
        // the one before it.
        store::PutU32(block + 4, k + 1 < 2000 ? k + 3 : 0);
        store::PutU32(block + 8, k == 0 ? 0 : (k == 1 ? 1 : k + 1));
    }
    store::PutU32(bytes.data() + 4096 + 12, 2);
    std::memset(bytes.data() + 4096 + 20, 0xFF, 1);
    std::memcpy(bytes.data() + 2 * 4096, "Dir", 4);
    test::WriteAll(m_path, bytes);
    ASSERT_TRUE(m_file.VMK_OpenDatabase(m_path.string(), false)) << m_file.lastError();
    std::uint64_t count = 0;
    std::uint32_t firstDirectory = 0;
    // A chain of exactly 2000 allocation blocks is already refused.
    EXPECT_FALSE(m_file.VMK_CountAllocatedBlocks(count, firstDirectory));
    EXPECT_EQ(m_file.lastError(), "Allocation blocks exceeds 2000");
}

TEST_F(BlockFileTest, HeaderChainGrowsAndShrinks)
{
    create();
    std::vector<std::uint8_t> image = test::RandomBytes(9000, 7);
    std::memcpy(image.data(), "VMK", 4);
    // The header keeps its own length as 16 bits at byte 12.
    store::PutU16(image.data() + 12, 9000);
    ASSERT_TRUE(m_file.VMK_WriteHeader(image)) << m_file.lastError();
    reopen();
    std::vector<std::uint8_t> expected = image;
    // Bytes 4 to 7 of block 0 hold the link the file itself writes to the first continuation
    // block, so the expected image takes that value from what was read back.
    store::PutU32(expected.data() + 4, GetU32(m_file.headerImage().data() + 4));
    EXPECT_EQ(m_file.headerImage(), expected);
    std::uint64_t count = 0;
    std::uint32_t firstDirectory = 0;
    ASSERT_TRUE(m_file.VMK_CountAllocatedBlocks(count, firstDirectory));
    // Three header blocks plus the allocation and directory blocks.
    EXPECT_EQ(count, 5u); // 9000 bytes: block 0 and two continuations

    // 4000 bytes fit in block 0, so the continuations are freed, the count falls back to 3 and the
    // link reads zero.
    image.resize(4000);
    store::PutU16(image.data() + 12, 4000);
    ASSERT_TRUE(m_file.VMK_WriteHeader(image));
    reopen();
    ASSERT_TRUE(m_file.VMK_CountAllocatedBlocks(count, firstDirectory));
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(GetU32(m_file.headerImage().data() + 4), 0u);
    // Compared from byte 8 on, past the signature and the link.
    EXPECT_TRUE(std::equal(image.begin() + 8, image.end(), m_file.headerImage().begin() + 8));
}

TEST_F(BlockFileTest, CorruptHeaderChainFailsTheOpen)
{
    create();
    m_file.VMK_CloseDatabase();
    Block block0 = test::RawBlock(m_path, 0);
    // The directory block carries the wrong signature for a continuation, so the header cannot be
    // read.
    store::PutU32(block0.data() + 4, 2); // links the directory block as a header continuation
    test::PutRawBlock(m_path, 0, block0);
    EXPECT_FALSE(m_file.VMK_OpenDatabase(m_path.string(), false));
    EXPECT_EQ(m_file.lastError(),
              "Unable to retrieve database options and column information for database ");
    ASSERT_FALSE(m_prompt.shown().empty());
    EXPECT_EQ(m_prompt.shown().back().text, "Invalid database format - Bad Header Record");
    EXPECT_FALSE(m_file.isOpen());
}

TEST_F(BlockFileTest, FileWithoutWritePermissionOpensReadOnlyWithTheNotice)
{
    create();
    m_file.VMK_CloseDatabase();
    // Read-only for everyone, so the open has to fall back to reading.
    std::filesystem::permissions(m_path,
                                 std::filesystem::perms::owner_read
                                     | std::filesystem::perms::group_read
                                     | std::filesystem::perms::others_read);
    ASSERT_TRUE(m_file.VMK_OpenDatabase(m_path.string(), false)) << m_file.lastError();
    EXPECT_TRUE(m_file.readOnly());
    ASSERT_EQ(m_prompt.shown().size(), 1u);
    EXPECT_EQ(m_prompt.shown()[0].text,
              "Notice: " + m_path.string()
                  + " is a read-only file\nand cannot be modified.\n\nModify file attributes if "
                    "you want to update this library.");
    // A read-only file takes no new records, and the size check below shows nothing was written.
    EXPECT_EQ(m_file.VMK_AddRecord("photo", false), nullptr);
    m_file.VMK_CloseDatabase();
    EXPECT_EQ(test::ReadFileBytes(m_path).size(), 12288u);
}

TEST_F(BlockFileTest, SecondOpenerGetsTheFileReadOnly)
{
    create();
    ScriptedUserPrompt otherPrompt;
    BlockFile other(otherPrompt);
    // m_file is still open for writing, so this second open gets the file read-only.
    ASSERT_TRUE(other.VMK_OpenDatabase(m_path.string(), false)) << other.lastError();
    EXPECT_TRUE(other.readOnly());
    EXPECT_TRUE(otherPrompt.shown().empty()); // silently: a reader needs no notice
    EXPECT_FALSE(m_file.readOnly());
    m_file.VMK_CloseDatabase();
    other.VMK_CloseDatabase();
    // Both are closed, so nothing holds the file and it opens for writing.
    ASSERT_TRUE(other.VMK_OpenDatabase(m_path.string(), false));
    EXPECT_FALSE(other.readOnly()); // the writer has gone
}

// A reader's records go stale when another program deletes a photo and stores another one in
// its blocks: the reader refuses them rather than show the other photo under the old name.
TEST_F(BlockFileTest, AReaderNeverShowsABlockThatNowBelongsToAnotherPhoto)
{
    create();
    DirectoryInfo *gone = m_file.VMK_AddRecord("gone", false);
    ASSERT_NE(gone, nullptr);
    ASSERT_TRUE(m_file.VMK_PutFile(1, test::StoredForm(test::RandomBytes(3000, 1)), *gone, 7));
    ASSERT_NE(m_file.VMK_AddRecord("other", false), nullptr);

    ScriptedUserPrompt readerPrompt;
    BlockFile reader(readerPrompt);
    ASSERT_TRUE(reader.VMK_OpenDatabase(m_path.string(), false));
    ASSERT_TRUE(reader.readOnly());
    // A copy, so the record stays as it was when the reader read it.
    DirectoryInfo stale = *reader.VMK_FindRecord("gone", false);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(reader.VMK_GetFile(1, bytes, stale)) << reader.lastError();

    // The photo's first block, to check below that the other photo really takes it over.
    const std::uint32_t firstBlock = gone->slot(1);
    ASSERT_TRUE(m_file.VMK_DeleteRecord(gone));
    DirectoryInfo *other = m_file.VMK_FindRecord("other", false);
    const auto otherBytes = test::StoredForm(test::RandomBytes(3000, 2));
    ASSERT_TRUE(m_file.VMK_PutFile(1, otherBytes, *other, 7));
    ASSERT_EQ(other->slot(1), firstBlock); // the freed block was taken again

    // The stale record now points at a block of the other photo; the read fails and leaves the
    // output empty.
    EXPECT_FALSE(reader.VMK_GetFile(1, bytes, stale));
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(reader.lastError(),
              "Photo is invalid\nThe catalogue has been changed by another program");
    // Reading through StoredFileReader refuses the stale record too.
    StoredFileReader partial(reader, stale, 1);
    EXPECT_FALSE(partial.ok());
    // Read again, the reader sees the file as it is now.
    reader.VMK_CloseDatabase();
    ASSERT_TRUE(reader.VMK_OpenDatabase(m_path.string(), false));
    EXPECT_EQ(reader.VMK_FindRecord("gone", false), nullptr);
    ASSERT_TRUE(reader.VMK_GetFile(1, bytes, *reader.VMK_FindRecord("other", false)));
    EXPECT_EQ(bytes, otherBytes);
}

} // namespace
} // namespace vmk
