#pragma once

// Conversion of clips between the plain format and the compressed ones. The source is decoded
// in whatever format it really has, brought to the destination's rate and channels, encoded, and
// laid out as "DISP" and "plst" (copied from the source), "fmt ", "fact" (the source's sample
// count) and "data".

#include "sound/WaveDecoder.h"
#include "sound/WaveFormat.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vmk {

// The three formats a clip is stored in, each present when this build can write it.
struct SoundFormats
{
    std::optional<WaveFormat> plain; // PCM, 22 050 Hz, 8 bit, mono
    std::optional<WaveFormat> mpegLayer3;
    std::optional<WaveFormat> gsm610;
};

// Always succeeds here: the formats are known constants, each present when this libsndfile
// writes it (MPEG Layer-3 needs its MPEG encoder).
bool FindSoundFormats(SoundFormats &formats);

// Converts the WAVE file in source to destination (PCM of 8 or 16 bits, or one of the
// compressed formats of FindSoundFormats).
// False with the reason in error, and out empty.
bool ConvertWave(std::span<const std::uint8_t> source, const WaveFormat &destination,
                 std::vector<std::uint8_t> &out, std::string &error);

// A PCM WAVE file ("fmt " and "data") of the sound with 8 or 16 bits a sample.
std::vector<std::uint8_t> PcmWave(const DecodedSound &sound, std::uint16_t bits);

} // namespace vmk
