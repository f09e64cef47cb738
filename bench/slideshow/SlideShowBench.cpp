// Time per display frame of every transition on a 1920 x 1080 screen at medium speed: the
// steps due at each 60 Hz frame plus the copy of the back buffer a paint makes. Each run of a
// benchmark is one whole transition; the counters give the mean and worst frame in ms.

#include "BenchPictures.h"
#include "slideshow/ShowPicture.h"
#include "slideshow/TransitionAnimator.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>

#include <benchmark/benchmark.h>

namespace vmk {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

const DissolveOrder &benchOrder()
{
    static const DissolveOrder order = [] {
        std::mt19937 engine(5);
        return MakeDissolveOrder([&] { return static_cast<std::uint32_t>(engine()); });
    }();
    return order;
}

void TransitionFrames(benchmark::State &state)
{
    const int effect = static_cast<int>(state.range(0));
    const PixelFrame oldPicture(kWidth, kHeight, Rgb(255, 0, 0));
    const PixelFrame newPicture(kWidth, kHeight, Rgb(0, 0, 255));
    PixelFrame back(kWidth, kHeight, 0);
    PixelFrame shown(kWidth, kHeight, 0); // what the paint copies into
    const TransitionPlan plan = PlanTransition(effect, kWidth, kHeight, TransitionSpeed::Medium, 0);
    double worstMs = 0;
    double totalMs = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        back = oldPicture;
        TransitionAnimator animator(plan,
                                    {&newPicture, &oldPicture, kShowBackground, &benchOrder()});
        for (std::int64_t frame = 0;; ++frame) {
            const auto start = std::chrono::steady_clock::now();
            const bool done = animator.advanceTo(frame * 1000 / 60, back);
            std::memcpy(shown.pixels.data(), back.pixels.data(),
                        back.pixels.size() * sizeof(std::uint32_t));
            benchmark::DoNotOptimize(shown.pixels.data());
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            worstMs = std::max(worstMs, ms);
            totalMs += ms;
            ++frames;
            if (done)
                break;
        }
    }
    state.counters["mean_frame_ms"] = totalMs / static_cast<double>(frames);
    state.counters["worst_frame_ms"] = worstMs;
    state.counters["frames"] =
        static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(TransitionFrames)->DenseRange(0, 20)->Unit(benchmark::kMillisecond)->Iterations(3);

// A change with the next picture prepared: compose it into the screen-size frame and plan the
// transition, before the first step.
void ChangeWithPreparedPicture(benchmark::State &state)
{
    CIDImage picture;
    bench::FillBenchPicture(picture, 1440, 1080);
    PixelFrame frame(kWidth, kHeight, 0);
    for (auto _ : state) {
        ComposeShowFrame(picture, 60, frame);
        benchmark::DoNotOptimize(PlanTransition(1, kWidth, kHeight, TransitionSpeed::Medium, 0));
    }
}
BENCHMARK(ChangeWithPreparedPicture)->Unit(benchmark::kMillisecond);

// The worker's part: a 12-megapixel JPEG original decoded and fitted for 1920 x 1080.
void PrepareTwelveMegapixels(benchmark::State &state)
{
    std::vector<std::uint8_t> jpeg;
    CIDImage source;
    source.CopyFrom(bench::TwelveMegapixelPicture());
    if (source.SaveMemory(jpeg, ImageFormat::Jpeg, 90) != 0)
        std::abort();
    StoredPicture stored;
    stored.extension = "jpg";
    const auto size = static_cast<std::uint32_t>(jpeg.size());
    for (int i = 0; i < 4; ++i)
        stored.bytes.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
    stored.bytes.insert(stored.bytes.end(), jpeg.begin(), jpeg.end());
    const ShowFit fit{{kWidth, kHeight}, 60, true, state.range(0) != 0};
    for (auto _ : state) {
        CIDImage picture;
        if (!PrepareShowPicture(stored, fit, picture))
            std::abort();
        benchmark::DoNotOptimize(picture.Pixels());
    }
}
BENCHMARK(PrepareTwelveMegapixels)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vmk
