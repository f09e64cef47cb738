#pragma once

// A large catalogue for the maintenance benchmarks: photos of about 256 KB (an original and a
// thumbnail, as an import stores them) up to about 1 GB, VMK_BENCH_MB to change. It is made once
// in a folder of its own and removed with the object. VMK_BENCH_CATALOGUE names an existing
// catalogue to use instead (it is only read).

#include "platform/Progress.h"
#include "platform/UserPrompt.h"
#include "store/BlockFile.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace vmk::bench {

class BigCatalogue
{
public:
    BigCatalogue()
        : m_dir(std::filesystem::temp_directory_path()
                / ("vmk-big-catalogue-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_dir);
        if (const char *given = std::getenv("VMK_BENCH_CATALOGUE")) {
            m_path = given;
            return;
        }
        m_path = m_dir / "big.vmk";
        const char *megabytes = std::getenv("VMK_BENCH_MB");
        const std::size_t target = (megabytes ? std::stoul(megabytes) : 1000) << 20;
        constexpr std::size_t kOriginal = 250 * 1024;
        constexpr std::size_t kThumbnail = 6 * 1024;
        ScriptedUserPrompt prompt;
        BlockFile file(prompt);
        if (!file.VMK_OpenDatabase(m_path.string(), true))
            throw std::runtime_error(file.lastError());
        std::vector<std::uint8_t> original(kOriginal + 4);
        std::vector<std::uint8_t> thumbnail(kThumbnail + 4);
        store::PutU32(original.data(), kOriginal);
        store::PutU32(thumbnail.data(), kThumbnail);
        for (std::size_t i = 0; i * (kOriginal + kThumbnail) < target; ++i) {
            for (std::size_t b = 4; b < original.size(); b += 64)
                original[b] = static_cast<std::uint8_t>(i + b);
            DirectoryInfo *photo = file.VMK_AddRecord("IMG_" + std::to_string(i), false);
            if (!photo || !file.VMK_PutFile(1, original, *photo, 1)
                || !file.VMK_PutFile(4, thumbnail, *photo, 1)
                || !file.SetStringAttribute("$1", "Holiday " + std::to_string(i), *photo, true))
                throw std::runtime_error(file.lastError());
        }
    }
    ~BigCatalogue()
    {
        std::error_code error;
        std::filesystem::remove_all(m_dir, error);
    }
    BigCatalogue(const BigCatalogue &) = delete;
    BigCatalogue &operator=(const BigCatalogue &) = delete;

    std::filesystem::path path() const { return m_path; }
    // A folder for the benchmarks' own files, removed with the object.
    std::filesystem::path dir() const { return m_dir; }
    std::int64_t bytes() const
    {
        return static_cast<std::int64_t>(std::filesystem::file_size(m_path));
    }

private:
    std::filesystem::path m_dir;
    std::filesystem::path m_path;
};

// Verification of the catalogue once it is open, as vmktool verify runs it: the baseline the
// maintenance benchmarks measure against.
inline void VerifyBare(benchmark::State &state, const BigCatalogue &big)
{
    ScriptedUserPrompt prompt;
    BlockFile file(prompt);
    if (!file.VMK_OpenDatabase(big.path().string(), false)) {
        state.SkipWithError(file.lastError().c_str());
        return;
    }
    SilentProgress progress;
    for (auto _ : state) {
        if (!file.VMK_VerifyDatabase(progress)) {
            state.SkipWithError(file.lastError().c_str());
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * big.bytes());
}

} // namespace vmk::bench
