#pragma once

// The bytes of a catalogue file: block kinds, field offsets and little-endian access. Every
// number in the file is little-endian whatever the machine.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vmk::store {

inline constexpr std::size_t kBlockBytes = 4096;
using Block = std::array<std::uint8_t, kBlockBytes>;

// Signatures: three characters and a NUL.
inline constexpr char kHeaderSignature[4] = {'V', 'M', 'K', 0};
inline constexpr char kAllocationSignature[4] = {'V', 'M', 'A', 0};
inline constexpr char kDirectorySignature[4] = {'D', 'i', 'r', 0};
inline constexpr char kFileSignature[4] = {'F', 'S', ' ', 0};
inline constexpr char kFileContinuationSignature[4] = {'F', 'S', '+', 0};

// Every block: signature, then the next block of its chain.
inline constexpr std::size_t kNextOffset = 4;

// Header blocks.
inline constexpr std::size_t kHeaderDataOffset = 8;
inline constexpr std::size_t kHeaderDataBytes = kBlockBytes - kHeaderDataOffset; // 4088
inline constexpr std::size_t kHeaderLengthOffset = 12; // uint16 in the image
inline constexpr std::size_t kDefaultHeaderLength = 8192;

// Allocation blocks.
inline constexpr std::size_t kAllocPreviousOffset = 8;
inline constexpr std::size_t kAllocFirstDirectoryOffset = 12; // block 1 only
inline constexpr std::size_t kAllocLastSerialOffset = 16; // block 1 only
inline constexpr std::size_t kBitmapOffset = 20;
inline constexpr std::size_t kBitmapBytes = 4076;
inline constexpr std::uint32_t kBlocksPerAllocationBlock = 32608;
inline constexpr std::uint32_t kFirstAllocationBlock = 1;
inline constexpr std::uint32_t kMaxAllocationBlocks = 2000;

// Directory blocks and entries.
inline constexpr std::size_t kDirPreviousOffset = 8;
inline constexpr std::size_t kEntriesOffset = 16;
inline constexpr std::size_t kEntryBytes = 136;
inline constexpr unsigned kEntriesPerBlock = 29;
inline constexpr std::uint32_t kFirstDirectoryBlockOfNewFile = 2;
// The note a compaction leaves in the first directory block, after its 29 entries (bytes that
// are zero in the format), while a move needs more than one write to switch: what the next open
// for writing finishes if the run stops.
inline constexpr std::size_t kMoveNoteOffset = 3960; // "Mov" + NUL while a note is there
inline constexpr std::size_t kMoveNoteFrom = 3964; // a directory or allocation block being moved
inline constexpr std::size_t kMoveNoteTo = 3968; // its copy; 0 for a directory block dropped
inline constexpr std::size_t kMoveNoteFlags = 3972; // kMoveNoteBackLinks
inline constexpr std::size_t kMoveNoteEnd = 3976;
// Stored-file back links may still name the old copy of the block before them.
inline constexpr std::uint32_t kMoveNoteBackLinks = 1;
inline constexpr char kMoveNoteSignature[4] = {'M', 'o', 'v', 0};

inline constexpr std::uint8_t kStatusFree = 0;
inline constexpr std::uint8_t kStatusPhoto = 1;
inline constexpr std::uint8_t kStatusLayout = 255;
inline constexpr std::uint8_t kStatusLayoutContinuation = 254;
inline constexpr std::uint8_t kStatusLastPhotoContinuation = 253;

// Head entry fields.
inline constexpr std::size_t kEntryContIndex = 1; // byte
inline constexpr std::size_t kEntryContBlock = 4;
inline constexpr std::size_t kEntryNextBlock = 8;
inline constexpr std::size_t kEntryPreviousBlock = 12;
inline constexpr std::size_t kEntrySlotsOffset = 16; // five uint32: slots 4, 3, 2, 1, 5
inline constexpr std::size_t kEntrySerial = 36;
inline constexpr std::size_t kEntryNextIndex = 40;
inline constexpr std::size_t kEntryPreviousIndex = 41;
inline constexpr std::size_t kEntryBlobOffset = 42;
inline constexpr std::size_t kHeadBlobBytes = 89;
// Continuation entry fields (index and block of the next continuation share the head's).
inline constexpr std::size_t kContBlobOffset = 8;
inline constexpr std::size_t kContBlobBytes = 128;
inline constexpr unsigned kMaxPhotoContinuations = 252;

// Stored-file blocks.
inline constexpr std::size_t kFileOwnerOrPrevious = 8;
inline constexpr std::size_t kFileTime = 12;
inline constexpr std::size_t kFileDataLength = 16; // uint16
inline constexpr std::size_t kFileEntryIndex = 18; // byte
inline constexpr std::size_t kFileDataOffset = 19;
inline constexpr std::size_t kFileDataBytes = 4077;

inline constexpr int kSlotCount = 5;

inline std::uint16_t GetU16(const std::uint8_t *p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t GetU32(const std::uint8_t *p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8)
        | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline void PutU16(std::uint8_t *p, std::uint16_t value)
{
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void PutU32(std::uint8_t *p, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline void PutSignature(Block &block, const char (&signature)[4])
{
    std::memcpy(block.data(), signature, 4);
}

// Offset of entry index within a directory block.
inline constexpr std::size_t EntryOffset(unsigned index)
{
    return kEntriesOffset + kEntryBytes * index;
}

// Offset of a slot (1..5) in a head entry: the slots are stored in the order 4, 3, 2, 1, 5.
inline constexpr std::size_t SlotOffset(int slot)
{
    constexpr std::size_t kPosition[kSlotCount + 1] = {0, 3, 2, 1, 0, 4};
    return kEntrySlotsOffset + 4 * kPosition[slot];
}

} // namespace vmk::store
