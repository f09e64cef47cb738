// The date an imported photo gets: the Exif original date, else the file's time stamp.

#include "acquire/ImportDate.h"

#include "ImportFixture.h"
#include "catalogue/PropertyPages.h"

#include <sys/stat.h>

namespace vmk {
namespace {

using test::Quote;
using test::ShellSucceeds;

// Each case pins what ParseExifDate gives for one text. The fourth field of a DateTimeValue is the
// second of the day plus one, as LocalDate computes it: 16:05:09 gives 57909 + 1 = 57910, midnight
// gives 1 and 23:59:59 gives 86400. Text that is empty, all zero, has other separators, is cut
// short, has a letter, or names an impossible date or time gives no value.
TEST(ExifDateTextTest, OnlyWholeValidDatesCount)
{
    struct Case
    {
        const char *text;
        std::optional<DateTimeValue> expected;
    };
    const Case kCases[] = {
        {"2003:07:14 16:05:09", DateTimeValue{2003, 7, 14, 57910}},
        {"2000:02:29 00:00:00", DateTimeValue{2000, 2, 29, 1}},
        {"1999:12:31 23:59:59", DateTimeValue{1999, 12, 31, 86400}},
        {"0000:00:00 00:00:00", std::nullopt},
        {"", std::nullopt},
        {"2003-07-14 16:05:09", std::nullopt},
        {"2003:07:14 16:05", std::nullopt},
        {"2003:13:14 16:05:09", std::nullopt}, // month 13
        {"2003:07:45 16:05:09", std::nullopt}, // day 45
        {"2003:04:31 16:05:09", std::nullopt}, // 31 April
        {"2001:02:29 16:05:09", std::nullopt}, // not a leap year
        {"2003:07:14 99:05:09", std::nullopt}, // hour 99
        {"2003:07:14 16:60:09", std::nullopt},
        {"2003:07:00 16:05:09", std::nullopt},
        {"2003:07:1a 16:05:09", std::nullopt},
        {"    :  :     :  :  ", std::nullopt},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseExifDate(c.text), c.expected) << c.text;
    }
}

// The file's birth time as stat reports it (0 when the file system has none).
long BirthTime(const std::filesystem::path &path)
{
    // %W asks stat for the birth time in whole seconds since the epoch, so a file system without
    // one yields 0.
    const std::string command = "stat -c %W " + Quote(path);
    FILE *pipe = popen(command.c_str(), "r");
    long seconds = 0;
    if (pipe != nullptr) {
        // If stat cannot run or prints no number, the value goes back to 0, so callers fall back
        // to the modification time.
        if (std::fscanf(pipe, "%ld", &seconds) != 1)
            seconds = 0;
        pclose(pipe);
    }
    return seconds;
}

// Turns epoch seconds into a DateTimeValue in local time, the same form ImportDateTime returns for
// file times. tm_year counts from 1900 and tm_mon from 0, hence the offsets, and the second of the
// day is shifted by one.
DateTimeValue LocalDate(long seconds)
{
    const std::time_t t = seconds;
    std::tm local{};
    localtime_r(&t, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_sec + 60 * local.tm_min + 3600 * local.tm_hour + 1};
}

class ImportDateTest : public test::ImportFixture
{
protected:
    // A picture with the given Exif original date (none when empty) and modification time.
    std::filesystem::path Dated(const std::string &name, const std::string &exifDate,
                                const std::string &fileTime = "2001-03-07 16:22:05")
    {
        // 64x48 keeps each picture small; only its dates matter here.
        const std::filesystem::path picture = Picture(name, "64x48");
        if (!exifDate.empty()) {
            // -n writes the text as given, also the all-zero date cameras leave.
            EXPECT_TRUE(ShellSucceeds("exiftool -q -overwrite_original -n -DateTimeOriginal='"
                                      + exifDate + "' " + Quote(picture)))
                << name;
        }
        // Runs after exiftool, because exiftool rewrites the file and so changes its modification
        // time.
        EXPECT_TRUE(ShellSucceeds("touch -d '" + fileTime + "' " + Quote(picture)));
        return picture;
    }
};

TEST_F(ImportDateTest, ExifDateElseFileTime)
{
    ASSERT_TRUE(ShellSucceeds("exiftool -ver")) << "exiftool is needed";
    // The default file time that Dated sets: 16:22:05 is 58925 seconds, plus one gives 58926.
    const DateTimeValue touched{2001, 3, 7, 16 * 3600 + 22 * 60 + 5 + 1};
    // The first flag allows falling back to the file's time and the second picks its creation time
    // over its modification time, as the date page test below maps them.
    const ImportDateOptions lastWrite{true, false};
    struct Case
    {
        std::string name;
        std::string exifDate;
        ImportDateOptions options;
        DateTimeValue expected;
    };
    // Exif dates win over the file time whatever the extension's case. A missing or all-zero Exif
    // date falls back to the file time. With both flags off, a picture without an Exif date gets
    // the default-constructed value, while an Exif date still counts.
    const Case kCases[] = {
        {"taken.jpg", "2003:07:14 16:05:09", lastWrite, {2003, 7, 14, 57910}},
        {"taken.tif", "2010:01:02 03:04:05", lastWrite, {2010, 1, 2, 3 * 3600 + 4 * 60 + 5 + 1}},
        {"TAKEN.JPEG", "2011:11:11 11:11:11", lastWrite, {2011, 11, 11, 40272}},
        {"none.jpg", "", lastWrite, touched},
        {"zeros.jpg", "0000:00:00 00:00:00", lastWrite, touched},
        {"png-has-no-exif.png", "", lastWrite, touched},
        {"none-no-file-time.jpg", "", {false, false}, {}},
        {"taken-no-file-time.jpg", "2003:07:14 16:05:09", {false, false}, {2003, 7, 14, 57910}},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path picture = Dated(c.name, c.exifDate);
        EXPECT_EQ(ImportDateTime(picture, c.options), c.expected) << c.name;
    }
}

TEST_F(ImportDateTest, ExifDateOutOfRangeCountsAsAbsent)
{
    // exiftool refuses to write such dates as dates; written as plain text they are read back.
    const std::filesystem::path picture = Dated("bad.jpg", "");
    // Writes the out-of-range text over a file Dated left without an Exif date.
    ASSERT_TRUE(
        ShellSucceeds("exiftool -q -overwrite_original -n -DateTimeOriginal='2003:13:45 99:00:00' "
                      + Quote(picture)));
    // The exiftool rewrite above moved the modification time, so it is set back before
    // ImportDateTime reads it.
    ASSERT_TRUE(ShellSucceeds("touch -d '2001-03-07 16:22:05' " + Quote(picture)));
    EXPECT_EQ(ImportDateTime(picture, {true, false}),
              (DateTimeValue{2001, 3, 7, 16 * 3600 + 22 * 60 + 5 + 1}));
}

TEST_F(ImportDateTest, CreationTimeWhereTheFileSystemKeepsOne)
{
    const std::filesystem::path picture = Dated("born.jpg", "");
    // The birth time is when Dated made the file, since touch leaves it alone, so the expected
    // date is only known at run time.
    const long birth = BirthTime(picture);
    const DateTimeValue expected =
        birth != 0 ? LocalDate(birth) : DateTimeValue{2001, 3, 7, 16 * 3600 + 22 * 60 + 5 + 1};
    EXPECT_EQ(ImportDateTime(picture, {true, true}), expected);
}

TEST_F(ImportDateTest, TheDatePageChoiceIsTheTimeImportUses)
{
    const std::filesystem::path picture = Dated("chosen.jpg", "");
    const long birth = BirthTime(picture);
    const DateTimeValue modified{2001, 3, 7, 16 * 3600 + 22 * 60 + 5 + 1};
    const struct
    {
        bool useFileDate;
        bool creationTime;
        DateTimeValue expected;
    } cases[] = {{true, false, modified},
                 {true, true, birth != 0 ? LocalDate(birth) : modified},
                 {false, true, {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.creationTime);
        // Each case loads the page afresh, stores it, and reads the options back from the
        // catalogue. This checks that what the page stores is what ImportDateTime is given.
        ImportDatePage page = ImportDatePage::Load(catalogue);
        page.useFileDate = c.useFileDate;
        page.creationTime = c.creationTime;
        ASSERT_TRUE(page.store(catalogue));
        EXPECT_EQ(ImportDateTime(picture, ReadImportDateOptions(catalogue.options())), c.expected);
    }
}

TEST_F(ImportDateTest, ImportedPhotoCarriesTheDateInTheDateColumn)
{
    const std::filesystem::path picture = Dated("dated.jpg", "2003:07:14 16:05:09");
    const std::filesystem::path undated = Dated("undated.jpg", "");
    // With this option 0, only an Exif date can fill the column, as the undated photo below shows.
    ASSERT_TRUE(catalogue.SetIntOption("OptionFileCreationDate", 0, HeaderWrite::Now));
    ASSERT_TRUE(Import({picture, undated}).completed);
    const ColumnDefinition *date = catalogue.findColumn("Date");
    ASSERT_NE(date, nullptr);
    std::vector<std::uint8_t> value;
    // A positive return means the photo has the attribute, and value holds its bytes.
    ASSERT_GT(BlockFile::GetAttribute(date->attributeName(), *Photo("dated"), value), 0);
    EXPECT_EQ(DecodeDateTimeValue(value), (DateTimeValue{2003, 7, 14, 57910}));
    // With "OptionFileCreationDate" 0 and no Exif date the column stays empty.
    EXPECT_EQ(BlockFile::GetAttribute(date->attributeName(), *Photo("undated"), value), 0);
}

TEST_F(ImportDateTest, TheDateColumnDefaultIsTheDateImportGives)
{
    const std::filesystem::path picture = Dated("dated.jpg", "2003:07:14 16:05:09");
    const std::filesystem::path undated = Dated("undated.jpg", "");
    const ColumnDefinition *date = catalogue.findColumn("Date");
    ASSERT_NE(date, nullptr);
    // The default is worked out from the file alone, without importing it, while the catalogue
    // still has its default options.
    const std::optional<Attribute> dated = ImportDateDefault(catalogue, picture);
    ASSERT_TRUE(dated.has_value());
    EXPECT_EQ(dated->name, date->attributeName());
    EXPECT_EQ(DecodeDateTimeValue(dated->value), (DateTimeValue{2003, 7, 14, 57910}));
    // The option is set only after the dated check, so that check ran with the defaults.
    ASSERT_TRUE(catalogue.SetIntOption("OptionFileCreationDate", 0, HeaderWrite::Now));
    EXPECT_FALSE(ImportDateDefault(catalogue, undated).has_value());
}

} // namespace
} // namespace vmk
