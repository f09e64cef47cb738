// Compaction: every block at or beyond the allocated count moves to the lowest free block and
// every reference to it is changed; then the file is cut to exactly the allocated blocks.
//
// Write order of every move: the new copy is written whole first, then the references switch
// to it, and only then is the old block freed. A run that stops anywhere leaves every record
// and stored file readable as before; the records in memory may name old block numbers then,
// so any run that moved a block closes the database and the program opens it again.

#include "store/BlockFile.h"
#include "store/FormatText.h"
#include "store/MaintenanceProgress.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>

#include <fcntl.h>
#include <unistd.h>

namespace vmk {

using namespace store;

namespace {

constexpr const char *kDirectoryInvalid =
    "Directory block is invalid\nDatabase is corrupted and must be recovered";
constexpr const char *kFileInvalid =
    "File block is invalid\nDatabase is corrupted and must be recovered";

bool HasSignature(const Block &block, const char (&signature)[4])
{
    return std::memcmp(block.data(), signature, 4) == 0;
}

bool IsHeadStatus(std::uint8_t status)
{
    return status == kStatusPhoto || status == kStatusLayout;
}

// Replaces directory block number from with to in every link of the entries of a directory
// block: record links of head entries, continuation links of every entry in use. Continuation
// entries carry blob bytes at offsets 8 and 12, which are left alone.
bool RelinkEntries(Block &directory, std::uint32_t from, std::uint32_t to)
{
    bool changed = false;
    const auto swap = [&](std::uint8_t *field) {
        if (GetU32(field) == from) {
            PutU32(field, to);
            changed = true;
        }
    };
    for (unsigned i = 0; i < kEntriesPerBlock; ++i) {
        std::uint8_t *entry = directory.data() + EntryOffset(i);
        if (entry[0] == kStatusFree)
            continue;
        swap(entry + kEntryContBlock);
        if (IsHeadStatus(entry[0])) {
            swap(entry + kEntryNextBlock);
            swap(entry + kEntryPreviousBlock);
        }
    }
    return changed;
}

// Cuts the file to length bytes, with the failure texts of the three steps.
bool CutFile(const std::string &path, std::uint64_t length, std::string &error)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        error = " Unable to reduce actual file size - rc=1";
        return false;
    }
    bool cut = false;
    if (::lseek(fd, static_cast<off_t>(length), SEEK_SET) < 0)
        error = " Unable to reduce actual file size - rc=2";
    else if (::ftruncate(fd, static_cast<off_t>(length)) != 0)
        error = " Unable to reduce actual file size - rc=3";
    else
        cut = true;
    ::close(fd);
    return cut;
}

} // namespace

bool BlockFile::VMK_CompactDatabase(MaintenanceProgress &progress, bool &reopenRequired)
{
    reopenRequired = false;
    m_lastError.clear();
    if (!m_open)
        return fail("GetBlock called when file closed");
    if (m_readOnly)
        return fail("Database is read only, Compact is not possible");
    bool moved = false;
    std::uint64_t blocks = 0;
    std::uint64_t allocated = 0;
    bool done = false;
    try {
        done = compactBlocks(progress, moved, blocks, allocated);
    } catch (const std::bad_alloc &) {
        m_lastError = "System Error during VMK_CompactDatabase()\nOut of Memory";
    } catch (const std::exception &error) {
        m_lastError = std::string("System Error during VMK_CompactDatabase()\n") + error.what();
    }
    if (!done) {
        if (moved) {
            // The records in memory may name blocks that moved: they must not be written.
            const std::string error = m_lastError;
            VMK_CloseDatabase();
            m_lastError = error;
            reopenRequired = true;
        }
        return false;
    }

    progress.report("Compact Database\nReducing allocated database size");
    const std::string path = m_path;
    VMK_CloseDatabase();
    reopenRequired = true;
    const std::uint64_t length = allocated * kBlockBytes;
    std::string error;
    if (!CutFile(path, length, error))
        return fail(error);
    std::error_code ec;
    const std::uintmax_t now = std::filesystem::file_size(path, ec);
    if (ec)
        return fail("Seek error during CompactDatabase\n" + ec.message());
    if (now != length)
        return fail("Unable to reduce file size using SetEndOfFile()");
    m_lastError =
        FormatText("Compressed database from %dKB to %dKB", int(4 * blocks), int(4 * allocated));
    return true;
}

