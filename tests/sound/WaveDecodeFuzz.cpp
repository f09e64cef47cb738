// Any bytes as a stored clip through the decode path: the structure reader first, as the
// program does, then libsndfile. Nothing may crash, hang or allocate by a declared size.

#include "sound/WaveDecoder.h"
#include "sound/WaveReader.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    if (vmk::ParseWave(bytes).error != vmk::kWaveOk)
        return 0;
    vmk::DecodedSound sound;
    std::string error;
    vmk::DecodeWave(bytes, sound, error);
    return 0;
}
