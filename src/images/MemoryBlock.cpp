#include "images/MemoryBlock.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

namespace vmk {

// The size sits in front of the bytes; the header keeps the data 16-byte aligned.
struct alignas(16) MemoryBlock
{
    std::size_t size;
};

namespace {

constexpr std::size_t kMaxBlock = static_cast<std::size_t>(1) << 40;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

// A picture of many megabytes is touched page by page as it is filled: asked to back it with 2 MB
// pages where the system allows, the kernel takes one fault where it took 512 (a 12-megapixel
// picture spent about a third of its decoding in those faults). Only the whole 2 MB pages
// inside the block are advised; a refusal changes nothing.
void AdviseHugePages(void *data, std::size_t bytes)
{
    if (bytes < 2 * kHugePage)
        return;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (begin + bytes) & ~(kHugePage - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
}

} // namespace

namespace {

MemoryHandle NewBlock(std::size_t bytes, bool zeroed)
{
    if (bytes > kMaxBlock)
        return nullptr;
    void *raw = zeroed ? std::calloc(1, sizeof(MemoryBlock) + bytes)
                       : std::malloc(sizeof(MemoryBlock) + bytes);
    if (!raw)
        return nullptr;
    auto *block = new (raw) MemoryBlock{bytes};
    AdviseHugePages(block + 1, bytes);
    return block;
}

} // namespace

MemoryHandle AllocateBlock(std::size_t bytes)
{
    return NewBlock(bytes, true);
}

MemoryHandle AllocateBlockForOverwrite(std::size_t bytes)
{
    return NewBlock(bytes, false);
}

MemoryHandle ResizeBlock(MemoryHandle block, std::size_t bytes)
{
    if (!block)
        return AllocateBlock(bytes);
    if (bytes > kMaxBlock)
        return nullptr;
    const std::size_t old = block->size;
    void *raw = std::realloc(block, sizeof(MemoryBlock) + bytes);
    if (!raw)
        return nullptr;
    auto *resized = static_cast<MemoryBlock *>(raw);
    if (bytes > old)
        std::memset(reinterpret_cast<std::uint8_t *>(resized + 1) + old, 0, bytes - old);
    resized->size = bytes;
    return resized;
}

void FreeBlock(MemoryHandle block)
{
    std::free(block);
}

std::size_t BlockSize(const MemoryBlock *block)
{
    return block ? block->size : 0;
}

std::uint8_t *BlockData(MemoryHandle block)
{
    return block ? reinterpret_cast<std::uint8_t *>(block + 1) : nullptr;
}

const std::uint8_t *BlockData(const MemoryBlock *block)
{
    return block ? reinterpret_cast<const std::uint8_t *>(block + 1) : nullptr;
}

} // namespace vmk
