// Stored files read from their start as far as asked: the same bytes as a whole read, and a
// damaged chain refused without reading past it.

#include "store/StoredFileReader.h"

#include "StoreTestSupport.h"
#include "TempDir.h"
#include "platform/UserPrompt.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

using namespace store;

class StoredFileReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The second argument true creates a new catalogue; BreakLink reopens with false so that
        // the existing file is read.
        ASSERT_TRUE(m_file.VMK_OpenDatabase(m_path.string(), true)) << m_file.lastError();
        m_record = m_file.VMK_AddRecord("photo", false);
        ASSERT_NE(m_record, nullptr);
    }

    void Store(const std::vector<std::uint8_t> &bytes)
    {
        // Each call stores into slot 1 of the same record, so every case in a loop replaces the
        // bytes of the case before it.
        ASSERT_TRUE(m_file.VMK_PutFile(1, test::StoredForm(bytes), *m_record, 0))
            << m_file.lastError();
    }

    // Changes one link of slot 1's chain on disk and opens the file again.
    void BreakLink(std::size_t position, std::uint32_t link)
    {
        // Starts at the chain's first block and follows `position` next links read from disk, so
        // position 2 lands on the third block.
        std::uint32_t n = m_record->slot(1);
        for (std::size_t i = 0; i < position; ++i)
            n = GetU32(test::RawBlock(m_path, n).data() + kNextOffset);
        // The file is closed before the patch, so the reopen below sees the damaged link on disk;
        // the record pointer is fetched anew for that reopen.
        m_file.VMK_CloseDatabase();
        Block block = test::RawBlock(m_path, n);
        // The marker stands for this block's own number, which is known only once the walk has
        // found it.
        PutU32(block.data() + kNextOffset, link == kToItself ? n : link);
        test::PutRawBlock(m_path, n, block);
        ASSERT_TRUE(m_file.VMK_OpenDatabase(m_path.string(), false)) << m_file.lastError();
        m_record = m_file.VMK_FindRecord("photo", false);
        ASSERT_NE(m_record, nullptr);
    }

    static constexpr std::uint32_t kToItself = 0xFFFFFFFF;

    test::TempDir m_dir;
    std::filesystem::path m_path = m_dir / "photos.vmk";
    ScriptedUserPrompt m_prompt;
    BlockFile m_file{m_prompt};
    DirectoryInfo *m_record = nullptr;
};

TEST_F(StoredFileReaderTest, ReadsTheSameBytesAsAWholeReadAtAnyOffset)
{
    struct Case
    {
        const char *label;
        std::size_t size;
    };
    // The four-byte count shares the first block, so kFileDataBytes - 4 bytes fill it exactly and
    // one byte more spills into a second block.
    const Case cases[] = {
        {"one byte", 1},
        {"fills the first block", kFileDataBytes - 4},
        {"one byte into a second block", kFileDataBytes - 3},
        {"many blocks", 20 * kFileDataBytes + 123},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const std::vector<std::uint8_t> bytes = test::RandomBytes(c.size, 7);
        Store(bytes);
        StoredFileReader reader(m_file, *m_record, 1);
        ASSERT_TRUE(reader.ok()) << reader.error();
        EXPECT_EQ(reader.size(), c.size);
        // The offsets are out of order so that no read depends on an earlier one; for one byte all
        // three are 0.
        for (const std::size_t offset : {c.size - 1, std::size_t{0}, c.size / 2}) {
            std::uint8_t byte = 0;
            ASSERT_TRUE(reader.read(offset, {&byte, 1})) << offset;
            EXPECT_EQ(byte, bytes[offset]) << offset;
        }
        // The prefix is cut at the file's size: 5000 bytes for large cases, 1 byte for the
        // smallest.
        const auto head = reader.prefix(5000);
        EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
        EXPECT_EQ(head.size(), std::min<std::size_t>(5000, c.size));
        std::vector<std::uint8_t> all(c.size);
        ASSERT_TRUE(reader.read(0, all));
        EXPECT_EQ(all, bytes);
        std::uint8_t past = 0;
        EXPECT_FALSE(reader.read(c.size, {&past, 1}));
        EXPECT_FALSE(reader.read(std::uint64_t{1} << 40, {&past, 1}));
    }

    // Slot 2 was never stored, and it opens as ok with size 0.
    StoredFileReader empty(m_file, *m_record, 2);
    EXPECT_TRUE(empty.ok());
    EXPECT_EQ(empty.size(), 0u);
    EXPECT_TRUE(empty.prefix(10).empty());
}

TEST_F(StoredFileReaderTest, ADamagedChainIsRefusedWhereItBreaks)
{
    struct Case
    {
        const char *label;
        std::uint32_t link;
    };
    const Case cases[] = {
        {"ends early", 0},
        {"loops to itself", kToItself},
        {"leaves the file", 900000},
        {"leads to a block that is no file block", 0 + kFirstAllocationBlock},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The count plus six blocks of bytes needs seven blocks; the break after the third cuts
        // off the fourth to seventh.
        const std::vector<std::uint8_t> bytes = test::RandomBytes(6 * kFileDataBytes, 9);
        Store(bytes);
        BreakLink(2, c.link); // the third block's link
        StoredFileReader reader(m_file, *m_record, 1);
        // The constructor still reports ok, since the break is found only when a read reaches it.
        ASSERT_TRUE(reader.ok()) << reader.error();
        // What lies before the break reads well ...
        const auto head = reader.prefix(2 * kFileDataBytes);
        ASSERT_EQ(head.size(), 2 * kFileDataBytes);
        EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
        // ... what lies after it does not.
        std::uint8_t byte = 0;
        EXPECT_FALSE(reader.read(5 * kFileDataBytes, {&byte, 1}));
        // The failed read leaves the reader in error, so later calls also see the damage.
        EXPECT_FALSE(reader.ok());
        EXPECT_NE(reader.error().find("Database is corrupted"), std::string::npos)
            << reader.error();
        // The damage stays on disk, so each case starts again from a new file.
        m_file.VMK_CloseDatabase();
        std::filesystem::remove(m_path);
        SetUp();
    }
}

} // namespace
} // namespace vmk
