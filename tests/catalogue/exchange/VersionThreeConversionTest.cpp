// Converting catalogues of the previous version: the Jet fixtures through the helper program,
// compared with the files they were made from and with mdb-export; damaged files, a helper that
// misbehaves, and the folder form made here.

#include "catalogue/exchange/VersionThreeConversion.h"

#include "ExchangeFixture.h"
#include "catalogue/PhotoValues.h"
#include "platform/Files.h"
#include "platform/Progress.h"

#include <cstdio>
#include <fstream>

namespace vmk::test {
namespace {

namespace fs = std::filesystem;

// Set at build time; SetUp skips every test when this path is not a directory.
const fs::path kFixtures = VMK_JET_FIXTURES;

// Reads at most 1 GiB, and a failed read is recorded as a test failure.
std::vector<std::uint8_t> FileBytes(const fs::path &path)
{
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(ReadWholeFile(path, 1u << 30, bytes), ReadFileResult::Ok) << path;
    return bytes;
}

// Creates or truncates the file, then writes the bytes exactly as given.
void WriteBytes(const fs::path &path, std::span<const std::uint8_t> bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Runs the command through the shell and returns only its standard output. When popen fails the
// result is empty, and the mdb-export check also reads empty output as an absent tool.
std::string ShellOutput(const std::string &command)
{
    std::string text;
    if (FILE *pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t got = 0;
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, got);
        pclose(pipe);
    }
    return text;
}

// Keeps every progress line for inspection and never asks to cancel.
class Reports final : public Progress
{
public:
    void report(const std::string &text) override { lines.push_back(text); }
    bool cancelled() override { return false; }
    std::vector<std::string> lines;
};

class VersionThreeConversionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!fs::is_directory(kFixtures))
            GTEST_SKIP() << "no Jet fixtures at " << kFixtures;
        newPath = (dir / "converted.vmk").string();
    }

    // Only the two paths are set; the fixture's settings, prompt and progress collect whatever the
    // conversion shows.
    ConversionResult Convert(const fs::path &old)
    {
        ConversionRequest request;
        request.oldPath = old.string();
        request.newPath = newPath;
        return ConvertVersion3(request, settings, prompt, progress);
    }

    // Slot bytes without the count, by slot 1..5; empty for an empty slot.
    std::vector<std::uint8_t> Slot(BlockFile &file, DirectoryInfo &photo, int slot)
    {
        std::vector<std::uint8_t> memory;
        EXPECT_TRUE(file.VMK_GetFile(slot, memory, photo));
        // A read shorter than four bytes is returned whole, so an empty slot compares equal to an
        // empty vector.
        return memory.size() < 4 ? memory
                                 : std::vector<std::uint8_t>(memory.begin() + 4, memory.end());
    }

    // A missing column records a failure and yields an empty string, so the caller's comparison
    // also fails with a readable value.
    std::string Value(TestCatalogue &opened, DirectoryInfo &photo, const char *column)
    {
        const ColumnDefinition *definition = opened.catalogue.findColumn(column);
        EXPECT_NE(definition, nullptr) << column;
        return definition ? FormatColumnValue(photo, *definition) : std::string();
    }

    // Uses its own prompt, so messages from earlier conversions in the same test are not counted.
    // A failure must show exactly one message, leave no new file and leave the old file byte for
    // byte as it was.
    void ExpectFailureLeavesNothing(const fs::path &old, const std::string &reason)
    {
        SCOPED_TRACE(old.filename().string());
        const std::vector<std::uint8_t> before = FileBytes(old);
        ScriptedUserPrompt failing;
        ConversionRequest request{old.string(), newPath, {}, {}};
        const ConversionResult result = ConvertVersion3(request, settings, failing, progress);
        EXPECT_FALSE(result.converted);
        EXPECT_FALSE(fs::exists(newPath));
        EXPECT_EQ(FileBytes(old), before);
        ASSERT_EQ(failing.shown().size(), 1u);
        EXPECT_TRUE(failing.shown()[0].text.starts_with("Unable to convert database\n" + reason))
            << failing.shown()[0].text;
    }

    TempDir dir;
    std::string newPath;
    ScriptedUserPrompt prompt;
    MemorySettingsStore settings;
    Reports progress;
};

