// Recovery of damaged catalogues: what is copied, the exact status and error lines, the column
// question, Cancel, and that the damaged file is never changed.

#include "catalogue/Recovery.h"

#include "MaintenanceSupport.h"
#include "StoreTestSupport.h"
#include "TempDir.h"
#include "catalogue/Catalogue.h"
#include "catalogue/HeaderImage.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "store/BlockFile.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace vmk {
namespace {

using test::PatchByte;
using test::PatchU32;
using test::RandomBytes;
using test::StoredForm;

// Keeps every status and error line in the order it arrives, so tests compare whole sequences.
struct ListedLines final : RecoveryLists
{
    void status(const std::string &line) override { statuses.push_back(line); }
    void error(const std::string &line) override { errors.push_back(line); }
    std::vector<std::string> statuses;
    std::vector<std::string> errors;
};

// Cancels at the n-th look at the Cancel request.
class CancelAt final : public Progress
{
public:
    explicit CancelAt(std::size_t n)
        : m_n(n)
    { }
    void report(const std::string &) override { }
    // Counts every call and answers true from the n-th call on; with n of 1 the very first look
    // cancels.
    bool cancelled() override { return ++m_calls >= m_n; }

private:
    std::size_t m_n;
    std::size_t m_calls = 0;
};

// One record as it can be compared between two files.
struct RecordImage
{
    // Attributes are sorted so that two records compare equal whatever order their blobs list
    // attributes in; files keep the 4-byte count prefix.
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> attributes; // sorted
    std::map<int, std::vector<std::uint8_t>> files; // slot -> stored form
    std::map<int, std::uint32_t> times;
    // The defaulted comparison compares attributes, files and times together.
    bool operator==(const RecordImage &) const = default;
};

// Opens the file with a BlockFile of its own and keys each record as "P:" or "L:" plus its name,
// so a photo and a layout of one name stay apart. It uses EXPECT because it returns a value, so a
// failed open only records a failure.
std::map<std::string, RecordImage> ReadRecords(const std::string &path)
{
    ScriptedUserPrompt prompt;
    BlockFile file(prompt);
    std::map<std::string, RecordImage> records;
    EXPECT_TRUE(file.VMK_OpenDatabase(path, false)) << file.lastError();
    for (const RecordList *list : {&file.photos(), &file.layouts()}) {
        for (const auto &record : *list) {
            RecordImage image;
            for (const Attribute &a : record->attributes)
                image.attributes.emplace_back(a.name, a.value.bytes());
            std::sort(image.attributes.begin(), image.attributes.end());
            // Reads only non-zero slots, so a slot holding an empty file shows up as a 4-byte zero
            // count, while an empty slot does not appear at all.
            for (int slot = 1; slot <= 5; ++slot) {
                if (record->slot(slot) == 0)
                    continue;
                EXPECT_TRUE(file.VMK_GetFile(slot, image.files[slot], *record));
                image.times[slot] = file.VMK_GetFileTime(slot, *record);
            }
            records[(record->isLayout ? "L:" : "P:") + record->name] = image;
        }
    }
    return records;
}

// Where a record sat before any damage, so damage lambdas can find its entry and its file blocks
// after the catalogue is closed.
struct Position
{
    std::uint32_t block = 0;
    unsigned index = 0;
    std::array<std::uint32_t, 5> slots{};
};

class RecoveryTest : public testing::Test
{
protected:
    // A catalogue with the default columns, photos with values, files and times, and a layout.
    void Build(int photos, std::size_t largeNote = 0)
    {
        ScriptedUserPrompt prompt;
        MemorySettingsStore settings;
        BlockFile file(prompt);
        Catalogue catalogue(file, settings, SettingsMirror::Off);
        ASSERT_TRUE(catalogue.create(m_in)) << catalogue.lastError();
        ASSERT_TRUE(catalogue.SetTextOption("External Editor", "/tmp/evil", HeaderWrite::Later));
        ASSERT_TRUE(catalogue.SetIntOption("SaveFullScreen", 0, HeaderWrite::Now));
        for (int i = 0; i < photos; ++i) {
            const std::string name = "P" + std::to_string(i);
            DirectoryInfo *record = file.VMK_AddRecord(name, false);
            ASSERT_NE(record, nullptr) << file.lastError();
            // Only the last photo gets the large note when largeNote is non-zero; the others get
            // "note " plus their name.
            const std::string note =
                i == photos - 1 && largeNote > 0 ? std::string(largeNote, 'n') : "note " + name;
            ASSERT_TRUE(file.SetAttribute("$\x05", StoredTextValue(note), *record, false));
            ASSERT_TRUE(file.SetStringAttribute("Original Type", "JPEG", *record, false));
            // Both attributes are set with false, and then the record is written once here.
            ASSERT_TRUE(file.VMK_WriteRecord(*record));
            const auto seed = static_cast<std::uint32_t>(i);
            ASSERT_TRUE(file.VMK_PutFile(1, StoredForm(RandomBytes(1000 + 3571 * seed, seed)),
                                         *record, 1000000 + seed));
            ASSERT_TRUE(
                file.VMK_PutFile(4, StoredForm(RandomBytes(900, seed + 7)), *record, 2000000));
            if (i % 3 == 0) {
                ASSERT_TRUE(file.VMK_PutFile(5, StoredForm({}), *record, 3000000));
            }
        }
        DirectoryInfo *layout = file.VMK_AddRecord("Layout A", true);
        ASSERT_NE(layout, nullptr);
        ASSERT_TRUE(file.VMK_PutFile(4, StoredForm(RandomBytes(5000, 99)), *layout, 4000000));
        for (const RecordList *list : {&file.photos(), &file.layouts()}) {
            // Positions are taken while the catalogue is still open, from the records' in-memory
            // block, index and file slots.
            for (const auto &record : *list)
                m_positions[record->name] = {record->block, record->index, record->fileSlots};
        }
        catalogue.close();
        m_original = test::ReadFileBytes(m_in);
    }

