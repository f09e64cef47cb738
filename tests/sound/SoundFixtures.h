#pragma once

// Sounds for the sound tests: WAVE files of a sine tone, and measures of decoded sound.

#include "sound/RiffBytes.h"
#include "sound/WaveDecoder.h"
#include "sound/WaveFormat.h"
#include "sound/WaveWriter.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vmk::test {

using Bytes = std::vector<std::uint8_t>;

// A WAVE file of a sine at half scale, with a DISP and a plst chunk to be carried over.
inline Bytes SineWave(std::uint32_t rate, std::uint16_t channels, std::uint16_t bits,
                      double seconds, double frequency = 440)
{
    const std::uint16_t blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
    const WaveFormat format{kWaveFormatPcm, channels, rate, rate * blockAlign,
                            blockAlign,     bits,     {}};
    Bytes data;
    const auto frames = static_cast<std::size_t>(rate * seconds);
    for (std::size_t i = 0; i < frames; ++i) {
        const double x = 0.5 * std::sin(2 * std::numbers::pi * frequency * double(i) / rate);
        for (int c = 0; c < channels; ++c) {
            if (bits == 8)
                data.push_back(static_cast<std::uint8_t>(std::lround(x * 128) + 128));
            else
                riff::PutU16(data, static_cast<std::uint16_t>(std::lround(x * 32767)));
        }
    }
    const Bytes formatBytes = format.chunkBytes();
    const Bytes display = {1, 0, 0, 0, 'B', 'e', 'a', 'c', 'h', 0};
    const Bytes playlist = {0, 0, 0, 0};
    const RiffChunk chunks[] = {
        {"fmt ", formatBytes}, {"DISP", display}, {"plst", playlist}, {"data", data}};
    return BuildWave(chunks);
}

inline double Rms(const Bytes &file)
{
    DecodedSound sound;
    std::string error;
    EXPECT_TRUE(DecodeWave(file, sound, error)) << error;
    double energy = 0;
    for (const float sample : sound.samples)
        energy += double(sample) * sample;
    return sound.samples.empty() ? 0 : std::sqrt(energy / double(sound.samples.size()));
}

// The frequency of a tone in the decoded sound (first channel): rising swings from below -0.1 to
// above 0.1, over the time from the first to the last of them, so that silence (a coder's delay)
// and low noise do not count.
inline double ToneFrequency(const Bytes &file)
{
    DecodedSound sound;
    std::string error;
    EXPECT_TRUE(DecodeWave(file, sound, error)) << error;
    const auto step = static_cast<std::size_t>(sound.channels);
    std::size_t first = 0;
    std::size_t last = 0;
    int swings = 0;
    bool low = false;
    for (std::size_t frame = 0; frame < sound.frames(); ++frame) {
        const float x = sound.samples[frame * step];
        if (x < -0.1f) {
            low = true;
        } else if (low && x > 0.1f) {
            low = false;
            if (swings++ == 0)
                first = frame;
            last = frame;
        }
    }
    return swings < 2 ? 0 : (swings - 1) * double(sound.sampleRate) / double(last - first);
}

} // namespace vmk::test
