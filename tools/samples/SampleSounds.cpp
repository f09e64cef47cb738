/*
 * Synthesises the two sample clips in memory as mono 22050 Hz float samples and writes them as
 * wave files into a folder. Tune and Surf each build a DecodedSound. WriteSampleSounds turns them
 * into bytes, converting the surf to GSM 6.10 through the sound formats it finds, and Write stores
 * each byte vector. The GSM conversion runs first, so when it is unavailable or fails, no file is
 * written at all.
 */
#include "SampleSounds.h"

#include "sound/SoundConvert.h"
#include "sound/WaveWriter.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>

namespace {

constexpr int kRate = 22050;

// "Happy birthday"'s first line: notes as (semitones from A4, beats).
vmk::DecodedSound Tune()
{
    // Offsets are equal-tempered semitones from 440 Hz: -9 gives 440 × 2^(-0.75) ≈ 261.6 Hz.
    const std::pair<int, double> notes[] = {{-9, 0.75}, {-9, 0.25}, {-7, 1},
                                            {-9, 1},    {-4, 1},    {-5, 2}};
    vmk::DecodedSound sound{1, kRate, {}};
    constexpr double kBeat = 0.35;
    for (const auto &[semitones, beats] : notes) {
        const double frequency = 440 * std::pow(2.0, semitones / 12.0);
        // Example: 0.75 beats × 0.35 s × 22050 = 5788.125, truncated to 5788 frames for the first
        // note.
        const auto frames = static_cast<std::size_t>(beats * kBeat * kRate);
        for (std::size_t i = 0; i < frames; ++i) {
            const double t = double(i) / kRate;
            // A soft attack and decay per note, two harmonics for a brighter tone.
            const double envelope = std::min(1.0, t * 50) * std::exp(-3 * t);
            const double x = std::sin(2 * std::numbers::pi * frequency * t)
                + 0.3 * std::sin(4 * std::numbers::pi * frequency * t);
            sound.samples.push_back(static_cast<float>(0.45 * envelope * x));
        }
    }
    return sound;
}

// Four seconds of surf: noise through a low-pass filter, swelling and falling like waves.
vmk::DecodedSound Surf()
{
    vmk::DecodedSound sound{1, kRate, {}};
    std::uint32_t seed = 12345;
    double smooth = 0;
    for (int i = 0; i < 4 * kRate; ++i) {
        seed = seed * 1664525u + 1013904223u; // the same noise on every build
        // Keeps the top 24 bits of the generator state and scales them into [-1, 1).
        const double noise = double(seed >> 8) / double(1u << 24) * 2 - 1;
        // One-pole low-pass: each sample moves 8% of the way toward the new noise value, which
        // removes the hiss.
        smooth += 0.08 * (noise - smooth);
        const double t = double(i) / kRate;
        // sin² of πt/2 repeats every 2 s, giving two swells in the four seconds, with the gain
        // running between 0.35 and 1.
        const double swell = 0.35 + 0.65 * std::pow(std::sin(std::numbers::pi * t / 2), 2);
        sound.samples.push_back(static_cast<float>(1.6 * swell * smooth));
    }
    return sound;
}

bool Write(const std::filesystem::path &path, const std::vector<std::uint8_t> &bytes)
{
    std::string error;
    // An empty byte vector is refused too, before anything is written.
    if (bytes.empty() || !vmk::WritePrivateFile(path, bytes, error)) {
        std::fprintf(stderr, "vmk_sample_pictures: cannot write %s: %s\n", path.c_str(),
                     error.c_str());
        return false;
    }
    return true;
}

} // namespace

bool WriteSampleSounds(const std::filesystem::path &folder)
{
    vmk::SoundFormats formats;
    vmk::FindSoundFormats(formats);
    std::vector<std::uint8_t> surf;
    std::string error;
    if (!formats.gsm610
        || !vmk::ConvertWave(vmk::PcmWave(Surf(), 16), *formats.gsm610, surf, error)) {
        std::fprintf(stderr, "vmk_sample_pictures: cannot write GSM 6.10: %s\n", error.c_str());
        return false;
    }
    // && stops at the first failure, so Harbour.wav is not written when Balloons.wav fails.
    return Write(folder / "Balloons.wav", vmk::PcmWave(Tune(), 8))
        && Write(folder / "Harbour.wav", surf);
}
