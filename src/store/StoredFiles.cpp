/*
 * Stores, reads, deletes and times the files kept in a record's five slots, each held as a chain
 * of blocks. The first block carries the record's directory block and entry index, a time and, in
 * its first four data bytes, the file's byte count; each later block links back to the one before
 * it. storeFile allocates every block up front, writes the chain in contiguous runs, and only then
 * points the entry's slot at it and frees the old chain. VMK_GetFile follows the chain with
 * read-ahead, and collectFileChain lists a chain's blocks so they can be released.
 */
#include "store/BlockFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <unordered_set>

namespace vmk {

using namespace store;

namespace {

constexpr const char *kFileInvalid =
    "File block is invalid\nDatabase is corrupted and must be recovered";
constexpr const char *kBadSlot = "Invalid stored file slot";
// 256 blocks of 4096 bytes caps a run buffer at 1 MiB.
constexpr std::size_t kRunLimit = 256; // blocks moved by one read or write
// Header and data fill each block exactly (19 + 4077), which the zero padding of the last block
// relies on.
static_assert(kFileDataOffset + kFileDataBytes == kBlockBytes);

bool SlotOk(int slot)
{
    return slot >= 1 && slot <= kSlotCount;
}

std::uint32_t Now()
{
    return static_cast<std::uint32_t>(std::time(nullptr));
}

} // namespace

// Lists the chain's blocks in chain order. seen stops a loop, and a block VMK_GetFileBlock refuses
// ends the walk with its error; on failure blocks holds the part already walked.
bool BlockFile::collectFileChain(std::uint32_t first, std::vector<std::uint32_t> &blocks)
{
    blocks.clear();
    std::unordered_set<std::uint32_t> seen;
    Block block;
    for (std::uint32_t n = first; n != 0;) {
        if (!seen.insert(n).second)
            return fail(kFileInvalid); // the chain loops
        if (!VMK_GetFileBlock(n, block))
            return false;
        blocks.push_back(n);
        n = GetU32(block.data() + kNextOffset);
    }
    return true;
}

bool BlockFile::storeFile(int slot, std::span<const std::uint8_t> memory, DirectoryInfo &record,
                          std::uint32_t time)
{
    if (!m_open)
        return fail("PutBlock called when file closed");
    if (!SlotOk(slot))
        return fail(kBadSlot);
    // memory starts with a byte count, and a buffer shorter than that count plus four is refused.
    if (memory.size() < 4 || GetU32(memory.data()) > memory.size() - 4)
        return fail(" Bad global pointer for VMK_PutFile");
    if (m_readOnly)
        return fail("Write error\nThe database is open read-only.");
    const EntryRef head{record.block, record.index};
    if (!entryLinkOk(head.block, head.index) || !directoryBlock(head.block))
        return fail("Directory block is invalid\nDatabase is corrupted and must be recovered");

    // total counts the four count bytes too, and pieces rounds up. A count of 8150 gives total
    // 8154 and 2 blocks; a count of 8151 gives 3 blocks, the last holding 1 byte.
    const std::size_t total = std::size_t{GetU32(memory.data())} + 4;
    const std::size_t pieces = (total + kFileDataBytes - 1) / kFileDataBytes;
    if (time == 0)
        time = Now();

    // The chain's block numbers are known before anything is written, so each block is written
    // once, with its links, and contiguous runs go out in one write.
    std::vector<std::uint32_t> blocks;
    if (!m_allocation.allocate(pieces, blocks))
        return false;
    // Frees the new blocks but keeps the error that led here, so nothing release leaves in
    // m_lastError replaces it; it always yields false.
    const auto giveBack = [&] {
        const std::string kept = m_lastError;
        m_allocation.release(blocks);
        m_lastError = kept;
        return false;
    };
    std::vector<std::uint8_t> run;
    for (std::size_t i = 0; i < pieces;) {
        // A run grows while the block numbers are consecutive. For example, blocks 40, 41, 42, 90
        // give one write of three blocks and one of a single block.
        std::size_t length = 1;
        while (i + length < pieces && length < kRunLimit
               && blocks[i + length] == blocks[i] + length)
            ++length;
        // Every byte of each block is written below, the last block's room after its data
        // with zeros, so the buffer is not cleared first.
        run.resize(length * kBlockBytes);
        for (std::size_t r = 0; r < length; ++r) {
            const std::size_t piece = i + r;
            std::uint8_t *out = run.data() + r * kBlockBytes;
            std::memcpy(out, piece == 0 ? kFileSignature : kFileContinuationSignature, 4);
            PutU32(out + kNextOffset, piece + 1 < pieces ? blocks[piece + 1] : 0);
            // The first block's back link names the owning directory block; each later block names
            // the block before it.
            PutU32(out + kFileOwnerOrPrevious, piece == 0 ? record.block : blocks[piece - 1]);
            // Only the first block carries the time.
            PutU32(out + kFileTime, piece == 0 ? time : 0);
            const std::size_t from = piece * kFileDataBytes;
            const std::size_t bytes = std::min(kFileDataBytes, total - from);
            PutU16(out + kFileDataLength, static_cast<std::uint16_t>(bytes));
            out[kFileEntryIndex] = record.index;
            std::memcpy(out + kFileDataOffset, memory.data() + from, bytes);
            std::memset(out + kFileDataOffset + bytes, 0, kFileDataBytes - bytes);
        }
        if (!writeBlocks(blocks[i], run.data(), length))
            return giveBack();
        i += length;
    }
    // Only a complete chain is linked to the record; the old one is freed after the switch.
    // A record not yet published takes the chain in memory; its entry is written whole later.
    if (!record.unlisted && (!barrier() || !patchU32(head, SlotOffset(slot), blocks.front())))
        return giveBack();
    const std::uint32_t old = record.slot(slot);
    record.slot(slot) = blocks.front();
    // This barrier makes the slot switch durable before the old chain's blocks can be handed out
    // again.
    if (!record.unlisted && !barrier())
        return false; // the new chain is the record's now: it stays
    std::vector<std::uint32_t> oldChain;
    // A damaged old chain is left allocated, and its error is cleared below because the new file
    // was stored.
    if (old != 0 && collectFileChain(old, oldChain))
        m_allocation.release(oldChain);
    m_lastError.clear();
    return true;
}

// Turns exceptions from storeFile into a failure with m_lastError set.
bool BlockFile::VMK_PutFile(int slot, std::span<const std::uint8_t> memory, DirectoryInfo &record,
                            std::uint32_t time)
{
    try {
        return storeFile(slot, memory, record, time);
    } catch (const std::bad_alloc &) {
        return fail("Out of Memory");
    } catch (const std::exception &error) {
        return fail(std::string("System Error during VMK_PutFile()\n") + error.what());
    }
}

bool BlockFile::VMK_PutFile(int slot, const std::string &path, DirectoryInfo &record)
{
    try {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            return fail("File not found");
        const std::uintmax_t size = std::filesystem::file_size(path, ec);
        // The count stored with the file is 32-bit and the stored total adds four, so larger files
        // are refused.
        if (ec || size > 0xFFFFFFFFu - 4)
            return fail("Out of Memory");
        // The buffer has the same form storeFile takes: a four-byte count, then the file's bytes.
        std::vector<std::uint8_t> memory(static_cast<std::size_t>(size) + 4, 0);
        PutU32(memory.data(), static_cast<std::uint32_t>(size));
        std::ifstream in(path, std::ios::binary);
        if (!in.read(reinterpret_cast<char *>(memory.data() + 4),
                     static_cast<std::streamsize>(size)))
            return fail("Error reading " + path);
        return storeFile(slot, memory, record, 0);
    } catch (const std::bad_alloc &) {
        return fail("Out of Memory");
    } catch (const std::exception &error) {
        return fail(std::string("File Error during VMK_PutFile()\n") + error.what());
    }
}

// The ownership check runs only when the catalogue is open read-only, and there the first block
// must still name the record's block and entry index. When the file is writable, it always passes.
bool BlockFile::firstBlockStillOwned(const Block &first, const DirectoryInfo &record)
{
    if (!m_readOnly
        || (GetU32(first.data() + kFileOwnerOrPrevious) == record.block
            && first[kFileEntryIndex] == record.index))
        return true;
    return fail("Photo is invalid\nThe catalogue has been changed by another program");
}

bool BlockFile::VMK_GetFile(int slot, std::vector<std::uint8_t> &memory, DirectoryInfo &record)
{
    memory.clear();
    m_lastFileLength = 0;
    if (!m_open)
        return fail("GetBlock called when file closed");
    if (!SlotOk(slot))
        return fail(kBadSlot);
    std::uint32_t n = record.slot(slot);
    if (n == 0)
        return true; // an empty slot
    // A failure hands back no bytes at all.
    struct ClearOnFailure
    {
        std::vector<std::uint8_t> &memory;
        bool done = false;
        ~ClearOnFailure()
        {
            if (!done)
                memory.clear();
        }
    } guard{memory};
    try {
        Block first;
        if (!VMK_GetFileBlock(n, first) || !firstBlockStillOwned(first, record))
            return false;
        const std::size_t firstLength = GetU16(first.data() + kFileDataLength);
        if (firstLength < 4 || firstLength > kFileDataBytes)
            return fail(kFileInvalid);
        const std::uint32_t count = GetU32(first.data() + kFileDataOffset);
        // No chain in this file can hold more than its blocks can carry.
        const std::uint64_t total = std::uint64_t{count} + 4;
        // No chain in this file can carry more than its blocks can hold, so a larger count marks
        // damage before memory is sized.
        if (total > m_blockCount * kFileDataBytes)
            return fail(kFileInvalid);
        // memory includes the four count bytes, like the buffer storeFile takes.
        memory.assign(static_cast<std::size_t>(total), 0);

        std::vector<std::uint8_t> ahead; // blocks read ahead along a contiguous chain
        std::uint64_t aheadFirst = 0;
        std::size_t aheadCount = 0;
        const std::uint8_t *block = first.data();
        std::size_t copied = 0;
        std::unordered_set<std::uint32_t> seen{n};
        for (;;) {
            const std::size_t length = GetU16(block + kFileDataLength);
            if (length > kFileDataBytes)
                return fail(kFileInvalid);
            const std::size_t part = std::min<std::size_t>(length, total - copied);
            std::memcpy(memory.data() + copied, block + kFileDataOffset, part);
            copied += part;
            if (copied == total)
                break;
            n = GetU32(block + kNextOffset);
            if (n == 0 || !inFile(n) || !seen.insert(n).second)
                return fail(kFileInvalid); // the chain ends early, leaves the file or loops
            // When n lies outside the buffered range, one device read fetches from n the least of
            // the blocks still needed, 256, and the blocks to the end of the file. With 10000
            // bytes left, that is 3 blocks; a contiguous chain then costs one read per run.
            if (n < aheadFirst || n >= aheadFirst + aheadCount) {
                const std::size_t left = (total - copied + kFileDataBytes - 1) / kFileDataBytes;
                aheadCount = static_cast<std::size_t>(
                    std::min<std::uint64_t>({left, kRunLimit, m_blockCount - n}));
                aheadFirst = n;
                ahead.resize(aheadCount * kBlockBytes);
                std::string error;
                if (!m_device.read(n, ahead.data(), aheadCount, error))
                    return fail(error);
            }
            block = ahead.data() + (n - aheadFirst) * kBlockBytes;
            // Read-ahead blocks come straight from the device, so only the second signature byte
            // is checked; it is 'S' in both file signatures.
            if (block[1] != 'S')
                return fail(kFileInvalid);
        }
        // m_lastFileLength is set only after the whole file is copied.
        m_lastFileLength = count;
        guard.done = true;
        return true;
    } catch (const std::bad_alloc &) {
        memory.clear();
        return fail("Out of Memory");
    }
}

bool BlockFile::VMK_GetFile(int slot, const std::string &path, DirectoryInfo &record)
{
    std::vector<std::uint8_t> memory;
    if (!VMK_GetFile(slot, memory, record))
        return false;
    std::error_code ec;
    // An existing read-only target is made writable before it is truncated; a failure here only
    // shows up when the open fails.
    if (std::filesystem::exists(path, ec)) {
        std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add, ec);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // Only the bytes after the count are written, so an empty slot yields an empty file.
    if (memory.size() > 4)
        out.write(reinterpret_cast<const char *>(memory.data() + 4),
                  static_cast<std::streamsize>(memory.size() - 4));
    out.close();
    // Checking after close catches a failed open, write or close.
    if (!out)
        return fail("File Error during VMK_GetFile()\n" + path + ": " + std::strerror(errno));
    return true;
}

bool BlockFile::VMK_DeleteFile(int slot, DirectoryInfo &record)
{
    // An invalid or empty slot counts as success here, whereas VMK_SetFileTime fails on an invalid
    // slot.
    if (!SlotOk(slot))
        return true;
    const std::uint32_t old = record.slot(slot);
    if (old == 0)
        return true;
    if (!m_open)
        return fail("PutBlock called when file closed");
    if (m_readOnly)
        return fail("Write error\nThe database is open read-only.");
    // The entry lets go of the chain before its blocks are freed.
    if (!record.unlisted && !patchU32({record.block, record.index}, SlotOffset(slot), 0))
        return false;
    record.slot(slot) = 0;
    std::vector<std::uint32_t> chain;
    // The barrier puts the cleared slot on disk before the blocks are freed. If the chain cannot
    // be walked, the slot is already cleared and its blocks stay allocated.
    if (!collectFileChain(old, chain) || !barrier())
        return false;
    return m_allocation.release(chain);
}

std::uint32_t BlockFile::VMK_GetFileTime(int slot, DirectoryInfo &record)
{
    Block first;
    // Returns 0 alike for an empty slot, a bad slot and an unreadable first block.
    if (!SlotOk(slot) || record.slot(slot) == 0 || !VMK_GetFileBlock(record.slot(slot), first))
        return 0;
    return GetU32(first.data() + kFileTime);
}

bool BlockFile::VMK_SetFileTime(int slot, DirectoryInfo &record, std::uint32_t time)
{
    if (!SlotOk(slot))
        return fail(kBadSlot);
    if (record.slot(slot) == 0)
        return true;
    Block first;
    if (!VMK_GetFileBlock(record.slot(slot), first))
        return false;
    PutU32(first.data() + kFileTime, time);
    // The whole first block is written back with only the time changed.
    return VMK_PutBlock(record.slot(slot), first);
}

bool BlockFile::storedFileLength(int slot, const DirectoryInfo &record, std::uint32_t &count)
{
    count = 0;
    if (!SlotOk(slot))
        return fail(kBadSlot);
    if (record.slot(slot) == 0)
        return true;
    Block first;
    if (!VMK_GetFileBlock(record.slot(slot), first))
        return false;
    // A first block with fewer than four data bytes has no count to give.
    if (GetU16(first.data() + kFileDataLength) < 4)
        return fail(kFileInvalid);
    count = GetU32(first.data() + kFileDataOffset);
    return true;
}

} // namespace vmk
