/*
 * Tests how photo column values are encoded, decoded and turned into text, and how photo records
 * are added and deleted. A value is an attribute whose name is "$" plus the column identifier byte
 * and whose bytes come from the Encode functions; the tests use identifier 1 for the date column,
 * 2 for Persons, 3 for the list column at index 2 and 5 for Notes. Display text comes from
 * FormatColumnValue, the date and time parts and ComposePhotoCaption, while ParseValueText goes
 * the other way, using the column's input format. AddPhoto and DeletePhotos work on the fixture's
 * block file, and DeletePhotos asks through its scripted prompt.
 */
#include "catalogue/PhotoValues.h"

#include "CatalogueTestSupport.h"
#include "catalogue/Defaults.h"
#include "catalogue/PhotoRecords.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Adds 1 so that 0 stays free to mean no time: Time(16, 22, 1) = 57600 + 1320 + 1 + 1 = 58922,
// while a date-only value holds 0.
constexpr std::int32_t Time(int h, int m, int s)
{
    return h * 3600 + m * 60 + s + 1;
}

// Keeps embedded NULs when the string_view is given an explicit length.
Bytes B(std::string_view text)
{
    return {text.begin(), text.end()};
}

ColumnList Columns()
{
    return DefaultColumns(MemorySettingsStore());
}

DirectoryInfo Photo(std::string name, std::vector<Attribute> values)
{
    DirectoryInfo photo;
    photo.name = std::move(name);
    photo.attributes = std::move(values);
    return photo;
}

// The attribute name is "$" followed by the identifier as one byte, so Value(5, ...) is found
// under "$\x05", the name AddPhoto's callback looks for.
Attribute Value(std::uint8_t id, Bytes value)
{
    return {std::string("$") + static_cast<char>(id), std::move(value)};
}

TEST(PhotoValuesTest, EncodingsOfEveryType)
{
    EXPECT_EQ(EncodeTextValue("Hi"), B(std::string_view("Hi\0\0\0\0\0", 7)));
    EXPECT_TRUE(EncodeTextValue("").empty());
    EXPECT_EQ(EncodeDateTimeValue({2001, 3, 7, Time(16, 22, 1)}),
              (Bytes{0xD1, 7, 0, 0, 3, 0, 0, 0, 7, 0, 0, 0, 0x2A, 0xE6, 0, 0}));
    Bytes out;
    std::string error;
    const std::vector<std::string> items = {"Beach", "Party"};
    ASSERT_TRUE(EncodeSingleList(items, out, error));
    // Each item ends with a NUL and two more zeros end the list: 6 + 6 + 2 = 14 bytes.
    EXPECT_EQ(out, B(std::string_view("Beach\0Party\0\0\0", 14)));
    const std::vector<FieldPair> pairs = {{"John", "Smith"}, {"", "Doe"}};
    ASSERT_TRUE(EncodePairList(pairs, out, error));
    // An empty first field is stored; only a pair with both fields empty is refused, as the next
    // test shows.
    EXPECT_EQ(out, B(std::string_view("John\0Smith\0\0\0Doe\0\0\0\0", 20)));
}

TEST(PhotoValuesTest, EmptyItemsAreRefused)
{
    Bytes out;
    std::string error;
    const std::vector<std::string> items = {"a", ""};
    EXPECT_FALSE(EncodeSingleList(items, out, error));
    EXPECT_EQ(error, "An empty selection item cannot be stored.");
    const std::vector<FieldPair> pairs = {{"", ""}};
    EXPECT_FALSE(EncodePairList(pairs, out, error));
    EXPECT_EQ(error, "A selection with both fields empty cannot be stored.");
    // A refused list leaves no partial bytes in out.
    EXPECT_TRUE(out.empty());
}

