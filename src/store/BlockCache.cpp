/*
 * Holds cached blocks by number as unique_ptr. keep inserts, and noteWrite keeps them equal to
 * what each write put on disk. Write data is taken as count consecutive blocks of kBlockBytes
 * each.
 */
#include "store/BlockCache.h"

#include <cstring>

namespace vmk {

using namespace store;

const Block *BlockCache::keep(std::uint32_t n, std::unique_ptr<Block> block)
{
    // emplace does not replace: if n is already cached, the new block is freed and the existing
    // one is returned.
    return m_blocks.emplace(n, std::move(block)).first->second.get();
}

void BlockCache::noteWrite(std::uint32_t first, const std::uint8_t *data, std::size_t count,
                           bool written)
{
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t n = first + static_cast<std::uint32_t>(i);
        const std::uint8_t *bytes = data + i * kBlockBytes;
        auto found = m_blocks.find(n);
        if (!written) {
            if (found != m_blocks.end())
                m_blocks.erase(found);
            continue;
        }
        if (found != m_blocks.end()) {
            // Refreshes in place, so pointers handed out by find or keep stay valid and see the
            // new bytes.
            std::memcpy(found->second->data(), bytes, kBlockBytes);
        } else if (std::memcmp(bytes, kDirectorySignature, 4) == 0
                   || std::memcmp(bytes, kAllocationSignature, 4) == 0) {
            // An uncached block is added only when its first four bytes carry the directory or
            // allocation signature; other written blocks stay uncached.
            auto block = std::make_unique<Block>();
            std::memcpy(block->data(), bytes, kBlockBytes);
            m_blocks.emplace(n, std::move(block));
        }
    }
}

} // namespace vmk
