/*
 * Tests of selection-list items in two parts. NewItemEntry and EditedItemEntry turn one or two
 * typed fields into a list entry or a refusal, following the column's type; RenameItem renames one
 * item both in the column's list and in every photo value that holds it. Two-field entries join
 * their fields with a newline. Photo values are set as ";"-separated items with "|" between
 * fields, and read back as text joining items with ", " and fields with a space. The rename steps
 * share one fixture, so each step sees the results of the ones before it; the file is then
 * reopened and verified.
 */
#include "infoedit/SelectionItems.h"

#include "InfoEditTestSupport.h"
#include "platform/Progress.h"

#include <thread>

namespace vmk {
namespace {

// A column of the given selection type with the default Persons names.
ColumnDefinition TwoFieldColumn(std::uint8_t type)
{
    ColumnDefinition column;
    column.name = "Persons";
    column.type = type;
    column.field1 = "First Name";
    column.field2 = "Last Name";
    // The listed pair that the duplicate and editing cases below run into.
    column.values->add("John\nSmith");
    return column;
}

// Fields are trimmed, so "  " and " " count as empty, and a single-field column ignores field2. A
// blank entry gives neither entry nor refusal. A listed single item is refused, while a listed
// two-field pair only gives an empty entry. Each two-field type refuses a different missing half,
// and kTwoFieldBoth refuses even when both halves are empty.
TEST(SelectionItemsTest, AddItemRulesPerType)
{
    ColumnDefinition events;
    events.name = "Events";
    events.type = kSingleSelection;
    events.field1 = "Event";
    events.values->add("Wedding");
    const struct
    {
        ColumnDefinition column;
        const char *field1;
        const char *field2;
        const char *entry;
        const char *refusal;
    } cases[] = {
        {events, " Party ", "ignored", "Party", ""},
        {events, "Wedding", "", "", "Event already exist in list"},
        {events, "  ", "", "", ""},
        {TwoFieldColumn(kTwoFieldEither), "", "Smith", "\nSmith", ""},
        {TwoFieldColumn(kTwoFieldEither), "John", "Smith", "", ""}, // listed: not again
        {TwoFieldColumn(kTwoFieldNeedsField1), "", "Smith", "",
         "First Name required if Last Name specified"},
        {TwoFieldColumn(kTwoFieldNeedsField1), "Jane", "", "Jane\n", ""},
        {TwoFieldColumn(kTwoFieldNeedsField2), "Jane", " ", "",
         "Last Name required if First Name specified"},
        {TwoFieldColumn(kTwoFieldNeedsField2), "", "Doe", "\nDoe", ""},
        {TwoFieldColumn(kTwoFieldBoth), "Jane", "", "", "Both fields must be specified"},
        {TwoFieldColumn(kTwoFieldBoth), "", "", "", "Both fields must be specified"},
        {TwoFieldColumn(kTwoFieldBoth), "Jane", "Doe", "Jane\nDoe", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.column.type) + " \"" + c.field1 + "\" \"" + c.field2 + "\"");
        // An empty entry with an empty refusal means there is nothing to add and nothing to
        // report.
        const ItemEntry item = NewItemEntry(c.column, c.field1, c.field2);
        EXPECT_EQ(item.entry, c.entry);
        EXPECT_EQ(item.refusal, c.refusal);
    }
    // Editing keeps the requirement but lets a listed entry through, and empties remove.
    EXPECT_EQ(EditedItemEntry(TwoFieldColumn(kTwoFieldBoth), "John", "Smith").entry, "John\nSmith");
    EXPECT_EQ(EditedItemEntry(TwoFieldColumn(kTwoFieldBoth), "John", "").refusal,
              "Both fields must be specified");
    const ItemEntry emptied = EditedItemEntry(TwoFieldColumn(kTwoFieldEither), "", "");
    EXPECT_TRUE(emptied.entry.empty() && emptied.refusal.empty());
}

TEST(SelectionItemsTest, RenamingAnItemEverywhere)
{
    test::InfoEditFixture f;
    f.set("a.jpg", "Events", "Party;Wedding;Trip");
    f.set("b.jpg", "Events", "Wedding");
    f.set("c.jpg", "Events", "Trip");
    f.set("a.jpg", "Persons", "John|Smith;Jane|Doe");
    f.set("b.jpg", "Persons", "John|Smith");
    // The test yields until the builders report they are finished; without that wait, the list
    // check below could run before the lists are filled.
    f.catalogue.startBuilders(); // the lists as after opening
    while (!f.catalogue.buildersFinished())
        std::this_thread::yield();
    ASSERT_EQ(f.column("Events").values->entries(),
              (std::vector<std::string>{"Party", "Wedding", "Trip"}));
    SilentProgress progress;
    const struct
    {
        const char *column;
        const char *from;
        const char *to;
        std::size_t changed;
        std::array<const char *, 3> texts; // a, b, c afterwards
        std::vector<std::string> list;
    } steps[] = {
        {"Events",
         "Wedding",
         "Marriage",
         2,
         {"Party, Marriage, Trip", "Marriage", "Trip"},
         {"Party", "Marriage", "Trip"}},
        // Onto an item a photo holds already: it keeps it once, where it was first.
        {"Events",
         "Trip",
         "Party",
         2,
         {"Party, Marriage", "Marriage", "Party"},
         {"Party", "Marriage"}},
        // Renamed to nothing: removed; a photo left without items has no value.
        {"Events", "Party", "", 2, {"Marriage", "Marriage", ""}, {"Marriage"}},
        {"Persons",
         "John\nSmith",
         "Jon\nSmith",
         2,
         {"Jon Smith, Jane Doe", "Jon Smith", ""},
         {"Jon\nSmith", "Jane\nDoe"}},
        {"Events", "Absent", "X", 0, {"Marriage", "Marriage", ""}, {"Marriage"}},
    };
    // Step two traced: a holds "Party, Marriage, Trip", and renaming Trip to Party would repeat
    // Party, so a becomes "Party, Marriage". c's lone "Trip" becomes "Party". Two photos change,
    // and Trip leaves the list. An absent item changes nothing and reports 0.
    for (const auto &step : steps) {
        SCOPED_TRACE(std::string(step.column) + " " + step.from + " -> " + step.to);
        const ItemRenameResult result =
            RenameItem(f.catalogue, f.column(step.column), step.from, step.to, progress);
        EXPECT_TRUE(result.error.empty()) << result.error;
        EXPECT_EQ(result.changed, step.changed);
        EXPECT_EQ(f.text("a.jpg", step.column), step.texts[0]);
        EXPECT_EQ(f.text("b.jpg", step.column), step.texts[1]);
        EXPECT_EQ(f.text("c.jpg", step.column), step.texts[2]);
        EXPECT_EQ(f.column(step.column).values->entries(), step.list);
    }
    // The stored value is emptied too, not just the text shown.
    EXPECT_TRUE(f.stored("c.jpg", "Events").empty());

    // The file holds the same, and the store is sound.
    ASSERT_TRUE(f.catalogue.open(f.path));
    EXPECT_EQ(f.text("a.jpg", "Events"), "Marriage");
    EXPECT_EQ(f.text("a.jpg", "Persons"), "Jon Smith, Jane Doe");
    SilentProgress verifyProgress;
    EXPECT_TRUE(f.file.VMK_VerifyDatabase(verifyProgress)) << f.file.lastError();
}

} // namespace
} // namespace vmk
