// Decoding and encoding a 12-megapixel picture (4000 x 3000) in each of the own formats, from
// and to memory.

#include "images/CIDImage.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

constexpr vmk::ImageFormat kFormats[] = {vmk::ImageFormat::Bmp, vmk::ImageFormat::Pcx,
                                         vmk::ImageFormat::Tga, vmk::ImageFormat::Psd,
                                         vmk::ImageFormat::Emf};

const vmk::CIDImage &Picture()
{
    static vmk::CIDImage image;
    if (image.IsEmpty()) {
        image.Allocate(4000, 3000);
        std::uint8_t *p = image.Pixels();
        for (int y = 0; y < 3000; ++y) {
            for (int x = 0; x < 4000; ++x, p += 3) {
                p[0] = static_cast<std::uint8_t>(128 + 100 * std::sin(x * 0.01 + y * 0.003));
                p[1] = static_cast<std::uint8_t>(x * 255 / 4000);
                p[2] = static_cast<std::uint8_t>((x ^ y) & 0xFF);
            }
        }
    }
    return image;
}

void BM_Decode(benchmark::State &state)
{
    const vmk::ImageFormat format = kFormats[state.range(0)];
    vmk::CIDImage source;
    source.CopyFrom(Picture());
    std::vector<std::uint8_t> bytes;
    source.SaveMemory(bytes, format, 90);
    state.SetLabel(std::string(vmk::FormatName(format)));
    for (auto _ : state) {
        vmk::CIDImage image;
        if (image.LoadMemory(bytes.data(), bytes.size(), format) != 0)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(image.Pixels());
    }
}

void BM_Encode(benchmark::State &state)
{
    const vmk::ImageFormat format = kFormats[state.range(0)];
    vmk::CIDImage source;
    source.CopyFrom(Picture());
    state.SetLabel(std::string(vmk::FormatName(format)));
    std::vector<std::uint8_t> bytes;
    for (auto _ : state) {
        if (source.SaveMemory(bytes, format, 90) != 0)
            state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(bytes.data());
    }
}

} // namespace

BENCHMARK(BM_Decode)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