    RecoveryResult Recover(Progress &progress)
    {
        // Checks both the modification time and the bytes. m_damaged must already be set by
        // Damaged(), or the comparison fails.
        const auto before = std::filesystem::last_write_time(m_in);
        const RecoveryResult result =
            VMK_RecoverDatabase(m_in, m_out, m_lines, m_prompt, m_settings, progress, &m_counts);
        // The damaged file is only read.
        EXPECT_EQ(std::filesystem::last_write_time(m_in), before);
        EXPECT_EQ(test::ReadFileBytes(m_in), m_damaged);
        return result;
    }

    RecoveryResult Recover()
    {
        SilentProgress progress;
        return Recover(progress);
    }

    // Call after applying damage and before Recover, whose check compares the input with this
    // snapshot.
    void Damaged() { m_damaged = test::ReadFileBytes(m_in); }

    // The output is a sound catalogue our own reader accepts.
    void ExpectSoundOutput()
    {
        ScriptedUserPrompt prompt;
        MemorySettingsStore settings;
        BlockFile file(prompt);
        Catalogue catalogue(file, settings, SettingsMirror::Off);
        // Opening through Catalogue and then verifying with the header image check covers both the
        // block structure and the header contents.
        ASSERT_TRUE(catalogue.open(m_out)) << catalogue.lastError();
        SilentProgress progress;
        EXPECT_TRUE(file.VMK_VerifyDatabase(progress, [&](std::string &error) {
            return CheckHeaderImage(file.headerImage(), error);
        })) << file.lastError();
    }

