/*
 * Gives a clip's show time from its parsed wave format, or 500 ms when the parse fails or reports
 * corruption.
 */
#include "slideshow/ClipTime.h"

#include "sound/WaveReader.h"

namespace vmk {

std::uint32_t ShowClipMs(std::span<const std::uint8_t> clip)
{
    constexpr std::uint32_t kUnreadableMs = 500;
    const WaveParse parse = ParseWave(clip);
    if (parse.error != kWaveOk || parse.corrupt)
        return kUnreadableMs;
    return ClipDurationMs(clip.size(), parse.info.format);
}

} // namespace vmk
