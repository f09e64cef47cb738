/*
 * Tests the header image, the byte block at the start of a catalogue file that holds the column
 * definitions and the database options. Some tests build, parse and validate images in memory with
 * BuildHeaderImage, ParseHeaderImage and ValidateHeader. Others go through CatalogueFixture, whose
 * catalogue writes the header into its block file and reads it back on open, mirroring known
 * options into the settings store. The offsets used to damage images follow the layout the tests
 * rely on: 155-byte column records from offset 104, then a four-byte zero end mark and a four-byte
 * option count before the option records. A failed parse must leave no columns or options, and a
 * failed open must close the file.
 */
#include "catalogue/HeaderImage.h"

#include "CatalogueTestSupport.h"
#include "catalogue/Defaults.h"
#include "store/StoreFormat.h"

#include <random>

#include <gtest/gtest.h>

namespace vmk {
namespace {

using test::CatalogueFixture;

// The checked-in file is the exact header of a new database made with empty settings, so changing
// a default, the option order or the record layout changes these 2819 bytes and the file must be
// replaced to match.
TEST(HeaderImageTest, NewDatabaseHeaderIsTheCheckedInImage)
{
    CatalogueFixture f;
    ASSERT_TRUE(f.catalogue.create(f.path)) << f.catalogue.lastError();
    const auto golden = test::ReadFileBytes(test::CatalogueData("new-header.bin"));
    ASSERT_EQ(golden.size(), 2819u);
    EXPECT_EQ(f.file.headerImage(), golden);
    EXPECT_EQ(f.catalogue.headerWrites(), 1u); // only the last default option writes
    f.catalogue.close();

    // Read back from the file: the same image, columns and options.
    ASSERT_TRUE(f.catalogue.open(f.path)) << f.catalogue.lastError();
    EXPECT_EQ(f.file.headerImage(), golden);
    ASSERT_EQ(f.catalogue.columns().size(), 5u);
    EXPECT_EQ(f.catalogue.columns()[4].field1, "notes");
    EXPECT_EQ(f.catalogue.GetIntOption("HTML_PhotosPerPage", 0), 20);
    EXPECT_EQ(f.catalogue.GetTextOption("JPEG_ThumbnailQuality", ""), "75");
    // A new database writes 28 options; OptionKeysTest checks that they are the table's creation
    // defaults, in table order.
    EXPECT_EQ(f.catalogue.options().all().size(), 28u);
}

TEST(HeaderImageTest, NewDatabaseTakesSettingsAsDefaults)
{
    CatalogueFixture f;
    // Settings present at creation override the built-in defaults: DisplayDateFormat 1 gives the
    // date column the day-first display format checked below.
    f.settings.setInt(settings::kMain, "DisplayDateFormat", 1);
    f.settings.setInt(settings::kMain, "SaveFullScreen", 0);
    f.settings.setText(settings::kMain, "JPEG_ThumbnailQuality", "90");
    ASSERT_TRUE(f.catalogue.create(f.path));
    EXPECT_EQ(f.catalogue.columns()[0].displayFormat, "%d%cd-%m%cm-%Y%n%h%ct:%M%ct:%S %p");
    EXPECT_EQ(f.catalogue.GetIntOption("SaveFullScreen", 9), 0);
    EXPECT_EQ(f.catalogue.GetTextOption("JPEG_ThumbnailQuality", ""), "90");
}

TEST(HeaderImageTest, FreshFileReadsAsNoColumnsAndNoOptions)
{
    CatalogueFixture f;
    // The block file is opened directly to make a file with no header written; open must read that
    // as zero columns and zero options, not as damage.
    ASSERT_TRUE(f.file.VMK_OpenDatabase(f.path, true));
    f.file.VMK_CloseDatabase();
    ASSERT_TRUE(f.catalogue.open(f.path)) << f.catalogue.lastError();
    EXPECT_TRUE(f.catalogue.columns().empty());
    EXPECT_TRUE(f.catalogue.options().all().empty());
}

// Builds a column that must pass ValidateHeader: printable ASCII texts within their fields (name
// and field names 1 to 15 characters, formats up to 49), type 0 to 7 and the caller's identifier.
// Types above 2 always get an input format and types from 4 up a second field name; lower types
// leave field2 empty.
ColumnDefinition RandomColumn(std::mt19937 &random, std::uint8_t identifier)
{
    const auto text = [&](std::size_t low, std::size_t high) {
        std::string s(std::uniform_int_distribution<std::size_t>(low, high)(random), 'x');
        for (char &c : s)
            c = static_cast<char>(std::uniform_int_distribution<int>(' ', '~')(random));
        return s;
    };
    ColumnDefinition c;
    // Every signed 16-bit width is generated, so negative widths must validate and survive the
    // round trip as well.
    c.width = static_cast<std::int16_t>(std::uniform_int_distribution<int>(-32768, 32767)(random));
    c.name = text(1, 15);
    c.identifier = identifier;
    c.type = static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, 7)(random));
    c.selectionMode = static_cast<std::uint8_t>(random() % 2);
    c.displayFormat = text(1, 49);
    c.inputFormat = text(c.type > 2 ? 1 : 0, 49);
    c.field1 = text(1, 15);
    c.field2 = c.type >= 4 ? text(1, 15) : std::string();
    return c;
}

