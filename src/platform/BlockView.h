#pragma once

// A reader's view of a whole block file that is held still (BlockDevice::holdStill, or the
// writer's own lock): blocks already in the system's cache are read in place, without copying
// them; others are read into a buffer as usual, so that a file read from a cold disk streams as
// fast as before. The file must not shrink while the view lives (a mapped page past its end
// cannot be read): readers hold it still against every writer of catalogues. For a catalogue of
// millions of blocks read from the cache this turns a scan that copies every byte into one that
// touches only what it looks at.
//
// A view is used by one thread; only its own reading ahead runs beside it.

#include "platform/BlockDevice.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace vmk {

class BlockView
{
public:
    // Maps the device's first blockCount blocks; when that fails every read copies.
    BlockView(const BlockDevice &device, std::uint64_t blockCount);
    // Stops the reading ahead. The device must still be open.
    ~BlockView();
    BlockView(const BlockView &) = delete;
    BlockView &operator=(const BlockView &) = delete;

    // count blocks from first: in place when all are in the cache (a single block always),
    // else read into buffer (resized as needed). nullptr with the reason in error when they
    // cannot be read.
    const std::uint8_t *blocks(std::uint64_t first, std::size_t count,
                               std::vector<std::uint8_t> &buffer, std::string &error) const;

    // Block n in place, or nullptr when it lies outside the view or the view could not be
    // made. What the file's own writes change shows here at once: the view shares the system's
    // cache with them.
    const std::uint8_t *inPlace(std::uint64_t n) const
    {
        return m_map != nullptr && n < m_blockCount ? m_map + n * kBlockSize : nullptr;
    }

    // For a reader that goes through the file from start to end by way of scattered blocks (a
    // chain of directory blocks): two threads read the file ahead of it, start to end. A page
    // met in place would otherwise be read on its own when touched, which from a cold disk takes
    // about twice as long as reading the file. Runs the system's cache does not hold yet are
    // read; runs it holds are touched, a byte a page, so that mapping their pages into the
    // program (and, on a virtual machine, the host's first mapping of each page, about a
    // microsecond) is paid beside the reader instead of by it.
    void readAhead();

    // The file goes by in segments of 64 MB, each split evenly between the reading threads: two
    // streams of reads side by side, near each other, which read a cold file from a virtual
    // machine's disk in half to two thirds of the time one stream takes.
    static constexpr unsigned kReadAheadThreads = 2;
    struct Run
    {
        std::uint64_t first;
        std::size_t count;
    };
    // The runs of up to 1 MB that reading thread `thread` goes through, in order.
    static std::vector<Run> readAheadRuns(std::uint64_t blockCount, unsigned thread);

private:
    // Reads one byte of each page of the run in place.
    void touch(const Run &run) const;
    // Whether every page of the run is in the system's cache; residency is the caller's
    // scratch, so that the reading ahead and the view's user each have their own.
    bool resident(std::uint64_t first, std::size_t count,
                  std::vector<unsigned char> &residency) const;

    const BlockDevice &m_device;
    std::uint64_t m_blockCount;
    std::uint8_t *m_map = nullptr;
    std::size_t m_mapBytes = 0;
    mutable std::vector<unsigned char> m_residency; // blocks()'s
    bool m_readingAhead = false;
    std::atomic<bool> m_stopReading{false};
    std::array<std::thread, kReadAheadThreads> m_readers;
};

} // namespace vmk
