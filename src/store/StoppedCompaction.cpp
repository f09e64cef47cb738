// What a compaction leaves when it stops in the middle of a move that more than one write
// switches: a directory block (every entry that names it, the owners of its records' stored
// files, the chain around it), an allocation block (linked from both sides) or a stored-file
// chain that goes on below the blocks it moved (the back link after them switches after the
// chain). Before those writes the compaction notes in the first directory block what is under
// way; the next open for writing finishes it: every switch is made again where it is still
// missing, and the old block is freed. Nothing is changed on the strength of the note alone: a
// switch replaces only a link that names the old block, and a block is freed only when its copy
// is in place (or a copy only when it is one that was cut off).

#include "store/BlockFile.h"

#include <algorithm>
#include <cstring>

namespace vmk {

using namespace store;

namespace {

bool HasSignature(const Block &block, const char (&signature)[4])
{
    return std::memcmp(block.data(), signature, 4) == 0;
}

bool IsZero(const Block &block)
{
    return std::all_of(block.begin(), block.end(), [](std::uint8_t byte) { return byte == 0; });
}

// Whether a block is what a write of wanted leaves when it never reached the disk or only its
// first sectors did: every 512-byte sector is zero or wanted's.
bool CutOff(const Block &block, const Block &wanted)
{
    constexpr std::size_t kSector = 512;
    for (std::size_t at = 0; at < kBlockBytes; at += kSector) {
        const bool zero = std::all_of(block.begin() + at, block.begin() + at + kSector,
                                      [](std::uint8_t byte) { return byte == 0; });
        if (!zero
            && !std::equal(block.begin() + at, block.begin() + at + kSector, wanted.begin() + at))
            return false;
    }
    return true;
}

} // namespace

void BlockFile::putMoveNote(Block &directory) const
{
    std::fill(directory.begin() + kMoveNoteOffset, directory.begin() + kMoveNoteEnd, 0);
    if (m_moveNote == MoveNote{})
        return;
    std::memcpy(directory.data() + kMoveNoteOffset, kMoveNoteSignature, 4);
    PutU32(directory.data() + kMoveNoteFrom, m_moveNote.from);
    PutU32(directory.data() + kMoveNoteTo, m_moveNote.to);
    PutU32(directory.data() + kMoveNoteFlags, m_moveNote.backLinks ? kMoveNoteBackLinks : 0);
}

bool BlockFile::writeMoveNote(const MoveNote &note)
{
    if (note == m_moveNote)
        return true;
    const Block *first = directoryBlock(m_firstDirectoryBlock);
    if (!first)
        return false;
    Block directory = *first;
    const MoveNote before = std::exchange(m_moveNote, note);
    putMoveNote(directory);
    // Only the last sector of the block changes: a torn write leaves the block as it was.
    if (!writeBlocks(m_firstDirectoryBlock, directory.data(), 1)) {
        m_moveNote = before;
        return false;
    }
    return true;
}

bool BlockFile::finishStoppedCompaction()
{
    const Block *allocation = allocationBlock(kFirstAllocationBlock);
    if (!allocation)
        return false;
    m_firstDirectoryBlock = GetU32(allocation->data() + kAllocFirstDirectoryOffset);
    const Block *first = directoryBlock(m_firstDirectoryBlock);
    if (!first)
        return false;
    if (std::memcmp(first->data() + kMoveNoteOffset, kMoveNoteSignature, 4) != 0)
        return true;
    const MoveNote note{GetU32(first->data() + kMoveNoteFrom), GetU32(first->data() + kMoveNoteTo),
                        (GetU32(first->data() + kMoveNoteFlags) & kMoveNoteBackLinks) != 0};
    m_moveNote = note;
    if (note.from != 0 && !finishMove(note.from, note.to))
        return false;
    if (note.backLinks && !settleBackLinks())
        return false;
    return barrier() && writeMoveNote({}) && barrier();
}

bool BlockFile::finishMove(std::uint32_t n, std::uint32_t m)
{
    if (!inFile(n) || (m != 0 && !inFile(m)))
        return true; // no move of this file: nothing to finish
    Block old;
    if (!VMK_GetBlock(n, old))
        return false;
    if (IsZero(old))
        return VMK_FreeBlock(n); // every switch was made: the old block was being freed
    const bool directory = HasSignature(old, kDirectorySignature);
    if (!directory && !HasSignature(old, kAllocationSignature))
        return true; // not the block that was moving
    if (m == 0) {
        // A directory block dropped: the chain closes over it.
        bool empty = directory;
        for (unsigned i = 0; i < kEntriesPerBlock; ++i)
            empty = empty && old[EntryOffset(i)] == kStatusFree;
        if (!empty)
            return true;
        if (!closeOverDirectoryBlock(n, old))
            return false;
    } else {
        // The old block stays as it was until it is freed, so the copy is whole when it is
        // exactly what the move writes from it. A copy cut off (zero or torn) is named by
        // nothing yet: it goes. Anything else is not this move's.
        Block copy;
        if (!VMK_GetBlock(m, copy))
            return false;
        const Block expected = directory ? directoryCopy(old, n, m) : old;
        if (copy != expected)
            return CutOff(copy, expected) ? VMK_FreeBlock(m) : true;
        if (!(directory ? switchDirectoryBlock(n, m, copy) : switchAllocationBlock(n, m, copy)))
            return false;
    }
    return barrier() && VMK_FreeBlock(n);
}

// Every stored-file chain of every record: a back link that names the old copy of the block
// before it (a block that is not the one before but links to this one, as that one does) is set
// to the block before. Any other wrong back link is damage and left for verify to name. A sound
// file has every block in one chain at most, so the walk reads each block once at most: a
// damaged one that would make it read more is left alone.
bool BlockFile::settleBackLinks()
{
    std::uint64_t steps = 0;
    const auto step = [&] {
        return ++steps <= m_blockCount;
    };
    for (std::uint32_t at = m_firstDirectoryBlock; at != 0;) {
        if (!step())
            return fail("Directory block is invalid\nDatabase is corrupted and must be recovered");
        const Block *cached = directoryBlock(at);
        if (!cached)
            return false;
        const Block directory = *cached;
        for (unsigned i = 0; i < kEntriesPerBlock; ++i) {
            const std::uint8_t *entry = directory.data() + EntryOffset(i);
            if (entry[0] != kStatusPhoto && entry[0] != kStatusLayout)
                continue;
            for (int slot = 1; slot <= kSlotCount; ++slot) {
                std::uint32_t previous = 0;
                Block before{};
                for (std::uint32_t n = GetU32(entry + SlotOffset(slot)); n != 0 && inFile(n);) {
                    if (!step())
                        return fail("File block is invalid\nDatabase is corrupted and must be "
                                    "recovered");
                    Block block;
                    if (!VMK_GetBlock(n, block) || block[1] != 'S')
                        break;
                    const std::uint32_t back = GetU32(block.data() + kFileOwnerOrPrevious);
                    Block behind;
                    if (previous != 0 && back != previous && inFile(back)
                        && VMK_GetBlock(back, behind) && GetU32(behind.data() + kNextOffset) == n
                        && std::memcmp(behind.data(), before.data(), 4) == 0) {
                        PutU32(block.data() + kFileOwnerOrPrevious, previous);
                        if (!writeBlocks(n, block.data(), 1))
                            return false;
                    }
                    previous = n;
                    before = block;
                    n = GetU32(block.data() + kNextOffset);
                }
            }
        }
        at = GetU32(directory.data() + kNextOffset);
    }
    return true;
}

} // namespace vmk