TEST(HeaderImageTest, ParseOfBuildGivesTheSameColumnsAndOptions)
{
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        ColumnList columns;
        // Taking shuffled identifiers 1 to 254 in order gives each column a distinct identifier;
        // 0, 255 and duplicates are rejected, as the malformed cases show.
        std::vector<std::uint8_t> ids(254);
        for (std::size_t i = 0; i < ids.size(); ++i)
            ids[i] = static_cast<std::uint8_t>(i + 1);
        std::shuffle(ids.begin(), ids.end(), random);
        // 0 to 15 columns: the sixteen-columns case below shows that 16 is rejected.
        const std::size_t n = random() % 16;
        for (std::size_t i = 0; i < n; ++i)
            columns.push_back(RandomColumn(random, ids[i]));
        DatabaseOptions options;
        const std::size_t m = random() % 40;
        for (std::size_t i = 0; i < m; ++i) {
            DatabaseOption o;
            // The three kinds come from values 0 to 2; a kind byte of 3 in an image is rejected.
            o.kind = static_cast<OptionKind>(random() % 3);
            o.name = "opt" + std::to_string(random() % 60);
            // Names of the full 26 bytes are kept too.
            if (random() % 5 == 0)
                o.name = std::string(26, static_cast<char>('a' + i % 26));
            if (o.kind == OptionKind::Integer)
                o.integer = static_cast<std::int16_t>(random());
            if (o.kind == OptionKind::Array)
                for (auto &v : o.array)
                    v = static_cast<std::int16_t>(random());
            if (o.kind == OptionKind::Text)
                o.text = std::string(random() % 80, 't');
            options.set(o);
        }
        std::string error;
        ASSERT_TRUE(ValidateHeader(columns, options, error)) << error;
        const auto image = BuildHeaderImage(columns, options);
        ColumnList readColumns;
        DatabaseOptions readOptions;
        ASSERT_TRUE(ParseHeaderImage(image, readColumns, readOptions, error)) << error;
        ASSERT_EQ(readColumns.size(), columns.size());
        for (std::size_t i = 0; i < columns.size(); ++i)
            EXPECT_TRUE(readColumns[i].sameRecord(columns[i])) << round << " column " << i;
        EXPECT_EQ(readOptions, options) << round;
        // The image rebuilt from the parsed result must equal the first byte for byte, so parsing
        // keeps everything the builder writes.
        EXPECT_EQ(BuildHeaderImage(readColumns, readOptions), image);
    }
}

