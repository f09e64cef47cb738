#pragma once

// The allocation map: the chain of allocation blocks from block 1, each a bitmap of the blocks
// in use in its range of the file. It hands out free blocks first-fit, frees blocks (a free
// block is all zero on disk) and keeps the counters block 1 holds.

#include "store/StoreFormat.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vmk {

class AllocationMap
{
public:
    // The open file as the map reads and writes it.
    class Storage
    {
    public:
        // The allocation block n, checked and cached; null with the reason left by fail().
        virtual const store::Block *allocationBlock(std::uint32_t n) = 0;
        virtual bool writeBlocks(std::uint32_t first, const std::uint8_t *data,
                                 std::size_t count) = 0;
        virtual bool inFile(std::uint64_t n) const = 0;
        // False with the reason left when the file is closed or read-only.
        virtual bool allocationAllowed() = 0;
        // Makes the writes so far durable before the next one.
        virtual bool barrier() = 0;
        // Leaves text as the reason of the failure and returns false.
        virtual bool fail(std::string text) = 0;

    protected:
        ~Storage() = default;
    };

    explicit AllocationMap(Storage &storage)
        : m_storage(storage)
    { }

    // count free blocks, marked in use on disk before this returns.
    bool allocate(std::size_t count, std::vector<std::uint32_t> &blocks);
    // Marks the blocks free and zeroes them; block 0 and the allocation blocks are refused.
    bool release(std::vector<std::uint32_t> blocks);
    bool countAllocated(std::uint64_t &count, std::uint32_t &firstDirectoryBlock);
    // Clears the bits of blocks at or past blockCount: nothing there is in use, and a bit left
    // set by a write cut off before the file grew would make the file grow past it.
    bool clearBeyond(std::uint64_t blockCount);
    bool writeLastSerial(std::uint32_t serial);

    // The next allocation starts its search at block 1's bitmap.
    void rewind() { m_hint = 0; }
    // What is known of the chain and its full bitmap bytes is read again from the disk: after
    // a raw block write, which may have changed a bitmap or a link behind the map's back.
    void forget()
    {
        m_chain.clear();
        m_fullBytes.clear();
    }
    void reset()
    {
        forget();
        rewind();
    }

private:
    // The block at position k of the chain, or 0 when the chain ends before it.
    bool blockNumber(std::size_t k, std::uint32_t &n);

    Storage &m_storage;
    std::size_t m_hint = 0; // position in the chain where the search starts, 0 = block 1
    std::vector<std::uint32_t> m_chain; // known allocation blocks, in chain order
    // Per allocation block: bitmap bytes before this index are known to be full, so first-fit
    // scanning starts here instead of at byte 0.
    std::vector<std::uint16_t> m_fullBytes;
};

} // namespace vmk
