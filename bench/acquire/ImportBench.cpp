// The pieces of a photo import: preparing one 12-megapixel JPEG under the default storage policy
// (read, reduced decode, 800 x 600 full-screen copy, thumbnail, Exif date) on one thread, storing
// the prepared photo in a catalogue, and whole import runs with one worker per processor. The
// end-to-end comparison with vipsthumbnail is bench/acquire/run-import-bench.sh.

#include "TempDirBench.h"
#include "acquire/DuplicateName.h"
#include "acquire/PhotoFile.h"
#include "acquire/PhotoImport.h"
#include "catalogue/Catalogue.h"
#include "images/CIDImage.h"
#include "platform/Progress.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "store/BlockFile.h"

#include <cmath>
#include <random>

#include <benchmark/benchmark.h>

namespace {

namespace fs = std::filesystem;

// A photo-like 4000 x 3000 JPEG: smooth shapes with grain.
fs::path MakeJpeg(const fs::path &folder, int index)
{
    // Files are named by index and reused when already present, so each JPEG is generated only
    // once however many benchmarks ask for it.
    const fs::path path = folder / ("photo-" + std::to_string(index) + ".jpg");
    if (fs::exists(path))
        return path;
    vmk::CIDImage image;
    const int width = 4000;
    const int height = 3000;
    image.Allocate(width, height);
    // Seeding with the index makes the grain repeatable, and adding the index to u shifts the
    // pattern, so different indices give different pictures.
    std::mt19937 random(static_cast<unsigned>(index));
    std::uniform_int_distribution<int> grain(-12, 12);
    // The loop walks width * height three-byte pixels one after another, row by row.
    std::uint8_t *p = image.Pixels();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, p += 3) {
            const double u = double(x) / width + index;
            const double v = double(y) / height;
            const int base[3] = {int(128 + 100 * std::sin(7 * u + 3 * v)),
                                 int(128 + 90 * std::cos(5 * v - 4 * u * v)),
                                 int(128 + 80 * std::sin(11 * (u + v)))};
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<std::uint8_t>(std::clamp(base[c] + grain(random), 0, 255));
        }
    }
    image.SaveFile(path, vmk::ImageFormat::Jpeg, 90);
    return path;
}

const fs::path &Folder()
{
    // A function-local static, so the folder is made on the first call, shared by every benchmark
    // in this file and removed by TempDir's destructor when the program ends.
    static const vmk::bench::TempDir folder("import-bench");
    return folder.path();
}

vmk::PrepareOptions DefaultOptions()
{
    vmk::PrepareOptions options;
    options.policy.saveOriginal = true;
    options.policy.keepOriginalFormat = true;
    return options;
}

void BM_PreparePhotoFile(benchmark::State &state)
{
    const fs::path jpeg = MakeJpeg(Folder(), 1);
    const vmk::PrepareOptions options = DefaultOptions();
    for (auto _ : state) {
        vmk::PreparedPhoto photo = vmk::PreparePhotoFile(jpeg, std::nullopt, options);
        if (!photo.ok)
            state.SkipWithError(photo.error.c_str());
        // Keeps the thumbnail's bytes in use, so the preparation cannot be optimised away.
        benchmark::DoNotOptimize(photo.renditions.thumbnail.data());
    }
}
BENCHMARK(BM_PreparePhotoFile)->Unit(benchmark::kMillisecond);

// A catalogue with the default columns and options, made fresh for each measurement.
struct BenchCatalogue
{
    explicit BenchCatalogue(const fs::path &path)
    {
        // Removing the file first means each measurement starts from an empty catalogue, even if
        // an earlier run left one behind.
        fs::remove(path);
        catalogue.create(path.string());
    }
    ~BenchCatalogue() { catalogue.close(); }
    // Members are built in declaration order: the block file needs the prompt, and the catalogue
    // needs the file and the settings, so this order must stay.
    vmk::ScriptedUserPrompt prompt;
    vmk::MemorySettingsStore settings;
    vmk::BlockFile file{prompt};
    vmk::Catalogue catalogue{file, settings, vmk::SettingsMirror::Off};
};

void BM_StorePreparedPhoto(benchmark::State &state)
{
    // Preparing once outside the loop leaves only the storing inside the timed part.
    const vmk::PreparedPhoto photo =
        vmk::PreparePhotoFile(MakeJpeg(Folder(), 1), std::nullopt, DefaultOptions());
    BenchCatalogue bench(Folder() / "store.vmk");
    vmk::RenditionStore store{bench.file, DefaultOptions().policy, bench.prompt};
    // The counter gives each stored record a new name ("1", "2", ...), so no two records share a
    // name.
    int n = 0;
    for (auto _ : state) {
        const std::string name = std::to_string(++n);
        vmk::DirectoryInfo *record = bench.file.VMK_AddRecord(name, false);
        if (record == nullptr || !vmk::StorePreparedPhoto(store, *record, photo))
            state.SkipWithError("store failed");
    }
}
BENCHMARK(BM_StorePreparedPhoto)->Unit(benchmark::kMillisecond);

void BM_ImportRun(benchmark::State &state)
{
    // The file count comes from Arg(8) below.
    const int files = static_cast<int>(state.range(0));
    vmk::ImportRequest request;
    for (int i = 1; i <= files; ++i)
        request.files.push_back(MakeJpeg(Folder(), i));
    for (auto _ : state) {
        // Creating the catalogue, and closing it further down, are kept out of the timing, so only
        // the import itself is measured.
        state.PauseTiming();
        auto bench = std::make_unique<BenchCatalogue>(Folder() / "run.vmk");
        state.ResumeTiming();
        vmk::SilentProgress progress;
        vmk::ScriptedDuplicateQuestion question;
        const vmk::ImportResult result =
            vmk::ImportPhotoFiles(bench->catalogue, request, progress, bench->prompt, question);
        // A run counts as failed unless every requested file was imported.
        if (result.imported != static_cast<std::size_t>(files))
            state.SkipWithError("import failed");
        state.PauseTiming();
        bench.reset();
        state.ResumeTiming();
    }
    // kIsRate divides the total by the measured time: for example, 8 files times 10 iterations
    // over 2 seconds gives 40 files/s.
    state.counters["files/s"] =
        benchmark::Counter(double(files) * state.iterations(), benchmark::Counter::kIsRate);
}
// Real time is used because the main thread's processor time would leave out the work done on the
// other threads.
BENCHMARK(BM_ImportRun)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
