// Photo Properties of a photo with a 24-megapixel JPEG original: the lines come from the
// renditions' headers and the original's first blocks, so they cost far less than reading the
// original once.

#include "BenchCatalogue.h"
#include "BenchPictures.h"
#include "images/CIDImage.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "renditions/PhotoProperties.h"
#include "renditions/Renditions.h"
#include "store/BlockFile.h"

#include <cstdlib>
#include <filesystem>

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace vmk {
namespace {

namespace fs = std::filesystem;

struct Fixture : bench::BenchCatalogue
{
    Fixture()
        : BenchCatalogue("properties-bench")
    {
        const fs::path picture = folder / "camera.jpg";
        CIDImage image;
        bench::FillBenchPicture(image, 6000, 4000);
        if (image.SaveFile(picture, ImageFormat::Jpeg, 90) != 0)
            std::abort();
        photo = file.VMK_AddRecord("camera", false);
        CIDImage decoded;
        RenditionStore store{file, ReadStoragePolicy(catalogue.options()), prompt};
        if (!photo || !LoadPictureFile(picture, decoded)
            || !StoreImportRenditions(store, *photo, decoded, picture))
            std::abort();
    }

    DirectoryInfo *photo = nullptr;
};

Fixture &Shared()
{
    static Fixture fixture;
    return fixture;
}

void BM_PhotoPropertiesLines(benchmark::State &state)
{
    Fixture &fixture = Shared();
    RenditionStore store{fixture.file, ReadStoragePolicy(fixture.catalogue.options()),
                         fixture.prompt};
    for (auto _ : state)
        benchmark::DoNotOptimize(PhotoPropertiesLines(store, *fixture.photo));
}
BENCHMARK(BM_PhotoPropertiesLines)->Unit(benchmark::kMillisecond);

// What the lines would cost at least if the original were read whole.
void BM_ReadWholeOriginal(benchmark::State &state)
{
    Fixture &fixture = Shared();
    std::vector<std::uint8_t> bytes;
    for (auto _ : state) {
        if (!fixture.file.VMK_GetFile(1, bytes, *fixture.photo))
            state.SkipWithError("cannot read the original");
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadWholeOriginal)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vmk