bool BlockFile::compactBlocks(MaintenanceProgress &progress, bool &moved, std::uint64_t &blocks,
                              std::uint64_t &allocated)
{
    m_allocationHint = 0;
    m_freeEntryBlock = 0;
    std::uint64_t length = 0;
    std::string error;
    if (!m_device.length(length, error))
        return fail("Seek error during CompactDatabase");
    blocks = length / kBlockBytes;
    progress.report("Compact Database\nDetermining total allocated blocks");
    std::uint32_t firstDirectory = 0;
    if (!VMK_CountAllocatedBlocks(allocated, firstDirectory))
        return false;
    if (allocated > blocks || blocks > 0xFFFFFFFFu)
        return fail("Allocation block is invalid\nDatabase is corrupted and must be recovered");
    m_firstDirectoryBlock = firstDirectory;

    // allocated always equals the number of blocks in use: a move allocates one and frees one,
    // a dropped directory block is only freed. While a block at or beyond it is in use, a
    // free block lies below it, and allocation takes the lowest free block.
    Block block;
    std::uint64_t step = 0;
    for (std::uint64_t n = blocks; n-- > allocated; ++step) {
        if (progress.cancelled())
            return fail("User canceled CompactDatabase");
        const auto number = static_cast<std::uint32_t>(n);
        if (!VMK_GetBlock(number, block))
            return false;
        if (step % 8 == 0)
            progress.report(FormatText("Compact Database\nMoving block Number %d", int(n)));
        bool ok = true;
        if (HasSignature(block, kFileSignature)
            || HasSignature(block, kFileContinuationSignature)) {
            moved = true;
            ok = moveFileBlock(number);
        } else if (HasSignature(block, kAllocationSignature)) {
            moved = true;
            ok = moveAllocationBlock(number);
        } else if (HasSignature(block, kHeaderSignature)) {
            moved = true;
            ok = moveHeaderBlock(number);
        } else if (HasSignature(block, kDirectorySignature)) {
            moved = true;
            ok = moveOrDropDirectoryBlock(number, allocated);
        } else {
            continue; // a free block
        }
        if (!ok || !VMK_FreeBlock(number))
            return false;
    }
    return true;
}

// Allocates the lowest free block m and writes the current content of block n there.
bool BlockFile::placeCopy(std::uint32_t n, std::uint32_t &m, Block &copy)
{
    if (!VMK_AllocateBlock(m))
        return false;
    // Read after the allocation: when n is an allocation block, the allocation may have set a
    // bit in it.
    if (!VMK_GetBlock(n, copy) || !writeBlocks(m, copy.data(), 1)) {
        const std::string error = m_lastError;
        VMK_FreeBlock(m);
        return fail(error);
    }
    return true;
}

// Sets the uint32 at offset of block to "to" when it is "from"; any other value is left, so a
// block that does not really point at the moved block is never changed.
bool BlockFile::relink(std::uint32_t block, std::size_t offset, std::uint32_t from,
                       std::uint32_t to)
{
    Block bytes;
    if (block >= m_blockCount)
        return fail(FormatText("GetBlock Error on %d", int(block)));
    if (!VMK_GetBlock(block, bytes))
        return false;
    if (GetU32(bytes.data() + offset) != from)
        return true;
    PutU32(bytes.data() + offset, to);
    if (HasSignature(bytes, kAllocationSignature))
        return VMK_PutBlock(block, bytes); // also forgets the allocation chain known so far
    return writeBlocks(block, bytes.data(), 1);
}

bool BlockFile::moveFileBlock(std::uint32_t n)
{
    std::uint32_t m = 0;
    Block copy;
    if (!placeCopy(n, m, copy))
        return false;
    const std::uint32_t back = GetU32(copy.data() + kFileOwnerOrPrevious);
    if (HasSignature(copy, kFileSignature)) {
        const unsigned index = copy[kFileEntryIndex];
        if (!inFile(back) || index >= kEntriesPerBlock)
            return fail(kFileInvalid);
        const Block *owner = directoryBlock(back);
        if (!owner)
            return false;
        Block directory = *owner;
        std::uint8_t *entry = directory.data() + EntryOffset(index);
        bool changed = false;
        if (IsHeadStatus(entry[0])) {
            for (int slot = 1; slot <= kSlotCount; ++slot) {
                if (GetU32(entry + SlotOffset(slot)) == n) {
                    PutU32(entry + SlotOffset(slot), m);
                    changed = true;
                }
            }
        }
        if (changed && !writeBlocks(back, directory.data(), 1))
            return false;
    } else if (back == 0 || !relink(back, kNextOffset, n, m)) {
        return back == 0 ? fail(kFileInvalid) : false;
    }
    const std::uint32_t next = GetU32(copy.data() + kNextOffset);
    return next == 0 || relink(next, kFileOwnerOrPrevious, n, m);
}