TEST(HeaderImageTest, WindowsTextsAreWrittenBackAsLongAsTheyWereRead)
{
    // A column name of 15 accented letters and an option text of 79, as an older catalogue
    // holds them (one byte each), are longer than their fields in UTF-8.
    std::vector<std::uint8_t> image = BuildHeaderImage(DefaultColumns(MemorySettingsStore()), {});
    // The name field starts 4 bytes into the record at 104 and is 16 bytes long; writing 15 bytes
    // leaves its last byte, a NUL after the short default name "Date".
    std::memset(&image[104 + 4], 0xC9, 15); // "É" x 15
    // Drops the trailing four-byte option count, zero for a build without options, so that a count
    // of 1 and one option can be appended.
    image.resize(image.size() - 4);
    // Count 1, then the option record: kind 2 (text) and record size 108, which is 2 header bytes
    // + 26 name bytes + 79 text bytes + 1 NUL.
    image.insert(image.end(), {1, 0, 0, 0, 2, 108});
    const std::string name = "HTML_PrimaryTitle";
    image.insert(image.end(), name.begin(), name.end());
    image.insert(image.end(), 26 - name.size(), 0);
    image.insert(image.end(), 79, 0xE9); // "é" x 79
    image.push_back(0);
    // Offset 12 holds the image length, so it must be updated after the image grows.
    store::PutU16(&image[12], static_cast<std::uint16_t>(image.size()));
    ColumnList columns;
    DatabaseOptions options;
    std::string error;
    ASSERT_TRUE(ParseHeaderImage(image, columns, options, error)) << error;
    std::string accented;
    for (int i = 0; i < 15; ++i)
        accented += "\xC3\x89";
    // Each 0xC9 byte is read as Windows-1252 and becomes two UTF-8 bytes, so the 15-character name
    // now takes 30 bytes, more than its 16-byte field.
    EXPECT_EQ(columns[0].name, accented);
    ASSERT_TRUE(ValidateHeader(columns, options, error)) << error;
    // Building writes such texts back as one byte per character, so they fit again and the image
    // comes back unchanged.
    EXPECT_EQ(BuildHeaderImage(columns, options), image);

    // A text with a character outside Windows-1252 has only its UTF-8 form.
    columns[0].name = "\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5";
    EXPECT_FALSE(ValidateHeader(columns, options, error));
    EXPECT_EQ(error, "Column name #0 is invalid");
}

TEST(HeaderImageTest, OptionsFirstOrderIsRead)
{
    // Offset 8 = 0: the option count at 104, options, then the columns.
    std::vector<std::uint8_t> image(104, 0);
    // Only the signature is set in the 104-byte fixed part; every other field, the one at offset 8
    // included, stays zero.
    std::memcpy(image.data(), "VMK", 4);
    image.insert(image.end(), {1, 0, 0, 0});
    DatabaseOption o;
    o.name = "PhotoColSize";
    o.integer = -5;
    EncodeOption(o, image);
    ColumnDefinition c = DefaultColumns(MemorySettingsStore())[2];
    const auto record = EncodeColumnRecord(c);
    image.insert(image.end(), record.begin(), record.end());
    // Four zero bytes end the column list.
    image.insert(image.end(), 4, 0);
    ColumnList columns;
    DatabaseOptions options;
    std::string error;
    ASSERT_TRUE(ParseHeaderImage(image, columns, options, error)) << error;
    ASSERT_EQ(columns.size(), 1u);
    EXPECT_TRUE(columns[0].sameRecord(c));
    ASSERT_EQ(options.all().size(), 1u);
    EXPECT_EQ(options.all()[0].integer, -5);
}

// A valid image of the default columns and a few options, to be damaged by each case.
std::vector<std::uint8_t> ValidImage()
{
    DatabaseOptions options;
    DatabaseOption text;
    text.kind = OptionKind::Text;
    text.name = "PictureDelay";
    text.text = "6";
    options.set(text);
    return BuildHeaderImage(DefaultColumns(MemorySettingsStore()), options);
}

// The first column record starts at 104; each record is 155 bytes.
constexpr std::size_t kColumn0 = 104;
// After the five default columns come the four-byte zero end of the column list and the four-byte
// option count: 104 + 775 + 8 = 887.
constexpr std::size_t kOptions = 104 + 5 * 155 + 8; // first option record

