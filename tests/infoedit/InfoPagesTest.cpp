/*
 * Checks the pure page logic of photo information editing without any window. LoadPage turns a
 * column's stored bytes into the PageContent a page shows, and PageValue turns the page the user
 * leaves back into bytes, reporting whether anything must be written. SummaryText and
 * ListedEntryText build the Summary tab and the selection list lines. WritePhotoValues stores
 * several column changes in one record write. The small builders below fill one part of a
 * PageContent, so an equality check compares just that part.
 */
#include "infoedit/InfoPages.h"

#include "InfoEditTestSupport.h"

namespace vmk {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Only the text field is set; everything else stays default, so comparing with LoadPage's result
// checks the free text alone.
PageContent Text(std::string text)
{
    PageContent page;
    page.text = std::move(text);
    return page;
}

// The time defaults to empty, which is how the date-only rows such as "13/45/2004" are written.
PageContent Date(std::string date, std::string time = {})
{
    PageContent page;
    page.date = std::move(date);
    page.time = std::move(time);
    return page;
}

// The entries keep the order given, which is the order the page holds them in.
PageContent Entries(std::vector<std::string> entries)
{
    PageContent page;
    page.entries = std::move(entries);
    return page;
}

// Each row loads the stored bytes, compares them with the page shown, runs PageValue on the edited
// page and, only when a write is reported, formats the written bytes back to text.
TEST(InfoPagesTest, PagesShowValuesAndWriteOnlyWhatChanged)
{
    test::InfoEditFixture f;
    const Bytes crlf = test::InfoEditFixture::Raw("one\r\ntwo");
    // Month 13 and day 45 are encoded as given, so LoadPage must still show "13/45/2004", and an
    // untouched page must keep these bytes rather than reject them.
    const Bytes foreignDate = EncodeDateTimeValue({2004, 13, 45, 0});
    // The explicit length of 5 keeps the embedded NUL inside the string, so Raw appends its five
    // zero bytes after it.
    const Bytes latin1Item = test::InfoEditFixture::Raw(std::string("Caf\xe9\0", 5));
    const struct
    {
        const char *column;
        Bytes stored;
        PageContent shown;
        PageContent edited; // what the user leaves on the page
        // When false, the row ends after this check and storedText is not used.
        bool write;
        // An empty text also covers removal, since a removed value formats as "".
        const char *storedText; // the value's display text afterwards
    } cases[] = {
        // CR LF lines show as lines and are rewritten only when edited.
        {"Notes", crlf, Text("one\ntwo"), Text("one\ntwo"), false, "one\r\ntwo"},
        {"Notes", crlf, Text("one\ntwo"), Text("one\ntwo!"), true, "one\ntwo!"},
        {"Notes", crlf, Text("one\ntwo"), {}, true, ""},
        // A foreign date shows and, left alone, keeps its bytes.
        {"Date", foreignDate, Date("13/45/2004"), Date("13/45/2004"), false, ""},
        {"Date", {}, {}, Date("7/4/04", "12:30pm"), true, "7/04/2004\n12:30:00 PM"},
        {"Date", foreignDate, Date("13/45/2004"), Date(""), true, ""},
        // Items in the order chosen; an item that is not UTF-8 shows and stays when untouched.
        {"Events", {}, {}, Entries({"C", "A"}), true, "C, A"},
        {"Events", latin1Item, Entries({"Café"}), Entries({"Café"}), false, ""},
        {"Persons", {}, {}, Entries({"John\nSmith", "\nDoe"}), true, "John Smith, Doe"},
    };
    for (const auto &c : cases) {
        // Entries are not part of the label, so the Events rows can only be told apart by their
        // order in the trace.
        SCOPED_TRACE(std::string(c.column) + " " + c.edited.text + c.edited.date);
        const ColumnDefinition &column = f.column(c.column);
        EXPECT_EQ(LoadPage(c.stored, column), c.shown);
        PageWrite write;
        std::string error;
        // 2004 is the year given to PageValue; with it the edited "7/4/04" is expected back as
        // 7/04/2004.
        ASSERT_TRUE(PageValue(c.stored, column, c.edited, 2004, write, error)) << error;
        EXPECT_EQ(write.write, c.write);
        if (!c.write)
            continue;
        // A fresh record holds only the written attribute; an empty write.value stands for
        // removal, so the attribute is left out and the text formats as "".
        DirectoryInfo photo;
        if (!write.value.empty())
            photo.attributes.push_back({column.attributeName(), write.value});
        // For the edited Notes row "one\ntwo!", the rewritten value formats with a plain LF, no
        // longer the stored CR LF.
        EXPECT_EQ(FormatColumnValue(photo, column), c.storedText);
    }
}

// The stored value is empty, so each refusal comes from the edited page alone; the last row shows
// that a time is checked even with no date.
TEST(InfoPagesTest, InvalidDatesAndTimesAreRefused)
{
    test::InfoEditFixture f;
    const struct
    {
        const char *date;
        const char *time;
        const char *error;
    } cases[] = {
        {"13/2003", "", "Date format is invalid"},
        {"13/04/2003", "", "Date format is invalid"},
        {"7/4/2101", "", "Date format is invalid"},
        {"2/31/2003", "13:00pm", "Time format is invalid"},
        {"", "7:60", "Time format is invalid"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + c.time);
        PageWrite write;
        std::string error;
        EXPECT_FALSE(PageValue({}, f.column("Date"), Date(c.date, c.time), 2004, write, error));
        EXPECT_EQ(error, c.error);
    }
}

// The values go through the fixture's input parser: "|" splits the two parts of a Persons entry
// and ";" splits entries, so "John|Smith;Jane|" is summarised as "John Smith, Jane". Further Notes
// lines start with a tab.
TEST(InfoPagesTest, SummaryAndListedEntries)
{
    test::InfoEditFixture f;
    f.set("a.jpg", "Date", "3/07/2001 4:22:01 PM");
    f.set("a.jpg", "Persons", "John|Smith;Jane|");
    f.set("a.jpg", "Events", "Wedding;Party");
    f.set("a.jpg", "Notes", "first\nsecond");
    EXPECT_EQ(SummaryText(f.photo("a.jpg"), f.catalogue.columns(), "a.jpg"),
              "Summary Information - Select tab to edit individual column:\n"
              "Date:\t3/07/2001 4:22:01 PM\n"
              "Persons:\tJohn Smith, Jane\n"
              "Events:\tWedding, Party\n"
              "Locations:\t\n"
              "Notes:\tfirst\n\tsecond\n"
              "Filename:\ta.jpg");
    // The selection page lists entries in the column's input format.
    EXPECT_EQ(ListedEntryText("John\nSmith", f.column("Persons")), "Smith, John");
    // An empty second part gives " Jane" with a leading space, not "Jane".
    EXPECT_EQ(ListedEntryText("Jane\n", f.column("Persons")), " Jane");
    // An Events entry has a single part, so it is listed unchanged.
    EXPECT_EQ(ListedEntryText("Party", f.column("Events")), "Party");
}

TEST(InfoPagesTest, ChangedValuesAreWrittenAtOnceAndAFailureLosesNothing)
{
    test::InfoEditFixture f;
    f.set("a.jpg", "Notes", "kept");
    f.set("a.jpg", "Events", "Party");
    DirectoryInfo &photo = f.photo("a.jpg");
    const std::string notes = f.column("Notes").attributeName();
    const std::string events = f.column("Events").attributeName();
    std::string error;
    // An empty value removes the column's value.
    const Attribute changes[] = {{notes, EncodeTextValue("new")}, {events, {}}};
    // Both changes go into one call: Notes gets new text and Events, given an empty value, loses
    // its value.
    ASSERT_TRUE(WritePhotoValues(f.file, photo, changes, error)) << error;
    // Reads the record back from the file, so the checks below see what was stored.
    ASSERT_TRUE(f.file.VMK_LoadRecord(photo));
    EXPECT_EQ(f.text("a.jpg", "Notes"), "new");
    EXPECT_EQ(f.text("a.jpg", "Events"), "");

    // Text too long for any record: the message carries the store's reason and the record is
    // read back as the file has it.
    const Attribute tooLong[] = {{events, EncodeTextValue("x")},
                                 {notes, EncodeTextValue(std::string(70'000, 'n'))}};
    // The Events change comes first in the list, yet the checks below still read "" for Events, so
    // nothing of the failed call is kept.
    EXPECT_FALSE(WritePhotoValues(f.file, photo, tooLong, error));
    EXPECT_EQ(error.rfind("Unable to update photo information.\nError message = ", 0), 0u) << error;
    // The fixed prefix is exactly 52 characters long, so a longer message proves that the store's
    // reason follows it.
    EXPECT_GT(error.size(), 52u);
    EXPECT_EQ(f.text("a.jpg", "Notes"), "new");
    EXPECT_EQ(f.text("a.jpg", "Events"), "");
}

} // namespace
} // namespace vmk
