// Making the default renditions of a 12-megapixel JPEG (the 800 x 600 full-screen copy and the
// 150 x 100 thumbnail made from it), side by side with vipsthumbnail making one thumbnail of
// the same files; and the Lanczos-3 reduction of a 24-megapixel picture to 1024 x 768.
// Everything runs on one thread (vipsthumbnail with VIPS_CONCURRENCY=1).

#include "images/CIDImage.h"
#include "images/Resample.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int kFiles = 3;

// A photo-like picture: smooth shapes with fine grain, so the JPEG carries a realistic amount
// of detail.
void MakePicture(vmk::CIDImage &image, int width, int height, unsigned seed)
{
    image.Allocate(width, height);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> grain(-10, 10);
    std::uint8_t *p = image.Pixels();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, p += 3) {
            const double u = double(x) / width + seed;
            const double v = double(y) / height;
            const int base[3] = {
                int(128 + 100 * std::sin(7 * u + 3 * v)),
                int(128 + 90 * std::cos(5 * v - 4 * u * v)),
                int(128 + 80 * std::sin(11 * (u + v)) * std::cos(0.02 * x)),
            };
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<std::uint8_t>(std::clamp(base[c] + grain(random), 0, 255));
        }
    }
}

// The test files, written once and removed when the program ends.
struct BenchFiles
{
    BenchFiles()
    {
        folder = std::filesystem::temp_directory_path()
            / ("vmk-images-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        for (int i = 0; i < kFiles; ++i) {
            vmk::CIDImage image;
            MakePicture(image, 4000, 3000, static_cast<unsigned>(i + 1));
            paths.push_back(folder / ("photo" + std::to_string(i) + ".jpg"));
            image.SaveFile(paths.back(), vmk::ImageFormat::Jpeg, 90);
        }
    }
    ~BenchFiles()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path folder;
    std::vector<std::filesystem::path> paths;
};

const std::vector<std::filesystem::path> &TwelveMegapixelFiles()
{
    static const BenchFiles files;
    return files.paths;
}

void BM_DefaultRenditions(benchmark::State &state)
{
    const auto &files = TwelveMegapixelFiles();
    std::size_t next = 0;
    for (auto _ : state) {
        vmk::CIDImage fullScreen;
        if (fullScreen.LoadFitted(files[next++ % files.size()], 800, 600, true) != 0)
            state.SkipWithError("cannot read the picture");
        vmk::CIDImage thumbnail;
        thumbnail.CopyFrom(fullScreen);
        thumbnail.FitWithin(150, 100, true);
        benchmark::DoNotOptimize(thumbnail.Pixels());
    }
}

double ChildProcessorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_VipsThumbnail(benchmark::State &state)
{
    const auto &files = TwelveMegapixelFiles();
    const auto out = files.front().parent_path() / "vips-thumb.jpg";
    std::size_t next = 0;
    // The work happens in child processes; their processor time is reported beside the clock.
    const double before = ChildProcessorSeconds();
    for (auto _ : state) {
        const std::string command = "VIPS_CONCURRENCY=1 vipsthumbnail --size 160x120 '"
            + files[next++ % files.size()].string() + "' -o '" + out.string() + "'";
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("vipsthumbnail failed");
    }
    state.counters["child_cpu_ms"] =
        (ChildProcessorSeconds() - before) * 1000 / static_cast<double>(state.iterations());
}

void BM_FullJpegDecode(benchmark::State &state)
{
    const auto &files = TwelveMegapixelFiles();
    std::size_t next = 0;
    for (auto _ : state) {
        vmk::CIDImage image;
        image.LoadFile(files[next++ % files.size()]);
        benchmark::DoNotOptimize(image.Pixels());
    }
}

void Reduce(benchmark::State &state, int width, int height, int targetWidth, int targetHeight,
            bool highQuality)
{
    vmk::CIDImage source;
    MakePicture(source, width, height, 7);
    for (auto _ : state) {
        vmk::CIDImage image;
        image.CopyResized(source, targetWidth, targetHeight, highQuality);
        benchmark::DoNotOptimize(image.Pixels());
    }
}

// The resampler alone into a buffer kept between rounds, with its widest vector code, its
// 128-bit vector code and its plain code (the same bytes each way): the import's full-screen
// copy from a 12-megapixel JPEG decoded at 1/4 scale, and its thumbnail from that copy.
void BM_Resample(benchmark::State &state, int width, int height, int targetWidth, int targetHeight,
                 vmk::ResampleCode code)
{
    vmk::CIDImage source;
    MakePicture(source, width, height, 7);
    std::vector<std::uint8_t> target(static_cast<std::size_t>(targetWidth) * targetHeight * 3);
    for (auto _ : state) {
        vmk::Resample(source.Pixels(), width, height, target.data(), targetWidth, targetHeight,
                      vmk::ResampleFilter::Lanczos3, code);
        benchmark::DoNotOptimize(target.data());
    }
}

void Reduce24Megapixels(benchmark::State &state, bool highQuality)
{
    Reduce(state, 6000, 4000, 1024, 768, highQuality);
}

// What an import does to a 12-megapixel JPEG decoded at 1/4 scale: the full-screen copy.
void BM_LanczosQuarterDecodeTo800x600(benchmark::State &state)
{
    Reduce(state, 1000, 750, 800, 600, true);
}

void BM_Lanczos24MegapixelsTo1024x768(benchmark::State &state)
{
    Reduce24Megapixels(state, true);
}

void BM_Bilinear24MegapixelsTo1024x768(benchmark::State &state)
{
    Reduce24Megapixels(state, false);
}

} // namespace

BENCHMARK(BM_DefaultRenditions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VipsThumbnail)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullJpegDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LanczosQuarterDecodeTo800x600)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Resample, QuarterDecodeTo800x600Widest, 1000, 750, 800, 600,
                  vmk::ResampleCode::Widest)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Resample, QuarterDecodeTo800x600Vectors128, 1000, 750, 800, 600,
                  vmk::ResampleCode::Vectors128)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Resample, QuarterDecodeTo800x600Plain, 1000, 750, 800, 600,
                  vmk::ResampleCode::Plain)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Resample, 800x600To150x100Widest, 800, 600, 150, 100,
                  vmk::ResampleCode::Widest)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Resample, 800x600To150x100Vectors128, 800, 600, 150, 100,
                  vmk::ResampleCode::Vectors128)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Resample, 800x600To150x100Plain, 800, 600, 150, 100, vmk::ResampleCode::Plain)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lanczos24MegapixelsTo1024x768)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bilinear24MegapixelsTo1024x768)->Unit(benchmark::kMillisecond);
