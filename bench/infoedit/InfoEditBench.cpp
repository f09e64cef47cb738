// Speed of changing many photos on a catalogue of 100 000 described photos: one column applied
// to 10 000 selected photos, and an item held by 20 000 photos renamed everywhere. Each run
// writes every changed record to the file.

#include "../views/SampleCatalogue.h"
#include "infoedit/ColumnChange.h"
#include "infoedit/SelectionItems.h"
#include "platform/Progress.h"

#include <filesystem>
#include <memory>

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
// The rename benchmark expects kPhotos / 5 changed photos, 20,000 here, because only every fifth
// described photo holds the renamed item.
constexpr int kPhotos = 100'000;

// The members are built in the order they are declared, and each later one takes an earlier one
// (the block file takes the prompt, the catalogue takes the file and the settings), so this order
// must stay.
struct LargeCatalogue
{
    // The process id in the name keeps two runs of the benchmark at the same time from sharing one
    // folder.
    fs::path dir = fs::temp_directory_path() / ("vmk-infoedit-bench-" + std::to_string(::getpid()));
    vmk::ScriptedUserPrompt prompt;
    vmk::MemorySettingsStore settings;
    vmk::BlockFile file{prompt};
    vmk::Catalogue catalogue{file, settings, vmk::SettingsMirror::Off};

    LargeCatalogue()
    {
        fs::create_directories(dir);
        if (!catalogue.create((dir / "photos.vmk").string()))
            throw std::runtime_error(catalogue.lastError());
        // The names run from IMG_100000.JPG to IMG_199999.JPG, so every name is distinct and has
        // six digits.
        for (int i = 0; i < kPhotos; ++i) {
            vmk::DirectoryInfo *record =
                file.VMK_AddRecord("IMG_" + std::to_string(100'000 + i) + ".JPG", false);
            if (record == nullptr)
                throw std::runtime_error(file.lastError());
            vmk::sample::DescribePhoto(file, *record, i); // every fifth photo is at "wedding"
        }
        catalogue.startBuilders();
        catalogue.stopBuilders(); // joined: the lists are complete
    }
    ~LargeCatalogue()
    {
        catalogue.close();
        fs::remove_all(dir);
    }
    // The name must be one of the catalogue's columns, since the result of findColumn is
    // dereferenced without a check.
    const vmk::ColumnDefinition &column(std::string_view name)
    {
        return *catalogue.findColumn(name);
    }
};

// The catalogue is built on first use and shared by both benchmarks. It is closed and its folder
// removed when the program exits.
LargeCatalogue &Catalogue()
{
    static LargeCatalogue large;
    return large;
}

void BM_ApplyOneColumnTo10000Photos(benchmark::State &state)
{
    LargeCatalogue &large = Catalogue();
    std::vector<vmk::DirectoryInfo *> selected;
    // Every tenth photo is taken, starting at index 0 (0, 10, 20, …), which gives 10,000 of the
    // 100,000.
    std::size_t i = 0;
    for (const auto &photo : large.file.photos()) {
        if (i++ % 10 == 0)
            selected.push_back(photo.get());
    }
    vmk::SilentProgress progress;
    int round = 0;
    for (auto _ : state) {
        vmk::ColumnChange change;
        std::string error;
        // A different text each round, so every photo is written.
        vmk::ParseColumnChange(large.column("Notes"), vmk::ChangeMode::Replace,
                               "round " + std::to_string(++round), 2026, change, error);
        // One change is applied to every selected photo, and the progress passed in is silent.
        const vmk::ApplyResult result =
            vmk::ApplyColumnChanges(large.file, selected, std::span(&change, 1), progress);
        // A round counts only when every selected photo was changed. Otherwise the benchmark stops
        // with the error text from the result.
        if (result.changed != selected.size())
            state.SkipWithError(result.error.c_str());
    }
    state.counters["photos"] = static_cast<double>(selected.size());
}
BENCHMARK(BM_ApplyOneColumnTo10000Photos)->Unit(benchmark::kMillisecond);

void BM_RenameItemHeldBy20000Photos(benchmark::State &state)
{
    LargeCatalogue &large = Catalogue();
    vmk::SilentProgress progress;
    // The rename only changes case, so it swaps back each round. "wedding" becomes "Wedding", then
    // "Wedding" becomes "wedding", and every round changes the same 20,000 photos.
    std::string from = "wedding";
    std::string to = "Wedding";
    for (auto _ : state) {
        const vmk::ItemRenameResult result =
            vmk::RenameItem(large.catalogue, large.column("Events"), from, to, progress);
        if (result.changed != kPhotos / 5)
            state.SkipWithError(("changed " + std::to_string(result.changed)).c_str());
        std::swap(from, to);
    }
}
BENCHMARK(BM_RenameItemHeldBy20000Photos)->Unit(benchmark::kMillisecond);

} // namespace