// Five photos come through and one is skipped without any prompt, and the old file is not
// modified.
TEST_F(VersionThreeConversionTest, TheCatalogueFixtureConvertsAsItsReadmeSays)
{
    const fs::path old = kFixtures / "v3-catalogue.pdb";
    const std::vector<std::uint8_t> before = FileBytes(old);
    const ConversionResult result = Convert(old);
    ASSERT_TRUE(result.converted) << result.error;
    EXPECT_EQ(result.photos, 5u);
    EXPECT_EQ(result.skipped, 1u); // "Lost scan" has no contents
    EXPECT_TRUE(prompt.shown().empty());
    EXPECT_EQ(FileBytes(old), before);
    // The first progress line names the first photo converted.
    EXPECT_EQ(progress.lines.front(), "Adding Beach walk to database");

    // A high-resolution copy without an original moves to slot 1 when the file is opened.
    struct Expected
    {
        const char *name;
        std::array<const char *, 5> files; // slots 1..5 as the reopened file has them
        const char *date; // as the Date column shows it: date, a line break, time
        const char *persons;
        const char *events;
        const char *locations;
        // The original's file type, or nullptr where none is stored. The photo whose
        // high-resolution copy sits in slot 1 has no type.
        const char *type;
    };
    // Rows follow the order in which the converted file lists its photos, and the loop checks that
    // order by index. In the dates, a month and year alone show as "7/2000", and a missing date
    // leaves only the line break before the time.
    const Expected expected[] = {
        {"Beach walk",
         {"r1-original.jpg", "r1-highres.jpg", "r1-fullscreen.jpg", "r1-thumbnail.jpg",
          "r1-sound.wav"},
         "3/07/2001\n4:22:00 PM",
         "John Smith, Eleni Papadopoulos, Grandma, Miller",
         "Summer holiday, Birthday, Sunset swim",
         "San Diego CA, Coronado, Baja California",
         "jpg"},
        {"Garden party",
         {nullptr, nullptr, "r2-fullscreen.jpg", "r2-thumbnail.jpg", nullptr},
         "12/25/1998\n10:05:30 AM",
         "Anna Brown, Tom Brown",
         "Christmas, Family dinner, Gift exchange, Carol singing",
         "Albany NY",
         nullptr},
        {"Weihnachtsmarkt in München – Glühwein am Abend",
         {"r4-highres.jpg", nullptr, "r4-fullscreen.jpg", "r4-thumbnail.jpg", nullptr},
         "7/2000\n11:15:00 PM",
         "Jürgen Schäfer, Oma, Ursula Weiß",
         "Weihnachtsmarkt, Glühweinprobe",
         "München Bayern, Köln",
         nullptr},
        {"Ακρόπολη το σούρουπο",
         {"r5-original.png", nullptr, nullptr, "r5-thumbnail.jpg", nullptr},
         "\n9:00:00 PM",
         "Γιώργος Παπαδόπουλος, Γιαγιά",
         "Διακοπές",
         "Αθήνα Αττική",
         "png"},
        {"富士山の日の出",
         {"r6-highres.jpg", nullptr, nullptr, "r6-thumbnail.jpg", "r6-sound.wav"},
         "\n5:48:00 AM",
         "太郎 山田, 花子",
         "初日の出, 登山",
         "富士宮市 静岡県",
         nullptr},
    };
    TestCatalogue opened;
    ASSERT_TRUE(opened.catalogue.open(newPath, ValueLists::Skip));
    std::vector<std::string> names;
    for (const auto &photo : opened.file.photos())
        names.push_back(photo->name);
    // Exactly five photos means the skipped record is not present under any name.
    ASSERT_EQ(names.size(), 5u);
    for (const Expected &e : expected) {
        SCOPED_TRACE(e.name);
        DirectoryInfo *photo = opened.file.VMK_FindRecord(e.name, false);
        ASSERT_NE(photo, nullptr);
        // &e - expected is the row's index, so the file's photo order must match the table.
        EXPECT_EQ(names[static_cast<std::size_t>(&e - expected)], e.name);
        for (int slot = 1; slot <= 5; ++slot) {
            const char *file = e.files[static_cast<std::size_t>(slot - 1)];
            // Every slot is compared with the source file it came from, and an empty slot must
            // read back empty.
            EXPECT_EQ(Slot(opened.file, *photo, slot),
                      file ? FileBytes(kFixtures / "src" / file) : std::vector<std::uint8_t>{})
                << "slot " << slot;
        }
        EXPECT_EQ(Value(opened, *photo, "Date"), e.date);
        EXPECT_EQ(Value(opened, *photo, "Persons"), e.persons);
        EXPECT_EQ(Value(opened, *photo, "Events"), e.events);
        EXPECT_EQ(Value(opened, *photo, "Locations"), e.locations);
        const Attribute *type = photo->findAttribute(kOriginalTypeAttribute);
        EXPECT_EQ(type ? TextOfValue(type->value) : std::string(), e.type ? e.type : "");
    }
    // Closes the catalogue and checks the new file again through BlockFile alone.
    opened.catalogue.close();
    ScriptedUserPrompt quiet;
    BlockFile file(quiet);
    ASSERT_TRUE(file.VMK_OpenDatabase(newPath, false));
    SilentProgress silent;
    EXPECT_TRUE(file.VMK_VerifyDatabase(silent)) << file.lastError();
}

