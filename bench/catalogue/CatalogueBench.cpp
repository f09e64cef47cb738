// Selection-list building for a large catalogue: 100,000 photos with values in 15 selection
// columns, every column built on its own thread as after an open.

#include "catalogue/PhotoValues.h"
#include "catalogue/ValueListBuilder.h"
#include "store/DirectoryInfo.h"

#include <memory>
#include <random>
#include <thread>

#include <benchmark/benchmark.h>

namespace {

using namespace vmk;

struct Photos
{
    std::vector<std::unique_ptr<DirectoryInfo>> records;
    std::vector<const DirectoryInfo *> pointers;
    std::vector<ColumnDefinition> columns;
};

// Each column draws its values from `distinct` texts (names, places and events repeat across a
// collection); distinct 0 makes nearly every value new (the worst case for the lists).
const Photos &MakePhotos(std::size_t count, std::size_t distinct)
{
    static Photos photos;
    static std::size_t made = 0;
    if (photos.records.size() == count && made == distinct)
        return photos;
    photos = {};
    made = distinct;
    const auto pick = [&](std::mt19937 &r) {
        return std::to_string(distinct == 0 ? r() : r() % distinct);
    };
    std::mt19937 random(1);
    for (int c = 0; c < 15; ++c) {
        ColumnDefinition column;
        column.identifier = static_cast<std::uint8_t>(c + 1);
        column.type = c % 2 == 0 ? kTwoFieldEither : kSingleSelection;
        photos.columns.push_back(column);
    }
    std::string error;
    for (std::size_t i = 0; i < count; ++i) {
        auto photo = std::make_unique<DirectoryInfo>();
        photo->name = "photo " + std::to_string(i);
        for (const ColumnDefinition &column : photos.columns) {
            std::vector<std::uint8_t> value;
            if (column.isTwoField()) {
                // A person's first and last name go together.
                const std::string one = pick(random);
                const std::string two = pick(random);
                const std::vector<FieldPair> pairs = {{"First" + one, "Last" + one},
                                                      {"First" + two, "Last" + two}};
                EncodePairList(pairs, value, error);
            } else {
                const std::vector<std::string> items = {"Event " + pick(random)};
                EncodeSingleList(items, value, error);
            }
            photo->attributes.push_back({column.attributeName(), std::move(value)});
        }
        photos.pointers.push_back(photo.get());
        photos.records.push_back(std::move(photo));
    }
    return photos;
}

void BM_BuildAllSelectionLists(benchmark::State &state)
{
    const Photos &photos = MakePhotos(static_cast<std::size_t>(state.range(0)),
                                      static_cast<std::size_t>(state.range(1)));
    std::size_t entries = 0;
    for (auto _ : state) {
        // As at open: the snapshots on the calling thread, then one builder thread per column,
        // then waiting for all of them.
        std::vector<std::shared_ptr<SelectionList>> lists;
        {
            std::vector<const ColumnDefinition *> columns;
            for (const ColumnDefinition &column : photos.columns)
                columns.push_back(&column);
            std::vector<ValueSnapshot> snapshots = TakeValueSnapshots(photos.pointers, columns);
            std::vector<std::unique_ptr<ValueListBuilder>> builders;
            for (std::size_t i = 0; i < columns.size(); ++i) {
                lists.push_back(std::make_shared<SelectionList>());
                builders.push_back(std::make_unique<ValueListBuilder>(
                    columns[i]->identifier, lists.back(), std::move(snapshots[i])));
            }
            for (auto &builder : builders)
                builder->join();
        }
        entries = 0;
        for (const auto &list : lists)
            entries += list->size();
    }
    state.counters["entries"] = static_cast<double>(entries);
    state.SetItemsProcessed(state.iterations() * state.range(0) * 15);
}
BENCHMARK(BM_BuildAllSelectionLists)
    ->Args({10000, 2000})
    ->Args({100000, 2000})
    ->Args({100000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

} // namespace
