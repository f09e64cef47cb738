// Compaction: every block at or beyond the allocated count moves to the lowest free block and
// every reference to it is changed; then the file is cut to exactly the allocated blocks.
//
// Write order of every move: the new copy is written whole first, then the references switch
// to it, and only then is the old block freed. A run that stops anywhere leaves every record
// and stored file readable as before; the records in memory may name old block numbers then,
// so any run that moved a block closes the database and the program opens it again.

#include "platform/Progress.h"
#include "store/BlockFile.h"
#include "store/FormatText.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <unordered_map>
#include <unordered_set>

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

// Whether an entry of a directory block links to directory block n.
bool LinksTo(const Block &directory, std::uint32_t n)
{
    for (unsigned i = 0; i < kEntriesPerBlock; ++i) {
        const std::uint8_t *entry = directory.data() + EntryOffset(i);
        if (entry[0] == kStatusFree)
            continue;
        if (GetU32(entry + kEntryContBlock) == n
            || (IsHeadStatus(entry[0])
                && (GetU32(entry + kEntryNextBlock) == n
                    || GetU32(entry + kEntryPreviousBlock) == n)))
            return true;
    }
    return false;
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

constexpr std::size_t kRunBlocks = 256; // blocks read at once, and freed at once

} // namespace

// The blocks just below the one being moved, read in one piece. Every change compaction makes
// to a block of the run is made in the run as well, so it always equals the disk.
struct BlockFile::CompactRun
{
    std::vector<std::uint8_t> bytes;
    std::uint64_t first = 0;
    std::uint64_t count = 0;

    std::uint8_t *block(std::uint64_t n)
    {
        return n >= first && n < first + count ? bytes.data() + (n - first) * kBlockBytes : nullptr;
    }
};

bool BlockFile::VMK_CompactDatabase(Progress &progress, bool &reopenRequired)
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
    m_compactRun = nullptr; // also after an exception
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

bool BlockFile::compactBlocks(Progress &progress, bool &moved, std::uint64_t &blocks,
                              std::uint64_t &allocated)
{
    m_allocation.rewind();
    m_freeEntryBlock = 0;
    std::uint64_t length = 0;
    std::string error;
    if (!m_device.length(length, error))
        return fail("Seek error during CompactDatabase");
    blocks = length / kBlockBytes;
    if (!m_allocation.clearBeyond(blocks) || !reclaimLeaks())
        return false;
    progress.report("Compact Database\nDetermining total allocated blocks");
    std::uint32_t firstDirectory = 0;
    if (!VMK_CountAllocatedBlocks(allocated, firstDirectory))
        return false;
    if (allocated > blocks || blocks > 0xFFFFFFFFu)
        return fail("Allocation block is invalid\nDatabase is corrupted and must be recovered");
    m_firstDirectoryBlock = firstDirectory;

    // allocated always equals the number of blocks in use once the moved blocks are freed: a
    // move allocates one block and frees one, a dropped directory block is only freed. While a
    // block at or beyond it is in use, a free block lies below it, and allocation takes the
    // lowest free block.
    //
    // The blocks are taken in runs of up to 256 from the end of the file down. In a run, the
    // directory, allocation and header blocks move one by one, each freed once nothing on the
    // disk names it (a move that needs more than one write to switch is noted in the first
    // directory block, for the next open to finish should the run stop), then all stored-file
    // blocks together: their copies are written with the links among them already changed, then the
    // references from outside the run switch to the copies. The moved file blocks are freed when
    // the run is done, once nothing refers to them; until then the old blocks stay whole, so a run
    // that stops anywhere leaves every chain readable.
    CompactRun run;
    m_compactRun = &run;
    const auto stop = [&](bool result) {
        m_compactRun = nullptr;
        return result;
    };
    for (std::uint64_t top = blocks; top > allocated;) {
        if (progress.cancelled())
            return stop(fail("User canceled CompactDatabase"));
        progress.report(FormatText("Compact Database\nMoving block Number %d", int(top - 1)));
        run.count = std::min<std::uint64_t>(kRunBlocks, top - allocated);
        run.first = top - run.count;
        run.bytes.resize(static_cast<std::size_t>(run.count) * kBlockBytes);
        if (!m_device.read(run.first, run.bytes.data(), static_cast<std::size_t>(run.count), error))
            return stop(fail(error));
        std::vector<std::uint32_t> fileBlocks;
        for (std::uint64_t n = top; n-- > run.first;) {
            const auto number = static_cast<std::uint32_t>(n);
            const std::uint8_t *bytes = run.block(n);
            const auto is = [&](const char(&signature)[4]) {
                return std::memcmp(bytes, signature, 4) == 0;
            };
            // Directory, allocation and header blocks move one by one and free their old
            // block themselves.
            bool ok = true;
            if (is(kFileSignature) || is(kFileContinuationSignature)) {
                fileBlocks.push_back(number);
                continue;
            } else if (is(kAllocationSignature)) {
                moved = true;
                ok = moveAllocationBlock(number);
            } else if (is(kHeaderSignature)) {
                moved = true;
                ok = moveHeaderBlock(number);
            } else if (is(kDirectorySignature)) {
                moved = true;
                ok = moveOrDropDirectoryBlock(number, allocated);
            } else {
                continue; // a free block
            }
            if (!ok)
                return stop(false);
        }
        // A dropped directory block lowers the target; the blocks of the run below it that are
        // now beyond it have been moved as well, so nothing at or beyond it is left in use.
        if (!fileBlocks.empty()) {
            moved = true;
            if (!moveFileBlocks(fileBlocks) || !barrier() || !m_allocation.release(fileBlocks))
                return stop(false);
        }
        top = run.first;
    }
    return stop(barrier()); // durable before the file is cut
}

