// Decoding and encoding a 12-megapixel picture (4000 x 3000) in each of the own formats, from
// and to memory; playing an enhanced metafile of 1,000 lines of text.

#include "BenchPictures.h"
#include "images/CIDImage.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

// The order of the formats is the benchmark argument: DenseRange(0, 4) below runs one case for
// each of the five formats.
constexpr vmk::ImageFormat kFormats[] = {vmk::ImageFormat::Bmp, vmk::ImageFormat::Pcx,
                                         vmk::ImageFormat::Tga, vmk::ImageFormat::Psd,
                                         vmk::ImageFormat::Emf};

void BM_Decode(benchmark::State &state)
{
    const vmk::ImageFormat format = kFormats[state.range(0)];
    vmk::CIDImage source;
    source.CopyFrom(vmk::bench::TwelveMegapixelPicture());
    // The picture is encoded once before the loop, so only decoding is timed.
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
    source.CopyFrom(vmk::bench::TwelveMegapixelPicture());
    state.SetLabel(std::string(vmk::FormatName(format)));
    // The buffer is reused from one iteration to the next.
    std::vector<std::uint8_t> bytes;
    for (auto _ : state) {
        if (source.SaveMemory(bytes, format, 90) != 0)
            state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(bytes.data());
    }
}

// Appends the low 32 bits of v, least significant byte first; a negative value such as -12 comes
// out as its 32-bit two's complement.
void Le32(std::vector<std::uint8_t> &out, std::int64_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void Record(std::vector<std::uint8_t> &out, std::uint32_t type,
            std::initializer_list<std::int64_t> values, const std::vector<std::uint8_t> &tail = {})
{
    Le32(out, type);
    // The size field counts the whole record: type and size (8), four bytes per value, and the
    // tail. For example, Record(emf, 18, {1}) writes 12 bytes.
    Le32(out, static_cast<std::int64_t>(8 + 4 * values.size() + tail.size()));
    for (std::int64_t v : values)
        Le32(out, v);
    out.insert(out.end(), tail.begin(), tail.end());
}

// A page of 1,000 ExtTextOutW records of 40 characters each, 12 pixels high, on 1000 x 1000
// pixels (96 dpi), in four faces.
std::vector<std::uint8_t> TextPage()
{
    std::vector<std::uint8_t> emf;
    Record(emf, 1, {0, 0, 999, 999, 0, 0, 26460, 26460, 0x464D4520, 0x10000,
                    0, 0, 5,   0,   0, 0, 1000,  1000,  265,        265});
    // The first record is 88 bytes (8 plus 20 values); padding to 100 and appending two more
    // values makes 108.
    emf.resize(100);
    Le32(emf, 264600);
    Le32(emf, 264600);
    // Overwrites the low byte of the first record's size field, from 88 to 108, so the size covers
    // the grown record; the upper three bytes are already zero.
    emf[4] = 108;
    const char16_t *faces[] = {u"DejaVu Sans", u"DejaVu Serif", u"DejaVu Sans Mono", u"Arial"};
    for (int i = 0; i < 4; ++i) {
        // Each tail is 8 zero bytes followed by the face name padded to 32 UTF-16 units (64
        // bytes), so each of these records is 8 + 24 + 72 = 104 bytes.
        std::vector<std::uint8_t> tail(8, 0);
        std::u16string name = faces[i];
        name.resize(32, u'\0');
        for (char16_t c : name) {
            tail.push_back(static_cast<std::uint8_t>(c));
            tail.push_back(static_cast<std::uint8_t>(c >> 8));
        }
        Record(emf, 82, {i + 1, -12, 0, 0, 0, i == 1 ? 700 : 400}, tail);
    }
    Record(emf, 18, {1}); // transparent background
    // The line is 40 characters, so each tail below is 80 bytes and each of these records is 8 +
    // 52 + 80 = 140 bytes.
    const std::u16string line = u"The quick brown fox jumps over the lazy ";
    for (int i = 0; i < 1000; ++i) {
        // Refers to one of the four face records by the number it was given (1 to 4), cycling from
        // line to line.
        Record(emf, 37, {i % 4 + 1});
        std::vector<std::uint8_t> tail;
        for (char16_t c : line) {
            tail.push_back(static_cast<std::uint8_t>(c));
            tail.push_back(static_cast<std::uint8_t>(c >> 8));
        }
        Record(emf, 84,
               {0, 0, -1, -1, 1, 0, 0, (i / 100) * 100, (i % 100) * 10,
                static_cast<std::int64_t>(line.size()), 60, 0x100, 0},
               tail);
    }
    Record(emf, 14, {0, 16, 20});
    return emf;
}

void BM_PlayText(benchmark::State &state)
{
    // The metafile is built once, outside the timed loop.
    const std::vector<std::uint8_t> bytes = TextPage();
    for (auto _ : state) {
        vmk::CIDImage image;
        if (image.LoadMemory(bytes.data(), bytes.size(), vmk::ImageFormat::Emf) != 0)
            state.SkipWithError("playing failed");
        benchmark::DoNotOptimize(image.Pixels());
    }
}

} // namespace

BENCHMARK(BM_PlayText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
