// Thousands of random operations against a plain in-memory model, with a reopen and a full
// comparison after every batch.

#include "StoreInvariants.h"
#include "StoreTestSupport.h"
#include "TempDir.h"
#include "platform/UserPrompt.h"
#include "store/BlockFile.h"

#include <algorithm>
#include <random>
#include <utility>

#include <gtest/gtest.h>

namespace vmk {
namespace {

// The key joins kind and name, so a photo and a layout with the same name are separate records.
struct ModelRecord
{
    std::string key; // "p:" or "l:" + name
    std::string name;
    test::RecordContent content;
};

class Model
{
public:
    std::vector<ModelRecord> records; // in list order

    // Linear search. The returned pointer points into the vector and stays valid only until the
    // vector next changes, so the loop uses it within a single operation.
    ModelRecord *find(const std::string &key)
    {
        const auto it = std::find_if(records.begin(), records.end(),
                                     [&](const ModelRecord &r) { return r.key == key; });
        return it == records.end() ? nullptr : &*it;
    }

    // Photos first, then layouts, each in order of insertion: the store's two lists.
    std::vector<std::pair<std::string, test::RecordContent>> expected() const
    {
        // Walks the records twice, photos on the first pass and layouts on the second, keeping
        // insertion order within each.
        std::vector<std::pair<std::string, test::RecordContent>> out;
        for (const bool layouts : {false, true}) {
            for (const ModelRecord &r : records) {
                if (r.content.isLayout == layouts)
                    out.emplace_back(r.key, r.content);
            }
        }
        return out;
    }
};

// An existing attribute keeps its place and a new one goes at the end. The comparison therefore
// expects the store to order attributes the same way.
void SetInModel(std::vector<Attribute> &attributes, const std::string &name,
                std::vector<std::uint8_t> value)
{
    for (Attribute &a : attributes) {
        if (a.name == name) {
            a.value = std::move(value);
            return;
        }
    }
    attributes.push_back({name, std::move(value)});
}

class ModelTest : public testing::TestWithParam<std::uint32_t>
{ };

TEST_P(ModelTest, RandomOperationsMatchTheModelAfterEveryReopen)
{
    test::TempDir dir;
    const std::string path = (dir / "model.vmk").string();
    ScriptedUserPrompt prompt;
    BlockFile file(prompt);
    ASSERT_TRUE(file.VMK_OpenDatabase(path, true));
    std::mt19937 random(GetParam());
    // Returns a value in [0, n).
    const auto pick = [&](int n) {
        return static_cast<int>(random() % static_cast<unsigned>(n));
    };
    Model model;
    // Few names, so records meet again, lists hold duplicates across kinds and neighbours share
    // directory blocks; the pool grows past one block's 29 entries.
    const auto randomName = [&] {
        // Only 40 names are used, so adds often hit existing records and deletes often hit
        // occupied ones.
        return "rec" + std::to_string(pick(40));
    };
    // One draw in six is empty, one is 4072, 4073 or 4074 bytes (pick(3) - 1 gives -1, 0 or +1),
    // one is up to 29999 bytes, and the other half are under 300 bytes.
    const auto randomSize = [&]() -> std::size_t {
        switch (pick(6)) {
        case 0:
            return 0;
        case 1:
            return 4073 + static_cast<std::size_t>(pick(3)) - 1;
        case 2:
            return static_cast<std::size_t>(pick(30000));
        default:
            return static_cast<std::size_t>(pick(300));
        }
    };
    constexpr int kBatches = 30;
    constexpr int kOperationsPerBatch = 80;
    for (int batch = 0; batch < kBatches; ++batch) {
        for (int op = 0; op < kOperationsPerBatch; ++op) {
            const bool isLayout = pick(5) == 0;
            const std::string name = randomName();
            const std::string key = (isLayout ? "l:" : "p:") + name;
            ModelRecord *expected = model.find(key);
            DirectoryInfo *record = file.VMK_FindRecord(name, isLayout);
            // Store and model must agree on whether the record exists before anything is done to
            // it.
            ASSERT_EQ(record != nullptr, expected != nullptr) << key;
            const int kind = pick(10);
            // An absent record is always added. A present one is re-added on one draw in ten,
            // which must fail with "Duplicate File Name" and leave the model unchanged.
            if (!record || kind == 0) {
                DirectoryInfo *added = file.VMK_AddRecord(name, isLayout);
                if (expected) {
                    EXPECT_EQ(added, nullptr);
                    EXPECT_EQ(file.lastError(), "Duplicate File Name");
                    continue;
                }
                ASSERT_NE(added, nullptr) << file.lastError();
                // The model expects a new record to carry only a File Name attribute holding its
                // name in stored text form.
                ModelRecord fresh{key, name, {}};
                fresh.content.isLayout = isLayout;
                fresh.content.attributes = {{"File Name", StoredTextValue(name)}};
                model.records.push_back(fresh);
                continue;
            }
            // Slot is 1 to 5 and attribute is $a to $f, so operations keep hitting the same few
            // slots and attributes.
            const int slot = 1 + pick(5);
            const std::string attribute = "$" + std::string(1, static_cast<char>('a' + pick(6)));
            switch (kind) {
            case 1:
            case 2:
            case 3: {
                // Values up to 3000 bytes: records of several continuation entries.
                std::vector<std::uint8_t> value = test::RandomBytes(
                    static_cast<std::size_t>(pick(4) == 0 ? pick(3000) : pick(60)), random());
                ASSERT_TRUE(file.SetAttribute(attribute, value, *record, true)) << file.lastError();
                SetInModel(expected->content.attributes, attribute, value);
                break;
            }
            case 4:
                // The attribute is random, so it may be absent. Removal is still required to
                // succeed.
                ASSERT_TRUE(file.RemoveAttribute(attribute, *record, true));
                std::erase_if(expected->content.attributes,
                              [&](const Attribute &a) { return a.name == attribute; });
                break;
            case 5:
            case 6:
            case 7: {
                const auto memory = test::StoredForm(test::RandomBytes(randomSize(), random()));
                ASSERT_TRUE(file.VMK_PutFile(slot, memory, *record, 1)) << file.lastError();
                // Slot n lives at index n - 1 in the model.
                expected->content.files[static_cast<std::size_t>(slot - 1)] = memory;
                break;
            }
            case 8:
                // Deleting an empty slot is required to succeed too.
                ASSERT_TRUE(file.VMK_DeleteFile(slot, *record));
                expected->content.files[static_cast<std::size_t>(slot - 1)].reset();
                break;
            // Kind 9 deletes the whole record, and the model drops it by key.
            default:
                ASSERT_TRUE(file.VMK_DeleteRecord(record)) << file.lastError();
                std::erase_if(model.records, [&](const ModelRecord &r) { return r.key == key; });
                break;
            }
        }
        // The live state, then the state after a reopen, must both be the model's.
        EXPECT_EQ(test::FirstDifference(test::ReadEverything(file), model.expected()), "")
            << "batch " << batch;
        // Close and reopen, so the next comparison reads what was written rather than what is held
        // in memory.
        file.VMK_CloseDatabase();
        ASSERT_TRUE(file.VMK_OpenDatabase(path, false)) << file.lastError();
        // Opening moves a high-resolution file without an original into the original's slot.
        for (ModelRecord &r : model.records) {
            auto &files = r.content.files;
            // Example: if slot 2 is set and slot 1 is empty, the file moves to slot 1 and slot 2
            // becomes empty.
            if (files[1] && !files[0])
                files[0] = std::exchange(files[1], std::nullopt);
        }
        ASSERT_EQ(test::FirstDifference(test::ReadEverything(file), model.expected()), "")
            << "batch " << batch << " after reopening";
        // Nothing leaks and nothing is shared: the bitmap counts exactly the blocks in use.
        const std::uint64_t referenced = test::CheckReferencedBlocksAreAllocated(file);
        std::uint64_t allocated = 0;
        std::uint32_t firstDirectory = 0;
        ASSERT_TRUE(file.VMK_CountAllocatedBlocks(allocated, firstDirectory));
        // Requires equality, not just at least: more allocated blocks would mean leaks, and fewer
        // would mean blocks shared between records.
        EXPECT_EQ(allocated, referenced) << "batch " << batch;
    }
}

// Three seeds give three independent runs of 30 batches of 80 operations, 2400 operations each.
INSTANTIATE_TEST_SUITE_P(Seeds, ModelTest, testing::Values(1u, 2u, 3u));

} // namespace
} // namespace vmk