// Each case damages one field of a valid image and must give the columns text or the options text,
// both from a parse in memory and from opening the same image in a file.
TEST(HeaderImageTest, MalformedImagesAreRejectedWithTheirText)
{
    const std::string columnsText(kInvalidColumnInformation);
    const std::string optionsText(kInvalidOptionsInformation);
    struct Case
    {
        const char *what;
        std::function<void(std::vector<std::uint8_t> &)> damage;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"name of 16 characters without NUL",
         [](auto &i) { std::memset(&i[kColumn0 + 4], 'n', 16); }, columnsText},
        {"display format without NUL", [](auto &i) { std::memset(&i[kColumn0 + 23], 'f', 50); },
         columnsText},
        {"field 2 without NUL", [](auto &i) { std::memset(&i[kColumn0 + 139], 'f', 16); },
         columnsText},
        {"column length 154", [](auto &i) { i[kColumn0] = 154; }, columnsText},
        {"identifier 0", [](auto &i) { i[kColumn0 + 20] = 0; }, columnsText},
        {"identifier 255", [](auto &i) { i[kColumn0 + 20] = 255; }, columnsText},
        {"duplicate identifier", [](auto &i) { i[kColumn0 + 155 + 20] = 1; }, columnsText},
        {"column offset past the end", [](auto &i) { store::PutU16(&i[8], 0xFFF0); }, columnsText},
        {"column list runs off the image", [](auto &i) { i.resize(kColumn0 + 3 * 155 + 10); },
         columnsText},
        {"sixteen columns",
         [](auto &i) {
             // Five more copies of the five records, with fresh identifiers, then a zero.
             std::vector<std::uint8_t> more;
             // Copies records 0 to 4 in turn, eleven times, so that 5 + 11 = 16 columns result;
             // identifiers 10 to 20 keep them distinct, leaving the count as the only fault.
             for (int k = 0; k < 11; ++k) {
                 more.insert(more.end(), i.begin() + kColumn0 + (k % 5) * 155,
                             i.begin() + kColumn0 + (k % 5 + 1) * 155);
                 // Offset 20 in a record is the identifier byte.
                 more[more.size() - 155 + 20] = static_cast<std::uint8_t>(10 + k);
             }
             // Inserted after the fifth record, ahead of the zero end mark, so the list stays well
             // formed apart from its length.
             i.insert(i.begin() + kColumn0 + 5 * 155, more.begin(), more.end());
         },
         columnsText},
        {"option kind 3", [](auto &i) { i[kOptions] = 3; }, optionsText},
        {"integer option of size 31",
         [](auto &i) {
             // Kind 0 with size 31: a wrong record size for an integer option is refused even
             // though the bytes after it exist.
             i[kOptions] = 0;
             i[kOptions + 1] = 31;
         },
         optionsText},
        {"array option of size 30",
         [](auto &i) {
             // Kind 1 with size 30: the array option's record size is checked in the same way.
             i[kOptions] = 1;
             i[kOptions + 1] = 30;
         },
         optionsText},
        {"option count larger than the image", [](auto &i) { i[kOptions - 4] = 2; }, optionsText},
        {"option count offset past the end", [](auto &i) { store::PutU16(&i[10], 0xFFFE); },
         optionsText},
        {"option record cut by the image end", [](auto &i) { i.resize(kOptions + 50); },
         optionsText},
        {"text option of size 20", [](auto &i) { i[kOptions + 1] = 20; }, optionsText},
        {"image shorter than its fixed part", [](auto &i) { i.resize(60); }, columnsText},
    };
    // Each case starts from a fresh valid image, so that no two kinds of damage ever combine.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto image = ValidImage();
        c.damage(image);
        ColumnList columns;
        DatabaseOptions options;
        std::string error;
        EXPECT_FALSE(ParseHeaderImage(image, columns, options, error)) << c.what;
        EXPECT_EQ(error, c.text) << c.what;
        // A failed parse must leave both outputs empty, never partly filled.
        EXPECT_TRUE(columns.empty() && options.all().empty()) << c.what;

        // The same image in a file: opening fails with the text and leaves the file closed.
        CatalogueFixture f;
        ASSERT_TRUE(f.file.VMK_OpenDatabase(f.path, true));
        // The length field at offset 12 is set to the damaged image's size, so the only fault in
        // the file is the one the case made.
        store::PutU16(image.data() + 12, static_cast<std::uint16_t>(image.size()));
        ASSERT_TRUE(f.file.VMK_WriteHeader(image));
        f.file.VMK_CloseDatabase();
        EXPECT_FALSE(f.catalogue.open(f.path)) << c.what;
        EXPECT_EQ(f.catalogue.lastError(), c.text) << c.what;
        // Open must close the block file again and leave the catalogue with no columns and no
        // options.
        EXPECT_FALSE(f.file.isOpen()) << c.what;
        EXPECT_TRUE(f.catalogue.columns().empty() && f.catalogue.options().all().empty());
    }
}

