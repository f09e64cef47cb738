// Opening a print layout of 20 photos whose originals are 12-megapixel JPEGs (each photo placed
// 1.5 inches wide, as a drop places it), beside vipsthumbnail --size 800 making screen copies of
// the same files. The peak memory of the process is reported with the layout's figures.
//
//   build/release/bin/layout_bench

#include "BenchCatalogue.h"
#include "BenchPictures.h"
#include "images/CIDImage.h"
#include "print/LayoutStore.h"
#include "renditions/StoragePolicy.h"
#include "store/StoreFormat.h"

#include <cmath>
#include <cstdlib>
#include <fstream>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kPhotos = 20;

// A 4000 x 3000 picture, different for each seed, as JPEG.
std::vector<std::uint8_t> Picture(int seed)
{
    return vmk::bench::SeededJpeg(kWidth, kHeight, seed);
}

// The catalogue with 20 originals and a layout placing each once, and the originals as files.
struct Setup
{
    vmk::bench::BenchCatalogue catalogue{"layout-bench"};
    fs::path originals = catalogue.folder / "originals";

    Setup()
    {
        fs::create_directories(originals);
        vmk::BlockFile &file = catalogue.file;
        vmk::LayoutDocument document;
        for (int i = 0; i < kPhotos; ++i) {
            const std::string name = "Photo " + std::to_string(i);
            const auto jpeg = Picture(i);
            std::vector<std::uint8_t> stored(4);
            vmk::store::PutU32(stored.data(), static_cast<std::uint32_t>(jpeg.size()));
            stored.insert(stored.end(), jpeg.begin(), jpeg.end());
            vmk::DirectoryInfo *photo = file.VMK_AddRecord(name, false);
            if (photo == nullptr || !file.VMK_PutFile(1, stored, *photo, 1))
                std::abort();
            std::ofstream(originals / (name + ".jpg"), std::ios::binary)
                .write(reinterpret_cast<const char *>(jpeg.data()),
                       static_cast<std::streamsize>(jpeg.size()));
            // Four rows of five, 150 x 112 units each.
            const int x = -400 + (i % 5) * 160, y = 400 - (i / 5) * 130;
            auto image = std::make_unique<vmk::CDrawImage>(vmk::LayoutRect{x, y, x + 150, y + 112});
            image->photoName = name;
            image->fullRect = image->cropRect = {0, 0, kWidth, kHeight};
            image->displayedSize = {kWidth, kHeight};
            document.add(std::move(image));
        }
        std::string error;
        if (!vmk::SaveLayout(file, "Twenty", document, error))
            std::abort();
    }
};

Setup &TheSetup()
{
    static Setup setup;
    return setup;
}

double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_OpenLayout(benchmark::State &state)
{
    Setup &setup = TheSetup();
    vmk::Catalogue &catalogue = setup.catalogue.catalogue;
    vmk::CatalogueLayoutPhotos photos(vmk::RenditionStore{
        setup.catalogue.file, vmk::ReadStoragePolicy(catalogue.options()), setup.catalogue.prompt});
    // As the layout window at 96 dpi sets it.
    photos.screenPixelsPerInch = static_cast<int>(state.range(0));
    for (auto _ : state) {
        vmk::LayoutDocument document;
        std::vector<std::string> messages;
        if (!vmk::OpenLayout(setup.catalogue.file, "Twenty", document, photos, messages)
            || !messages.empty() || document.objects().size() != kPhotos)
            state.SkipWithError("the layout did not open");
        benchmark::DoNotOptimize(document);
    }
    state.counters["peak_MB"] = PeakMegabytes();
}
// 0: full pictures; 96: screen copies for a 96-dpi screen at full size.
BENCHMARK(BM_OpenLayout)->Arg(0)->Arg(96)->Unit(benchmark::kMillisecond)->UseRealTime();

// Screen copies of the same files by vipsthumbnail: one process over every original.
void BM_Vipsthumbnail(benchmark::State &state)
{
    Setup &setup = TheSetup();
    const fs::path out = setup.catalogue.folder / "vips";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        fs::create_directories(out);
        state.ResumeTiming();
        const std::string command = "cd '" + setup.originals.string()
            + "' && vipsthumbnail --size 800 -o '" + out.string() + "/%s.jpg' *.jpg";
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("vipsthumbnail failed");
    }
}
BENCHMARK(BM_Vipsthumbnail)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
