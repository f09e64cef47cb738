// Verification of a clean generated catalogue and of copies with one targeted damage each: every
// damage gives its own text, the clean file passes.

#include "MaintenanceSupport.h"
#include "StoreTestSupport.h"
#include "TempDir.h"
#include "platform/UserPrompt.h"
#include "store/BlockFile.h"

#include <cstdio>
#include <functional>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace vmk {
namespace {

namespace fs = std::filesystem;
using namespace store;

// Where things lie in the clean catalogue, read from the open file.
struct Facts
{
    std::uint32_t blocks = 0;
    std::uint32_t freeBlock = 0; // a zero block between blocks in use
    std::uint32_t firstDirectory = 0;
    std::uint32_t emptyDirectory = 0; // the last directory block, without entries
    DirectoryInfo photo; // "P7": slot 1 holds two or more blocks
    DirectoryInfo longPhoto; // "P3": has continuation entries
    std::uint32_t records = 0;
};

// 35 photos with stored files of 2 to 4 blocks and a thumbnail, one with continuation entries,
// a layout, a directory block left empty at the end of the chain and free blocks in between.
void BuildClean(const fs::path &path)
{
    ScriptedUserPrompt prompt;
    BlockFile file(prompt);
    ASSERT_TRUE(file.VMK_OpenDatabase(path.string(), true));
    for (int i = 0; i < 35; ++i) {
        DirectoryInfo *photo = file.VMK_AddRecord("P" + std::to_string(i), false);
        ASSERT_NE(photo, nullptr);
        const auto size = static_cast<std::size_t>(5000 + 300 * i);
        ASSERT_TRUE(file.VMK_PutFile(1, test::StoredForm(test::RandomBytes(size, i)), *photo, 7));
        ASSERT_TRUE(file.VMK_PutFile(4, test::StoredForm(test::RandomBytes(100, i)), *photo, 7));
    }
    ASSERT_TRUE(file.SetAttribute("$1", test::RandomBytes(400, 99),
                                  *file.VMK_FindRecord("P3", false), true));
    DirectoryInfo *layout = file.VMK_AddRecord("L", true);
    ASSERT_NE(layout, nullptr);
    ASSERT_TRUE(file.VMK_PutFile(4, test::StoredForm(test::RandomBytes(3000, 1)), *layout, 7));
    // Fill the second directory block; the record that opens a third is deleted again.
    const std::uint32_t lastBlock = layout->block;
    for (int i = 0;; ++i) {
        DirectoryInfo *filler = file.VMK_AddRecord("F" + std::to_string(i), false);
        ASSERT_NE(filler, nullptr);
        if (filler->block != lastBlock && filler->block != file.firstDirectoryBlock()) {
            ASSERT_TRUE(file.VMK_DeleteRecord(filler));
            break;
        }
    }
    ASSERT_TRUE(file.VMK_DeleteRecord(file.VMK_FindRecord("P5", false)));
}

Facts GatherFacts(BlockFile &file, const fs::path &path)
{
    Facts facts;
    facts.blocks = static_cast<std::uint32_t>(test::BlockCountOf(path));
    facts.photo = *file.VMK_FindRecord("P7", false);
    facts.longPhoto = *file.VMK_FindRecord("P3", false);
    facts.firstDirectory = file.firstDirectoryBlock();
    facts.records = static_cast<std::uint32_t>(file.photos().size() + file.layouts().size());
    for (std::uint32_t n = facts.firstDirectory; n != 0;) {
        const Block block = test::RawBlock(path, n);
        facts.emptyDirectory = n;
        n = GetU32(block.data() + kNextOffset);
    }
    for (std::uint32_t n = 3; n < facts.blocks && facts.freeBlock == 0; ++n) {
        const Block block = test::RawBlock(path, n);
        if (std::all_of(block.begin(), block.end(), [](std::uint8_t b) { return b == 0; }))
            facts.freeBlock = n;
    }
    return facts;
}

// The format with its %d placeholders filled in order.
std::string Text(const char *format, long a, long b = 0, long c = 0)
{
    std::string out;
    const long values[3] = {a, b, c};
    int used = 0;
    for (const char *p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == 'd') {
            out += std::to_string(values[used++]);
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

struct DamageCase
{
    const char *name;
    // Damages the file and returns the text verification must give.
    std::function<std::string(const fs::path &, const Facts &)> damage;
};

std::uint32_t SecondBlock(const fs::path &path, std::uint32_t first)
{
    return GetU32(test::RawBlock(path, first).data() + kNextOffset);
}

const DamageCase kDamages[] = {
    {"AllocationBitClearedForUsedBlock",
     [](const fs::path &path, const Facts &f) {
         test::SetAllocationBit(path, f.photo.slot(1), false);
         return Text("Mismatch between actual(1) and allocated array(0) for block %d\n",
                     f.photo.slot(1));
     }},
    {"ForeignSignatureInFreeBlock",
     [](const fs::path &path, const Facts &f) {
         test::PatchU32(path, f.freeBlock, 0, 0x005A5958); // "XYZ" + NUL
         return Text("Found non-File System block #%d, Header=XYZ\n", f.freeBlock);
     }},
    {"BrokenBackLink",
     [](const fs::path &path, const Facts &f) {
         const std::uint32_t second = SecondBlock(path, f.photo.slot(1));
         test::PatchU32(path, second, kFileOwnerOrPrevious, f.photo.slot(4));
         return Text("file directory entry (%d block/%d index) has invalid back chain\n",
                     f.photo.block, f.photo.index);
     }},
    {"FirstBlockNamesAnotherEntry",
     [](const fs::path &path, const Facts &f) {
         test::PatchByte(path, f.photo.slot(1), kFileEntryIndex, f.photo.index + 1);
         return Text("file directory entry (%d block/%d index) has invalid back chain\n",
                     f.photo.block, f.photo.index);
     }},
    {"SwappedFirstAndContinuationBlocks",
     [](const fs::path &path, const Facts &f) {
         const std::uint32_t second = SecondBlock(path, f.photo.slot(1));
         test::PatchByte(path, f.photo.slot(1), 2, '+');
         test::PatchByte(path, second, 2, ' ');
         return Text("file directory entry (%d block/%d index) has invalid sequence\n",
                     f.photo.block, f.photo.index);
     }},
    {"StoredFileChainLoops",
     [](const fs::path &path, const Facts &f) {
         const std::uint32_t second = SecondBlock(path, f.photo.slot(1));
         test::PatchU32(path, second, kNextOffset, f.photo.slot(1));
         return Text("file directory entry (%d block/%d index) has invalid sequence\n",
                     f.photo.block, f.photo.index);
     }},
    {"StoredFilePastTheEnd",
     [](const fs::path &path, const Facts &f) {
         test::PatchU32(path, f.photo.block, EntryOffset(f.photo.index) + SlotOffset(4),
                        f.blocks + 1);
         return Text("file directory entry (%d block/%d index) is invalid\n", f.photo.block,
                     f.photo.index);
     }},
    {"LoopingDirectoryChain",
     [](const fs::path &path, const Facts &f) {
         test::PatchU32(path, f.emptyDirectory, kNextOffset, f.firstDirectory);
         return std::string("Count of directories in chain higher than expected, possible loop\n");
     }},
    {"EmptyDirectoryBlockLinkedToItself",
     [](const fs::path &path, const Facts &f) {
         test::PatchU32(path, f.emptyDirectory, kNextOffset, f.emptyDirectory);
         return std::string("Count of directories in chain higher than expected, possible loop\n");
     }},
    {"AllocationBitPastTheEnd",
     [](const fs::path &path, const Facts &f) {
         // What a write cut off after the bitmap and before the file grew leaves behind.
         test::SetAllocationBit(path, f.blocks + 3, true);
         return Text("Mismatch between actual(%d) and allocated array(%d) for block %d\n", 0, 1,
                     f.blocks + 3);
     }},
    {"DirectoryBackLinkFlipped",
     [](const fs::path &path, const Facts &f) {
         // One flipped bit in the second directory block's link to the first.
         const std::uint32_t second = SecondBlock(path, f.firstDirectory);
         test::PatchU32(path, second, kDirPreviousOffset, f.firstDirectory ^ 0x40000);
         return Text("Invalid back link in directory block %d\n", second);
     }},
    {"OrphanDirectoryBlock",
     [](const fs::path &path, const Facts &f) {
         test::PatchU32(path, f.freeBlock, 0, 0x00726944); // "Dir" + NUL
         test::SetAllocationBit(path, f.freeBlock, true);
         return std::string(
             "Directory block count does not match actual allocated directory blocks\n");
     }},
    {"ContinuationEntryIndex29",
     [](const fs::path &path, const Facts &f) {
         test::PatchByte(path, f.longPhoto.block, EntryOffset(f.longPhoto.index) + kEntryContIndex,
                         29);
         return Text("directory entry (%d block/%d index) is invalid\n", f.longPhoto.block,
                     f.longPhoto.index);
     }},
    {"ContinuationBlockPastTheEnd",
     [](const fs::path &path, const Facts &f) {
         test::PatchU32(path, f.longPhoto.block, EntryOffset(f.longPhoto.index) + kEntryContBlock,
                        f.blocks + 5);
         return Text("directory entry (%d block/%d index) is invalid\n", f.longPhoto.block,
                     f.longPhoto.index);
     }},
    {"ContinuationInAFileBlock",
     [](const fs::path &path, const Facts &f) {
         test::PatchU32(path, f.longPhoto.block, EntryOffset(f.longPhoto.index) + kEntryContBlock,
                        f.photo.slot(1));
         return Text("directory entry (%d block/%d index) is invalid\n", f.longPhoto.block,
                     f.longPhoto.index);
     }},
    {"HeadEntryCleared",
     [](const fs::path &path, const Facts &f) {
         test::PatchByte(path, f.photo.block, EntryOffset(f.photo.index), 0);
         return Text("Directory chain count(%d) does not match actual allocated directory "
                     "entries(%d)\n",
                     f.records - 1, f.records);
     }},
    {"AllocationChainLoops",
     [](const fs::path &path, const Facts &) {
         test::PatchU32(path, 1, kNextOffset, 1);
         return std::string("Too many allocation blocks in chain, possible loop\n");
     }},
    {"AllocationBlockOutsideTheChain",
     [](const fs::path &path, const Facts &f) {
         test::PatchU32(path, f.freeBlock, 0, 0x00414D56); // "VMA" + NUL
         test::SetAllocationBit(path, f.freeBlock, true);
         return std::string("Allocation blocks in DB does not match Allocation blocks in chain");
     }},
    {"FirstDirectoryPastTheEnd",
     [](const fs::path &path, const Facts &f) {
         test::PatchU32(path, 1, kAllocFirstDirectoryOffset, f.blocks + 3);
         return Text("GetBlock Error on %d\n", f.blocks + 3);
     }},
    {"FirstDirectoryIsAFileBlock",
     [](const fs::path &path, const Facts &f) {
         test::PatchU32(path, 1, kAllocFirstDirectoryOffset, f.photo.slot(1));
         char text[128];
         std::snprintf(text, sizeof text, "Invalid directory block %u (0x%6.0x\n", f.photo.slot(1),
                       f.photo.slot(1));
         return std::string(text);
     }},
};

class VerifyTest : public testing::Test
{
protected:
    void SetUp() override { BuildClean(m_clean); }

    test::TempDir m_dir;
    fs::path m_clean = m_dir / "clean.vmk";
};

TEST_F(VerifyTest, CleanCataloguesPass)
{
    for (const fs::path &path : {m_clean, m_dir / "new.vmk"}) {
        ScriptedUserPrompt prompt;
        BlockFile file(prompt);
        ASSERT_TRUE(file.VMK_OpenDatabase(path.string(), !fs::exists(path)));
        test::RecordingProgress progress;
        EXPECT_TRUE(file.VMK_VerifyDatabase(progress)) << file.lastError();
        EXPECT_TRUE(prompt.shown().empty());
        EXPECT_TRUE(file.leaks().empty()) << file.leaks().text();
        EXPECT_EQ(progress.lines.front(), "Database Verification -> Checking block 0");
    }
    // The clean file does hold a free block between blocks in use.
    ScriptedUserPrompt prompt;
    BlockFile file(prompt);
    ASSERT_TRUE(file.VMK_OpenDatabase(m_clean.string(), false));
    EXPECT_NE(GatherFacts(file, m_clean).freeBlock, 0u);
}

TEST_F(VerifyTest, EachDamageGivesItsText)
{
    for (const DamageCase &damage : kDamages) {
        SCOPED_TRACE(damage.name);
        const fs::path path = m_dir / (std::string(damage.name) + ".vmk");
        fs::copy_file(m_clean, path);
        ScriptedUserPrompt prompt;
        BlockFile file(prompt);
        ASSERT_TRUE(file.VMK_OpenDatabase(path.string(), false));
        const Facts facts = GatherFacts(file, path);
        // Damaged behind the open file's back: verification reads what is on the disk.
        const std::string expected = damage.damage(path, facts);
        test::RecordingProgress progress;
        EXPECT_FALSE(file.VMK_VerifyDatabase(progress));
        EXPECT_EQ(file.lastError(), expected);
        ASSERT_EQ(prompt.shown().size(), 1u);
        EXPECT_EQ(prompt.shown()[0].text,
                  "Database verification failed.\nPlease report this problem to VMK support.\n"
                  "Try and export database to new database before doing anything else\n"
                  "Error Message = "
                      + expected);
    }
}

// vmktool verifies a file it opened to check only, without its records in memory: the open
// succeeds exactly when a loading open does, and the verification then says the same.
TEST_F(VerifyTest, ACheckOnlyOpenVerifiesAsALoadingOneDoes)
{
    std::vector<DamageCase> cases(std::begin(kDamages), std::end(kDamages));
    cases.push_back({"None", [](const fs::path &, const Facts &) {
                         return std::string();
                     }});
    cases.push_back({"BlobLongerThanItsEntries", [](const fs::path &path, const Facts &f) {
                         // A total of 4000 bytes, as two little-endian bytes.
                         const std::size_t total =
                             EntryOffset(f.longPhoto.index) + kEntryBlobOffset;
                         test::PatchByte(path, f.longPhoto.block, total, 0xA0);
                         test::PatchByte(path, f.longPhoto.block, total + 1, 0x0F);
                         return std::string("open fails");
                     }});
    for (const DamageCase &damage : cases) {
        SCOPED_TRACE(damage.name);
        const fs::path loaded = m_dir / (std::string(damage.name) + "-loaded.vmk");
        const fs::path checked = m_dir / (std::string(damage.name) + "-checked.vmk");
        fs::copy_file(m_clean, loaded);
        std::uint32_t cleanRecords = 0;
        {
            ScriptedUserPrompt prompt;
            BlockFile file(prompt);
            ASSERT_TRUE(file.VMK_OpenDatabase(loaded.string(), false));
            const Facts facts = GatherFacts(file, loaded);
            cleanRecords = facts.records;
            file.VMK_CloseDatabase();
            damage.damage(loaded, facts);
        }
        fs::copy_file(loaded, checked);
        struct Outcome
        {
            bool opened = false;
            bool sound = false;
            std::string error;
            std::string leaks;
            std::uint64_t records = 0;
        };
        const auto verify = [](const fs::path &path, BlockFile::Records records) {
            ScriptedUserPrompt prompt;
            BlockFile file(prompt);
            Outcome outcome;
            outcome.opened = file.VMK_OpenDatabase(path.string(), false, records);
            if (!outcome.opened) {
                outcome.error = file.lastError();
                return outcome;
            }
            test::RecordingProgress progress;
            outcome.sound = file.VMK_VerifyDatabase(progress);
            outcome.error = file.lastError();
            outcome.leaks = file.leaks().text();
            outcome.records = file.recordCount();
            return outcome;
        };
        const Outcome load = verify(loaded, BlockFile::Records::Load);
        const Outcome check = verify(checked, BlockFile::Records::CheckOnly);
        EXPECT_EQ(check.opened, load.opened);
        EXPECT_EQ(check.sound, load.sound);
        EXPECT_EQ(check.error, load.error);
        EXPECT_EQ(check.leaks, load.leaks);
        EXPECT_EQ(check.records, load.records);
        if (std::string(damage.name) == "None") {
            EXPECT_TRUE(check.sound);
            EXPECT_EQ(check.records, cleanRecords);
        }
        EXPECT_EQ(test::ReadFileBytes(checked), test::ReadFileBytes(loaded));
    }
}

// A reader that opens to check only while another program writes the file reads no block in
// place: that program may cut the file under it, as compaction does.
TEST_F(VerifyTest, ACheckOnlyReaderSurvivesTheFileBeingCutUnderIt)
{
    ScriptedUserPrompt writerPrompt;
    BlockFile writer(writerPrompt);
    ASSERT_TRUE(writer.VMK_OpenDatabase(m_clean.string(), false));
    ScriptedUserPrompt prompt;
    BlockFile reader(prompt);
    ASSERT_TRUE(reader.VMK_OpenDatabase(m_clean.string(), false, BlockFile::Records::CheckOnly));
    ASSERT_TRUE(reader.readOnly());
    fs::resize_file(m_clean, 0);
    std::uint64_t allocated = 0;
    std::uint32_t firstDirectory = 0;
    reader.VMK_CountAllocatedBlocks(allocated, firstDirectory); // answers, whatever it finds
    test::RecordingProgress progress;
    EXPECT_FALSE(reader.VMK_VerifyDatabase(progress));
    EXPECT_EQ(reader.lastError(), "the catalogue is being written by another program");
}

TEST_F(VerifyTest, HeaderCheckFailureEndsVerification)
{
    ScriptedUserPrompt prompt;
    BlockFile file(prompt);
    ASSERT_TRUE(file.VMK_OpenDatabase(m_clean.string(), false));
    test::RecordingProgress progress;
    EXPECT_FALSE(file.VMK_VerifyDatabase(progress, [](std::string &error) {
        error = "Column 3 has no name";
        return false;
    }));
    EXPECT_EQ(file.lastError(), "Column 3 has no name");
    EXPECT_TRUE(progress.lines.empty());
}

TEST_F(VerifyTest, CancelEndsWithoutMessage)
{
    ScriptedUserPrompt prompt;
    BlockFile file(prompt);
    ASSERT_TRUE(file.VMK_OpenDatabase(m_clean.string(), false));
    test::RecordingProgress progress(1);
    EXPECT_FALSE(file.VMK_VerifyDatabase(progress));
    EXPECT_EQ(file.lastError(), "");
    EXPECT_TRUE(prompt.shown().empty());
    // The run stopped at the next check: no directory block was looked at.
    for (const std::string &line : progress.lines)
        EXPECT_EQ(line.find("directory"), std::string::npos) << line;
}

TEST_F(VerifyTest, ReportsEveryStep)
{
    ScriptedUserPrompt prompt;
    BlockFile file(prompt);
    ASSERT_TRUE(file.VMK_OpenDatabase(m_clean.string(), false));
    test::RecordingProgress progress;
    ASSERT_TRUE(file.VMK_VerifyDatabase(progress));
    const auto has = [&](const std::string &line) {
        return std::find(progress.lines.begin(), progress.lines.end(), line)
            != progress.lines.end();
    };
    EXPECT_TRUE(has("Database Verification -> Checking allocation tables"));
    EXPECT_TRUE(has("Database Verification -> Checking directory block "
                    + std::to_string(file.firstDirectoryBlock())));
    EXPECT_TRUE(has("Database Verification -> Verifying directory allocation"));
}

// A reader does not judge a file another program is writing, and while it verifies, a program
// that opens the file to write gets it read-only.
TEST_F(VerifyTest, AReaderVerifiesOnlyAFileThatHoldsStill)
{
    ScriptedUserPrompt writerPrompt;
    BlockFile writer(writerPrompt);
    ASSERT_TRUE(writer.VMK_OpenDatabase(m_clean.string(), false));
    ASSERT_FALSE(writer.readOnly());
    ScriptedUserPrompt prompt;
    BlockFile reader(prompt);
    ASSERT_TRUE(reader.VMK_OpenDatabase(m_clean.string(), false));
    ASSERT_TRUE(reader.readOnly());

    test::RecordingProgress progress;
    EXPECT_FALSE(reader.VMK_VerifyDatabase(progress));
    EXPECT_EQ(reader.lastError(), "the catalogue is being written by another program");
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].text.find("Database verification failed"), std::string::npos);
    EXPECT_NE(prompt.shown()[0].text.find("being written by another program"), std::string::npos);
    EXPECT_TRUE(progress.lines.empty());
    // The writer verifies its own file.
    EXPECT_TRUE(writer.VMK_VerifyDatabase(progress)) << writer.lastError();
    writer.VMK_CloseDatabase();

    // A writer that opens during the reader's run gets the file read-only; once the run is
    // over, writers get it again.
    class OpeningProgress final : public Progress
    {
    public:
        explicit OpeningProgress(const fs::path &path)
            : m_path(path)
        { }
        void report(const std::string &) override
        {
            if (opened)
                return;
            BlockFile other(m_prompt);
            opened = other.VMK_OpenDatabase(m_path.string(), false);
            openedReadOnly = other.readOnly();
        }
        bool cancelled() override { return false; }
        bool opened = false;
        bool openedReadOnly = false;

    private:
        fs::path m_path;
        ScriptedUserPrompt m_prompt;
    } opening(m_clean);
    EXPECT_TRUE(reader.VMK_VerifyDatabase(opening)) << reader.lastError();
    EXPECT_TRUE(opening.opened);
    EXPECT_TRUE(opening.openedReadOnly);
    BlockFile after(writerPrompt);
    ASSERT_TRUE(after.VMK_OpenDatabase(m_clean.string(), false));
    EXPECT_FALSE(after.readOnly());
}

// A killed put leaves the bits of blocks it never wrote set past the end of the file: verify
// names it, and the next open for writing clears them, so the file grows by what it stores and
// not from beyond them.
TEST_F(VerifyTest, BitsPastTheEndAreClearedByTheNextOpenForWriting)
{
    std::uint64_t blocks = 0;
    {
        ScriptedUserPrompt prompt;
        BlockFile file(prompt);
        ASSERT_TRUE(file.VMK_OpenDatabase(m_clean.string(), false));
        blocks = file.blockCount();
    }
    for (std::uint32_t n = 0; n < 200; ++n)
        test::SetAllocationBit(m_clean, static_cast<std::uint32_t>(blocks) + n, true);
    {
        ScriptedUserPrompt prompt;
        BlockFile reader(prompt);
        ::chmod(m_clean.c_str(), 0444); // read-only: nothing is changed
        ASSERT_TRUE(reader.VMK_OpenDatabase(m_clean.string(), false));
        ::chmod(m_clean.c_str(), 0644);
        test::RecordingProgress progress;
        EXPECT_FALSE(reader.VMK_VerifyDatabase(progress));
        EXPECT_EQ(reader.lastError(),
                  Text("Mismatch between actual(%d) and allocated array(%d) for block %d\n", 0, 1,
                       std::uint32_t(blocks)));
    }
    ScriptedUserPrompt prompt;
    BlockFile file(prompt);
    ASSERT_TRUE(file.VMK_OpenDatabase(m_clean.string(), false));
    test::RecordingProgress progress;
    EXPECT_TRUE(file.VMK_VerifyDatabase(progress)) << file.lastError();
    DirectoryInfo *added = file.VMK_AddRecord("after", false);
    ASSERT_NE(added, nullptr);
    ASSERT_TRUE(file.VMK_PutFile(1, test::StoredForm(test::RandomBytes(9000, 3)), *added, 1));
    EXPECT_LE(file.blockCount(), blocks + 3); // at most the three blocks of the stored file
    EXPECT_TRUE(file.VMK_VerifyDatabase(progress)) << file.lastError();
}

struct LeakCase
{
    const char *name;
    // Leaves something in use by nothing and returns the text verification must add.
    std::function<std::string(const fs::path &, const Facts &)> leave;
};

const LeakCase kLeaks[] = {
    {"AllocationBitSetForFreeBlock",
     [](const fs::path &path, const Facts &f) {
         // Marked and never written: an allocation cut off before its block was.
         test::SetAllocationBit(path, f.freeBlock, true);
         return std::string("1 block in use by nothing\n");
     }},
    {"StoredFileBlockNotMarked",
     [](const fs::path &path, const Facts &f) {
         // A freed block whose bit went before its content was zeroed, or a new one written
         // before its bit: no chain reaches it, so nothing is harmed.
         Block block{};
         PutSignature(block, kFileContinuationSignature);
         test::PutRawBlock(path, f.freeBlock, block);
         return std::string("1 block in use by nothing\n");
     }},
    {"StoredFileBlockNoEntryNames",
     [](const fs::path &path, const Facts &f) {
         // A first block whose entry was never written: a put cut off before it.
         Block block{};
         PutSignature(block, kFileSignature);
         PutU32(block.data() + kFileOwnerOrPrevious, f.photo.block);
         test::PutRawBlock(path, f.freeBlock, block);
         test::SetAllocationBit(path, f.freeBlock, true);
         return std::string("1 block in use by nothing\n");
     }},
    {"HeaderBlockOutsideTheHeaderChain",
     [](const fs::path &path, const Facts &f) {
         Block block{};
         PutSignature(block, kHeaderSignature);
         test::PutRawBlock(path, f.freeBlock, block);
         test::SetAllocationBit(path, f.freeBlock, true);
         return std::string("1 block in use by nothing\n");
     }},
    {"ContinuationEntriesNoRecordOwns",
     [](const fs::path &path, const Facts &f) {
         // A blob rewrite cut off after its new entries and before the head named them.
         test::PatchByte(path, f.emptyDirectory, EntryOffset(0), 2);
         test::PatchByte(path, f.emptyDirectory, EntryOffset(5), 3);
         return std::string("2 directory entries in use by nothing\n");
     }},
};

// Leaks fail nothing: verification names them, and the compaction after it reclaims them
// without touching a record.
TEST_F(VerifyTest, LeaksAreReportedAndCompactionReclaimsThem)
{
    for (const auto &[records, mode] : {std::pair{BlockFile::Records::Load, "loaded"},
                                        std::pair{BlockFile::Records::CheckOnly, "checked"}})
        for (const LeakCase &leak : kLeaks) {
            SCOPED_TRACE(std::string(leak.name) + ", " + mode);
            const fs::path path = m_dir / (std::string(leak.name) + mode + ".vmk");
            fs::copy_file(m_clean, path);
            std::vector<std::uint8_t> before;
            std::string expected;
            {
                // Left while the file is closed, as a killed program leaves it.
                ScriptedUserPrompt prompt;
                BlockFile file(prompt);
                ASSERT_TRUE(file.VMK_OpenDatabase(path.string(), false));
                const Facts facts = GatherFacts(file, path);
                ASSERT_TRUE(file.VMK_GetFile(1, before, *file.VMK_FindRecord("P7", false)));
                file.VMK_CloseDatabase();
                expected = leak.leave(path, facts);
            }
            {
                ScriptedUserPrompt prompt;
                BlockFile file(prompt);
                ASSERT_TRUE(file.VMK_OpenDatabase(path.string(), false, records));
                test::RecordingProgress progress;
                ASSERT_TRUE(file.VMK_VerifyDatabase(progress)) << file.lastError();
                EXPECT_TRUE(prompt.shown().empty());
                EXPECT_EQ(file.leaks().text(), expected);
                bool reopen = false;
                ASSERT_TRUE(file.VMK_CompactDatabase(progress, reopen)) << file.lastError();
            }
            ScriptedUserPrompt prompt;
            BlockFile file(prompt);
            ASSERT_TRUE(file.VMK_OpenDatabase(path.string(), false));
            test::RecordingProgress progress;
            ASSERT_TRUE(file.VMK_VerifyDatabase(progress)) << file.lastError();
            EXPECT_TRUE(file.leaks().empty()) << file.leaks().text();
            std::vector<std::uint8_t> after;
            ASSERT_TRUE(file.VMK_GetFile(1, after, *file.VMK_FindRecord("P7", false)));
            EXPECT_EQ(after, before);
            EXPECT_EQ(file.photos().size() + file.layouts().size(),
                      GatherFacts(file, path).records);
        }
}

// A write after the verification may have put a leaked block to use: the compaction then
// reclaims nothing it was told of before.
TEST_F(VerifyTest, AWriteAfterTheVerificationForgetsTheLeaks)
{
    ScriptedUserPrompt prompt;
    BlockFile file(prompt);
    ASSERT_TRUE(file.VMK_OpenDatabase(m_clean.string(), false));
    const Facts facts = GatherFacts(file, m_clean);
    file.VMK_CloseDatabase();
    kLeaks[0].leave(m_clean, facts);
    ASSERT_TRUE(file.VMK_OpenDatabase(m_clean.string(), false));
    test::RecordingProgress progress;
    ASSERT_TRUE(file.VMK_VerifyDatabase(progress));
    ASSERT_FALSE(file.leaks().empty());
    ASSERT_NE(file.VMK_AddRecord("new", false), nullptr);
    EXPECT_TRUE(file.leaks().empty());
}

} // namespace
} // namespace vmk
