// Speed of the database file: opening a large catalogue, storing and reading back a 5 MB file
// beside a plain copy of the same bytes, and finding a record by name.

#include "platform/UserPrompt.h"
#include "store/BlockFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Catalogue files made once per run and removed at exit.
class Scratch
{
public:
    // The folder name carries the process id, so two benchmark processes running at once never
    // share catalogue files.
    Scratch()
        : m_dir(fs::temp_directory_path() / ("vmk-store-bench-" + std::to_string(::getpid())))
    {
        fs::create_directories(m_dir);
    }
    // Removes the folder and every catalogue and file made in it; ScratchDir's static is destroyed
    // only at program exit, after all benchmarks have run.
    ~Scratch() { fs::remove_all(m_dir); }
    fs::path operator/(const std::string &name) const { return m_dir / name; }

private:
    fs::path m_dir;
};

Scratch &ScratchDir()
{
    // Made on the first call, so the folder exists before any path is taken from it.
    static Scratch scratch;
    return scratch;
}

std::string PhotoName(std::int64_t i)
{
    char name[32];
    // Six zero-padded digits keep the names the same when building and looking up: i = 42 gives
    // "IMG_000042.JPG".
    std::snprintf(name, sizeof name, "IMG_%06lld.JPG", static_cast<long long>(i));
    return name;
}

std::vector<std::uint8_t> Stored(std::size_t size, std::uint8_t fill)
{
    // The first four bytes hold the size through PutU32 and the rest is fill, so Stored(900, 1) is
    // 904 bytes; BigCatalogue builds the same layout for VMK_PutFile.
    std::vector<std::uint8_t> memory(size + 4, fill);
    vmk::store::PutU32(memory.data(), static_cast<std::uint32_t>(size));
    return memory;
}

// A catalogue of count photos, each with a name, three attributes and three small stored files.
const std::string &Catalogue(std::int64_t count)
{
    // One catalogue per count, built on first request and reused by later benchmarks; std::map
    // never moves its nodes on insert, so the returned references stay valid.
    static std::map<std::int64_t, std::string> made;
    if (const auto found = made.find(count); found != made.end())
        return found->second;
    const std::string path = (ScratchDir() / ("photos-" + std::to_string(count) + ".vmk")).string();
    vmk::ScriptedUserPrompt prompt;
    vmk::BlockFile file(prompt);
    if (!file.VMK_OpenDatabase(path, true))
        throw std::runtime_error(file.lastError());
    const auto thumbnail = Stored(900, 1);
    const auto screen = Stored(2500, 2);
    const auto original = Stored(3000, 3);
    for (std::int64_t i = 0; i < count; ++i) {
        vmk::DirectoryInfo *record = file.VMK_AddRecord(PhotoName(i), false);
        if (!record)
            throw std::runtime_error(file.lastError());
        file.SetStringAttribute("Original Type", "JPEG", *record, false);
        // The value cycles over ten dates: i = 23 gives "2004-07-13".
        file.SetStringAttribute("$1", "2004-07-1" + std::to_string(i % 10), *record, false);
        // The three files go to slots 4, 3 and 1 with payloads of 900, 2500 and 3000 bytes; any
        // failure here stops the build with the file's last error.
        if (!file.SetStringAttribute("$2", "Anna, Ben and the dog", *record, true)
            || !file.VMK_PutFile(4, thumbnail, *record, 1)
            || !file.VMK_PutFile(3, screen, *record, 1)
            || !file.VMK_PutFile(1, original, *record, 1))
            throw std::runtime_error(file.lastError());
    }
    return made.emplace(count, path).first->second;
}