TEST(HeaderImageTest, MalformedHeaderInAFileClosesIt)
{
    CatalogueFixture f;
    ASSERT_TRUE(f.catalogue.create(f.path));
    auto image = f.file.headerImage();
    // Identifier 0 in the first column record, written through the open file.
    image[kColumn0 + 20] = 0;
    ASSERT_TRUE(f.file.VMK_WriteHeader(image));
    f.catalogue.close();
    EXPECT_FALSE(f.catalogue.open(f.path));
    EXPECT_EQ(f.catalogue.lastError(), kInvalidColumnInformation);
    EXPECT_FALSE(f.file.isOpen());
    EXPECT_TRUE(f.catalogue.columns().empty());
}

// Each case breaks one field of the second default column, Persons. The name error gives the
// column's index (#1), the other errors give its name; identifier 1 duplicates the first column's
// and gives the plain columns text.
TEST(HeaderImageTest, ValidationTexts)
{
    struct Case
    {
        std::function<void(ColumnDefinition &)> change;
        std::string text;
    };
    const std::vector<Case> cases = {
        {[](auto &c) { c.name = ""; }, "Column name #1 is invalid"},
        {[](auto &c) { c.name = std::string(16, 'n'); }, "Column name #1 is invalid"},
        {[](auto &c) { c.field1 = ""; }, "Field name\"\" for column Persons is invalid"},
        {[](auto &c) { c.inputFormat = ""; },
         "Input Format String\"\" for column Persons is invalid"},
        {[](auto &c) { c.inputFormat = std::string(50, 'i'); },
         "Input Format String\"" + std::string(50, 'i') + "\" for column Persons is invalid"},
        {[](auto &c) { c.displayFormat = ""; },
         "Display Format String\"\" for column Persons is invalid"},
        {[](auto &c) { c.field2 = ""; }, "Field name 2\"\" for column Persons is invalid"},
        {[](auto &c) { c.type = 8; }, "Column Type for column Persons is invalid"},
        {[](auto &c) {
             // A 16-character second field is refused even for type 0, whose generated columns
             // leave that field empty.
             c.type = 0;
             c.field2 = std::string(16, 'f');
         },
         "Field name 2\"" + std::string(16, 'f') + "\" for column Persons is invalid"},
        {[](auto &c) { c.identifier = 1; }, std::string(kInvalidColumnInformation)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ColumnList columns = DefaultColumns(MemorySettingsStore());
        c.change(columns[1]);
        std::string error;
        EXPECT_FALSE(ValidateHeader(columns, {}, error)) << c.text;
        EXPECT_EQ(error, c.text);
    }
    // A text column needs no input format.
    ColumnList columns = DefaultColumns(MemorySettingsStore());
    columns[4].inputFormat.clear();
    std::string error;
    EXPECT_TRUE(ValidateHeader(columns, {}, error)) << error;
}

TEST(HeaderImageTest, InvalidColumnsAreNotWritten)
{
    CatalogueFixture f;
    ASSERT_TRUE(f.catalogue.create(f.path));
    const auto before = f.file.headerImage();
    // The column is changed only in memory: VMK_WriteHeader validates first and on failure leaves
    // the header in the file as it was.
    f.catalogue.columns()[0].name.clear();
    EXPECT_FALSE(f.catalogue.VMK_WriteHeader());
    EXPECT_EQ(f.catalogue.lastError(), "Column name #0 is invalid");
    EXPECT_EQ(f.file.headerImage(), before);
}

TEST(OptionsTest, ValuesAreStoredAsTheirFieldsHold)
{
    CatalogueFixture f;
    ASSERT_TRUE(f.catalogue.create(f.path));
    // 100 characters are accepted and stored cut to the field's 79, as the reopened value and the
    // mirrored setting both show.
    ASSERT_TRUE(
        f.catalogue.SetTextOption("HTML_PrimaryTitle", std::string(100, 'T'), HeaderWrite::Now));
    // 70000 wraps to 70000 - 65536 = 4464 in 16 bits; the later set of 120 replaces it.
    ASSERT_TRUE(f.catalogue.SetIntOption("PhotoColSize", static_cast<std::int16_t>(70000),
                                         HeaderWrite::Now));
    EXPECT_EQ(f.catalogue.GetArrayOption("ColumnOrder", 3)[23], 3);
    EXPECT_EQ(f.catalogue.GetIntOption("Missing", -7), -7);
    // Asking for an option of another kind gives the default.
    EXPECT_EQ(f.catalogue.GetIntOption("HTML_PrimaryTitle", 4), 4);
    ASSERT_TRUE(
        f.catalogue.SetIntOption("PhotoColSize", 120, HeaderWrite::Now)); // replaces in place
    f.catalogue.close();
    ASSERT_TRUE(f.catalogue.open(f.path));
    EXPECT_EQ(f.catalogue.GetTextOption("HTML_PrimaryTitle", ""), std::string(79, 'T'));
    EXPECT_EQ(f.catalogue.GetIntOption("PhotoColSize", 0), 120);
    EXPECT_EQ(f.catalogue.options().all().size(), 30u); // 28, the title replaced, 2 new
    EXPECT_EQ(f.catalogue.GetArrayOption("ColumnOrder", 0)[0], 3);
    // HTML_PrimaryTitle is a mirrored name, so the cut text is also copied into the main settings.
    EXPECT_EQ(f.settings.getText(settings::kMain, "HTML_PrimaryTitle"), std::string(79, 'T'));
}

TEST(OptionsTest, IntegerOptionHoldsSixteenBits)
{
    CatalogueFixture f;
    ASSERT_TRUE(f.catalogue.create(f.path));
    // Reading back -2, not 65534, shows the value is kept signed.
    ASSERT_TRUE(f.catalogue.SetIntOption("FilenameColSize", static_cast<std::int16_t>(-2),
                                         HeaderWrite::Now));
    f.catalogue.close();
    ASSERT_TRUE(f.catalogue.open(f.path));
    EXPECT_EQ(f.catalogue.GetIntOption("FilenameColSize", 0), -2);
}

// Options read from a database go into the user's settings only under names that
// IsMirroredOptionName accepts; the reader here uses a fresh settings store.
TEST(OptionsTest, HostileOptionsChangeNoSetting)
{
    CatalogueFixture f;
    ASSERT_TRUE(f.catalogue.create(f.path));
    // Later only holds the write back; the closing Now write saves all four changes, as the reader
    // sees them.
    f.catalogue.SetTextOption("External Editor", "/tmp/evil", HeaderWrite::Later);
    f.catalogue.SetTextOption("SMTP_Server", "mail.example", HeaderWrite::Later);
    f.catalogue.SetTextOption("Whatever", "x", HeaderWrite::Later);
    f.catalogue.SetIntOption("PhotoColSize", 99, HeaderWrite::Now);
    f.catalogue.close();

    MemorySettingsStore settings;
    settings.setText(settings::kMain, "External Editor", "/usr/bin/gimp");
    ScriptedUserPrompt prompt;
    BlockFile file(prompt);
    Catalogue reader(file, settings);
    ASSERT_TRUE(reader.open(f.path)) << reader.lastError();
    EXPECT_EQ(reader.GetTextOption("External Editor", ""), "/tmp/evil"); // kept in the database
    EXPECT_EQ(settings.getText(settings::kMain, "External Editor"), "/usr/bin/gimp");
    EXPECT_FALSE(settings.contains(settings::kMain, "SMTP_Server"));
    EXPECT_FALSE(settings.contains(settings::kMain, "Whatever"));
    EXPECT_EQ(settings.getInt(settings::kMain, "PhotoColSize", 0), 99); // a known name is
    // This value comes from the database's creation default, copied into the fresh store on open.
    EXPECT_EQ(settings.getText(settings::kMain, "JPEG_ThumbnailQuality"), "75");
    reader.close();

    // A database opened for exchange mirrors nothing at all.
    MemorySettingsStore other;
    Catalogue exchange(file, other, SettingsMirror::Off);
    ASSERT_TRUE(exchange.open(f.path));
    EXPECT_TRUE(other.keys(settings::kMain).empty());
}

TEST(OptionsTest, MirroredNames)
{
    EXPECT_TRUE(IsMirroredOptionName("SaveFullScreen"));
    // A StartupLastWindowSize_ name is mirrored only with a numeric suffix.
    EXPECT_TRUE(IsMirroredOptionName("StartupLastWindowSize_12"));
    EXPECT_TRUE(IsMirroredOptionName("Edit Window Left"));
    EXPECT_FALSE(IsMirroredOptionName("StartupLastWindowSize_x"));
    EXPECT_FALSE(IsMirroredOptionName("External Editor"));
    EXPECT_FALSE(IsMirroredOptionName("PictureFont")); // arrays are never mirrored
}

TEST(OptionsTest, BurstOfOptionChangesWritesTheHeaderOnce)
{
    CatalogueFixture f;
    ASSERT_TRUE(f.catalogue.create(f.path));
    const std::size_t before = f.catalogue.headerWrites();
    {
        // While the burst lives, Now writes are held back; the header is written once when it
        // ends.
        Catalogue::OptionWriteBurst burst(f.catalogue);
        for (int width = 10; width < 200; ++width)
            ASSERT_TRUE(f.catalogue.SetIntOption("PhotoColSize", static_cast<std::int16_t>(width),
                                                 HeaderWrite::Now));
        EXPECT_EQ(f.catalogue.headerWrites(), before);
    }
    EXPECT_EQ(f.catalogue.headerWrites(), before + 1);
    {
        Catalogue::OptionWriteBurst burst(f.catalogue);
        f.catalogue.SetIntOption("PhotoColSize", 321, HeaderWrite::Now);
        f.catalogue.close(); // closing in a burst still writes the change
    }
    ASSERT_TRUE(f.catalogue.open(f.path));
    EXPECT_EQ(f.catalogue.GetIntOption("PhotoColSize", 0), 321);
}

TEST(OptionsTest, ReadOnlyDatabaseIsNotWritten)
{
    CatalogueFixture f;
    ASSERT_TRUE(f.catalogue.create(f.path));
    f.catalogue.close();
    // A file the user cannot write is opened read-only; where permissions still allow writing, the
    // test is skipped.
    std::filesystem::permissions(f.path, std::filesystem::perms::owner_read);
    ASSERT_TRUE(f.catalogue.open(f.path));
    if (!f.file.readOnly())
        GTEST_SKIP() << "the file stays writable for this user";
    const std::size_t before = f.catalogue.headerWrites();
    // Setting the option still succeeds, but no header write takes place.
    EXPECT_TRUE(f.catalogue.SetIntOption("PhotoColSize", 5, HeaderWrite::Now));
    EXPECT_EQ(f.catalogue.headerWrites(), before);
    std::filesystem::permissions(f.path, std::filesystem::perms::owner_all);
}

} // namespace
} // namespace vmk