// Frees what the verification just before found in use by nothing: the entries first (each a
// single write of its directory block), then the blocks, so nothing is moved only to be kept.
bool BlockFile::reclaimLeaks()
{
    const Leaks leaks = std::exchange(m_leaks, {});
    std::vector<EntryRef> entries;
    for (const auto &[block, index] : leaks.entries)
        entries.push_back({block, index});
    return freeEntries(entries) && m_allocation.release(leaks.blocks);
}

// Allocates the lowest free block m and writes the current content of block n there. With
// noted, the note names the move before the copy is written: a copy that nothing names yet is
// then still known to the next open, which frees it unless the move can be finished.
bool BlockFile::placeCopy(std::uint32_t n, std::uint32_t &m, Block &copy, bool noted)
{
    if (!VMK_AllocateBlock(m))
        return false;
    if (noted && (!writeMoveNote({n, m}) || !barrier()))
        return false;
    // Read after the allocation: when n is an allocation block, the allocation may have set a
    // bit in it.
    if (!VMK_GetBlock(n, copy) || !writeBlocks(m, copy.data(), 1)) {
        const std::string error = m_lastError;
        VMK_FreeBlock(m);
        return fail(error);
    }
    return barrier();
}

// Sets the uint32 at offset of block to "to" when it is "from"; any other value is left, so a
// block that does not really point at the moved block is never changed.
bool BlockFile::relink(std::uint32_t block, std::size_t offset, std::uint32_t from,
                       std::uint32_t to)
{
    // A block of the current run is changed on the disk too, though a stored-file block of it
    // moves before the run ends: the block a move frees must be named by nothing on the disk.
    Block bytes;
    if (block >= m_blockCount)
        return fail(FormatText("GetBlock Error on %d", int(block)));
    if (!VMK_GetBlock(block, bytes))
        return false;
    if (GetU32(bytes.data() + offset) != from)
        return true;
    PutU32(bytes.data() + offset, to);
    if (m_compactRun) {
        if (std::uint8_t *ahead = m_compactRun->block(block))
            PutU32(ahead + offset, to);
    }
    if (HasSignature(bytes, kAllocationSignature))
        return VMK_PutBlock(block, bytes); // also forgets the allocation chain known so far
    return writeBlocks(block, bytes.data(), 1);
}

