// The chain checks as recovery uses them: over blocks that were never loaded as a catalogue,
// reading whole blocks through a BlockSource.

#include "store/ChainChecks.h"

#include "StoreTestSupport.h"
#include "TempDir.h"
#include "platform/UserPrompt.h"
#include "store/BlockFile.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

using namespace store;

// A file's bytes in memory.
class MemorySource final : public BlockSource
{
public:
    // Holds a whole database file's bytes, so tests can corrupt them in place and then run the
    // chain checks on them.
    explicit MemorySource(std::vector<std::uint8_t> bytes)
        : m_bytes(std::move(bytes))
    { }
    // Whole blocks only: any trailing bytes short of kBlockBytes are not counted.
    std::uint64_t blockCount() const override { return m_bytes.size() / kBlockBytes; }
    bool readBlock(std::uint32_t n, Block &block) override
    {
        // A block number at or past the end reads as a failure rather than as zeros.
        if (n >= blockCount())
            return false;
        std::copy_n(m_bytes.begin() + static_cast<std::ptrdiff_t>(n * kBlockBytes), kBlockBytes,
                    block.begin());
        return true;
    }
    // Gives a writable pointer into block n, so a test can change bytes that later readBlock calls
    // return.
    std::uint8_t *at(std::uint32_t n, std::size_t offset)
    {
        return m_bytes.data() + n * kBlockBytes + offset;
    }

private:
    std::vector<std::uint8_t> m_bytes;
};

class ChainChecksTest : public testing::Test
{
protected:
    // Builds a photo and a layout through BlockFile, then snapshots the closed file's bytes, so
    // the checks see blocks that were never loaded as a catalogue.
    void SetUp() override
    {
        ScriptedUserPrompt prompt;
        BlockFile file(prompt);
        ASSERT_TRUE(file.VMK_OpenDatabase((m_dir / "c.vmk").string(), true));
        DirectoryInfo *photo = file.VMK_AddRecord("photo", false);
        ASSERT_NE(photo, nullptr);
        ASSERT_TRUE(file.VMK_PutFile(1, test::StoredForm(test::RandomBytes(10000, 1)), *photo, 1));
        ASSERT_TRUE(file.SetAttribute("$1", test::RandomBytes(500, 2), *photo, true));
        m_photo = *photo;
        // A layout longer than any photo may be: more than 255 continuation entries.
        DirectoryInfo *layout = file.VMK_AddRecord("layout", true);
        ASSERT_NE(layout, nullptr);
        ASSERT_TRUE(file.SetAttribute("$1", test::RandomBytes(40000, 3), *layout, true));
        m_layout = *layout;
        // Closed before the bytes are read, so every write the records need is already in the
        // file.
        file.VMK_CloseDatabase();
        m_source = std::make_unique<MemorySource>(test::ReadFileBytes(m_dir / "c.vmk"));
    }

    // Reads the directory block that holds the record's entry and hands it to CheckHeadEntry with
    // the entry's block and index; any message goes into error.
    bool Check(const DirectoryInfo &record, std::string &error)
    {
        Block directory;
        EXPECT_TRUE(m_source->readBlock(record.block, directory));
        return CheckHeadEntry(*m_source, directory.data(), record.block, record.index, error);
    }

    test::TempDir m_dir;
    DirectoryInfo m_photo;
    DirectoryInfo m_layout;
    std::unique_ptr<MemorySource> m_source;
};

TEST_F(ChainChecksTest, SoundRecordsPass)
{
    std::string error;
    EXPECT_TRUE(Check(m_photo, error)) << error;
    EXPECT_TRUE(Check(m_layout, error)) << error;
}

TEST_F(ChainChecksTest, PhotoMayNotHaveALayoutsContinuationCount)
{
    *m_source->at(m_layout.block, EntryOffset(m_layout.index)) = kStatusPhoto;
    std::string error;
    EXPECT_FALSE(Check(m_layout, error));
    EXPECT_EQ(error,
              "directory entry (" + std::to_string(m_layout.block) + " block/"
                  + std::to_string(m_layout.index) + " index) is invalid\n");
}

TEST_F(ChainChecksTest, BrokenBackLinkAndSequence)
{
    // The first and second blocks of the photo's stored file in slot 1.
    const std::uint32_t first = m_photo.slot(1);
    const std::uint32_t second = GetU32(m_source->at(first, kNextOffset));
    const std::string entry =
        "(" + std::to_string(m_photo.block) + " block/" + std::to_string(m_photo.index) + " index)";
    std::string error;
    // The second block's back link names itself instead of the first block.
    PutU32(m_source->at(second, kFileOwnerOrPrevious), second);
    EXPECT_FALSE(Check(m_photo, error));
    EXPECT_EQ(error, "file directory entry " + entry + " has invalid back chain\n");

    // Restores the back link, then overwrites byte 2 of the second block, which the check reports
    // as a sequence error.
    PutU32(m_source->at(second, kFileOwnerOrPrevious), first);
    *m_source->at(second, 2) = ' ';
    EXPECT_FALSE(Check(m_photo, error));
    EXPECT_EQ(error, "file directory entry " + entry + " has invalid sequence\n");

    // One past the last block, so readBlock fails on it.
    PutU32(m_source->at(first, kNextOffset), static_cast<std::uint32_t>(m_source->blockCount()));
    EXPECT_FALSE(Check(m_photo, error));
    EXPECT_EQ(error, "file directory entry " + entry + " is invalid\n");
}

} // namespace
} // namespace vmk
