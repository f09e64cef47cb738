// The name index finds what a plain list would: for each name, the earliest inserted record that
// is still there. Random inserts, renames and removals over few names (many holders and
// shadowed records) and over many (long probe runs, removals in the middle of them and across
// the table's end), with records indexed one by one or many at once, are checked against that
// list after every step.

#include "store/RecordNameIndex.h"

#include "store/DirectoryInfo.h"

#include <algorithm>
#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vmk {
namespace {

// Per name, its records in insertion order.
class Reference
{
public:
    void insert(DirectoryInfo *record) { m_byName[record->name].push_back(record); }
    void erase(DirectoryInfo *record) { std::erase(m_byName[record->name], record); }
    DirectoryInfo *find(const std::string &name) const
    {
        const auto found = m_byName.find(name);
        return found == m_byName.end() || found->second.empty() ? nullptr : found->second.front();
    }

private:
    std::map<std::string, std::vector<DirectoryInfo *>> m_byName;
};

struct Workload
{
    const char *name;
    int names; // distinct names drawn from
    int steps;
    std::size_t reserved;
    std::size_t loaded; // records indexed at once (insertAll) before the steps
};

TEST(RecordNameIndexTest, FindsTheEarliestRecordOfANameThroughInsertsRenamesAndRemovals)
{
    const Workload workloads[] = {
        {"few names, many shadowed", 5, 3000, 0, 0},
        {"many names, a growing table", 3000, 8000, 0, 0},
        {"many names, a reserved table", 3000, 8000, 4000, 0},
        {"loaded at once, then changed", 3000, 8000, 0, 2000},
        {"loaded at once into a used table", 50, 3000, 0, 3},
    };
    for (const Workload &workload : workloads) {
        SCOPED_TRACE(workload.name);
        std::mt19937 random(20261214);
        const auto randomName = [&] {
            return "IMG_" + std::to_string(random() % static_cast<unsigned>(workload.names));
        };
        std::list<DirectoryInfo> records;
        std::vector<DirectoryInfo *> present;
        RecordNameIndex index;
        index.reserve(workload.reserved);
        Reference reference;
        const auto loadBatch = [&] {
            std::vector<DirectoryInfo *> batch;
            for (std::size_t i = 0; i < workload.loaded; ++i) {
                DirectoryInfo &record = records.emplace_back();
                record.name = randomName();
                batch.push_back(&record);
                reference.insert(&record);
                present.push_back(&record);
            }
            index.insertAll(batch);
        };
        loadBatch(); // into an empty table
        for (int step = 0; step < workload.steps; ++step) {
            if (step == workload.steps / 2)
                loadBatch(); // into a used one
            const unsigned action = random() % 10;
            if (present.empty() || action < 5) {
                DirectoryInfo &record = records.emplace_back();
                record.name = randomName();
                index.insert(&record);
                reference.insert(&record);
                present.push_back(&record);
            } else {
                const std::size_t which = random() % present.size();
                DirectoryInfo *record = present[which];
                index.erase(record);
                reference.erase(record);
                if (action < 7) { // a rename: out under the old name, in under the new
                    record->name = randomName();
                    index.insert(record);
                    reference.insert(record);
                } else {
                    present.erase(present.begin() + static_cast<std::ptrdiff_t>(which));
                }
            }
            const std::string probe = randomName();
            ASSERT_EQ(index.find(probe), reference.find(probe)) << "step " << step;
        }
        for (int name = 0; name < workload.names; ++name) {
            const std::string text = "IMG_" + std::to_string(name);
            ASSERT_EQ(index.find(text), reference.find(text)) << text;
        }
        EXPECT_EQ(index.find("not a name"), nullptr);
        index.clear();
        EXPECT_EQ(index.find("IMG_1"), nullptr);
    }
}

TEST(RecordNameIndexTest, AnEmptyIndexFindsNothingAndIgnoresRemovals)
{
    RecordNameIndex index;
    DirectoryInfo record;
    record.name = "IMG_1.JPG";
    EXPECT_EQ(index.find("IMG_1.JPG"), nullptr);
    index.erase(&record);
    index.insert(&record);
    EXPECT_EQ(index.find("IMG_1.JPG"), &record);
    EXPECT_EQ(index.find(""), nullptr);
}

} // namespace
} // namespace vmk