TEST(PhotoValuesTest, DecodersStayInsideTheValue)
{
    struct SingleCase
    {
        std::string_view bytes;
        std::vector<std::string> items;
    };
    const SingleCase singles[] = {
        {std::string_view("a\0b\0\0\0", 6), {"a", "b"}},
        {std::string_view("a\0b", 3), {"a", "b"}}, // cut short: the last item ends the value
        {std::string_view("a\0\0\0c\0\0\0", 8), {"a"}}, // the list ends at two zeros
        {std::string_view("", 0), {}},
        {std::string_view("\0", 1), {}},
        {std::string_view("a\0\0b\0\0\0", 7), {"a", "b"}}, // an empty item is skipped
    };
    for (const auto &c : singles)
        EXPECT_EQ(DecodeSingleList(B(c.bytes)), c.items) << c.bytes.size();
    struct PairCase
    {
        std::string_view bytes;
        std::vector<FieldPair> pairs;
    };
    const PairCase pairsCases[] = {
        {std::string_view("J\0S\0\0\0\0", 7), {{"J", "S"}}},
        {std::string_view("\0S\0\0\0\0", 6), {{"", "S"}}},
        {std::string_view("J\0S", 3), {{"J", "S"}}},
        {std::string_view("J", 1), {{"J", ""}}},
        {std::string_view("\0\0\0J\0S\0\0", 8), {}},
    };
    for (const auto &c : pairsCases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(DecodePairList(B(c.bytes)), c.pairs) << c.bytes.size();
    }
    // Two bytes give only the year; the bytes that are missing read as zero rather than causing a
    // failure.
    EXPECT_EQ(DecodeDateTimeValue(Bytes{0xD1, 7}), (DateTimeValue{2001, 0, 0, 0}));
    // No value at all: an empty span without storage, read as zeros.
    EXPECT_EQ(DecodeDateTimeValue(std::span<const std::uint8_t>()), DateTimeValue{});
    EXPECT_EQ(DecodeTextValue(B("no nul")), "no nul");
    EXPECT_EQ(DecodeTextValue(Bytes{'c', 0xE9, 0}), "c\xC3\xA9"); // Windows-1252 text
}

TEST(PhotoValuesTest, ColumnValueAsText)
{
    const ColumnList c = Columns();
    std::string error;
    Bytes persons;
    const std::vector<FieldPair> people = {{"John", "Smith"}, {"Jane", ""}};
    ASSERT_TRUE(EncodePairList(people, persons, error));
    Bytes events;
    const std::vector<std::string> items = {"Wedding", "Party"};
    ASSERT_TRUE(EncodeSingleList(items, events, error));
    const DirectoryInfo photo =
        Photo("a.jpg",
              {Value(1, EncodeDateTimeValue({2001, 3, 7, Time(16, 22, 1)})), Value(2, persons),
               Value(3, events), Value(5, EncodeTextValue("line 1\nline 2"))});
    // The default display format splits date and time at %n into a newline; 58922 shows as 4:22:01
    // PM.
    EXPECT_EQ(FormatColumnValue(photo, c[0]), "3/07/2001\n4:22:01 PM");
    // Pairs are joined with ", " and show first and second field separated by a space; an empty
    // second field leaves just the first.
    EXPECT_EQ(FormatColumnValue(photo, c[1]), "John Smith, Jane");
    EXPECT_EQ(FormatColumnValue(photo, c[2]), "Wedding, Party");
    EXPECT_EQ(FormatColumnValue(photo, c[3]), ""); // no value
    EXPECT_EQ(FormatColumnValue(photo, c[4]), "line 1\nline 2");
    ColumnDefinition unknown = c[4];
    unknown.type = 9;
    // A type outside the known ones gives empty text rather than an error.
    EXPECT_EQ(FormatColumnValue(photo, unknown), "");
}

