// The photo list's filters without widgets: which listed photos each filter keeps, and the rows
// after filters, Swap, Undo and Hide.

#include "views/PhotoFilter.h"

#include "ColumnFixtures.h"
#include "catalogue/ColumnDefinition.h"
#include "catalogue/PhotoValues.h"
#include "store/DirectoryInfo.h"

#include <memory>

#include <gtest/gtest.h>

namespace vmk {
namespace {

constexpr int kYear = 2026;

using test::MakeColumn;

using Bytes = std::vector<std::uint8_t>;

// Builds a stored value byte for byte, for values no encoder would make, such as a cut-short list
// or text in another code page.
Bytes Raw(std::string_view bytes)
{
    return {bytes.begin(), bytes.end()};
}

// owned keeps each record at a fixed address while the vector grows, so the pointers in rows stay
// valid; rows is the list order the filters take.
struct Photos
{
    std::vector<std::unique_ptr<DirectoryInfo>> owned;
    std::vector<DirectoryInfo *> rows;

    // Gives the photo at most one attribute, stored under the column's attribute name; without a
    // column the photo has no value at all.
    DirectoryInfo &add(std::string name, const ColumnDefinition *column = nullptr, Bytes value = {})
    {
        owned.push_back(std::make_unique<DirectoryInfo>());
        owned.back()->name = std::move(name);
        if (column != nullptr)
            owned.back()->attributes.push_back({column->attributeName(), std::move(value)});
        rows.push_back(owned.back().get());
        return *owned.back();
    }
};

std::vector<std::string> Names(std::span<DirectoryInfo *const> rows)
{
    std::vector<std::string> names;
    for (const DirectoryInfo *row : rows)
        names.push_back(row->name);
    return names;
}

// Always runs with three workers, so every filter case also goes through the split across threads
// that the last test checks against one worker.
std::vector<std::string> Kept(const Photos &photos, const PhotoPredicate &keep)
{
    return Names(KeepMatching(photos.rows, keep, 3));
}

// --- Dates --------------------------------------------------------------------------------------

TEST(PhotoFilterTest, DateRangesKeepWholeDaysMonthsAndYears)
{
    const ColumnDefinition date = MakeColumn(1, kDateTime, "%m/%d/%Y");
    Photos photos;
    const auto dated = [&](std::string name, DateTimeValue value) {
        photos.add(std::move(name), &date, EncodeDateTimeValue(value));
    };
    dated("2002-12-31", {2002, 12, 31, 0});
    // A zero month or day marks a date known only to the year or month; the cases below keep such
    // photos in any range covering that whole year or month.
    dated("2003 only", {2003, 0, 0, 0});
    dated("2003-06 only", {2003, 6, 0, 0});
    // 23 * 3600 + 1 is late in the day, yet the single-day range 5/31/2003 keeps it: a day range
    // covers the whole day.
    dated("2003-05-31 night", {2003, 5, 31, 23 * 3600 + 1});
    dated("2003-06-01", {2003, 6, 1, 0});
    dated("2003-06-30", {2003, 6, 30, 1});
    dated("2003-07-01", {2003, 7, 1, 0});
    // Even with a time of 86400 this stays on 12/31/2003: both the 2003 range and the 12/2003 to
    // 1/2004 range keep it.
    dated("2003-12-31", {2003, 12, 31, 86400});
    dated("2004-02-29", {2004, 2, 29, 0});
    dated("2004-03-01", {2004, 3, 1, 0});
    photos.add("no value");
    // An all-zero date counts as undated: only the range with both ends empty keeps it, together
    // with the photo that has no value.
    dated("zero date", {0, 0, 0, 0});
    // Month 13 of 2003 sorts between 12/2003 and 1/2004 by its numbers, so the last case keeps it.
    dated("month 13", {2003, 13, 1, 0});
    // With only its year readable it passes the whole-year range 2003 but not the June range.
    photos.add("cut short", &date, Bytes{0xD3, 7}); // year 2003, the rest missing

    const struct
    {
        const char *from;
        const char *to;
        std::vector<std::string> kept;
    } cases[] = {
        {"2003",
         "2003",
         {"2003 only", "2003-06 only", "2003-05-31 night", "2003-06-01", "2003-06-30", "2003-07-01",
          "2003-12-31", "cut short"}},
        {"6/2003", "6/2003", {"2003-06 only", "2003-06-01", "2003-06-30"}},
        {"2/2004", "2/2004", {"2004-02-29"}},
        {"5/31/2003", "5/31/03", {"2003-05-31 night"}},
        {"", "", {"no value", "zero date"}},
        // A start alone has no upper bound; an end alone no lower bound; undated never pass.
        {"2004", "", {"2004-02-29", "2004-03-01"}},
        {"", "12/31/2002", {"2002-12-31"}},
        // Stored values out of range compare by their numbers.
        {"12/2003", "1/2004", {"2003-12-31", "month 13"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        // Each range here must parse; the failing texts are tested on their own below.
        const std::optional<DateRange> range = ParseDateRange(c.from, c.to, kYear);
        ASSERT_TRUE(range.has_value());
        EXPECT_EQ(Kept(photos, DatePredicate(date, *range)), c.kept);
    }
}

TEST(PhotoFilterTest, DateTextsThatAreNotDatesAreRefused)
{
    // One bad text refuses the whole range, even when the other text is valid or empty: month 13,
    // a trailing character, day 32, a five-digit year.
    const std::pair<const char *, const char *> cases[] = {
        {"13/2003", ""}, {"", "2/30x"}, {"2003", "12/32/2003"}, {"12/31/20034", "2004"}};
    for (const auto &[from, to] : cases) {
        SCOPED_TRACE(std::string(from) + " to " + to);
        EXPECT_FALSE(ParseDateRange(from, to, kYear).has_value());
    }
}

// --- Selections ---------------------------------------------------------------------------------

Bytes SingleList(std::vector<std::string> items)
{
    // EXPECT instead of ASSERT because gtest's ASSERT macros cannot be used in a function that
    // returns a value; a failure marks the test and returns what was written.
    Bytes out;
    std::string error;
    EXPECT_TRUE(EncodeSingleList(items, out, error)) << error;
    return out;
}

TEST(PhotoFilterTest, ChosenItemsMatchAnyAllOrNoneExactly)
{
    const ColumnDefinition places = MakeColumn(2, kSingleSelection, "%1");
    Photos photos;
    photos.add("paris", &places, SingleList({"Paris"}));
    photos.add("paris rome", &places, SingleList({"Rome", "Paris"}));
    photos.add("lower paris", &places, SingleList({"paris"}));
    photos.add("none");
    // The second item has no terminator; the item cut short case shows it is still read as Par.
    photos.add("cut short", &places, Raw(std::string_view("Rome\0Par", 8)));
    // A single Windows-1252 byte in the stored text; the last case matches it with the same name
    // written in UTF-8.
    photos.add("cp1252", &places, Raw(std::string_view("Z\xFCrich\0\0", 8)));

    // The cases show matching is exact and case-sensitive (Paris does not keep lower paris), that
    // Any and All of no items keep nothing, and that None of no items keeps every photo, even one
    // without a value.
    const struct
    {
        const char *label;
        std::vector<std::string> chosen;
        ItemMatch match;
        std::vector<std::string> kept;
    } cases[] = {
        {"any of none", {}, ItemMatch::Any, {}},
        {"all of none", {}, ItemMatch::All, {}},
        {"none of none",
         {},
         ItemMatch::None,
         {"paris", "paris rome", "lower paris", "none", "cut short", "cp1252"}},
        {"any of one", {"Paris"}, ItemMatch::Any, {"paris", "paris rome"}},
        {"all of one", {"Paris"}, ItemMatch::All, {"paris", "paris rome"}},
        {"none of one", {"Paris"}, ItemMatch::None, {"lower paris", "none", "cut short", "cp1252"}},
        {"any of two",
         {"Rome", "paris"},
         ItemMatch::Any,
         {"paris rome", "lower paris", "cut short"}},
        {"all of two", {"Rome", "Paris"}, ItemMatch::All, {"paris rome"}},
        {"none of two", {"Rome", "Paris"}, ItemMatch::None, {"lower paris", "none", "cp1252"}},
        {"item cut short", {"Par"}, ItemMatch::Any, {"cut short"}},
        {"windows-1252 entry", {"Z\xC3\xBCrich"}, ItemMatch::Any, {"cp1252"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Kept(photos, ItemPredicate(places, c.chosen, c.match)), c.kept);
    }
}

TEST(PhotoFilterTest, TwoFieldItemsAreMatchedAsBothFieldsAndOnly512ChosenCount)
{
    const ColumnDefinition people = MakeColumn(3, kTwoFieldEither, "%1 %2");
    Bytes pair;
    std::string error;
    const std::vector<FieldPair> pairs = {{"John", "Smith"}};
    ASSERT_TRUE(EncodePairList(pairs, pair, error));
    Photos photos;
    photos.add("john", &people, pair);
    // A pair stored in a one-field column is read as two single items.
    const ColumnDefinition places = MakeColumn(2, kSingleSelection, "%1");
    photos.add("pair in a one-field column", &places, pair);

    // A chosen item for a two-field column joins its two fields with a newline.
    const std::vector<std::string> both = {"John\nSmith"};
    EXPECT_EQ(Kept(photos, ItemPredicate(people, both, ItemMatch::Any)),
              std::vector<std::string>{"john"});
    const std::vector<std::string> fields = {"John", "Smith"};
    // In the one-field column the stored pair reads as two items, so All of John and Smith keeps
    // it; the john photo has no value in this column.
    EXPECT_EQ(Kept(photos, ItemPredicate(places, fields, ItemMatch::All)),
              std::vector<std::string>{"pair in a one-field column"});

    // kMaxChosenItems fillers come first, so the matching item is past the limit and is ignored,
    // leaving nothing kept.
    std::vector<std::string> many(kMaxChosenItems, "other");
    many.push_back("John\nSmith"); // the 513th
    EXPECT_TRUE(Kept(photos, ItemPredicate(people, many, ItemMatch::Any)).empty());
}

// --- Texts and names ----------------------------------------------------------------------------

TEST(PhotoFilterTest, TextMatchesWordsOrThePhraseWithoutRegardToCase)
{
    const ColumnDefinition note = MakeColumn(4, kMultiLineText, "%1");
    Photos photos;
    photos.add("beach", &note, EncodeTextValue("Sunset at the BEACH"));
    photos.add("phrase", &note, EncodeTextValue("a beach sunset\r\nin May"));
    photos.add("emile", &note, EncodeTextValue("\xC3\x89mile"));
    photos.add("empty");
    // Stored in Windows-1252; the accented case shows it still matches the entered UTF-8 word
    // without regard to case.
    photos.add("cp1252", &note, Raw(std::string_view("\xC9mile\0\0\0\0\0", 10)));

    // Phrase needs the words in order and side by side, after surrounding blanks are dropped; a
    // newline in the entry separates words. Empty text keeps nothing with AnyWord and every photo,
    // even one without a value, with AllWords.
    const struct
    {
        const char *entered;
        TextMatch match;
        std::vector<std::string> kept;
    } cases[] = {
        {"beach sunset", TextMatch::AllWords, {"beach", "phrase"}},
        {"beach sunset", TextMatch::Phrase, {"phrase"}},
        {"BEACH may", TextMatch::AnyWord, {"beach", "phrase"}},
        {"beach\nmay", TextMatch::AllWords, {"phrase"}},
        {"  \tBeach Sunset \r", TextMatch::Phrase, {"phrase"}},
        {"sunset\r\nin", TextMatch::Phrase, {"phrase"}},
        {"\xC3\xA9mile", TextMatch::AnyWord, {"emile", "cp1252"}},
        {"", TextMatch::AnyWord, {}},
        {"", TextMatch::AllWords, {"beach", "phrase", "emile", "empty", "cp1252"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entered);
        EXPECT_EQ(Kept(photos, TextPredicate(note, c.entered, c.match)), c.kept);
    }
}

TEST(PhotoFilterTest, NamesBeginContainOrExclude)
{
    Photos photos;
    photos.add("IMG_0001.JPG");
    photos.add("Beach img.jpg");
    photos.add("\xC3\x89mile.jpg");
    photos.add("\xC9mile 2.jpg"); // stored in Windows-1252
    // Begins and Contains ignore case, also for the accented names in both encodings. An empty
    // entry begins every name, so Begins keeps all and Excludes keeps none.
    const struct
    {
        const char *entered;
        NameMatch match;
        std::vector<std::string> kept;
    } cases[] = {
        {"img", NameMatch::Begins, {"IMG_0001.JPG"}},
        {"img", NameMatch::Contains, {"IMG_0001.JPG", "Beach img.jpg"}},
        {"img", NameMatch::Excludes, {"\xC3\x89mile.jpg", "\xC9mile 2.jpg"}},
        {"\xC3\xA9mile", NameMatch::Begins, {"\xC3\x89mile.jpg", "\xC9mile 2.jpg"}},
        {"",
         NameMatch::Begins,
         {"IMG_0001.JPG", "Beach img.jpg", "\xC3\x89mile.jpg", "\xC9mile 2.jpg"}},
        {"", NameMatch::Excludes, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entered);
        EXPECT_EQ(Kept(photos, NamePredicate(c.entered, c.match)), c.kept);
    }
}

// --- The rows -----------------------------------------------------------------------------------

TEST(PhotoFilterTest, FiltersComposeAndSwapAndHideWorkOnTheRows)
{
    const ColumnDefinition places = MakeColumn(2, kSingleSelection, "%1");
    const ColumnDefinition note = MakeColumn(4, kSingleLineText, "%1");
    Photos photos;
    const auto add = [&](std::string name, std::string place, std::string text) {
        DirectoryInfo &photo = photos.add(std::move(name), &places, SingleList({place}));
        photo.attributes.push_back({note.attributeName(), EncodeTextValue(text)});
    };
    add("a", "Rome", "beach");
    add("b", "Paris", "beach");
    add("c", "Rome", "hills");
    // d's note holds beach as one word among others, in capitals, so the word filter below keeps
    // it; c is in Rome but its note is hills.
    add("d", "Rome", "Beach party");
    const std::vector<DirectoryInfo *> database = photos.rows;
    // The list shows them in its own sort order.
    const std::vector<DirectoryInfo *> listed = {database[3], database[2], database[1],
                                                 database[0]};

    const std::vector<std::string> rome = {"Rome"};
    // Filters compose by feeding one's result to the next; each keeps the order of its input, the
    // listed order d, c, b, a.
    const std::vector<DirectoryInfo *> inRome =
        KeepMatching(listed, ItemPredicate(places, rome, ItemMatch::Any));
    const std::vector<DirectoryInfo *> both =
        KeepMatching(inRome, TextPredicate(note, "beach", TextMatch::AnyWord));
    EXPECT_EQ(Names(both), (std::vector<std::string>{"d", "a"}));

    // PhotosNotShown returns the database photos missing from the shown rows, in database order: b
    // and c. Swapping back gives a, d, not the listed d, a.
    const std::vector<DirectoryInfo *> swapped = PhotosNotShown(both, database);
    EXPECT_EQ(Names(swapped), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(Names(PhotosNotShown(swapped, database)), (std::vector<std::string>{"a", "d"}));
    EXPECT_TRUE(PhotosNotShown(database, database).empty());

    // Positions index the listed rows d, c, b, a: the repeated 2 counts once and 9 is past the end
    // and ignored, so d and b go and c, a stay.
    const std::size_t hidden[] = {2, 0, 2, 9};
    EXPECT_EQ(Names(WithoutPositions(listed, hidden)), (std::vector<std::string>{"c", "a"}));
    const std::size_t all[] = {0, 1, 2, 3};
    EXPECT_TRUE(WithoutPositions(listed, all).empty());
}

TEST(PhotoFilterTest, WorkersKeepTheListOrder)
{
    Photos photos;
    for (int i = 0; i < 1001; ++i)
        photos.add(std::to_string(i));
    // Odd by the name's last digit: of 0 to 1000 that is 1, 3, ..., 999, 500 photos.
    const PhotoPredicate odd = [](const DirectoryInfo &photo) {
        return (photo.name.back() - '0') % 2 == 1;
    };
    const std::vector<DirectoryInfo *> single = KeepMatching(photos.rows, odd, 1);
    EXPECT_EQ(single.size(), 500u);
    // 2000 workers is more than there are photos; every worker count must give the same rows in
    // the same order as one worker.
    for (const unsigned workers : {2u, 7u, 2000u}) {
        SCOPED_TRACE(workers);
        EXPECT_EQ(KeepMatching(photos.rows, odd, workers), single);
    }
}

} // namespace
} // namespace vmk
