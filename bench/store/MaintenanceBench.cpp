// Speed of verification and compaction of a large catalogue beside reading the file once in
// 1 MB pieces (what "cat FILE > /dev/null" does). The catalogue (about 1 GB, VMK_BENCH_MB to
// change) is generated once in the temporary folder and removed at exit. Rates are bytes of the
// catalogue file per second.

#include "platform/Progress.h"
#include "platform/UserPrompt.h"
#include "store/BlockFile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class BigCatalogue
{
public:
    BigCatalogue()
        : m_dir(fs::temp_directory_path() / ("vmk-maintenance-bench-" + std::to_string(::getpid())))
    {
        fs::create_directories(m_dir);
        const char *megabytes = std::getenv("VMK_BENCH_MB");
        const std::size_t target = (megabytes ? std::stoul(megabytes) : 1000) << 20;
        // Photos of about 256 KB each: an original and a thumbnail, as an import stores them.
        constexpr std::size_t kOriginal = 250 * 1024;
        constexpr std::size_t kThumbnail = 6 * 1024;
        vmk::ScriptedUserPrompt prompt;
        vmk::BlockFile file(prompt);
        if (!file.VMK_OpenDatabase(path().string(), true))
            throw std::runtime_error(file.lastError());
        std::vector<std::uint8_t> original(kOriginal + 4);
        std::vector<std::uint8_t> thumbnail(kThumbnail + 4);
        vmk::store::PutU32(original.data(), kOriginal);
        vmk::store::PutU32(thumbnail.data(), kThumbnail);
        for (std::size_t i = 0; i * (kOriginal + kThumbnail) < target; ++i) {
            for (std::size_t b = 4; b < original.size(); b += 64)
                original[b] = static_cast<std::uint8_t>(i + b);
            vmk::DirectoryInfo *photo = file.VMK_AddRecord("IMG_" + std::to_string(i), false);
            if (!photo || !file.VMK_PutFile(1, original, *photo, 1)
                || !file.VMK_PutFile(4, thumbnail, *photo, 1)
                || !file.SetStringAttribute("$1", "Holiday " + std::to_string(i), *photo, true))
                throw std::runtime_error(file.lastError());
            m_photos = i + 1;
        }
    }
    ~BigCatalogue() { fs::remove_all(m_dir); }

    fs::path path() const { return m_dir / "big.vmk"; }
    fs::path dir() const { return m_dir; }
    std::size_t photos() const { return m_photos; }

private:
    fs::path m_dir;
    std::size_t m_photos = 0;
};

BigCatalogue &Big()
{
    static BigCatalogue big;
    return big;
}

std::int64_t FileBytes(const fs::path &path)
{
    return static_cast<std::int64_t>(fs::file_size(path));
}

// The file read once in 1 MB pieces.
void BM_ReadFileOnce(benchmark::State &state)
{
    const fs::path path = Big().path();
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        std::int64_t total = 0;
        for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0;)
            total += got;
        ::close(fd);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * FileBytes(path));
}
BENCHMARK(BM_ReadFileOnce)->Unit(benchmark::kMillisecond);

void BM_VerifyDatabase(benchmark::State &state)
{
    const fs::path path = Big().path();
    vmk::ScriptedUserPrompt prompt;
    vmk::BlockFile file(prompt);
    if (!file.VMK_OpenDatabase(path.string(), false)) {
        state.SkipWithError(file.lastError().c_str());
        return;
    }
    vmk::SilentProgress progress;
    for (auto _ : state) {
        if (!file.VMK_VerifyDatabase(progress)) {
            state.SkipWithError(file.lastError().c_str());
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * FileBytes(path));
}
BENCHMARK(BM_VerifyDatabase)->Unit(benchmark::kMillisecond);

// Every other photo deleted, then compaction; the rate is of the file before compaction.
void BM_CompactDatabase(benchmark::State &state)
{
    const fs::path work = Big().dir() / "work.vmk";
    std::int64_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(work);
        fs::copy_file(Big().path(), work);
        vmk::ScriptedUserPrompt prompt;
        vmk::BlockFile file(prompt);
        bool ready = file.VMK_OpenDatabase(work.string(), false);
        for (std::size_t i = 1; ready && i < Big().photos(); i += 2)
            ready = file.VMK_DeleteRecord(file.VMK_FindRecord("IMG_" + std::to_string(i), false));
        if (!ready) {
            state.SkipWithError(file.lastError().c_str());
            return;
        }
        bytes += FileBytes(work);
        vmk::SilentProgress progress;
        bool reopenRequired = false;
        state.ResumeTiming();
        if (!file.VMK_CompactDatabase(progress, reopenRequired)) {
            state.SkipWithError(file.lastError().c_str());
            return;
        }
        state.PauseTiming();
        state.SetLabel(file.lastError());
        state.ResumeTiming();
    }
    fs::remove(work);
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_CompactDatabase)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
