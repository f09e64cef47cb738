#include "CatalogueTestSupport.h"
#include "catalogue/PhotoRecords.h"
#include "catalogue/PhotoValues.h"
#include "catalogue/ValueListBuilder.h"

#include <random>

#include <gtest/gtest.h>

namespace vmk {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Pairs(std::vector<FieldPair> pairs)
{
    Bytes out;
    std::string error;
    EXPECT_TRUE(EncodePairList(pairs, out, error));
    return out;
}

Bytes Items(std::vector<std::string> items)
{
    Bytes out;
    std::string error;
    EXPECT_TRUE(EncodeSingleList(items, out, error));
    return out;
}

TEST(SelectionListTest, EntriesAreDistinctAndInOrder)
{
    SelectionList list;
    EXPECT_TRUE(list.add("b"));
    EXPECT_TRUE(list.add("a"));
    EXPECT_FALSE(list.add("b"));
    EXPECT_TRUE(list.add("B")); // exact comparison
    EXPECT_EQ(list.entries(), (std::vector<std::string>{"b", "a", "B"}));
    EXPECT_TRUE(list.contains("a"));
}

TEST(SelectionListTest, ReplaceRenamesInPlaceOrRemoves)
{
    SelectionList list;
    for (const char *entry : {"a", "b", "c", "d"})
        list.add(entry);
    list.replace("b", "x"); // renamed where it stood
    list.replace("c", "a"); // onto a listed entry: listed once
    list.replace("d", ""); // emptied: removed
    list.replace("nope", "y");
    EXPECT_EQ(list.entries(), (std::vector<std::string>{"a", "x"}));
    // The equality test still knows every entry after the removals moved them.
    EXPECT_FALSE(list.add("x"));
    EXPECT_FALSE(list.add("a"));
    EXPECT_FALSE(list.contains("b"));
    EXPECT_TRUE(list.add("d"));
}

TEST(SelectionListTest, BuildersCollectTheDistinctValues)
{
    ValueSnapshot pairs;
    pairs.twoField = true;
    for (const auto &value : {Pairs({{"John", "Smith"}}), Pairs({{"Jane", ""}, {"John", "Smith"}}),
                              Pairs({{"", "Smith"}})})
        pairs.add(value);
    SelectionList persons;
    BuildTwoFieldList(pairs, persons, {});
    EXPECT_EQ(persons.entries(), (std::vector<std::string>{"John\nSmith", "Jane\n", "\nSmith"}));

    ValueSnapshot items;
    for (const auto &value : {Items({"Party", "Beach"}), Items({"Beach"}), Items({"Zoo"})})
        items.add(value);
    SelectionList events;
    BuildSingleFieldList(items, events, {});
    EXPECT_EQ(events.entries(), (std::vector<std::string>{"Party", "Beach", "Zoo"}));

    std::stop_source stopped;
    stopped.request_stop();
    SelectionList none;
    BuildSingleFieldList(items, none, stopped.get_token());
    EXPECT_EQ(none.size(), 0u);
}

TEST(SelectionListTest, OpenStartsOneBuilderPerSelectionColumn)
{
    test::CatalogueFixture f;
    ASSERT_TRUE(f.catalogue.create(f.path));
    std::string error;
    for (int i = 0; i < 50; ++i) {
        NewPhoto photo;
        photo.name = "p" + std::to_string(i);
        photo.columnValues = {
            {"$\x02", Pairs({{"John", "Smith"}, {"P" + std::to_string(i % 7), "X"}})},
            {"$\x03", Items({"E" + std::to_string(i % 3)})},
            {"$\x04", Pairs({{"Paris", "France"}})}};
        ASSERT_NE(AddPhoto(f.file, photo, error), nullptr) << error;
    }
    f.catalogue.close();
    ASSERT_TRUE(f.catalogue.open(f.path));
    f.catalogue.stopBuilders(); // waits for them; they may or may not have finished
    f.catalogue.startBuilders();
    while (!f.catalogue.buildersFinished())
        std::this_thread::yield();
    const ColumnList &c = f.catalogue.columns();
    EXPECT_EQ(c[1].values->size(), 8u);
    EXPECT_EQ(c[1].values->entries().front(), "John\nSmith");
    EXPECT_EQ(c[2].values->entries(), (std::vector<std::string>{"E0", "E1", "E2"}));
    EXPECT_EQ(c[3].values->entries(), (std::vector<std::string>{"Paris\nFrance"}));
    EXPECT_EQ(c[0].values->size(), 0u); // date and text columns have no list
    EXPECT_EQ(c[4].values->size(), 0u);
}

// Builders run while the user-interface thread adds, changes and deletes photos; closing stops
// and joins them. Run under ThreadSanitizer by the tsan preset.
TEST(SelectionListTest, BuildersRunBesideRecordChangesAndCloseStopsThem)
{
    test::CatalogueFixture f;
    ASSERT_TRUE(f.catalogue.create(f.path));
    std::string error;
    for (int i = 0; i < 3000; ++i) {
        NewPhoto photo;
        photo.name = "p" + std::to_string(i);
        photo.columnValues = {{"$\x02", Pairs({{"F" + std::to_string(i), "L"}})},
                              {"$\x03", Items({"E" + std::to_string(i)})}};
        ASSERT_NE(AddPhoto(f.file, photo, error), nullptr) << error;
    }
    std::mt19937 random(3);
    for (int round = 0; round < 5; ++round) {
        f.catalogue.startBuilders();
        for (int step = 0; step < 40; ++step) {
            const auto &photos = f.file.photos();
            auto it = photos.begin();
            std::advance(it, static_cast<long>(random() % photos.size()));
            DirectoryInfo *photo = it->get();
            switch (step % 3) {
            case 0:
                ASSERT_TRUE(f.file.SetAttribute("$\x03", Items({"changed"}), *photo, true));
                break;
            case 1:
                ASSERT_TRUE(f.file.VMK_DeleteRecord(photo));
                break;
            default: {
                NewPhoto added;
                added.name = "n" + std::to_string(round) + "_" + std::to_string(step);
                added.columnValues = {{"$\x03", Items({"new"})}};
                ASSERT_NE(AddPhoto(f.file, added, error), nullptr) << error;
            }
            }
            // The user-interface thread reads the lists while they grow.
            (void)f.catalogue.columns()[2].values->entries();
        }
        // A restart of one builder stops and joins the old one first.
        f.catalogue.restartBuilder(f.catalogue.columns()[1]);
    }
    f.catalogue.startBuilders();
    f.catalogue.close();
    EXPECT_FALSE(f.file.isOpen());
    EXPECT_TRUE(f.catalogue.buildersFinished()); // none left running
}

TEST(SelectionListTest, WaitingForTheBuildersEndsWithCompleteLists)
{
    test::CatalogueFixture f;
    ASSERT_TRUE(f.catalogue.create(f.path));
    std::string error;
    for (int i = 0; i < 200; ++i) {
        NewPhoto photo;
        photo.name = "p" + std::to_string(i);
        photo.columnValues = {{"$\x03", Items({"E" + std::to_string(i)})}};
        ASSERT_NE(AddPhoto(f.file, photo, error), nullptr) << error;
    }
    f.catalogue.close();
    ASSERT_TRUE(f.catalogue.open(f.path));
    // A join with a time-out: it returns as soon as the threads are done.
    EXPECT_TRUE(f.catalogue.waitForBuilders(std::chrono::seconds(10)));
    EXPECT_TRUE(f.catalogue.buildersFinished());
    EXPECT_EQ(f.catalogue.columns()[2].values->size(), 200u);
    // A stopped builder counts as finished too; a catalogue without builders has none to wait for.
    f.catalogue.restartBuilder(f.catalogue.columns()[2]);
    f.catalogue.stopBuilders();
    EXPECT_TRUE(f.catalogue.waitForBuilders(std::chrono::milliseconds(0)));
}

} // namespace
} // namespace vmk
