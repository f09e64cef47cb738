// Export between catalogues beside the programs it is measured against, each on the same data
// in the same run:
//   copy actions: exporting a large catalogue (VMK_BENCH_MB, default 1000; VMK_BENCH_CATALOGUE
//   to use an existing one) against cp copying the file;
//   make actions: photos whose only picture is a 12-megapixel original (VMK_BENCH_PHOTOS,
//   default 24) exported for full screen against vipsthumbnail --size 800x600 over the same
//   JPEG files in one process.
// Run from a release build: build/release/bin/exchange_bench

#include "BenchPictures.h"
#include "BigCatalogue.h"
#include "acquire/DuplicateName.h"
#include "catalogue/Catalogue.h"
#include "catalogue/exchange/DatabaseExchange.h"
#include "images/CIDImage.h"
#include "platform/Progress.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "store/BlockFile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace vmk::bench {
namespace {

namespace fs = std::filesystem;

std::string Quote(const fs::path &path)
{
    return "'" + path.string() + "'";
}

// Exports every photo of the catalogue at source into a new target; the target goes first.
void ExportAll(benchmark::State &state, const fs::path &source, const fs::path &target,
               const CopyChoices &choices)
{
    ScriptedUserPrompt prompt;
    MemorySettingsStore settings;
    BlockFile file(prompt);
    Catalogue catalogue(file, settings, SettingsMirror::Off);
    if (!catalogue.open(source.string(), ValueLists::Skip)) {
        state.SkipWithError(catalogue.lastError().c_str());
        return;
    }
    ExportRequest request;
    request.targetPath = target.string();
    request.choices = choices;
    for (const auto &photo : file.photos())
        request.photos.push_back(photo.get());
    SilentProgress progress;
    ScriptedDuplicateQuestion question;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(target);
        state.ResumeTiming();
        const ExchangeResult result =
            ExportDatabase(catalogue, request, progress, prompt, question);
        if (!result.completed) {
            state.SkipWithError(result.error.c_str());
            return;
        }
    }
}

BigCatalogue &Big()
{
    static BigCatalogue big;
    return big;
}

void BM_ExportCopyActions(benchmark::State &state)
{
    BigCatalogue &big = Big();
    // The photos hold an original and a thumbnail: wanting the original copies both.
    ExportAll(state, big.path(), big.dir() / "export.vmk", {false, false, true, true, false});
    state.SetBytesProcessed(state.iterations() * big.bytes());
}

void BM_CpCopiesTheFile(benchmark::State &state)
{
    BigCatalogue &big = Big();
    const fs::path target = big.dir() / "copy.vmk";
    const std::string command = "cp " + Quote(big.path()) + " " + Quote(target);
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(target);
        state.ResumeTiming();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("cp failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * big.bytes());
}

// Photos with a 12-megapixel JPEG original and a thumbnail, and the same JPEGs as files.
class OriginalsOnly
{
public:
    OriginalsOnly()
        : m_dir(fs::temp_directory_path() / ("vmk-exchange-bench-" + std::to_string(::getpid())))
    {
        fs::create_directories(m_dir / "files");
        const char *given = std::getenv("VMK_BENCH_PHOTOS");
        const int count = given ? std::atoi(given) : 24;
        ScriptedUserPrompt prompt;
        MemorySettingsStore settings;
        BlockFile file(prompt);
        Catalogue catalogue(file, settings, SettingsMirror::Off);
        if (!catalogue.create(path().string()))
            throw std::runtime_error(catalogue.lastError());
        CIDImage picture;
        picture.CopyFrom(TwelveMegapixelPicture());
        std::vector<std::uint8_t> jpeg;
        for (int i = 0; i < count; ++i) {
            // A different corner each time, so no two files are alike.
            picture.Pixels()[static_cast<std::size_t>(i) * 3] ^= 0xFF;
            if (picture.SaveMemory(jpeg, ImageFormat::Jpeg, 90) != codec::kOk)
                throw std::runtime_error("cannot encode");
            const fs::path name = m_dir / "files" / ("IMG_" + std::to_string(i) + ".jpg");
            std::ofstream(name, std::ios::binary)
                .write(reinterpret_cast<const char *>(jpeg.data()),
                       static_cast<std::streamsize>(jpeg.size()));
            m_files.push_back(name);
            std::vector<std::uint8_t> stored(4 + jpeg.size());
            store::PutU32(stored.data(), static_cast<std::uint32_t>(jpeg.size()));
            std::copy(jpeg.begin(), jpeg.end(), stored.begin() + 4);
            DirectoryInfo *photo = file.VMK_AddRecord("IMG_" + std::to_string(i), false);
            if (!photo || !file.VMK_PutFile(1, stored, *photo, 1) || !file.VMK_WriteRecord(*photo))
                throw std::runtime_error(file.lastError());
        }
        catalogue.close();
    }
    ~OriginalsOnly()
    {
        std::error_code error;
        fs::remove_all(m_dir, error);
    }

    fs::path path() const { return m_dir / "originals.vmk"; }
    fs::path dir() const { return m_dir; }
    const std::vector<fs::path> &files() const { return m_files; }

private:
    fs::path m_dir;
    std::vector<fs::path> m_files;
};

OriginalsOnly &Originals()
{
    static OriginalsOnly originals;
    return originals;
}

void BM_ExportMakesFullScreen(benchmark::State &state)
{
    OriginalsOnly &originals = Originals();
    ExportAll(state, originals.path(), originals.dir() / "export.vmk",
              {true, false, false, false, false});
    state.SetItemsProcessed(state.iterations()
                            * static_cast<std::int64_t>(originals.files().size()));
}

void BM_VipsthumbnailFitsTheFiles(benchmark::State &state)
{
    OriginalsOnly &originals = Originals();
    fs::create_directories(originals.dir() / "vips");
    std::string command = "vipsthumbnail --size 800x600 -o ";
    command.append(Quote(originals.dir() / "vips")).append("/%s.jpg");
    for (const fs::path &file : originals.files())
        command.append(" ").append(Quote(file));
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("vipsthumbnail failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations()
                            * static_cast<std::int64_t>(originals.files().size()));
}

BENCHMARK(BM_ExportCopyActions)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CpCopiesTheFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportMakesFullScreen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VipsthumbnailFitsTheFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace vmk::bench
