#pragma once

// Movable memory blocks for pixels, packed bitmaps and stored files. Either side of the editor
// boundary may free or replace a block the other side made, so they all come from here.

#include "images/ImagesExport.h"

#include <cstddef>
#include <cstdint>

namespace vmk {

struct MemoryBlock;
using MemoryHandle = MemoryBlock *;

// A block of bytes, zero-filled; null when the memory cannot be had.
VMK_IMAGES_EXPORT MemoryHandle AllocateBlock(std::size_t bytes);
// A block of bytes left as they come, for a caller that writes every byte before reading any.
VMK_IMAGES_EXPORT MemoryHandle AllocateBlockForOverwrite(std::size_t bytes);
// Grows or shrinks a block, keeping its first bytes; null (and the old block still valid) on
// failure.
VMK_IMAGES_EXPORT MemoryHandle ResizeBlock(MemoryHandle block, std::size_t bytes);
// Frees a block; null is ignored.
VMK_IMAGES_EXPORT void FreeBlock(MemoryHandle block);
VMK_IMAGES_EXPORT std::size_t BlockSize(const MemoryBlock *block);
VMK_IMAGES_EXPORT std::uint8_t *BlockData(MemoryHandle block);
VMK_IMAGES_EXPORT const std::uint8_t *BlockData(const MemoryBlock *block);

} // namespace vmk
