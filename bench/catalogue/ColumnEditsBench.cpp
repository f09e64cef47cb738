// Deleting a column of a large catalogue: 100,000 photos with values in the five default columns
// (as in the photo list's benchmark); every photo holds a value of the deleted column, so each
// is written once.

#include "../views/SampleCatalogue.h"
#include "BenchCatalogue.h"
#include "catalogue/ColumnEdits.h"
#include "platform/Progress.h"

#include <filesystem>
#include <stdexcept>

#include <benchmark/benchmark.h>

namespace {

namespace fs = std::filesystem;
constexpr int kPhotos = 100'000;

// The catalogue is made once; each run deletes from a fresh copy of it.
const vmk::bench::BenchCatalogue &Original()
{
    static vmk::bench::BenchCatalogue made("column-delete");
    static const bool filled = [] {
        for (int i = 0; i < kPhotos; ++i) {
            vmk::DirectoryInfo *record =
                made.file.VMK_AddRecord("IMG_" + std::to_string(i) + ".JPG", false);
            if (record == nullptr)
                throw std::runtime_error(made.file.lastError());
            vmk::sample::DescribePhoto(made.file, *record, i);
        }
        made.catalogue.close();
        return true;
    }();
    (void)filled;
    return made;
}

void BM_DeleteColumnOf100000Photos(benchmark::State &state)
{
    const fs::path original = Original().folder / "bench.vmk";
    const fs::path copy = Original().folder / "copy.vmk";
    for (auto _ : state) {
        state.PauseTiming();
        fs::copy_file(original, copy, fs::copy_options::overwrite_existing);
        vmk::ScriptedUserPrompt prompt;
        vmk::MemorySettingsStore settings;
        vmk::BlockFile file(prompt);
        vmk::Catalogue catalogue(file, settings, vmk::SettingsMirror::Off);
        if (!catalogue.open(copy.string()))
            throw std::runtime_error(catalogue.lastError());
        catalogue.stopBuilders();
        state.ResumeTiming();
        vmk::SilentProgress progress;
        std::string message;
        if (!vmk::DeleteColumn(catalogue, 2, progress, message)) // Events
            throw std::runtime_error(message);
        state.PauseTiming();
        catalogue.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteColumnOf100000Photos)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