// Moves the stored-file blocks of the current run, all at once.
bool BlockFile::moveFileBlocks(const std::vector<std::uint32_t> &runBlocks)
{
    // A chain that goes on below the moving blocks would need two references from outside them
    // switched, the one before them (an entry's slot or a next link) and the back link of the
    // block after them, and a stop between the two writes would leave the chain inconsistent.
    // So the rest of such a chain moves with them: one write switches the whole chain. A copy
    // may land above the allocated count but below the run (a later run moves it again); when
    // the free blocks below the run cannot take the rest too, the run's blocks move alone, and
    // the two writes are made one after the other.
    std::unordered_map<std::uint32_t, Block> below; // chain blocks under the run
    std::vector<std::uint32_t> blocks = runBlocks;
    std::unordered_set<std::uint32_t> inSet(blocks.begin(), blocks.end());
    const auto bytesOf = [&](std::uint32_t n) -> const std::uint8_t * {
        if (const std::uint8_t *ahead = m_compactRun->block(n))
            return ahead;
        return below.at(n).data();
    };
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const std::uint32_t next = GetU32(bytesOf(blocks[i]) + kNextOffset);
        if (next == 0 || inSet.contains(next) || m_compactRun->block(next) || !inFile(next))
            continue;
        Block tail;
        if (!VMK_GetBlock(next, tail)
            || std::memcmp(tail.data(), kFileContinuationSignature, 4) != 0
            || GetU32(tail.data() + kFileOwnerOrPrevious) != blocks[i])
            continue; // not this chain's: its links are left as they are
        below.emplace(next, tail);
        blocks.push_back(next);
        inSet.insert(next);
    }
    std::vector<std::uint32_t> targets;
    if (!m_allocation.allocate(blocks.size(), targets))
        return false;
    if (!below.empty() && std::any_of(targets.begin(), targets.end(), [&](std::uint32_t m) {
            return m >= m_compactRun->first;
        })) {
        if (!m_allocation.release(targets))
            return false;
        below.clear();
        blocks = runBlocks;
        if (!m_allocation.allocate(blocks.size(), targets))
            return false;
    }
    std::unordered_map<std::uint32_t, std::uint32_t> moving;
    for (std::size_t i = 0; i < blocks.size(); ++i)
        moving.emplace(blocks[i], targets[i]);
    const auto target = [&](std::uint32_t n) {
        const auto found = moving.find(n);
        return found == moving.end() ? n : found->second;
    };
    const auto giveBack = [&] {
        const std::string error = m_lastError;
        m_allocation.release(targets);
        return fail(error);
    };

    // The copies, with links among the moved blocks changed, written in contiguous pieces.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> order; // target, source
    for (const std::uint32_t n : blocks)
        order.emplace_back(moving[n], n);
    std::sort(order.begin(), order.end());
    std::vector<std::uint8_t> copies(order.size() * kBlockBytes);
    for (std::size_t i = 0; i < order.size(); ++i) {
        std::uint8_t *copy = copies.data() + i * kBlockBytes;
        std::memcpy(copy, bytesOf(order[i].second), kBlockBytes);
        PutU32(copy + kNextOffset, target(GetU32(copy + kNextOffset)));
        if (std::memcmp(copy, kFileContinuationSignature, 4) == 0)
            PutU32(copy + kFileOwnerOrPrevious, target(GetU32(copy + kFileOwnerOrPrevious)));
    }
    for (std::size_t i = 0; i < order.size();) {
        std::size_t length = 1;
        while (i + length < order.size() && order[i + length].first == order[i].first + length)
            ++length;
        if (!writeBlocks(order[i].first, copies.data() + i * kBlockBytes, length))
            return giveBack();
        i += length;
    }
    // When a back link must switch after its chain, the note tells the next open to look for
    // one still naming an old copy, should the run stop between the two.
    const bool backLinksFollow = std::any_of(blocks.begin(), blocks.end(), [&](std::uint32_t n) {
        const std::uint32_t next = GetU32(bytesOf(n) + kNextOffset);
        return next != 0 && !moving.contains(next);
    });
    if ((backLinksFollow && !writeMoveNote({.backLinks = true})) || !barrier())
        return giveBack();

    // References from outside the moved blocks: first the owning entry of a first block and
    // the previous block of a continuation, which make the copies the chain.
    for (const std::uint32_t n : blocks) {
        const std::uint8_t *bytes = bytesOf(n);
        const std::uint32_t m = moving[n];
        const std::uint32_t back = GetU32(bytes + kFileOwnerOrPrevious);
        if (std::memcmp(bytes, kFileSignature, 4) == 0) {
            const unsigned index = bytes[kFileEntryIndex];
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
        } else if (!moving.contains(back)) {
            if (back == 0)
                return fail(kFileInvalid);
            if (!relink(back, kNextOffset, n, m))
                return false;
        }
    }
    // Then the back link of the block after a chain's moved blocks, when the rest of the chain
    // stays: until it is switched, it names the old copy, which is whole and links to it.
    if (!barrier())
        return false;
    for (const std::uint32_t n : blocks) {
        const std::uint32_t next = GetU32(bytesOf(n) + kNextOffset);
        if (next != 0 && !moving.contains(next)
            && !relink(next, kFileOwnerOrPrevious, n, moving[n]))
            return false;
    }
    if (!barrier() || !writeMoveNote({}))
        return false;
    // The run's own blocks are freed by the caller with the rest of the run.
    std::vector<std::uint32_t> tails;
    for (const auto &[n, content] : below)
        tails.push_back(n);
    return tails.empty() || m_allocation.release(tails);
}

