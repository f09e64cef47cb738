/*
 * Checks the INI text made for one photo and the file it is written into. PhotoInfoSection turns a
 * photo's values into lines: a "[name]" header, then one "column = value" line per column that has
 * a value, in the order the columns are listed. WritePhotoInfoIni puts that section into
 * "<base>.ini" in a folder and replaces an older section of the same name. The file tests share a
 * TempDir fixture, and one of them has Python's configparser read the result back.
 */
#include "publish/PhotoInfoIni.h"

#include "PeerTools.h"
#include "PublishFixtures.h"
#include "TempDir.h"
#include "TestFiles.h"

#include <fstream>

#include <gtest/gtest.h>

namespace vmk::test {
namespace {

using publish::PhotoInfoSection;

TEST(PhotoInfoSection, OneLinePerValueInColumnOrder)
{
    const std::vector<ColumnDefinition> columns = SampleColumns();
    PhotoBuilder beach(1, "Beach");
    // The time part, 3600*14+5*60+1 = 50701, is 14:05:01, which the expected Date line shows as
    // 02:05PM with the seconds dropped.
    beach.date(1, {2004, 7, 3, 3600 * 14 + 5 * 60 + 1})
        .pairs(2, {{"Ann", "Lee"}, {"Bo", ""}})
        .items(3, {"Holiday", "Swim"})
        .text(5, "first line\r\nsecond\rthird\nfourth")
        .text(6, "Sand & <sea>");
    // Locations, column 4, has no value and gets no line. Every pair field and every list item is
    // followed by "|", so Bo's empty last name gives "Bo||". Each of \r\n, \r and \n in the notes
    // becomes one "|", and the title's markup is written as it is.
    const std::vector<std::string> expected{
        "[Beach]",
        "Date = 7/03/2004 02:05PM",
        "Persons = Ann|Lee|Bo||",
        "Events = Holiday|Swim|",
        "Notes = first line|second|third|fourth",
        "Title = Sand & <sea>",
    };
    EXPECT_EQ(PhotoInfoSection(columns, *beach.photo), expected);
}

TEST(PhotoInfoSection, NamesLoseTheirLineBreaks)
{
    std::vector<ColumnDefinition> columns{MakeColumn("No\r\ntes", 5, kMultiLineText, "%1")};
    // Line breaks are dropped from the photo name and the column name, but square brackets stay,
    // in the header as well as in the value.
    PhotoBuilder photo(1, "two\nlines[x]");
    photo.text(5, "a\n[b]");
    EXPECT_EQ(PhotoInfoSection(columns, *photo.photo),
              (std::vector<std::string>{"[twolines[x]]", "Notes = a|[b]"}));
}

class PhotoInfoFile : public ::testing::Test
{
protected:
    // ASSERT_TRUE in a void helper only leaves the helper, yet it still reports the failure along
    // with the writer's error text.
    void write(const DirectoryInfo &photo)
    {
        std::string error;
        ASSERT_TRUE(publish::WritePhotoInfoIni(m_columns, photo, m_dir.path(), "photos", error))
            << error;
    }
    std::string text() const { return ReadFileText(m_dir / "photos.ini"); }

    TempDir m_dir;
    std::vector<ColumnDefinition> m_columns = SampleColumns();
};

TEST_F(PhotoInfoFile, ASecondExportReplacesTheSectionAtTheEnd)
{
    std::ofstream(m_dir / "photos.ini", std::ios::binary)
        << "; kept\r\n[Tower]\r\nNotes = tall\r\n\r\n[Beach]\r\nNotes = old\r\n\r\n";
    PhotoBuilder beach(1, "Beach");
    beach.text(5, "two\nlines");
    PhotoBuilder cafe(2, "Cafe");
    cafe.items(3, {"Lunch"});
    write(*beach.photo);
    write(*cafe.photo);
    // Writing Beach a second time removes its current section and appends the new one, so Cafe
    // ends up between Tower and Beach.
    write(*beach.photo);
    EXPECT_EQ(text(),
              "; kept\r\n[Tower]\r\nNotes = tall\r\n\r\n"
              "[Cafe]\r\nEvents = Lunch|\r\n\r\n"
              "[Beach]\r\nNotes = two|lines\r\n\r\n");
    // Only photos.ini remains in the folder, so no temporary or backup file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(PhotoInfoFile, PythonReadsTheFile)
{
    PhotoBuilder beach(1, "Beach");
    beach.text(5, "a note\nwith [brackets] = and more").items(3, {"Holiday", "Swim"});
    PhotoBuilder town(2, "Été");
    town.text(6, "Café");
    write(*beach.photo);
    write(*town.photo);
    const std::string script =
        "import configparser, sys\n"
        "c = configparser.ConfigParser(interpolation=None)\n"
        "c.optionxform = str\n"
        "c.read(sys.argv[1], encoding='utf-8')\n"
        "print(c['Beach']['Notes']); print(c['Beach']['Events']); print(c['Été']['Title'])\n";
    EXPECT_EQ(
        ShellOutput("/usr/bin/python3 -c " + Quote(script) + " " + Quote(m_dir / "photos.ini")),
        "a note|with [brackets] = and more\nHoliday|Swim|\nCafé\n");
}

TEST_F(PhotoInfoFile, AFailedWriteIsReportedAndChangesNothing)
{
    // A folder has the file's name: the write fails, for root too.
    std::filesystem::create_directories(m_dir / "photos.ini" / "x");
    PhotoBuilder beach(1, "Beach");
    beach.text(5, "new");
    std::string error;
    EXPECT_FALSE(
        publish::WritePhotoInfoIni(m_columns, *beach.photo, m_dir.path(), "photos", error));
    EXPECT_NE(error, "");
    // The blocking folder is untouched, and no other file appears beside it.
    EXPECT_TRUE(std::filesystem::exists(m_dir / "photos.ini" / "x"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

} // namespace
} // namespace vmk::test
