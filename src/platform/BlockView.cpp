#include "platform/BlockView.h"

#include <algorithm>
#include <system_error>

#include <sys/mman.h>
#include <unistd.h>

namespace vmk {

BlockView::BlockView(const BlockDevice &device, std::uint64_t blockCount)
    : m_device(device)
    , m_blockCount(blockCount)
{
    const std::uint64_t bytes = blockCount * kBlockSize;
    // Blocks are read in place only where a page is a block, so that a block's residency is
    // its page's.
    if (bytes == 0 || bytes > SIZE_MAX || device.descriptor() < 0
        || ::sysconf(_SC_PAGESIZE) != static_cast<long>(kBlockSize))
        return;
    void *map = ::mmap(nullptr, static_cast<std::size_t>(bytes), PROT_READ, MAP_SHARED,
                       device.descriptor(), 0);
    if (map == MAP_FAILED)
        return;
    m_map = static_cast<std::uint8_t *>(map);
    m_mapBytes = static_cast<std::size_t>(bytes);
}

BlockView::~BlockView()
{
    m_stopReading = true;
    for (std::thread &reader : m_readers)
        if (reader.joinable())
            reader.join();
    if (m_map != nullptr)
        ::munmap(m_map, m_mapBytes);
}

std::vector<BlockView::Run> BlockView::readAheadRuns(std::uint64_t blockCount, unsigned thread)
{
    constexpr std::uint64_t kSegment = 16384; // 64 MB
    constexpr std::uint64_t kRun = 256; // 1 MB a read, as a plain copy of the file reads
    std::vector<Run> runs;
    for (std::uint64_t segment = 0; segment < blockCount; segment += kSegment) {
        const std::uint64_t length = std::min(kSegment, blockCount - segment);
        const std::uint64_t share = (length + kReadAheadThreads - 1) / kReadAheadThreads;
        const std::uint64_t start = segment + std::min(length, thread * share);
        const std::uint64_t end = segment + std::min(length, (thread + 1) * share);
        for (std::uint64_t first = start; first < end; first += kRun)
            runs.push_back({first, static_cast<std::size_t>(std::min(kRun, end - first))});
    }
    return runs;
}

void BlockView::readAhead()
{
    if (m_map == nullptr || m_readingAhead)
        return;
    m_readingAhead = true;
    for (unsigned thread = 0; thread < kReadAheadThreads; ++thread) {
        try {
            m_readers[thread] = std::thread([this, thread] {
                const std::vector<Run> runs = readAheadRuns(m_blockCount, thread);
                std::vector<std::uint8_t> buffer;
                std::vector<unsigned char> residency;
                for (const Run &run : runs) {
                    if (m_stopReading)
                        return;
                    if (resident(run.first, run.count, residency)) {
                        touch(run);
                        continue;
                    }
                    buffer.resize(run.count * kBlockSize);
                    std::string error;
                    if (!m_device.read(run.first, buffer.data(), run.count, error))
                        return; // the reader meets the failure itself, with its reason
                }
            });
        } catch (const std::system_error &) {
            // Without a thread every page is read when it is met.
        }
    }
}

void BlockView::touch(const Run &run) const
{
    const volatile std::uint8_t *page = m_map + run.first * kBlockSize;
    for (std::size_t i = 0; i < run.count; ++i)
        (void)page[i * kBlockSize];
}

bool BlockView::resident(std::uint64_t first, std::size_t count,
                         std::vector<unsigned char> &residency) const
{
    residency.resize(count);
    return ::mincore(m_map + first * kBlockSize, count * kBlockSize, residency.data()) == 0
        && std::all_of(residency.begin(), residency.end(),
                       [](unsigned char page) { return (page & 1u) != 0; });
}

const std::uint8_t *BlockView::blocks(std::uint64_t first, std::size_t count,
                                      std::vector<std::uint8_t> &buffer, std::string &error) const
{
    // A run is read in place only when all of it is in the cache, so that a cold file streams
    // through read() with the system's read-ahead; a single block is read in place either way.
    if (m_map != nullptr && first <= m_blockCount && count <= m_blockCount - first
        && (count == 1 || resident(first, count, m_residency)))
        return m_map + first * kBlockSize;
    buffer.resize(count * kBlockSize);
    if (!m_device.read(first, buffer.data(), count, error))
        return nullptr;
    return buffer.data();
}

} // namespace vmk
