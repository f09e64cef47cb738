// Photo Properties of a photo with a 24-megapixel JPEG original: the lines come from the
// renditions' headers and the original's first blocks, so they cost far less than reading the
// original once.

#include "catalogue/Catalogue.h"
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

struct Fixture
{
    Fixture()
    {
        folder = fs::temp_directory_path() / ("vmk-properties-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        const fs::path picture = folder / "camera.jpg";
        CIDImage image;
        if (image.Allocate(6000, 4000) != 0)
            std::abort();
        std::uint8_t *p = image.Pixels();
        for (int y = 0; y < 4000; ++y) {
            for (int x = 0; x < 6000; ++x, p += 3) {
                p[0] = static_cast<std::uint8_t>(x * 7 + y);
                p[1] = static_cast<std::uint8_t>(y * 3);
                p[2] = static_cast<std::uint8_t>((x ^ y) & 0xFF);
            }
        }
        if (image.SaveFile(picture, ImageFormat::Jpeg, 90) != 0
            || !catalogue.create((folder / "bench.vmk").string()))
            std::abort();
        photo = file.VMK_AddRecord("camera", false);
        CIDImage decoded;
        RenditionStore store{file, ReadStoragePolicy(catalogue.options()), prompt};
        if (!photo || !LoadPictureFile(picture, decoded)
            || !StoreImportRenditions(store, *photo, decoded, picture))
            std::abort();
    }
    ~Fixture()
    {
        catalogue.close();
        std::error_code error;
        fs::remove_all(folder, error);
    }

    fs::path folder;
    ScriptedUserPrompt prompt;
    MemorySettingsStore settings;
    BlockFile file{prompt};
    Catalogue catalogue{file, settings, SettingsMirror::Off};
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
