#pragma once

// The directory and allocation blocks of the open file, kept in memory because every record and
// allocation operation reads them. The cache is write-through: every write of the file passes
// through noteWrite, so a cached block always equals the disk.

#include "store/StoreFormat.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace vmk {

class BlockCache
{
public:
    const store::Block *find(std::uint32_t n) const
    {
        const auto found = m_blocks.find(n);
        return found == m_blocks.end() ? nullptr : found->second.get();
    }
    const store::Block *keep(std::uint32_t n, std::unique_ptr<store::Block> block);
    void drop(std::uint32_t n) { m_blocks.erase(n); }
    void clear() { m_blocks.clear(); }
    std::size_t size() const { return m_blocks.size(); }

    // After writing count blocks from first: blocks already cached are refreshed and new
    // directory and allocation blocks are added; when the write failed, the cached copies are
    // dropped instead, since the disk may hold either version.
    void noteWrite(std::uint32_t first, const std::uint8_t *data, std::size_t count, bool written);

private:
    std::unordered_map<std::uint32_t, std::unique_ptr<store::Block>> m_blocks;
};

} // namespace vmk