TEST(PhotoValuesTest, DateAndTimeParts)
{
    struct Case
    {
        std::string format;
        DateTimeValue value;
        std::string date;
        std::string time;
    };
    const Case cases[] = {
        {"%m%cm/%d%cd/%Y%n%h%ct:%M%ct:%S %p",
         {2001, 3, 7, Time(16, 22, 1)},
         "3/07/2001",
         "4:22:01 PM"},
        {"%B%cm %d%cd,%cd %Y%n%H%ct:%M", {2001, 3, 7, Time(16, 22, 1)}, "March 7, 2001", "16:22"},
        {"%d%cd-%m%cm-%y", {2001, 3, 7, Time(9, 0, 0)}, "7-03-01", "09:00AM"}, // plain time
        {"%H%ct:%M", {2001, 3, 7, 0}, "3/07/2001", ""}, // plain date, no time
        {"%m%cm/%d%cd/%Y%n%h%ct:%M%ct:%S %p", {0, 0, 0, 0}, "", ""},
        {"%Y%cq-%h", {2001, 0, 0, Time(1, 0, 0)}, "2001-", "-01"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        ColumnDefinition column = Columns()[0];
        column.displayFormat = c.format;
        const DirectoryInfo photo = Photo("p", {Value(1, EncodeDateTimeValue(c.value))});
        EXPECT_EQ(DatePartText(photo, column), c.date) << c.format;
        EXPECT_EQ(TimePartText(photo, column), c.time) << c.format;
    }
    // With false the text before %n is kept and %n becomes a trailing space; with true only the
    // time half is kept.
    EXPECT_EQ(ReducedDateFormat("%m%cm/%d%cd/%Y%n%h%ct:%M%ct:%S %p", false), "%m%cm/%d%cd/%Y ");
    EXPECT_EQ(ReducedDateFormat("%m%cm/%d%cd/%Y%n%h%ct:%M%ct:%S %p", true), "%h%ct:%M%ct:%S %p");
}

TEST(PhotoValuesTest, Captions)
{
    const ColumnList c = Columns();
    std::string error;
    Bytes persons;
    const std::vector<FieldPair> people = {{"John", "Smith"}};
    ASSERT_TRUE(EncodePairList(people, persons, error));
    const DirectoryInfo full = Photo("a.jpg",
                                     {Value(1, EncodeDateTimeValue({2001, 3, 7, Time(16, 22, 1)})),
                                      Value(2, persons), Value(5, EncodeTextValue("one\ntwo"))});
    const DirectoryInfo dateOnly = Photo("b.jpg", {Value(1, EncodeDateTimeValue({2001, 3, 7, 0}))});
    struct Case
    {
        const DirectoryInfo *photo;
        std::vector<std::int16_t> codes;
        bool names;
        std::string expected;
    };
    // Codes 1, 2 and 5 pick the date, Persons and Notes columns, 257 gives only the time and 1000
    // the file name. Codes without a value or with an empty part are dropped, along with their
    // labels: 3 and 4 on the full photo, 257 and 2 on the date-only one. Newlines in notes become
    // spaces.
    const Case cases[] = {
        {&full, {1, 257, 2}, false, "3/07/2001 4:22:01 PM; John Smith"},
        {&full, {1, 257, 2}, true, "Date: 3/07/2001 4:22:01 PM; Persons: John Smith"},
        {&full, {257, 1}, true, "Time: 4:22:01 PM; Date: 3/07/2001"},
        {&full, {1000, 0, 5, 3}, true, "File Name: a.jpg; Notes: one two"},
        {&full, {3, 4}, true, ""},
        {&dateOnly, {1, 257, 1000}, true, "Date: 3/07/2001; File Name: b.jpg"},
        {&dateOnly, {257}, true, ""},
        {&dateOnly, {1, 2, 257}, false, "3/07/2001"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.expected);
        std::vector<std::int16_t> codes = k.codes;
        // Zeros add nothing to a caption, as the {1000, 0, 5, 3} case shows, where 5 still appears
        // after the 0.
        codes.resize(19, 0);
        EXPECT_EQ(ComposePhotoCaption(*k.photo, c, codes, k.names, "; "), k.expected) << k.expected;
    }
}

TEST(PhotoValuesTest, ValueFromDisplayText)
{
    const ColumnList c = Columns();
    Bytes value;
    std::string error;
    // Minutes without seconds store Time(16, 22, 0) = 57600 + 1320 + 0 + 1 = 58921.
    ASSERT_TRUE(ParseValueText("3/07/2001 4:22 PM", c[0], 2026, value, error)) << error;
    EXPECT_EQ(DecodeDateTimeValue(value), (DateTimeValue{2001, 3, 7, Time(16, 22, 0)}));
    ColumnDefinition dayFirst = c[0];
    // The input format sets the field order, so with day first "7-03-2001" reads as 7 March, and a
    // date alone stores time 0.
    dayFirst.inputFormat = "7-03-2001 4:22 PM";
    ASSERT_TRUE(ParseValueText("7-03-2001", dayFirst, 2026, value, error));
    EXPECT_EQ(DecodeDateTimeValue(value), (DateTimeValue{2001, 3, 7, 0}));
    // Under the default month-first order, 13 is refused as a month.
    EXPECT_FALSE(ParseValueText("13/07/2001", c[0], 2026, value, error));
    // "|" separates a pair's fields and ";" separates the pairs.
    ASSERT_TRUE(ParseValueText("John|Smith;Jane", c[1], 2026, value, error));
    EXPECT_EQ(DecodePairList(value), (std::vector<FieldPair>{{"John", "Smith"}, {"Jane", ""}}));
    // The empty item between the two separators is refused, just as the encoder refuses empty
    // items.
    EXPECT_FALSE(ParseValueText("a;;b", c[2], 2026, value, error));
}

TEST(PhotoRecordsTest, AddPhotoWritesValuesAndUndoesAFailure)
{
    test::CatalogueFixture f;
    ASSERT_TRUE(f.catalogue.create(f.path));
    NewPhoto photo;
    photo.name = "a.jpg";
    photo.columnValues = {Value(5, EncodeTextValue("note")), {"File Name", B("x")}};
    std::vector<std::string> order;
    // Records whether the "$\x05" value attribute exists yet when the renditions are stored, which
    // shows the order that valuesFirst chooses.
    photo.storeRenditions = [&](BlockFile &file, DirectoryInfo &record) {
        order.push_back(record.findAttribute("$\x05") ? "after values" : "before values");
        const Bytes thumbnail = {3, 0, 0, 0, 1, 2, 3};
        // Slot 4 is accepted; slot 9, used below, is refused, which makes AddPhoto fail.
        return file.VMK_PutFile(4, thumbnail, record, 0);
    };
    std::string error;
    ASSERT_NE(AddPhoto(f.file, photo, error), nullptr) << error;
    photo.name = "b.jpg";
    photo.valuesFirst = true;
    ASSERT_NE(AddPhoto(f.file, photo, error), nullptr) << error;
    EXPECT_EQ(order, (std::vector<std::string>{"before values", "after values"}));
    // b.jpg again: a second record with the same name is refused.
    EXPECT_EQ(AddPhoto(f.file, photo, error), nullptr);
    EXPECT_EQ(error, "Duplicate File Name");

    photo.name = "c.jpg";
    photo.storeRenditions = [](BlockFile &file, DirectoryInfo &record) {
        return file.VMK_PutFile(9, Bytes{0, 0, 0, 0}, record, 0);
    };
    // A failing renditions callback makes AddPhoto fail and removes the record it had begun.
    EXPECT_EQ(AddPhoto(f.file, photo, error), nullptr);
    EXPECT_EQ(error, "Invalid stored file slot");
    EXPECT_EQ(f.file.VMK_FindRecord("c.jpg", false), nullptr);

    f.catalogue.close();
    ASSERT_TRUE(f.catalogue.open(f.path));
    const DirectoryInfo *a = f.file.VMK_FindRecord("a.jpg", false);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(FormatColumnValue(*a, f.catalogue.columns()[4]), "note");
    EXPECT_EQ(a->name, "a.jpg"); // the caller's "File Name" attribute was not taken
    // Only a.jpg and b.jpg remain: the duplicate and the failed c.jpg left no record.
    EXPECT_EQ(f.file.photos().size(), 2u);
}

TEST(PhotoRecordsTest, DeleteAsksOnceAndGoesOn)
{
    test::CatalogueFixture f;
    ASSERT_TRUE(f.catalogue.create(f.path));
    std::string error;
    std::vector<DirectoryInfo *> selected;
    for (const char *name : {"a", "b", "c"}) {
        NewPhoto photo;
        photo.name = name;
        selected.push_back(AddPhoto(f.file, photo, error));
    }
    std::vector<std::string> removed;
    const auto onRemoved = [&](const DirectoryInfo &photo) {
        removed.push_back(photo.name);
    };

    // An empty selection only shows the message and deletes nothing.
    EXPECT_EQ(DeletePhotos(f.file, {}, f.prompt, false, onRemoved), 0u);
    EXPECT_EQ(f.prompt.shown().back().text, "Picture must be selected before operation");
    // No answer is queued, so the scripted prompt gives no Ok and the confirmation fails.
    EXPECT_EQ(DeletePhotos(f.file, selected, f.prompt, false, onRemoved), 0u); // cancelled
    EXPECT_EQ(f.prompt.shown().back().text, "Confirm delete of database records");
    EXPECT_EQ(f.file.photos().size(), 3u);

    f.prompt.queue(PromptAnswer::Ok);
    // One queued Ok covers all three: the prompt is asked once and onRemoved runs for each photo
    // in selection order.
    EXPECT_EQ(DeletePhotos(f.file, selected, f.prompt, false, onRemoved), 3u);
    EXPECT_EQ(removed, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(f.file.photos().empty());
    EXPECT_EQ(f.prompt.pendingAnswers(), 0u);
}

TEST(PhotoRecordsTest, DeleteOfOnePhotoAsksInTheSingular)
{
    test::CatalogueFixture f;
    ASSERT_TRUE(f.catalogue.create(f.path));
    std::string error;
    NewPhoto photo;
    photo.name = "a";
    DirectoryInfo *record = AddPhoto(f.file, photo, error);
    std::vector<DirectoryInfo *> selected = {record};
    f.prompt.queue(PromptAnswer::Ok);
    EXPECT_EQ(DeletePhotos(f.file, selected, f.prompt, false, {}), 1u);
    // A selection of one photo uses the singular wording of the confirmation.
    EXPECT_EQ(f.prompt.shown().back().text, "Confirm delete of database record");
    EXPECT_EQ(DeletePhotos(f.file, selected, f.prompt, true, {}), 0u); // slide show: nothing
}

} // namespace
} // namespace vmk
