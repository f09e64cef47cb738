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
    if (m_reader.joinable())
        m_reader.join();
    if (m_map != nullptr)
        ::munmap(m_map, m_mapBytes);
}

void BlockView::readAhead()
{
    if (m_map == nullptr || m_reader.joinable())
        return;
    try {
        m_reader = std::thread([this] {
            constexpr std::size_t kRun = 256; // 1 MB a read, as a plain copy of the file reads
            std::vector<std::uint8_t> buffer(kRun * kBlockSize);
            std::vector<unsigned char> residency;
            for (std::uint64_t first = 0; first < m_blockCount && !m_stopReading; first += kRun) {
                const std::size_t count =
                    static_cast<std::size_t>(std::min<std::uint64_t>(kRun, m_blockCount - first));
                if (resident(first, count, residency))
                    continue;
                std::string error;
                if (!m_device.read(first, buffer.data(), count, error))
                    return; // the reader meets the failure itself, with its reason
            }
        });
    } catch (const std::system_error &) {
        // Without a thread every page is read when it is met.
    }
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