TEST_F(VersionThreeConversionTest, MdbExportAgreesOnNamesNotesAndTypes)
{
    if (ShellOutput("command -v mdb-export").empty())
        GTEST_SKIP() << "mdb-export is needed";
    ASSERT_TRUE(Convert(kFixtures / "v3-catalogue.pdb").converted);
    // With no header and '|' as the separator, each Photos row arrives as one line. The loop
    // expects 14 fields, with the name at 12, the notes at 11 and the original type at 13.
    const std::string exported =
        ShellOutput("mdb-export -H -d '|' -Q -b strip '" + (kFixtures / "v3-catalogue.pdb").string()
                    + "' Photos");
    TestCatalogue opened;
    ASSERT_TRUE(opened.catalogue.open(newPath, ValueLists::Skip));
    std::size_t compared = 0;
    std::size_t at = 0;
    // Splits on newlines. The last line runs to the end when no newline follows it, and a trailing
    // newline ends the loop without producing an empty line.
    while (at < exported.size()) {
        const std::size_t end = exported.find('\n', at);
        const std::string line = exported.substr(at, end - at);
        at = end == std::string::npos ? exported.size() : end + 1;
        std::vector<std::string> fields;
        // A line with n bars gives n + 1 fields, the last one running to the end of the line.
        for (std::size_t from = 0;;) {
            const std::size_t bar = line.find('|', from);
            fields.push_back(line.substr(from, bar - from));
            if (bar == std::string::npos)
                break;
            from = bar + 1;
        }
        ASSERT_EQ(fields.size(), 14u) << line;
        SCOPED_TRACE(fields[12]);
        DirectoryInfo *photo = opened.file.VMK_FindRecord(fields[12], false);
        // The row without contents is in the old file but must have no record in the new one.
        if (fields[12] == "Lost scan") {
            EXPECT_EQ(photo, nullptr);
            continue;
        }
        ASSERT_NE(photo, nullptr);
        EXPECT_EQ(Value(opened, *photo, "Notes"), fields[11]);
        const Attribute *type = photo->findAttribute(kOriginalTypeAttribute);
        EXPECT_EQ(type ? TextOfValue(type->value) : std::string(), fields[13]);
        ++compared;
    }
    // Five converted rows, so the skipped row is not counted.
    EXPECT_EQ(compared, 5u);
}

TEST_F(VersionThreeConversionTest, DateTimeFieldsGiveDatesAndTimes)
{
    ASSERT_TRUE(Convert(kFixtures / "v3-datetime.pdb").converted);
    TestCatalogue opened;
    ASSERT_TRUE(opened.catalogue.open(newPath, ValueLists::Skip));
    const std::pair<const char *, DateTimeValue> expected[] = {
        {"Morning coffee", {2001, 3, 7, 29701}},
        {"Harbour lights", {1998, 12, 25, 78031}},
        {"Undated sketch", {0, 0, 0, 50701}},
    };
    for (const auto &[name, value] : expected) {
        SCOPED_TRACE(name);
        DirectoryInfo *photo = opened.file.VMK_FindRecord(name, false);
        ASSERT_NE(photo, nullptr);
        // The date is read straight from its stored attribute and decoded, rather than formatted
        // through the Date column.
        const Attribute *date = photo->findAttribute(std::string{'$', '\x01'});
        ASSERT_NE(date, nullptr);
        EXPECT_EQ(DecodeDateTimeValue(date->value), value);
        // Slots 3 and 4 must be filled for each of these photos.
        EXPECT_NE(photo->slot(3), 0u);
        EXPECT_NE(photo->slot(4), 0u);
    }
}

