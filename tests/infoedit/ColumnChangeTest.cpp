/*
 * Tests bulk changes to columns over the three photos a.jpg, b.jpg and c.jpg: ChangeFixture parses
 * a column, a mode name and a text into a ColumnChange with ParseColumnChange and applies it to
 * all three with ApplyColumnChanges, and the tests read back shown text and stored bytes through
 * the fixture. The cases cover each mode on text, date and selection columns, several changes in
 * one pass, a write that fails, cancellation between photos, and which modes each kind of column
 * accepts.
 */
#include "infoedit/ColumnChange.h"

#include "InfoEditTestSupport.h"
#include "platform/Progress.h"

namespace vmk {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct ChangeFixture : test::InfoEditFixture
{
    // ChangeModeNamed's result is dereferenced unchecked, so the mode must be a known name; a
    // parse failure is an EXPECT, so the test goes on with an empty change.
    ColumnChange change(std::string_view columnName, std::string_view mode, std::string_view text)
    {
        ColumnChange result;
        std::string error;
        EXPECT_TRUE(ParseColumnChange(column(columnName), *ChangeModeNamed(mode), text, 2026,
                                      result, error))
            << error;
        return result;
    }
    std::vector<DirectoryInfo *> all()
    {
        // This order is the order in which the photos are changed and repainted.
        return {&photo("a.jpg"), &photo("b.jpg"), &photo("c.jpg")};
    }
    ApplyResult apply(std::span<const ColumnChange> changes)
    {
        SilentProgress progress;
        const std::vector<DirectoryInfo *> photos = all();
        return ApplyColumnChanges(file, photos, changes, progress);
    }
};

TEST(ColumnChangeTest, AppliesEachModeToThreePhotos)
{
    ChangeFixture f;
    f.set("a.jpg", "Notes", "first");
    f.set("a.jpg", "Events", "X;Y");
    f.set("b.jpg", "Events", "Y");
    f.set("a.jpg", "Persons", "John|Smith");
    // A foreign date (month 13) in a column no change touches keeps its bytes.
    const Bytes foreignDate = EncodeDateTimeValue({2004, 13, 45, 0});
    ASSERT_TRUE(
        f.file.SetAttribute(f.column("Date").attributeName(), foreignDate, f.photo("c.jpg"), true));

    const struct
    {
        const char *column;
        const char *mode;
        const char *value;
        std::array<const char *, 3> texts; // a, b, c afterwards
        // Number of photos whose value changed: adding empty text changes none, and deleting John
        // Smith touches only a.jpg.
        std::size_t changed;
    } steps[] = {
        // Text Add joins with one blank, and stands alone where there was no text.
        {"Notes", "add", "more", {"first more", "more", "more"}, 3},
        {"Notes", "add", "", {"first more", "more", "more"}, 0},
        // Selection Add puts the chosen items first, then the photo's others.
        {"Events", "add", "Z;X", {"Z, X, Y", "Z, X, Y", "Z, X"}, 3},
        {"Events", "delete", "X;Q", {"Z, Y", "Z, Y", "Z"}, 3},
        {"Persons", "add", "Jane|", {"Jane, John Smith", "Jane", "Jane"}, 3},
        {"Persons", "delete", "John|Smith", {"Jane", "Jane", "Jane"}, 1},
        {"Events", "replace", "W", {"W", "W", "W"}, 3},
        // An empty Replace clears.
        {"Notes", "replace", "", {"", "", ""}, 3},
    };
    // Steps run in order on the same photos, each starting from what the step before left.
    for (const auto &step : steps) {
        SCOPED_TRACE(std::string(step.column) + " " + step.mode + " " + step.value);
        const ColumnChange change = f.change(step.column, step.mode, step.value);
        const ApplyResult result = f.apply(std::span(&change, 1));
        EXPECT_EQ(result.changed, step.changed);
        EXPECT_TRUE(result.error.empty()) << result.error;
        EXPECT_EQ(f.text("a.jpg", step.column), step.texts[0]);
        EXPECT_EQ(f.text("b.jpg", step.column), step.texts[1]);
        EXPECT_EQ(f.text("c.jpg", step.column), step.texts[2]);
    }
    EXPECT_EQ(f.stored("c.jpg", "Date"), foreignDate);
    EXPECT_TRUE(f.stored("a.jpg", "Notes").empty()); // emptied: the attribute is gone
    // Items given to Add and Replace are known to the column's list.
    for (const char *entry : {"Z", "X", "W"})
        EXPECT_TRUE(f.column("Events").values->contains(entry)) << entry;
    // The Persons item "Jane|" is kept in the list with a newline between its two parts.
    EXPECT_TRUE(f.column("Persons").values->contains("Jane\n"));

    // What was written is what the file holds.
    ASSERT_TRUE(f.catalogue.open(f.path));
    EXPECT_EQ(f.text("b.jpg", "Events"), "W");
    EXPECT_EQ(f.text("a.jpg", "Persons"), "Jane");
}

TEST(ColumnChangeTest, SeveralColumnsAtOnceAndIncrementsSkipUndated)
{
    ChangeFixture f;
    f.set("a.jpg", "Date", "7/04/2004 10:00 PM");
    f.set("b.jpg", "Date", "2/28/2100");
    // One day then three hours on 7/04/2004 10:00 PM gives 7/05 10:00 PM, then 1:00 AM on 7/06;
    // 2/28/2100 plus one day is 3/01 because 2100 is not a leap year.
    const ColumnChange changes[] = {f.change("Date", "increment", "+0/1/00 +3:00"),
                                    f.change("Notes", "replace", "trip")};
    SilentProgress progress;
    const std::vector<DirectoryInfo *> photos = f.all();
    std::vector<std::string> repainted;
    const ApplyResult result = ApplyColumnChanges(
        f.file, photos, changes, progress, [&](DirectoryInfo &p) { repainted.push_back(p.name); });
    // All three count: c.jpg has no date to move but takes the Notes change; the callback runs
    // once for each of them, in order.
    EXPECT_EQ(result.changed, 3u);
    EXPECT_EQ(repainted, (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(f.text("a.jpg", "Date"), "7/06/2004\n1:00:00 AM");
    EXPECT_EQ(f.text("b.jpg", "Date"), "3/01/2100");
    EXPECT_TRUE(f.stored("c.jpg", "Date").empty()); // undated stays undated
    EXPECT_EQ(f.text("c.jpg", "Notes"), "trip");
}

TEST(ColumnChangeTest, AFailedWriteStopsAndReadsTheRecordBack)
{
    ChangeFixture f;
    f.set("a.jpg", "Notes", "kept");
    f.set("b.jpg", "Notes", "also kept");
    // The 40,000 added characters make a.jpg's record too large, so its Events change is lost with
    // it and the pass stops before b.jpg.
    const ColumnChange changes[] = {f.change("Events", "replace", "E"),
                                    f.change("Notes", "add", std::string(40'000, 'x'))};
    const ApplyResult result = f.apply(changes);
    EXPECT_EQ(result.changed, 0u);
    EXPECT_EQ(result.failedPhoto, &f.photo("a.jpg"));
    EXPECT_EQ(result.error,
              "Unable to update photo information.\nError message = Photo "
              "information exceeds maximum for individual photo");
    // Nothing of the failed photo is lost, and the photos after it were not touched.
    EXPECT_EQ(f.text("a.jpg", "Notes"), "kept");
    EXPECT_EQ(f.text("a.jpg", "Events"), "");
    EXPECT_EQ(f.text("b.jpg", "Notes"), "also kept");
    EXPECT_EQ(f.text("b.jpg", "Events"), "");
}

TEST(ColumnChangeTest, CancelStopsBetweenPhotos)
{
    ChangeFixture f;
    struct CancelAfterOne final : Progress
    {
        int asked = 0;
        void report(const std::string &) override { }
        // Returns false at the first question and true from the second on; the expectations show
        // one photo done before the stop.
        bool cancelled() override { return ++asked > 1; }
    } progress;
    const ColumnChange change = f.change("Notes", "replace", "n");
    const std::vector<DirectoryInfo *> photos = f.all();
    const ApplyResult result = ApplyColumnChanges(f.file, photos, std::span(&change, 1), progress);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.changed, 1u);
    EXPECT_EQ(f.text("b.jpg", "Notes"), "");
}

TEST(ColumnChangeTest, ModesEachColumnTypeOffers)
{
    test::InfoEditFixture f;
    // Each accepted case must leave error empty and each refused one must set it; a month offset
    // of 13 and a date with month 13 are refused.
    const struct
    {
        const char *column;
        const char *mode;
        const char *value;
        bool accepted;
    } cases[] = {
        {"Notes", "replace", "x", true},       {"Notes", "add", "x", true},
        {"Notes", "delete", "x", false},       {"Notes", "increment", "+1", false},
        {"Date", "replace", "7/4/2004", true}, {"Date", "add", "7/4/2004", false},
        {"Date", "increment", "+1:00", true},  {"Date", "increment", "+13/0/0", false},
        {"Date", "replace", "13/2004", false}, {"Events", "delete", "a;b", true},
        {"Events", "increment", "+1", false},  {"Persons", "add", "a|b", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.mode + " " + c.value);
        ColumnChange change;
        std::string error;
        EXPECT_EQ(ParseColumnChange(f.column(c.column), *ChangeModeNamed(c.mode), c.value, 2026,
                                    change, error),
                  c.accepted);
        EXPECT_EQ(error.empty(), c.accepted) << error;
    }
    // Mode names are matched exactly, so a capitalised name is not found.
    EXPECT_FALSE(ChangeModeNamed("Replace"));
}

} // namespace
} // namespace vmk
