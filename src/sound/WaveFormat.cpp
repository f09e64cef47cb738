/*
 * Builds the "fmt " chunk body from a WaveFormat's fields in little-endian order and names format
 * tags for messages. PlainWaveFormat is the fixed format for new recordings.
 */
#include "sound/WaveFormat.h"

#include "sound/RiffBytes.h"

namespace vmk {

std::vector<std::uint8_t> WaveFormat::chunkBytes() const
{
    std::vector<std::uint8_t> bytes;
    riff::PutU16(bytes, formatTag);
    riff::PutU16(bytes, channels);
    riff::PutU32(bytes, samplesPerSec);
    riff::PutU32(bytes, avgBytesPerSec);
    riff::PutU16(bytes, blockAlign);
    riff::PutU16(bytes, bitsPerSample);
    // PCM gets the 16-byte form with no extra-size field. Any other tag gets the size field and
    // the extra bytes: a 12-byte extra gives 30 bytes.
    if (formatTag == kWaveFormatPcm)
        return bytes;
    riff::PutU16(bytes, static_cast<std::uint16_t>(extra.size()));
    bytes.insert(bytes.end(), extra.begin(), extra.end());
    return bytes;
}

WaveFormat PlainWaveFormat()
{
    // One byte a frame, so the byte rate equals the 22 050 Hz sample rate.
    return WaveFormat{kWaveFormatPcm, 1, 22050, 22050, 1, 8, {}};
}

std::string WaveFormatName(std::uint16_t formatTag)
{
    switch (formatTag) {
    case kWaveFormatPcm:
        return "PCM";
    case kWaveFormatGsm610:
        return "GSM 6.10";
    case kWaveFormatMpegLayer3:
        return "MPEG Layer-3";
    default:
        return "format " + std::to_string(formatTag);
    }
}

} // namespace vmk