bool BlockFile::moveAllocationBlock(std::uint32_t n)
{
    std::uint32_t m = 0;
    Block copy;
    // Linked from both sides, so two writes switch it: the note covers the move.
    return placeCopy(n, m, copy, true) && switchAllocationBlock(n, m, copy) && barrier()
        && VMK_FreeBlock(n) && barrier() && writeMoveNote({});
}

bool BlockFile::switchAllocationBlock(std::uint32_t n, std::uint32_t m, const Block &copy)
{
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
    if (!placeCopy(n, m, copy, false))
        return false;
    // One write switches the chain.
    return relink(predecessor, kNextOffset, n, m) && barrier() && VMK_FreeBlock(n);
}

bool BlockFile::moveOrDropDirectoryBlock(std::uint32_t n, std::uint64_t &allocated)
{
    Block block;
    if (!VMK_GetBlock(n, block))
        return false;
    bool empty = true;
    for (unsigned i = 0; i < kEntriesPerBlock; ++i)
        empty = empty && block[EntryOffset(i)] == kStatusFree;

    // Either way more than one block names it: the note covers the writes that switch them.
    if (empty && n != m_firstDirectoryBlock) {
        // Dropped: the chain closes over it.
        if (!writeMoveNote({n, 0}) || !barrier() || !closeOverDirectoryBlock(n, block))
            return false;
        --allocated;
    } else {
        // The copy is complete, links to itself included, before anything points to it.
        std::uint32_t m = 0;
        if (!VMK_AllocateBlock(m) || !writeMoveNote({n, m}) || !barrier())
            return false;
        // Read again: when n is the first directory block, it holds the note now.
        if (!VMK_GetBlock(n, block))
            return false;
        const Block copy = directoryCopy(block, n, m);
        if (!writeBlocks(m, copy.data(), 1) || !barrier()) {
            const std::string error = m_lastError;
            VMK_FreeBlock(m);
            return fail(error);
        }
        if (!switchDirectoryBlock(n, m, copy))
            return false;
    }
    return barrier() && VMK_FreeBlock(n) && barrier() && writeMoveNote({});
}

Block BlockFile::directoryCopy(const Block &block, std::uint32_t n, std::uint32_t m)
{
    Block copy = block;
    RelinkEntries(copy, n, m);
    return copy;
}

bool BlockFile::closeOverDirectoryBlock(std::uint32_t n, const Block &dropped)
{
    const std::uint32_t previous = GetU32(dropped.data() + kDirPreviousOffset);
    const std::uint32_t next = GetU32(dropped.data() + kNextOffset);
    if (previous == 0)
        return fail(kDirectoryInvalid);
    if (!relink(previous, kNextOffset, n, next))
        return false;
    return next == 0 || relink(next, kDirPreviousOffset, n, previous);
}

bool BlockFile::switchDirectoryBlock(std::uint32_t n, std::uint32_t m, const Block &copy)
{
    // Record and continuation links in every other directory block of the chain.
    std::uint64_t steps = 0;
    for (std::uint32_t at = m_firstDirectoryBlock; at != 0;) {
        if (++steps > m_blockCount)
            return fail(kDirectoryInvalid); // the chain loops
        const Block *source = directoryBlock(at);
        if (!source)
            return false;
        const std::uint32_t following = GetU32(source->data() + kNextOffset);
        // Most blocks hold no link to the moved one: they are only looked at, not copied.
        if (at != n && at != m && LinksTo(*source, n)) {
            Block changed = *source;
            RelinkEntries(changed, n, m);
            if (!writeBlocks(at, changed.data(), 1))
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
    const std::uint32_t previous = GetU32(copy.data() + kDirPreviousOffset);
    const std::uint32_t next = GetU32(copy.data() + kNextOffset);
    if (previous == 0) {
        if (!relink(kFirstAllocationBlock, kAllocFirstDirectoryOffset, n, m))
            return false;
        if (m_firstDirectoryBlock == n)
            m_firstDirectoryBlock = m;
    } else if (!relink(previous, kNextOffset, n, m)) {
        return false;
    }
    return next == 0 || relink(next, kDirPreviousOffset, n, m);
}

} // namespace vmk
