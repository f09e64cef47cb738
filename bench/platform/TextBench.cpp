// Every attribute text read from a catalogue goes through DecodeStoredText, so its cost is paid
// once per value when a catalogue of many thousand photos is opened.

#include "platform/Text.h"

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

// Each value is the sample followed by its index, from sample + "0" to sample + "9999" for 10,000,
// so no two values are equal.
std::vector<std::string> Values(const std::string &sample, int count)
{
    std::vector<std::string> values;
    for (int i = 0; i < count; ++i)
        values.push_back(sample + std::to_string(i));
    return values;
}

void DecodeValues(benchmark::State &state, const std::string &sample)
{
    const std::vector<std::string> values = Values(sample, 10000);
    // The total size is summed once, outside the timed loop, and scaled by the number of
    // iterations below.
    std::size_t bytes = 0;
    for (const std::string &value : values)
        bytes += value.size();
    for (auto _ : state) {
        for (const std::string &value : values)
            benchmark::DoNotOptimize(vmk::DecodeStoredText(value));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}

void BM_DecodeAsciiNames(benchmark::State &state)
{
    DecodeValues(state, "Holiday in the mountains, photo ");
}

void BM_DecodeUtf8Names(benchmark::State &state)
{
    // The literal is split after the last escape because a \x escape takes every following hex
    // digit, and the next character, e, is one.
    DecodeValues(state,
                 "Z\xC3\xBCrich \xE2\x80\x93 Stra\xC3\x9F"
                 "e ");
}

void BM_DecodeWindows1252Names(benchmark::State &state)
{
    // The same split ends the \xDF escape before the e.
    DecodeValues(state,
                 "Z\xFCrich \x96 Stra\xDF"
                 "e ");
}

} // namespace

BENCHMARK(BM_DecodeAsciiNames);
BENCHMARK(BM_DecodeUtf8Names);
BENCHMARK(BM_DecodeWindows1252Names);