TEST_F(VersionThreeConversionTest, BadAndForeignFilesLeaveNoNewFile)
{
    // Each failing file must leave nothing behind and must show its reason after the common first
    // line.
    ExpectFailureLeavesNothing(kFixtures / "v3-badlength.pdb",
                               "Error retreiving Thumbnail for Cut-off thumbnail\n Invalid photo "
                               "file length = 400");
    ExpectFailureLeavesNothing(kFixtures / "not-a-catalogue.pdb",
                               "Unable to open database to be converted");
    // The Jet 3 files are copied under a .pdb name into the temporary directory, so the fixtures
    // themselves are only read.
    for (const char *name : {"testV1997.mdb", "delTestV1997.mdb"}) {
        const fs::path copy = dir / (std::string(name) + ".pdb");
        fs::copy_file(kFixtures / "jet3" / name, copy);
        ExpectFailureLeavesNothing(copy, "Unable to open database to be converted");
    }

    // Cut and damaged copies of the good file: each fails with a clear message or converts,
    // never crashes or hangs, and a failure leaves no file.
    const std::vector<std::uint8_t> good = FileBytes(kFixtures / "v3-catalogue.pdb");
    const fs::path damaged = dir / "damaged.pdb";
    // Cuts run from 20 bytes up to one byte short of the whole file, including one 100 bytes into
    // the fourth 4096-byte block.
    const std::size_t cuts[] = {20, 4096, 4096 * 3 + 100, good.size() / 2, good.size() - 1};
    for (const std::size_t cut : cuts) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        WriteBytes(damaged, std::span(good).first(cut));
        ScriptedUserPrompt quiet;
        const ConversionResult result =
            ConvertVersion3({damaged.string(), newPath, {}, {}}, settings, quiet, progress);
        // Either outcome is allowed, but the results must agree: a new file only when converted,
        // and exactly one message only when not.
        EXPECT_EQ(fs::exists(newPath), result.converted);
        EXPECT_EQ(quiet.shown().size(), result.converted ? 0u : 1u);
        // Removing the new file lets the next case start without one; removing a path that does
        // not exist is not an error.
        fs::remove(newPath);
    }
    // Each run of 64 bytes is XORed with 0xA5. The step of 4096 * 5 + 333 = 20813 bytes moves each
    // run 333 bytes further into its 4096-byte block: runs at 4096, 24909 and 45722 start at
    // offsets 0, 333 and 666.
    for (std::size_t at = 4096; at < good.size(); at += 4096 * 5 + 333) {
        SCOPED_TRACE("flipped at " + std::to_string(at));
        std::vector<std::uint8_t> flipped = good;
        for (std::size_t i = at; i < std::min(at + 64, flipped.size()); ++i)
            flipped[i] ^= 0xA5;
        WriteBytes(damaged, flipped);
        ScriptedUserPrompt quiet;
        const ConversionResult result =
            ConvertVersion3({damaged.string(), newPath, {}, {}}, settings, quiet, progress);
        // Here only the agreement between the file and the result is checked; the message count is
        // not.
        EXPECT_EQ(fs::exists(newPath), result.converted);
        fs::remove(newPath);
    }
}

