#pragma once

// Decoding a WAVE file in memory to samples with libsndfile: every format it reads (PCM, GSM
// 6.10, IMA and MS ADPCM, mu-law, MPEG Layer-3, ...). The bytes are read through libsndfile's
// virtual I/O, so no temporary file is made; samples are collected in blocks as they come, never
// by a count the file declares.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vmk {

struct DecodedSound
{
    int channels = 0;
    int sampleRate = 0;
    std::vector<float> samples; // interleaved, -1 to 1

    std::size_t frames() const
    {
        return channels == 0 ? 0 : samples.size() / static_cast<std::size_t>(channels);
    }
};

// False with libsndfile's reason in error when the bytes cannot be decoded.
bool DecodeWave(std::span<const std::uint8_t> bytes, DecodedSound &sound, std::string &error);

} // namespace vmk
