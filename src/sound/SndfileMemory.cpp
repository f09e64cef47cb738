/*
 * Implements libsndfile's five virtual I/O callbacks over an SndfileMemory that arrives as the
 * user pointer. Its vector is the file's content and its position is the current offset. Seeks,
 * reads and writes behave like a file's, and every offset is held at or below kLargest so it
 * converts to a size_t.
 */
#include "sound/SndfileMemory.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vmk {
namespace {

// libsndfile writes a WAVE file far below this; a larger write is a fault, not a clip.
constexpr sf_count_t kLargest = 0xFFFFFFFF;

SndfileMemory &Memory(void *user)
{
    return *static_cast<SndfileMemory *>(user);
}

sf_count_t Length(void *user)
{
    return static_cast<sf_count_t>(Memory(user).bytes.size());
}

sf_count_t Seek(sf_count_t offset, int whence, void *user)
{
    SndfileMemory &memory = Memory(user);
    sf_count_t base = 0;
    if (whence == SEEK_CUR)
        base = memory.position;
    else if (whence == SEEK_END)
        base = static_cast<sf_count_t>(memory.bytes.size());
    const sf_count_t target = base + offset;
    if (target < 0 || target > kLargest)
        return -1;
    memory.position = target; // past the end reads nothing and writes extend, as with a file
    return target;
}

sf_count_t Read(void *to, sf_count_t count, void *user)
{
    SndfileMemory &memory = Memory(user);
    const sf_count_t size = static_cast<sf_count_t>(memory.bytes.size());
    if (count <= 0 || memory.position >= size)
        return 0;
    // Copies only what lies before the end, so a read near the end is short: asking for 100 bytes
    // at position 90 of 120 gives 30.
    const sf_count_t n = std::min(count, size - memory.position);
    std::memcpy(to, memory.bytes.data() + memory.position, static_cast<std::size_t>(n));
    memory.position += n;
    return n;
}

sf_count_t Write(const void *from, sf_count_t count, void *user)
{
    SndfileMemory &memory = Memory(user);
    if (count <= 0 || memory.position + count > kLargest)
        return 0;
    const auto end = static_cast<std::size_t>(memory.position + count);
    try {
        // A write past the end, after such a seek, grows the vector, and resize fills the gap with
        // zero bytes.
        if (memory.bytes.size() < end)
            memory.bytes.resize(end);
    } catch (const std::bad_alloc &) {
        // A failed allocation reports zero bytes written instead of letting the exception pass
        // through libsndfile.
        return 0;
    }
    std::memcpy(memory.bytes.data() + memory.position, from, static_cast<std::size_t>(count));
    memory.position += count;
    return count;
}

sf_count_t Tell(void *user)
{
    return Memory(user).position;
}

} // namespace

SF_VIRTUAL_IO &SndfileMemoryIo()
{
    // One shared table serves every caller, because the callbacks keep no state of their own; each
    // call works only on the SndfileMemory it is given.
    static SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
    return io;
}

} // namespace vmk