// Each helper must make next() return Failed with a non-empty message, whether it crashes, hangs,
// prints garbage, prints no start, or is missing.
TEST_F(VersionThreeConversionTest, AHelperThatCrashesHangsOrTalksNonsenseFailsTheRead)
{
    const struct
    {
        const char *what;
        const char *script;
    } helpers[] = {
        {"crash", "#!/bin/sh\nprintf 'VMKROWS1R'\nkill -SEGV $$\n"},
        {"hang", "#!/bin/sh\nprintf 'VMKROWS1'\nexec sleep 30\n"},
        {"garbage", "#!/bin/sh\nprintf 'VMKROWS1R\\377\\377\\377\\377'\n"},
        {"no start", "#!/bin/sh\nprintf 'hello'\n"},
        {"missing", nullptr},
    };
    for (const auto &h : helpers) {
        SCOPED_TRACE(h.what);
        const fs::path helper = dir / (std::string("helper-") + h.what);
        if (h.script != nullptr) {
            // The script is written and made executable for its owner. The missing case writes
            // nothing, so that path does not exist.
            std::ofstream(helper) << h.script;
            fs::permissions(helper, fs::perms::owner_all);
        }
        // The 300 ms limit is far below the hanging script's 30-second sleep, so the hang case has
        // to end by the timeout.
        HelperRowSource rows(helper.string(), "old.pdb", "Photos", std::chrono::milliseconds(300));
        LegacyRow row;
        std::string error;
        EXPECT_EQ(rows.next(row, error), RowResult::Failed);
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(VersionThreeConversionTest, TheFolderFormFindsItsFilesWithoutRegardToCase)
{
    const fs::path old = dir / "old" / "Photos.txt";
    // The subfolder names differ in case from one another, and the file names differ in case from
    // the names in the list, so every match has to ignore case.
    fs::create_directories(dir / "old" / "thumbnail pictures");
    fs::create_directories(dir / "old" / "FULL SCREEN PICTURES");
    fs::create_directories(dir / "old" / "Recordings");
    fs::create_directories(dir / "old" / "original images");
    const auto put = [&](const fs::path &path, std::string_view bytes) {
        WriteBytes(path,
                   std::span(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()));
    };
    put(dir / "old" / "thumbnail pictures" / "BEACH.JPG", "\xFF\xD8 thumb");
    put(dir / "old" / "FULL SCREEN PICTURES" / "Beach.jpg", "\xFF\xD8 full");
    put(dir / "old" / "Recordings" / "beach.wav", "RIFF clip");
    put(dir / "old" / "original images" / "Beach.TIF", "II* original");
    put(dir / "old" / "thumbnail pictures" / "Garden.jpg", "\xFF\xD8 garden");
    // This file lies outside the old folder, yet the line naming "../Escaped" must still find no
    // photo files.
    put(dir / "Escaped.jpg", "\xFF\xD8 outside");
    // Every line ends in CR LF except the last, which ends in LF alone, and both endings are read.
    // Two lines have no files, and each is skipped with one message, in file order.
    put(old,
        "Beach|3/07/2001 4:22 PM|Smith,John^ Grandma|Summer|CA,San Diego|Tide\x01"
        "low|\r\n"
        "Nothing here|||||no files|\r\n"
        "../Escaped|||||outside the folders|\r\n"
        "Garden|12/25/98|||||\n");
    const ConversionResult result = Convert(old);
    ASSERT_TRUE(result.converted) << result.error;
    // Beach and Garden are added; Garden counts as a photo even though it has only a thumbnail.
    EXPECT_EQ(result.photos, 2u);
    EXPECT_EQ(result.skipped, 2u);
    ASSERT_EQ(prompt.shown().size(), 2u);
    EXPECT_EQ(prompt.shown()[0].text,
              "Nothing here found without any photo files.\nPhoto is not added to library");
    EXPECT_EQ(prompt.shown()[1].text,
              "../Escaped found without any photo files.\nPhoto is not added to library");

    TestCatalogue opened;
    ASSERT_TRUE(opened.catalogue.open(newPath, ValueLists::Skip));
    DirectoryInfo *beach = opened.file.VMK_FindRecord("Beach", false);
    ASSERT_NE(beach, nullptr);
    const auto text = [](const std::vector<std::uint8_t> &bytes) {
        return std::string(bytes.begin(), bytes.end());
    };
    EXPECT_EQ(text(Slot(opened.file, *beach, 1)), "II* original");
    EXPECT_EQ(text(Slot(opened.file, *beach, 3)), "\xFF\xD8 full");
    EXPECT_EQ(text(Slot(opened.file, *beach, 4)), "\xFF\xD8 thumb");
    EXPECT_EQ(text(Slot(opened.file, *beach, 5)), "RIFF clip");
    // The type comes from the original's extension in lower case, so "Beach.TIF" gives "tif".
    EXPECT_EQ(TextOfValue(beach->findAttribute(kOriginalTypeAttribute)->value), "tif");
    EXPECT_EQ(Value(opened, *beach, "Date"), "3/07/2001\n4:22:00 PM");
    EXPECT_EQ(Value(opened, *beach, "Persons"), "John Smith, Grandma");
    // The \x01 in the list line becomes a bar in the notes.
    EXPECT_EQ(Value(opened, *beach, "Notes"), "Tide|low");
    DirectoryInfo *garden = opened.file.VMK_FindRecord("Garden", false);
    ASSERT_NE(garden, nullptr);
    // A date without a time shows no second line, and the two-digit year 98 is read as 1998.
    EXPECT_EQ(Value(opened, *garden, "Date"), "12/25/1998");
}

} // namespace
} // namespace vmk::test
