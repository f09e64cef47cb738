// Any bytes as a stored clip through the quiet WAVE reader. Nothing may crash or read past the
// bytes, and what it reports must lie inside them.

#include "sound/WaveReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const vmk::WaveParse parse = vmk::ParseWave(std::span<const std::uint8_t>(data, size));
    if (parse.error == vmk::kWaveOk && parse.info.hasData
        && parse.info.dataOffset + parse.info.dataSize > size)
        std::abort();
    if (parse.error == vmk::kWaveOk && parse.info.format.blockAlign == 0)
        std::abort();
    return 0;
}