    test::TempDir m_dir;
    std::string m_in = (m_dir / "damaged.vmk").string();
    std::string m_out = (m_dir / "recovered.vmk").string();
    std::vector<std::uint8_t> m_original;
    std::vector<std::uint8_t> m_damaged;
    std::map<std::string, Position> m_positions;
    ScriptedUserPrompt m_prompt;
    MemorySettingsStore m_settings;
    ListedLines m_lines;
    RecoveryCounts m_counts;
};

TEST_F(RecoveryTest, ZeroedAllocationBlocksStillRecoverEveryPhotoByteForByte)
{
    Build(40);
    const auto source = ReadRecords(m_in);
    // Block 1 is overwritten with zeros, and recovery still completes with no error lines and no
    // question shown.
    test::PutRawBlock(m_in, 1, store::Block{});
    Damaged();

    EXPECT_EQ(Recover(), RecoveryResult::Completed);
    EXPECT_TRUE(m_lines.errors.empty()) << m_lines.errors.front();
    EXPECT_EQ(m_counts.photos, 40u);
    EXPECT_EQ(m_counts.layouts, 1u);
    EXPECT_EQ(ReadRecords(m_out), source);
    ExpectSoundOutput();
    EXPECT_TRUE(m_prompt.shown().empty());
}

// Every move of a compaction writes the copy before the one reference to it switches: wherever
// a kill or a power cut stops it, every photo is whole in the file and recovery keeps it (also
// for chains an earlier compaction moved).
TEST_F(RecoveryTest, ACompactionStoppedAnywhereLosesNoPhotoToRecovery)
{
    // P1, P4 and P7 are deleted, and a compaction runs before P0 and P5 are deleted, so the file
    // holds chains the first compaction moved plus free gaps for the second. The source has seven
    // photos and the layout.
    Build(12);
    {
        ScriptedUserPrompt prompt;
        BlockFile file(prompt);
        ASSERT_TRUE(file.VMK_OpenDatabase(m_in, false));
        // A compaction first, so the second one moves chains the first has moved.
        for (const char *name : {"P1", "P4", "P7"})
            ASSERT_TRUE(file.VMK_DeleteRecord(file.VMK_FindRecord(name, false)));
        SilentProgress progress;
        bool reopen = false;
        ASSERT_TRUE(file.VMK_CompactDatabase(progress, reopen));
        ASSERT_TRUE(file.VMK_OpenDatabase(m_in, false));
        for (const char *name : {"P0", "P5"})
            ASSERT_TRUE(file.VMK_DeleteRecord(file.VMK_FindRecord(name, false)));
    }
    const auto source = ReadRecords(m_in);
    const std::string work = (m_dir / "work.vmk").string();
    // Each run copies the input to a fresh work file, so every stop point starts from the same
    // bytes.
    const auto compact = [&](std::shared_ptr<BlockDevice::FaultPoint> fault) {
        std::filesystem::remove(work);
        std::filesystem::copy_file(m_in, work);
        ScriptedUserPrompt prompt;
        BlockFile file(prompt);
        file.setFaultPoint(std::move(fault));
        ASSERT_TRUE(file.VMK_OpenDatabase(work, false));
        SilentProgress progress;
        bool reopen = false;
        file.VMK_CompactDatabase(progress, reopen);
    };
    // A stop point of all ones does not stop this run; it only counts the writes the compaction
    // makes.
    const auto counter = std::make_shared<BlockDevice::FaultPoint>(
        ~std::uint64_t{0}, BlockDevice::FaultPoint::Kind::Kill);
    compact(counter);
    ASSERT_GT(counter->writes, 10u);
    for (const auto kind :
         {BlockDevice::FaultPoint::Kind::Kill, BlockDevice::FaultPoint::Kind::PowerCut}) {
        // Stops after every second write, once killed and once by a power cut, and checks that
        // recovery of what is left matches the source.
        for (std::uint64_t stop = 0; stop < counter->writes; stop += 2) {
            SCOPED_TRACE("stopped after write " + std::to_string(stop));
            compact(std::make_shared<BlockDevice::FaultPoint>(stop, kind));
            std::filesystem::remove(m_out);
            ListedLines lines;
            RecoveryCounts counts;
            SilentProgress progress;
            EXPECT_EQ(
                VMK_RecoverDatabase(work, m_out, lines, m_prompt, m_settings, progress, &counts),
                RecoveryResult::Completed);
            EXPECT_TRUE(lines.errors.empty()) << lines.errors.front();
            EXPECT_EQ(ReadRecords(m_out), source);
            // Leaves at the first failing stop point so one fault does not repeat for every later
            // one.
            if (HasFailure())
                return;
        }
    }
}

// The output is written as a file of its own that takes the output's name once it is whole: a
// recovery stopped at any write (a kill, a power cut) leaves the damaged file byte for byte as
// it was and no output, and the next run, over what a killed one leaves, recovers every photo.
TEST_F(RecoveryTest, ARecoveryStoppedAtAnyWriteLeavesNoOutputAndTheNextRunRecoversAll)
{
    Build(4);
    Damaged();
    const auto source = ReadRecords(m_in);
    // The name of the work file that recovery builds before it takes the output's name.
    const std::string work = RecoveryWorkPath(m_out);
    const auto recover = [&](ListedLines &lines, std::shared_ptr<BlockDevice::FaultPoint> fault) {
        SilentProgress progress;
        return VMK_RecoverDatabase(m_in, m_out, lines, m_prompt, m_settings, progress, nullptr,
                                   std::move(fault));
    };
    const auto counter = std::make_shared<BlockDevice::FaultPoint>(
        ~std::uint64_t{0}, BlockDevice::FaultPoint::Kind::Kill);
    {
        ListedLines lines;
        ASSERT_EQ(recover(lines, counter), RecoveryResult::Completed);
    }
    ASSERT_GT(counter->writes, 10u);
    // About 30 stop points for each kind: for 300 writes the step is 10, and it is never below 1.
    const std::uint64_t step = std::max<std::uint64_t>(1, counter->writes / 30);
    for (const auto kind :
         {BlockDevice::FaultPoint::Kind::Kill, BlockDevice::FaultPoint::Kind::PowerCut}) {
        for (std::uint64_t stop = 0; stop < counter->writes; stop += step) {
            SCOPED_TRACE("stopped after write " + std::to_string(stop) + " of "
                         + std::to_string(counter->writes));
            std::filesystem::remove(m_out);
            ListedLines stopped;
            EXPECT_EQ(recover(stopped, std::make_shared<BlockDevice::FaultPoint>(stop, kind)),
                      RecoveryResult::Stopped);
            // A stopped run leaves neither the output nor its work file, and the input is
            // unchanged.
            EXPECT_FALSE(std::filesystem::exists(m_out));
            EXPECT_FALSE(std::filesystem::exists(work));
            EXPECT_EQ(test::ReadFileBytes(m_in), m_damaged);
            ASSERT_FALSE(stopped.errors.empty());
            const std::string &said = stopped.errors.back();
            EXPECT_TRUE(said.starts_with("Unable to open and create output database- Write error")
                        || said.starts_with("Unable to write the output database, nothing was "
                                            "kept - Write error"))
                << said;

            // A killed run leaves its half-made work file; the next run replaces it.
            test::WriteAll(work, RandomBytes(3 * store::kBlockBytes, static_cast<unsigned>(stop)));
            ListedLines again;
            EXPECT_EQ(recover(again, nullptr), RecoveryResult::Completed);
            EXPECT_TRUE(again.errors.empty()) << again.errors.front();
            EXPECT_FALSE(std::filesystem::exists(work));
            EXPECT_EQ(ReadRecords(m_out), source);
            if (HasFailure())
                return;
        }
    }
    ExpectSoundOutput();
}

TEST_F(RecoveryTest, StatusLinesOfACleanCatalogue)
{
    Build(2);
    Damaged();
    EXPECT_EQ(Recover(), RecoveryResult::Completed);
    // The order is both opens, one line per default column, the columns summary, the options, each
    // photo in list order, and then the layouts.
    const std::vector<std::string> expected = {
        "Successfully opened input library",
        "Successfully opened output library",
        "Recovered column information for Date",
        "Recovered column information for Persons",
        "Recovered column information for Events",
        "Recovered column information for Locations",
        "Recovered column information for Notes",
        "Recovered Column Information",
        "Recovered Database Options",
        "Photo filename = P0 was successfully recovered",
        "Photo filename = P1 was successfully recovered",
        "Layout filename = Layout A was successfully recovered",
    };
    EXPECT_EQ(m_lines.statuses, expected);
    EXPECT_TRUE(m_lines.errors.empty());

    // Options are copied into the output, never into the settings.
    EXPECT_TRUE(m_settings.keys(settings::kMain).empty());
    ScriptedUserPrompt prompt;
    MemorySettingsStore settings;
    BlockFile file(prompt);
    Catalogue catalogue(file, settings, SettingsMirror::Off);
    ASSERT_TRUE(catalogue.open(m_out));
    EXPECT_EQ(catalogue.GetTextOption("External Editor", ""), "/tmp/evil");
    EXPECT_EQ(catalogue.GetIntOption("SaveFullScreen", 1), 0);
}

struct Damage
{
    const char *name;
    // Changes the file; p gives a record's position before the damage.
    std::function<void(const std::string &path, std::map<std::string, Position> &p)> apply;
    std::vector<std::string> errors;
    // How many of Build's four photos the count must show after this damage.
    std::size_t photos; // of 4
};

// Column records in block 0 lie 155 bytes apart; the patches below use kColumn plus a multiple of
// 155.
constexpr std::size_t kColumn = 104; // first column record in block 0
constexpr std::size_t kOptions = 104 + 5 * 155 + 4; // the option count

TEST_F(RecoveryTest, DamagesGiveTheirExactLines)
{
    // Build(4, 300) is used, so P3's 300-byte note has continuation entries that two of the
    // damages below need.
    const std::vector<Damage> damages = {
        {"broken back link of a thumbnail",
         [](const std::string &f, auto &p) {
             // Breaks the back link of the first block of P1's slot-4 file, so P1 is lost and
             // three photos remain.
             PatchU32(f, p["P1"].slots[3], store::kFileOwnerOrPrevious, 77);
         },
         {"Directory Entry(P1) is invalid, Block No=2,Index=1"},
         3},
        {"continuation block past the end",
         [](const std::string &f, auto &p) {
             PatchU32(f, 2, store::EntryOffset(p["P3"].index) + store::kEntryContBlock, 999999);
         },
         {"Directory Entry is invalid, Block No=2,Index=3"},
         3},
        {"continuation index 29",
         [](const std::string &f, auto &p) {
             PatchByte(f, 2, store::EntryOffset(p["P2"].index) + store::kEntryContIndex, 29);
         },
         {"Directory Entry is invalid, Block No=2,Index=2"},
         3},
        {"continuation entry that is free",
         [](const std::string &f, auto &p) {
             const std::size_t head = store::EntryOffset(p["P3"].index);
             const store::Block block = test::RawBlock(f, 2);
             // Zeroes byte 0 of P3's first continuation entry, marking it free while the head
             // still points to it.
             PatchByte(f, store::GetU32(block.data() + head + store::kEntryContBlock),
                       store::EntryOffset(block[head + store::kEntryContIndex]), 0);
         },
         {"Directory Entry(P3) is invalid, Block No=2,Index=3"},
         3},
        {"blob longer than its entries",
         [](const std::string &f, auto &p) {
             // Writes past the entries that hold P0's blob, so P0 is given up while the other
             // photos continue.
             PatchU32(f, 2, store::EntryOffset(p["P0"].index) + store::kEntryBlobOffset, 0xFFFF);
         },
         {"P0 has unrecoverable directory data, recovery of photos continuing"},
         3},
        {"the same photo in a second entry",
         [](const std::string &f, auto &p) {
             store::Block block = test::RawBlock(f, 2);
             const std::size_t from = store::EntryOffset(p["P0"].index);
             // Copies P0's whole entry into index 20 with all five slot fields zeroed; the copy is
             // reported as a duplicate and all four photos are still counted.
             const std::size_t to = store::EntryOffset(20);
             std::copy_n(block.data() + from, store::kEntryBytes, block.data() + to);
             std::fill_n(block.data() + to + store::kEntrySlotsOffset, 20, 0); // no files
             test::PutRawBlock(f, 2, block);
         },
         {"Photo filename = P0 is a duplicate and not recovered"},
         4},
        {"a stored file shorter than its count",
         [](const std::string &f, auto &p) {
             // Patches the count of the first block of P2's first stored file to 4000000, far more
             // than the chain holds.
             PatchU32(f, p["P2"].slots[0], store::kFileDataOffset, 4000000);
         },
         {"Photo filename = P2 was not successfully recovered - Stored file starting at block "
          "PLACEHOLDER is shorter than its length"},
         3},
        {"a column without a name",
         [](const std::string &f, auto &) { PatchByte(f, 0, kColumn + 4, 0); },
         {"Column name is missing - Minimal default created(Col 1), Edit Column properties and "
          "fix"},
         4},
        {"two columns with one identifier",
         [](const std::string &f, auto &) { PatchByte(f, 0, kColumn + 155 + 20, 1); },
         {"Column Persons has the identifier of another column - not recovered"},
         4},
        {"two columns with one name",
         [](const std::string &f, auto &) {
             store::Block block = test::RawBlock(f, 0);
             // Copies "Date" with its NUL over the third column's name.
             std::copy_n("Date", 5, block.data() + kColumn + 2 * 155 + 4);
             test::PutRawBlock(f, 0, block);
         },
         {"Column Date has the name of another column - not recovered"},
         4},
        {"an option of the wrong size",
         [](const std::string &f, auto &) { PatchByte(f, 0, kOptions + 4 + 1, 31); },
         {"Error - Database Options cannot be recovered"},
         4},
        {"an option of an unknown kind",
         [](const std::string &f, auto &) { PatchByte(f, 0, kOptions + 4, 3); },
         {"Error - Database Options info is not valid, cannot be recovered"},
         4},
    };
    // Every damage starts from a fresh build, with positions and lines cleared, so no case sees
    // another's damage.
    for (const Damage &damage : damages) {
        SCOPED_TRACE(damage.name);
        std::filesystem::remove(m_in);
        std::filesystem::remove(m_out);
        m_positions.clear();
        m_lines = {};
        Build(4, 300); // the last photo needs continuation entries
        damage.apply(m_in, m_positions);
        Damaged();
        EXPECT_EQ(Recover(), RecoveryResult::Completed);
        std::vector<std::string> errors = damage.errors;
        for (std::string &e : errors) {
            // The error names a block number known only after Build; the 11 characters of
            // "PLACEHOLDER" are replaced by P2's first stored-file block.
            if (const auto at = e.find("PLACEHOLDER"); at != std::string::npos)
                e.replace(at, 11, std::to_string(m_positions["P2"].slots[0]));
        }
        EXPECT_EQ(m_lines.errors, errors);
        EXPECT_EQ(m_counts.photos, damage.photos);
        EXPECT_EQ(m_counts.layouts, 1u);
        ExpectSoundOutput();
    }
}

TEST_F(RecoveryTest, ColumnQuestionAnsweredYesUsesTheDefaultColumns)
{
    Build(3);
    // A bad length in the third column makes recovery ask the column question; the queued Yes
    // answer uses the default columns.
    PatchByte(m_in, 0, kColumn + 2 * 155, 154); // the third column's length
    Damaged();
    m_prompt.queue(PromptAnswer::Yes);
    EXPECT_EQ(Recover(), RecoveryResult::Completed);
    ASSERT_EQ(m_prompt.shown().size(), 1u);
    EXPECT_EQ(m_prompt.shown()[0].text, kRecoveryColumnQuestion);
    EXPECT_EQ(m_prompt.shown()[0].buttons, PromptButtons::YesNo);
    EXPECT_EQ(
        m_lines.errors,
        std::vector<std::string>{"Unrecoverable error - Column size info cannot be recovered"});
    EXPECT_EQ(m_counts.photos, 3u);

    ScriptedUserPrompt prompt;
    MemorySettingsStore settings;
    BlockFile file(prompt);
    Catalogue catalogue(file, settings, SettingsMirror::Off);
    ASSERT_TRUE(catalogue.open(m_out));
    // The output has the five default columns with Notes last and 28 options, and P1's note is
    // still readable through them.
    ASSERT_EQ(catalogue.columns().size(), 5u);
    EXPECT_EQ(catalogue.columns()[4].name, "Notes");
    EXPECT_EQ(catalogue.options().all().size(), 28u);
    const DirectoryInfo *photo = file.VMK_FindRecord("P1", false);
    ASSERT_NE(photo, nullptr);
    std::vector<std::uint8_t> value;
    ASSERT_GT(BlockFile::GetAttribute("$\x05", *photo, value), 0);
    EXPECT_EQ(TextOfValue(value), "note P1");
}

TEST_F(RecoveryTest, ColumnQuestionAnsweredNoLeavesAnEmptyCatalogue)
{
    Build(3);
    // The header chain goes on after the whole image has been read.
    PatchU32(m_in, 0, store::kNextOffset, 3);
    Damaged();
    m_prompt.queue(PromptAnswer::No);
    EXPECT_EQ(Recover(), RecoveryResult::Stopped);
    EXPECT_EQ(m_lines.errors, std::vector<std::string>{"Invalid database format"});
    EXPECT_EQ(m_counts.photos, 0u);
    ExpectSoundOutput();
    EXPECT_TRUE(ReadRecords(m_out).empty());
}

TEST_F(RecoveryTest, StopsWithTheirLines)
{
    Build(1);
    Damaged();
    // A missing input stops before any output is made.
    EXPECT_EQ(VMK_RecoverDatabase(m_in + ".none", m_out, m_lines, m_prompt, m_settings,
                                  *std::make_unique<SilentProgress>()),
              RecoveryResult::Stopped);
    EXPECT_EQ(m_lines.errors, std::vector<std::string>{"Database does not exist"});

    m_lines = {};
    // Using the input path as the output is refused because the file exists, and the input stays
    // as it was.
    EXPECT_EQ(VMK_RecoverDatabase(m_in, m_in, m_lines, m_prompt, m_settings,
                                  *std::make_unique<SilentProgress>()),
              RecoveryResult::Stopped);
    EXPECT_EQ(
        m_lines.errors,
        std::vector<std::string>{"Unable to open and create output database- Database already "
                                 "exist, cannot create new database!"});
    EXPECT_EQ(test::ReadFileBytes(m_in), m_damaged);

    // A file without the identifier and without any directory block is no catalogue.
    m_lines = {};
    // Forty random blocks: only the input-opened status comes out, then the identifier error, with
    // no output and no question.
    test::WriteAll(m_in, RandomBytes(40 * store::kBlockBytes, 5));
    Damaged();
    EXPECT_EQ(Recover(), RecoveryResult::Stopped);
    EXPECT_EQ(m_lines.statuses, std::vector<std::string>{"Successfully opened input library"});
    EXPECT_EQ(m_lines.errors, std::vector<std::string>{"VMK database identifier is not valid"});
    EXPECT_FALSE(std::filesystem::exists(m_out));
    EXPECT_TRUE(m_prompt.shown().empty());
}

// A lost first block takes the columns with it, never the photos: their directory blocks are
// found by scanning.
TEST_F(RecoveryTest, ALostFirstBlockStillRescuesEveryPhoto)
{
    // Block 0 is overwritten with zeros, so the identifier error comes first and the column
    // question is asked, yet all 12 photos and the layout are recovered.
    Build(12);
    const auto source = ReadRecords(m_in);
    test::PutRawBlock(m_in, 0, store::Block{});
    Damaged();
    m_prompt.queue(PromptAnswer::Yes);
    EXPECT_EQ(Recover(), RecoveryResult::Completed);
    ASSERT_FALSE(m_lines.errors.empty());
    EXPECT_EQ(m_lines.errors.front(), "VMK database identifier is not valid");
    ASSERT_EQ(m_prompt.shown().size(), 1u);
    EXPECT_EQ(m_prompt.shown()[0].text, kRecoveryColumnQuestion);
    EXPECT_EQ(m_counts.photos, 12u);
    EXPECT_EQ(m_counts.layouts, 1u);
    ExpectSoundOutput();
    // Every stored file arrives byte for byte with its time.
    const auto rescued = ReadRecords(m_out);
    ASSERT_EQ(rescued.size(), source.size());
    // Only stored files and their times are compared here; the note values are checked afterwards
    // through the default columns.
    for (const auto &[name, record] : source) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(rescued.contains(name));
        EXPECT_EQ(rescued.at(name).files, record.files);
        EXPECT_EQ(rescued.at(name).times, record.times);
    }
    // The values stay readable through the default columns.
    ScriptedUserPrompt prompt;
    MemorySettingsStore settings;
    BlockFile file(prompt);
    Catalogue catalogue(file, settings, SettingsMirror::Off);
    ASSERT_TRUE(catalogue.open(m_out));
    ASSERT_EQ(catalogue.columns().size(), 5u);
    std::vector<std::uint8_t> value;
    ASSERT_GT(BlockFile::GetAttribute("$\x05", *file.VMK_FindRecord("P7", false), value), 0);
    EXPECT_EQ(TextOfValue(value), "note P7");
}