void BM_OpenCatalogue(benchmark::State &state)
{
    const std::string &path = Catalogue(state.range(0));
    vmk::ScriptedUserPrompt prompt;
    for (auto _ : state) {
        vmk::BlockFile file(prompt);
        // An iteration is skipped both when the open fails and when the photo count differs from
        // the catalogue's size.
        if (!file.VMK_OpenDatabase(path, false)
            || file.photos().size() != std::size_t(state.range(0)))
            state.SkipWithError(file.lastError().c_str());
        file.VMK_CloseDatabase();
    }
    // With Complexity(oN), the times at 10000, 30000 and 100000 photos are fitted to a line in the
    // photo count.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OpenCatalogue)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_FindRecordByName(benchmark::State &state)
{
    // The 100000-photo catalogue is the one BM_OpenCatalogue builds for its largest argument, so
    // it is made only once.
    const std::string &path = Catalogue(100000);
    vmk::ScriptedUserPrompt prompt;
    vmk::BlockFile file(prompt);
    file.VMK_OpenDatabase(path, false);
    std::vector<std::string> names;
    // A fixed seed gives the same 1000 names each run, all of existing photos because every index
    // is below 100000; a name may repeat.
    std::mt19937 random(1);
    for (int i = 0; i < 1000; ++i)
        names.push_back(PhotoName(random() % 100000));
    for (auto _ : state) {
        for (const std::string &name : names)
            benchmark::DoNotOptimize(file.VMK_FindRecord(name, false));
    }
    // One item is one lookup, 1000 per iteration.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FindRecordByName);

// 5 MiB, 5242880 bytes.
constexpr std::size_t kBigFile = 5 * 1024 * 1024;

// Store a 5 MB file in a fresh record and read it back, both through memory blocks.
void BM_PutGet5MB(benchmark::State &state)
{
    const std::string path = (ScratchDir() / "big.vmk").string();
    // Removed first so each run starts from a new, empty catalogue.
    fs::remove(path);
    vmk::ScriptedUserPrompt prompt;
    vmk::BlockFile file(prompt);
    file.VMK_OpenDatabase(path, true);
    const auto memory = Stored(kBigFile, 0x5A);
    std::vector<std::uint8_t> back;
    for (auto _ : state) {
        vmk::DirectoryInfo *record = file.VMK_AddRecord("big", false);
        // The check expects back to have the same size as the stored block, 5242884 bytes with its
        // four-byte header.
        if (!record || !file.VMK_PutFile(1, memory, *record, 1)
            || !file.VMK_GetFile(1, back, *record) || back.size() != memory.size())
            state.SkipWithError(file.lastError().c_str());
        // Deletion is untimed, and it frees the name "big" for the next iteration's record.
        state.PauseTiming();
        file.VMK_DeleteRecord(record);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kBigFile));
}
BENCHMARK(BM_PutGet5MB)->Unit(benchmark::kMillisecond);

// The same from and to disk files, as vmktool put and get do.
void BM_PutGet5MBFiles(benchmark::State &state)
{
    const std::string path = (ScratchDir() / "big-files.vmk").string();
    const std::string in = (ScratchDir() / "in.bin").string();
    const std::string out = (ScratchDir() / "out.bin").string();
    fs::remove(path);
    // The temporary stream is closed at the end of this statement, so all 5 MiB are on disk before
    // the first put reads them.
    std::ofstream(in, std::ios::binary) << std::string(kBigFile, 'x');
    vmk::ScriptedUserPrompt prompt;
    vmk::BlockFile file(prompt);
    file.VMK_OpenDatabase(path, true);
    for (auto _ : state) {
        vmk::DirectoryInfo *record = file.VMK_AddRecord("big", false);
        // These overloads take disk paths instead of memory blocks.
        if (!record || !file.VMK_PutFile(1, in, *record) || !file.VMK_GetFile(1, out, *record))
            state.SkipWithError(file.lastError().c_str());
        state.PauseTiming();
        file.VMK_DeleteRecord(record);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kBigFile));
}
BENCHMARK(BM_PutGet5MBFiles)->Unit(benchmark::kMillisecond);

// The yardstick: copying the same 5 MB between two files on the same disk, 1 MB at a time.
void BM_CopyFile5MB(benchmark::State &state)
{
    const std::string in = (ScratchDir() / "copy-in.bin").string();
    const std::string out = (ScratchDir() / "copy-out.bin").string();
    std::ofstream(in, std::ios::binary) << std::string(kBigFile, 'x');
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        std::FILE *from = std::fopen(in.c_str(), "rb");
        std::FILE *to = std::fopen(out.c_str(), "wb");
        std::size_t got;
        // With a 1 MiB buffer, the 5 MiB file is copied in five reads and five writes.
        while ((got = std::fread(buffer.data(), 1, buffer.size(), from)) > 0)
            std::fwrite(buffer.data(), 1, got, to);
        std::fclose(from);
        std::fclose(to);
    }
    // Each copy counts its 5 MiB once, not once for reading and once for writing.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kBigFile));
}
BENCHMARK(BM_CopyFile5MB)->Unit(benchmark::kMillisecond);

} // namespace
