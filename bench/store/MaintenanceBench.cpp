// Speed of verification and compaction of a large catalogue beside reading the file once in
// 1 MB pieces (what "cat FILE > /dev/null" does). The catalogue is BigCatalogue's (about 1 GB).
// Rates are bytes of the catalogue file per second.

#include "BigCatalogue.h"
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

vmk::bench::BigCatalogue &Big()
{
    static vmk::bench::BigCatalogue big;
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
    vmk::bench::VerifyBare(state, Big());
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
        std::vector<std::string> names;
        for (const auto &photo : file.photos())
            names.push_back(photo->name);
        for (std::size_t i = 1; ready && i < names.size(); i += 2)
            ready = file.VMK_DeleteRecord(file.VMK_FindRecord(names[i], false));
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