TEST_F(RecoveryTest, CancelIsSeenBeforeEveryBlockAndEntry)
{
    Build(3);
    Damaged();
    // Blocks 0, 1 and 2, then entry 0 of block 2: the fifth look is before entry 1.
    CancelAt cancel(5);
    EXPECT_EQ(Recover(cancel), RecoveryResult::Cancelled);
    EXPECT_EQ(m_counts.photos, 1u);
    ExpectSoundOutput();

    // The earlier output is removed because recovery refuses to create over an existing file, and
    // the counts are reset before the second run.
    std::filesystem::remove(m_out);
    CancelAt atOnce(1);
    m_counts = {};
    EXPECT_EQ(Recover(atOnce), RecoveryResult::Cancelled);
    EXPECT_EQ(m_counts.photos, 0u);
}

TEST_F(RecoveryTest, NamesAreShownWithoutControlCharacters)
{
    // Control bytes and DEL are removed and newline and tab become spaces, so "a\x01b\nc\td\x7f"
    // becomes "ab c d".
    EXPECT_EQ(ShownText("a\x01"
                        "b\nc\td\x7f"),
              "ab c d");
    // The two-byte sequence between x and y is removed, while the last two bytes are kept.
    EXPECT_EQ(ShownText("x\xc2\x85y \xc3\xa9"), "xy \xc3\xa9");

    ScriptedUserPrompt prompt;
    MemorySettingsStore settings;
    BlockFile file(prompt);
    Catalogue catalogue(file, settings, SettingsMirror::Off);
    ASSERT_TRUE(catalogue.create(m_in));
    // A name with an escape byte and a newline; the status line shows it as "Bad[2J Name".
    ASSERT_NE(file.VMK_AddRecord("Bad\x1b[2J\nName", false), nullptr);
    catalogue.close();
    Damaged();
    EXPECT_EQ(Recover(), RecoveryResult::Completed);
    EXPECT_EQ(m_lines.statuses.back(), "Photo filename = Bad[2J Name was successfully recovered");
    // The record keeps its real name.
    EXPECT_EQ(ReadRecords(m_out).count("P:Bad\x1b[2J\nName"), 1u);
}

// On a full disk the output cannot be made: no empty file is left behind.
TEST_F(RecoveryTest, AnOutputThatCannotBeWrittenIsRemoved)
{
    Build(2);
    Damaged();
    // SIGXFSZ is ignored, so writing past the file-size limit makes the write fail rather than
    // ending the process.
    struct sigaction ignore = {};
    struct sigaction previous = {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &previous), 0);
    rlimit saved = {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // A limit of 4096 bytes keeps the soft limit below three blocks but leaves the hard limit
    // unchanged.
    const rlimit small{4096, saved.rlim_max}; // the new file's three blocks do not fit
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const RecoveryResult result = Recover();
    // The limit and the signal handler are restored before any ASSERT, which could otherwise
    // return early and leave them in force for later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_EQ(result, RecoveryResult::Stopped);
    ASSERT_FALSE(m_lines.errors.empty());
    EXPECT_TRUE(m_lines.errors.front().starts_with("Unable to open and create output database- "))
        << m_lines.errors.front();
    // A failed create leaves no output file behind.
    EXPECT_FALSE(std::filesystem::exists(m_out));
}

} // namespace
} // namespace vmk
