/*
 * Copies the bytes into an SndfileMemory and opens them as a libsndfile read handle. It checks the
 * channel count and rate libsndfile reports, then reads float frames in fixed blocks until none
 * come back. sf_error then tells a clean end from a failure. Every failure leaves sound empty and
 * the handle closed.
 */
#include "sound/WaveDecoder.h"

#include "sound/SndfileMemory.h"

#include <new>

namespace vmk {

bool DecodeWave(std::span<const std::uint8_t> bytes, DecodedSound &sound, std::string &error)
{
    sound = {};
    SndfileMemory memory;
    try {
        // The bytes are copied because SndfileMemory owns its own vector.
        memory.bytes.assign(bytes.begin(), bytes.end());
    } catch (const std::bad_alloc &) {
        error = "out of memory";
        return false;
    }
    SF_INFO info{};
    SNDFILE *file = sf_open_virtual(&SndfileMemoryIo(), SFM_READ, &info, &memory);
    if (file == nullptr) {
        error = sf_strerror(nullptr);
        return false;
    }
    // The 64-channel bound also caps the block buffer below at 4096 × 64 floats.
    if (info.channels <= 0 || info.channels > 64 || info.samplerate <= 0) {
        sf_close(file);
        error = "the file has " + std::to_string(info.channels) + " channels at "
            + std::to_string(info.samplerate) + " Hz";
        return false;
    }
    sound.channels = info.channels;
    sound.sampleRate = info.samplerate;
    // Block by block: what is kept grows with the samples really decoded, and a read that
    // yields nothing ends the loop.
    constexpr sf_count_t kBlockFrames = 4096;
    std::vector<float> block(static_cast<std::size_t>(kBlockFrames * info.channels));
    try {
        for (;;) {
            const sf_count_t got = sf_readf_float(file, block.data(), kBlockFrames);
            if (got <= 0)
                break;
            // Only the got frames of the block are appended, so a short last read adds no stale
            // samples.
            sound.samples.insert(sound.samples.end(), block.begin(),
                                 block.begin() + got * info.channels);
        }
    } catch (const std::bad_alloc &) {
        sf_close(file);
        sound = {};
        error = "out of memory";
        return false;
    }
    // Checked after the loop because a read of zero frames means either the end or an error.
    const int failure = sf_error(file);
    if (failure != SF_ERR_NO_ERROR)
        error = sf_error_number(failure);
    sf_close(file);
    if (failure != SF_ERR_NO_ERROR)
        sound = {};
    return failure == SF_ERR_NO_ERROR;
}

} // namespace vmk