bool BlockFile::moveAllocationBlock(std::uint32_t n)
{
    std::uint32_t m = 0;
    Block copy;
    if (!placeCopy(n, m, copy))
        return false;
    const std::uint32_t previous = GetU32(copy.data() + kAllocPreviousOffset);
    const std::uint32_t next = GetU32(copy.data() + kNextOffset);
    if (previous == 0)
        return fail("Allocation block is invalid\nDatabase is corrupted and must be recovered");
    if (!relink(previous, kNextOffset, n, m))
        return false;
    return next == 0 || relink(next, kAllocPreviousOffset, n, m);
}

bool BlockFile::moveHeaderBlock(std::uint32_t n)
{
    // The predecessor in the header chain; the chain of a 16-bit image has at most 17 blocks.
    std::uint32_t predecessor = 0;
    Block block;
    bool found = false;
    for (int steps = 0; steps <= 17 && !found; ++steps) {
        if (!VMK_GetBlock(predecessor, block))
            return false;
        const std::uint32_t next = GetU32(block.data() + kNextOffset);
        if (next == n)
            found = true;
        else if (next == 0 || !inFile(next))
            break;
        else
            predecessor = next;
    }
    if (!found)
        return fail(FormatText("Header block %d is not part of the header chain", int(n)));
    std::uint32_t m = 0;
    Block copy;
    if (!placeCopy(n, m, copy))
        return false;
    return relink(predecessor, kNextOffset, n, m);
}

bool BlockFile::moveOrDropDirectoryBlock(std::uint32_t n, std::uint64_t &allocated)
{
    Block block;
    if (!VMK_GetBlock(n, block))
        return false;
    const std::uint32_t previous = GetU32(block.data() + kDirPreviousOffset);
    const std::uint32_t next = GetU32(block.data() + kNextOffset);
    bool empty = true;
    for (unsigned i = 0; i < kEntriesPerBlock; ++i)
        empty = empty && block[EntryOffset(i)] == kStatusFree;

    if (empty && n != m_firstDirectoryBlock) {
        // Dropped: the chain closes over it.
        if (previous == 0)
            return fail(kDirectoryInvalid);
        if (!relink(previous, kNextOffset, n, next))
            return false;
        if (next != 0 && !relink(next, kDirPreviousOffset, n, previous))
            return false;
        --allocated;
        return true;
    }

    // The copy is complete, links to itself included, before anything points to it.
    std::uint32_t m = 0;
    if (!VMK_AllocateBlock(m))
        return false;
    Block copy = block;
    RelinkEntries(copy, n, m);
    if (!writeBlocks(m, copy.data(), 1)) {
        const std::string error = m_lastError;
        VMK_FreeBlock(m);
        return fail(error);
    }
    // Record and continuation links in every other directory block of the chain.
    std::uint64_t steps = 0;
    for (std::uint32_t at = m_firstDirectoryBlock; at != 0;) {
        if (++steps > m_blockCount)
            return fail(kDirectoryInvalid); // the chain loops
        const Block *source = directoryBlock(at);
        if (!source)
            return false;
        const std::uint32_t following = GetU32(source->data() + kNextOffset);
        if (at != n && at != m) {
            Block changed = *source;
            if (RelinkEntries(changed, n, m) && !writeBlocks(at, changed.data(), 1))
                return false;
        }
        at = following;
    }
    // The owner field of the first block of every stored file of the records in the block.
    for (unsigned i = 0; i < kEntriesPerBlock; ++i) {
        const std::uint8_t *entry = copy.data() + EntryOffset(i);
        if (!IsHeadStatus(entry[0]))
            continue;
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            const std::uint32_t first = GetU32(entry + SlotOffset(slot));
            if (first == 0)
                continue;
            Block fileBlock;
            if (!VMK_GetFileBlock(first, fileBlock))
                return false;
            if (HasSignature(fileBlock, kFileSignature)
                && !relink(first, kFileOwnerOrPrevious, n, m))
                return false;
        }
    }
    // Finally the directory chain itself.
    if (n == m_firstDirectoryBlock) {
        if (!relink(kFirstAllocationBlock, kAllocFirstDirectoryOffset, n, m))
            return false;
        m_firstDirectoryBlock = m;
    } else if (previous != 0 && !relink(previous, kNextOffset, n, m)) {
        return false;
    }
    return next == 0 || relink(next, kDirPreviousOffset, n, m);
}

} // namespace vmk
