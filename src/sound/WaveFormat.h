#pragma once

// The format block of a WAVE file ("fmt " chunk): tag, channels, rates, block alignment, bits and
// the extra bytes a compressed format carries.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vmk {

inline constexpr std::uint16_t kWaveFormatPcm = 1;
inline constexpr std::uint16_t kWaveFormatGsm610 = 49;
inline constexpr std::uint16_t kWaveFormatMpegLayer3 = 85;

struct WaveFormat
{
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSec = 0;
    std::uint32_t avgBytesPerSec = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::vector<std::uint8_t> extra; // the bytes after the extra size, as many as it says

    // The chunk's contents: 16 bytes for PCM, else 18 plus the extra bytes.
    std::vector<std::uint8_t> chunkBytes() const;

    bool operator==(const WaveFormat &) const = default;
};

// The format new recordings are made in: PCM, 22 050 Hz, 8 bit, mono.
WaveFormat PlainWaveFormat();

// "PCM", "GSM 6.10", "MPEG Layer-3" or "format 17".
std::string WaveFormatName(std::uint16_t formatTag);

} // namespace vmk
