#include "images/MemoryBlock.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace vmk {

// The size sits in front of the bytes; the header keeps the data 16-byte aligned.
struct alignas(16) MemoryBlock
{
    std::size_t size;
};

namespace {

constexpr std::size_t kMaxBlock = static_cast<std::size_t>(1) << 40;

} // namespace

MemoryHandle AllocateBlock(std::size_t bytes)
{
    if (bytes > kMaxBlock)
        return nullptr;
    void *raw = std::calloc(1, sizeof(MemoryBlock) + bytes);
    if (!raw)
        return nullptr;
    auto *block = new (raw) MemoryBlock{bytes};
    return block;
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
