// The file export of 1,000 photos (VMK_BENCH_PHOTOS to change) whose originals are 12-megapixel
// JPEGs, at "800x600" with the ini file and the catalogue document, beside vipsthumbnail
// --size 800x600 making the same pictures from the same originals as files.
//
//   build/release/bin/export_bench

#include "BenchCatalogue.h"
#include "BenchPictures.h"
#include "acquire/DuplicateName.h"
#include "catalogue/PhotoValues.h"
#include "images/CIDImage.h"
#include "platform/Progress.h"
#include "publish/FileExport.h"
#include "renditions/StoragePolicy.h"
#include "store/StoreFormat.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include <benchmark/benchmark.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The originals are 4000 x 3000, which is 12 megapixels.
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// A 4000 x 3000 picture, different for each seed, as JPEG.
std::vector<std::uint8_t> Picture(int seed)
{
    return vmk::bench::SeededJpeg(kWidth, kHeight, seed);
}

// The catalogue with every photo's original stored, and the originals as files, made once.
struct Setup
{
    vmk::bench::BenchCatalogue catalogue{"export-bench"};
    fs::path originals = catalogue.folder / "originals";
    std::vector<vmk::DirectoryInfo *> photos;

    Setup()
    {
        // VMK_BENCH_PHOTOS is read once, when the shared setup is built. A value that is not a
        // number makes std::stoul throw, and without the variable the count is 1000.
        const char *count = std::getenv("VMK_BENCH_PHOTOS");
        const std::size_t photoCount = count != nullptr ? std::stoul(count) : 1000;
        fs::create_directories(originals);
        std::vector<std::vector<std::uint8_t>> pictures;
        // Only eight JPEGs are encoded, and photo i reuses picture i % 8 (photo 13 gets picture
        // 5), so the setup does not encode 1,000 large pictures.
        for (int seed = 0; seed < 8; ++seed)
            pictures.push_back(Picture(seed));
        vmk::BlockFile &file = catalogue.file;
        for (std::size_t i = 0; i < photoCount; ++i) {
            const std::string name = "Photo " + std::to_string(i);
            const auto &jpeg = pictures[i % pictures.size()];
            // The stored form is a four-byte length, written by PutU32, followed by the JPEG
            // bytes.
            std::vector<std::uint8_t> stored(4);
            vmk::store::PutU32(stored.data(), static_cast<std::uint32_t>(jpeg.size()));
            stored.insert(stored.end(), jpeg.begin(), jpeg.end());
            vmk::DirectoryInfo *photo = file.VMK_AddRecord(name, false);
            // Any failure to add the record, store its original or set its note ends the program,
            // since the export would then measure a different catalogue.
            if (photo == nullptr || !file.VMK_PutFile(1, stored, *photo, 1)
                || !file.SetAttribute("$5", vmk::EncodeTextValue("A note\non two lines"), *photo,
                                      true))
                std::abort();
            // The record pointers are kept in catalogue order and passed to every export run as
            // the photos to export.
            photos.push_back(photo);
            // Each original is also written as a file named after its record, so vipsthumbnail
            // reads exactly the bytes the export reads.
            std::ofstream(originals / (name + ".jpg"), std::ios::binary)
                .write(reinterpret_cast<const char *>(jpeg.data()),
                       static_cast<std::streamsize>(jpeg.size()));
        }
    }
};

Setup &TheSetup()
{
    static Setup setup;
    return setup;
}

void BM_ExportFiles(benchmark::State &state)
{
    Setup &setup = TheSetup();
    const fs::path out = setup.catalogue.folder / "export";
    vmk::publish::ExportJob job;
    job.settings.sizeChoice = 1;
    job.settings.photoInfo = true;
    job.settings.xmlInfo = true;
    job.folder = out;
    job.catalogueStem = "bench";
    vmk::Catalogue &catalogue = setup.catalogue.catalogue;
    // The storage policy is read once from the catalogue options, outside the timed loop.
    const vmk::StoragePolicy policy = vmk::ReadStoragePolicy(catalogue.options());
    for (auto _ : state) {
        // Emptying the export folder is left out of the timing, so each run writes every file
        // anew.
        state.PauseTiming();
        fs::remove_all(out);
        fs::create_directories(out);
        state.ResumeTiming();
        vmk::SilentProgress progress;
        vmk::ScriptedDuplicateQuestion never;
        // The run takes the block file, the policy, the catalogue's columns, the photo list, the
        // silent progress and both prompts. Each of them outlives the call.
        vmk::publish::ExportSetup run{
            setup.catalogue.file,   policy, catalogue.columns(), setup.photos, progress,
            setup.catalogue.prompt, never};
        // Only a run that reports completed counts. Anything else stops the benchmark.
        if (!vmk::publish::ExportPhotoFiles(job, run).completed)
            state.SkipWithError("the export failed");
    }
    state.counters["photos"] = static_cast<double>(setup.photos.size());
}
// One iteration is run because a single export of all the photos takes seconds.
BENCHMARK(BM_ExportFiles)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// The same pictures by vipsthumbnail: one process over every original.
void BM_Vipsthumbnail(benchmark::State &state)
{
    Setup &setup = TheSetup();
    const fs::path out = setup.catalogue.folder / "vips";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        fs::create_directories(out);
        state.ResumeTiming();
        // Running from the originals folder makes *.jpg expand to bare file names. vipsthumbnail
        // puts each input's name without its suffix in place of %s, and [Q=75] sets the JPEG
        // quality of the output.
        const std::string command = "cd '" + setup.originals.string()
            + "' && vipsthumbnail --size 800x600 -o '" + out.string() + "/%s.jpg[Q=75]' *.jpg";
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("vipsthumbnail failed");
    }
}
BENCHMARK(BM_Vipsthumbnail)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace
