#include "sound/WaveDecoder.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <sndfile.h>

namespace vmk {
namespace {

// The bytes libsndfile reads, with its position.
struct MemoryReader
{
    std::span<const std::uint8_t> bytes;
    sf_count_t position = 0;
};

sf_count_t Length(void *user)
{
    return static_cast<sf_count_t>(static_cast<MemoryReader *>(user)->bytes.size());
}

sf_count_t Seek(sf_count_t offset, int whence, void *user)
{
    auto *reader = static_cast<MemoryReader *>(user);
    const sf_count_t size = static_cast<sf_count_t>(reader->bytes.size());
    sf_count_t base = 0;
    if (whence == SEEK_CUR)
        base = reader->position;
    else if (whence == SEEK_END)
        base = size;
    const sf_count_t target = base + offset;
    if (target < 0)
        return -1;
    reader->position = target; // past the end reads nothing, as with a file
    return target;
}

sf_count_t Read(void *to, sf_count_t count, void *user)
{
    auto *reader = static_cast<MemoryReader *>(user);
    const sf_count_t size = static_cast<sf_count_t>(reader->bytes.size());
    if (count <= 0 || reader->position >= size)
        return 0;
    const sf_count_t n = std::min(count, size - reader->position);
    std::memcpy(to, reader->bytes.data() + reader->position, static_cast<std::size_t>(n));
    reader->position += n;
    return n;
}

sf_count_t Write(const void *, sf_count_t, void *)
{
    return 0;
}

sf_count_t Tell(void *user)
{
    return static_cast<MemoryReader *>(user)->position;
}

} // namespace

bool DecodeWave(std::span<const std::uint8_t> bytes, DecodedSound &sound, std::string &error)
{
    sound = {};
    MemoryReader reader{bytes};
    SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
    SF_INFO info{};
    SNDFILE *file = sf_open_virtual(&io, SFM_READ, &info, &reader);
    if (file == nullptr) {
        error = sf_strerror(nullptr);
        return false;
    }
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
            sound.samples.insert(sound.samples.end(), block.begin(),
                                 block.begin() + got * info.channels);
        }
    } catch (const std::bad_alloc &) {
        sf_close(file);
        sound = {};
        error = "out of memory";
        return false;
    }
    const int failure = sf_error(file);
    if (failure != SF_ERR_NO_ERROR)
        error = sf_error_number(failure);
    sf_close(file);
    if (failure != SF_ERR_NO_ERROR)
        sound = {};
    return failure == SF_ERR_NO_ERROR;
}

} // namespace vmk
