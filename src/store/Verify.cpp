// Verification: every block is read once in file order, then the allocation chain, the
// directory chain and every record's chains are checked against what the scan saw.

#include "platform/BlockView.h"
#include "platform/Progress.h"
#include "platform/UserPrompt.h"
#include "store/BlockFile.h"
#include "store/ChainChecks.h"
#include "store/FormatText.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>

namespace vmk {

using namespace store;

namespace {

constexpr std::size_t kScanRun = 256; // blocks read at once in the scan (1 MB)
constexpr const char *kLoopText =
    "Count of directories in chain higher than expected, possible loop\n";

bool HasSignature(const std::uint8_t *block, const char (&signature)[4])
{
    return std::memcmp(block, signature, 4) == 0;
}

// The leading text of a foreign block for the failure message: its first four bytes up to a
// NUL, anything unprintable shown as '?'.
std::string LeadingText(const std::uint8_t *block)
{
    std::string text;
    for (std::size_t i = 0; i < 4 && block[i] != 0; ++i)
        text += block[i] >= 0x20 && block[i] < 0x7F ? static_cast<char>(block[i]) : '?';
    return text;
}

class Bitmap
{
public:
    explicit Bitmap(std::uint64_t blocks)
        : m_bytes(static_cast<std::size_t>(blocks / 8 + 1), 0)
    { }
    void set(std::uint64_t n) { m_bytes[n / 8] |= static_cast<std::uint8_t>(1u << (n % 8)); }
    void clear(std::uint64_t n) { m_bytes[n / 8] &= static_cast<std::uint8_t>(~(1u << (n % 8))); }
    bool test(std::uint64_t n) const { return (m_bytes[n / 8] >> (n % 8)) & 1u; }
    std::uint8_t byte(std::size_t i) const { return m_bytes[i]; }
    std::size_t size() const { return m_bytes.size(); }

private:
    std::vector<std::uint8_t> m_bytes;
};

std::uint64_t EntryKey(std::uint32_t block, unsigned index)
{
    return std::uint64_t{block} * kEntriesPerBlock + index;
}

bool IsContinuationStatus(std::uint8_t status)
{
    return status >= 2 && status <= kStatusLayoutContinuation;
}

// What the scan of every block found, for the checks of the chains that follow it, and what
// those chains reached.
struct Scan
{
    explicit Scan(std::uint64_t blockCount)
        : blocks(blockCount)
        , used(blockCount)
        , directories(blockCount)
        , stored(blockCount)
        , reached(blockCount)
        , heads(static_cast<std::size_t>(blockCount))
        , reachedContinuations(blockCount * kEntriesPerBlock)
    { }
    std::uint64_t blocks;
    Bitmap used;
    Bitmap directories; // cleared as the directory chain meets them
    Bitmap stored; // stored-file and header blocks: only a chain makes them of use
    Bitmap reached; // the stored-file and header blocks a chain reached
    std::vector<FileBlockHead> heads;
    Bitmap reachedContinuations; // by EntryKey
    std::uint64_t allocationBlocks = 0;
    // Continuation entries in the directory chain's blocks, and those a record's chain reached.
    std::vector<std::pair<std::uint32_t, unsigned>> continuations;
    std::vector<std::uint32_t> markedUnused; // zero blocks with their bit set
    std::vector<std::uint32_t> usedUnmarked; // stored-file or header blocks with their bit clear
};

// The file as seen by the chain checks: whole blocks from the file (never from the store's
// cache, so verification reports what is really in the file), stored-file block heads from
// what the scan kept.
class ScannedFile final : public BlockSource
{
public:
    ScannedFile(const BlockView &view, Scan &scan)
        : m_view(view)
        , m_scan(scan)
    { }
    std::uint64_t blockCount() const override { return m_scan.heads.size(); }
    bool readBlock(std::uint32_t n, Block &block) override
    {
        const std::uint8_t *bytes = viewBlock(n, block);
        if (bytes != nullptr && bytes != block.data())
            std::memcpy(block.data(), bytes, kBlockBytes);
        return bytes != nullptr;
    }
    const std::uint8_t *viewBlock(std::uint32_t n, Block &scratch) override
    {
        if (n >= m_scan.heads.size())
            return nullptr;
        std::string error;
        const std::uint8_t *bytes = m_view.blocks(n, 1, m_buffer, error);
        if (bytes == m_buffer.data() && bytes != nullptr) {
            std::memcpy(scratch.data(), bytes, kBlockBytes);
            return scratch.data();
        }
        return bytes;
    }
    bool readFileBlockHead(std::uint32_t n, FileBlockHead &head) override
    {
        if (n >= m_scan.heads.size())
            return false;
        head = m_scan.heads[n];
        return true;
    }
    void reachedFileBlock(std::uint32_t n) override { m_scan.reached.set(n); }
    void reachedContinuation(std::uint32_t block, unsigned index) override
    {
        m_scan.reachedContinuations.set(EntryKey(block, index));
    }

private:
    const BlockView &m_view;
    Scan &m_scan;
    std::vector<std::uint8_t> m_buffer;
};

// Each phase returns false with the reason in error, or with an empty error on a Cancel.

// 1. Every block once, in runs: what kind each is and the heads of stored-file blocks.
bool ScanBlocks(const BlockView &view, Progress &progress, Scan &scan, std::string &error)
{
    std::vector<std::uint8_t> buffer;
    for (std::uint64_t first = 0; first < scan.blocks; first += kScanRun) {
        if (progress.cancelled())
            return false;
        progress.report(FormatText("Database Verification -> Checking block %d", int(first)));
        const std::size_t count =
            static_cast<std::size_t>(std::min<std::uint64_t>(kScanRun, scan.blocks - first));
        std::string readError;
        const std::uint8_t *run = view.blocks(first, count, buffer, readError);
        if (run == nullptr) {
            // Find the block that cannot be read.
            for (std::size_t i = 0; i < count; ++i) {
                if (view.blocks(first + i, 1, buffer, readError) == nullptr) {
                    error = FormatText("GetBlock Error on %d", int(first + i));
                    return false;
                }
            }
            error = FormatText("GetBlock Error on %d", int(first));
            return false;
        }
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t n = first + i;
            const std::uint8_t *block = run + i * kBlockBytes;
            if (HasSignature(block, kFileSignature)
                || HasSignature(block, kFileContinuationSignature)
                || HasSignature(block, kHeaderSignature)) {
                scan.used.set(n);
                scan.stored.set(n);
            } else if (HasSignature(block, kAllocationSignature)) {
                scan.used.set(n);
                ++scan.allocationBlocks;
            } else if (HasSignature(block, kDirectorySignature)) {
                scan.used.set(n);
                scan.directories.set(n);
            } else if (block[0] != 0 || block[1] != 0) {
                error = FormatText("Found non-File System block #%d, Header=%s\n", int(n),
                                   LeadingText(block).c_str());
                return false;
            }
            if (block[1] == 'S')
                scan.heads[static_cast<std::size_t>(n)] = ReadFileBlockHead(block);
        }
    }
    return true;
}

// 2. The allocation chain against the blocks in use; firstDirectory receives the head of the
// directory chain that block 1 names.
bool CheckAllocationChain(BlockSource &source, Progress &progress, Scan &scan,
                          std::uint32_t &firstDirectory, std::string &error)
{
    progress.report("Database Verification -> Checking allocation tables");
    bool mismatch = false;
    std::string mismatchText;
    std::uint64_t allocationBlocks = scan.allocationBlocks;
    Block block;
    std::uint64_t k = 0;
    for (std::uint32_t n = kFirstAllocationBlock; n != 0; ++k) {
        if (progress.cancelled())
            return false;
        if (!source.readBlock(n, block) || block[2] != 'A') {
            error = FormatText("GetBlock Error on %d", int(n));
            return false;
        }
        if (allocationBlocks == 0) {
            error = "Too many allocation blocks in chain, possible loop\n";
            return false;
        }
        --allocationBlocks;
        if (k == 0)
            firstDirectory = GetU32(block.data() + kAllocFirstDirectoryOffset);
        const std::uint64_t base = std::uint64_t{kBlocksPerAllocationBlock} * k;
        for (std::size_t i = 0; i < kBitmapBytes && base + 8 * i < scan.blocks; ++i) {
            const std::uint64_t at = base + 8 * i; // a multiple of 8
            std::uint8_t differs = static_cast<std::uint8_t>(
                block[kBitmapOffset + i] ^ scan.used.byte(static_cast<std::size_t>(at / 8)));
            if (scan.blocks - at < 8)
                differs &= static_cast<std::uint8_t>((1u << (scan.blocks - at)) - 1);
            for (int j = 0; j < 8; ++j) {
                if (((differs >> j) & 1u) == 0)
                    continue;
                const std::uint64_t b = at + static_cast<unsigned>(j);
                // What a write cut off leaves is in use by nothing, not damage: a block marked
                // but never written, or a stored-file block not (or no longer) marked, which
                // only counts when a chain reaches it.
                if (!scan.used.test(b)) {
                    scan.markedUnused.push_back(static_cast<std::uint32_t>(b));
                    continue;
                }
                if (scan.stored.test(b)) {
                    scan.usedUnmarked.push_back(static_cast<std::uint32_t>(b));
                    continue;
                }
                mismatch = true; // the last differing block wins
                mismatchText =
                    FormatText("Mismatch between actual(%d) and allocated array(%d) for block %d\n",
                               1, 0, int(b));
            }
        }
        // Blocks past the end of the file are never in use: a bit set there (left by a write
        // that was cut off) would make the next allocation grow the file from beyond it.
        for (std::size_t i = 0; i < kBitmapBytes; ++i) {
            const std::uint64_t at = base + 8 * i;
            if (at + 8 <= scan.blocks)
                continue;
            std::uint8_t beyond = block[kBitmapOffset + i];
            if (at < scan.blocks)
                beyond &= static_cast<std::uint8_t>(~((1u << (scan.blocks - at)) - 1));
            if (beyond == 0)
                continue;
            const int j = std::countr_zero(beyond);
            mismatch = true;
            mismatchText =
                FormatText("Mismatch between actual(%d) and allocated array(%d) for block %d\n", 0,
                           1, int(at + static_cast<unsigned>(j)));
            break;
        }
        n = GetU32(block.data() + kNextOffset);
    }
    if (allocationBlocks != 0) {
        error = "Allocation blocks in DB does not match Allocation blocks in chain";
        return false;
    }
    if (mismatch) {
        error = mismatchText;
        return false;
    }
    return true;
}

// 3. The directory chain and every record in it; headEntries receives the count of records.
bool CheckDirectoryChain(BlockSource &source, Progress &progress, Scan &scan,
                         std::uint32_t firstDirectory, std::uint64_t records,
                         std::uint64_t &headEntries, std::string &error)
{
    Block scratch;
    headEntries = 0;
    std::uint32_t previous = 0;
    for (std::uint32_t n = firstDirectory; n != 0;) {
        if (progress.cancelled())
            return false;
        progress.report(FormatText("Database Verification -> Checking directory block %d", int(n)));
        const std::uint8_t *block = source.viewBlock(n, scratch);
        if (block == nullptr) {
            error = FormatText("GetBlock Error on %d\n", int(n));
            return false;
        }
        if (!HasSignature(block, kDirectorySignature)) {
            error = FormatText("Invalid directory block %d (0x%6.0x\n", int(n), unsigned(n));
            return false;
        }
        // A directory block met twice: the chain loops, with or without records in it.
        if (!scan.directories.test(n)) {
            error = kLoopText;
            return false;
        }
        scan.directories.clear(n);
        // The back link too: compaction and recovery follow it.
        if (GetU32(block + kDirPreviousOffset) != previous) {
            error = FormatText("Invalid back link in directory block %d\n", int(n));
            return false;
        }
        for (unsigned i = 0; i < kEntriesPerBlock; ++i) {
            const std::uint8_t status = block[EntryOffset(i)];
            if (IsContinuationStatus(status))
                scan.continuations.emplace_back(n, i);
            if (status != kStatusPhoto && status != kStatusLayout)
                continue;
            ++headEntries;
            if (!CheckHeadEntry(source, block, n, i, error))
                return false;
        }
        if (headEntries > records) {
            error = kLoopText;
            return false;
        }
        previous = n;
        n = GetU32(block + kNextOffset);
    }
    return true;
}

// 4. Directory blocks the chain did not reach, then the count of records.
bool CheckDirectoryCount(BlockSource &source, Progress &progress, const Scan &scan,
                         std::uint64_t headEntries, std::uint64_t records, std::string &error)
{
    progress.report("Database Verification -> Verifying directory allocation");
    Block block;
    bool orphan = false;
    for (std::uint64_t n = 0; n < scan.blocks; ++n) {
        if (!scan.directories.test(n))
            continue;
        if (!source.readBlock(static_cast<std::uint32_t>(n), block)) {
            error = FormatText("GetBlock error on %d\n", int(n));
            return false;
        }
        orphan = true;
    }
    if (orphan) {
        error = "Directory block count does not match actual allocated directory blocks\n";
        return false;
    }
    if (headEntries != records) {
        error = FormatText("Directory chain count(%d) does not match actual allocated directory "
                           "entries(%d)\n",
                           int(headEntries), int(records));
        return false;
    }
    return true;
}

// 5. The header chain from block 0; its blocks are of use like those of stored files.
void MarkHeaderChain(BlockSource &source, Scan &scan)
{
    Block block;
    std::uint64_t steps = 0;
    for (std::uint32_t n = 0; steps < scan.blocks; ++steps) {
        if (!source.readBlock(n, block) || !HasSignature(block.data(), kHeaderSignature)
            || scan.reached.test(n))
            return; // the open has read the chain; a damage here is not a leak
        scan.reached.set(n);
        n = GetU32(block.data() + kNextOffset);
        if (n == 0 || n >= scan.blocks)
            return;
    }
}

// What no chain reached: blocks in use by nothing, continuation entries no record owns.
BlockFile::Leaks FindLeaks(const Scan &scan)
{
    BlockFile::Leaks leaks;
    for (std::uint64_t n = 0; n < scan.blocks; ++n) {
        if (scan.stored.test(n) && !scan.reached.test(n))
            leaks.blocks.push_back(static_cast<std::uint32_t>(n));
    }
    leaks.blocks.insert(leaks.blocks.end(), scan.markedUnused.begin(), scan.markedUnused.end());
    std::sort(leaks.blocks.begin(), leaks.blocks.end());
    for (const auto &[block, index] : scan.continuations) {
        if (!scan.reachedContinuations.test(EntryKey(block, index)))
            leaks.entries.emplace_back(block, index);
    }
    return leaks;
}

} // namespace

std::string BlockFile::Leaks::text() const
{
    std::string text;
    if (!blocks.empty())
        text += FormatText(blocks.size() == 1 ? "%d block in use by nothing\n"
                                              : "%d blocks in use by nothing\n",
                           int(blocks.size()));
    if (!entries.empty())
        text += FormatText(entries.size() == 1 ? "%d directory entry in use by nothing\n"
                                               : "%d directory entries in use by nothing\n",
                           int(entries.size()));
    return text;
}

bool BlockFile::VMK_VerifyDatabase(Progress &progress, const HeaderCheck &checkHeader)
{
    m_lastError.clear();
    // A file that changes under the scan would look damaged: a reader keeps writers out while
    // it verifies, and says so rather than judging a file another program is writing.
    std::string lockError;
    const WriterLock::Result hold = m_device.holdStill(lockError);
    if (hold == WriterLock::Result::HeldElsewhere) {
        m_lastError = "the catalogue is being written by another program";
        m_prompt.tell("Database verification is not possible now:\n" + m_lastError
                          + ".\nVerify it when that program has closed it.",
                      PromptIcon::Warning);
        return false;
    }
    struct Release
    {
        BlockDevice &device;
        ~Release() { device.releaseHold(); }
    } release{m_device};
    std::string exceptionText;
    bool sound = false;
    try {
        sound = verify(progress, checkHeader);
    } catch (const std::bad_alloc &) {
        m_lastError = "Out of Memory";
    } catch (const std::exception &error) {
        exceptionText = error.what();
    }
    if (sound)
        return true;
    // A Cancel ends the run without a text and without the failure message.
    if (m_lastError.empty() && exceptionText.empty() && progress.cancelled())
        return false;
    if (!exceptionText.empty())
        m_lastError += "\n" + exceptionText;
    m_prompt.tell("Database verification failed.\nPlease report this problem to VMK support.\n"
                  "Try and export database to new database before doing anything else\n"
                  "Error Message = "
                      + m_lastError,
                  PromptIcon::Error);
    return false;
}

bool BlockFile::verify(Progress &progress, const HeaderCheck &checkHeader)
{
    m_allocation.rewind();
    m_leaks = {};
    if (!m_open)
        return fail("GetBlock called when file closed");
    std::string error;
    if (checkHeader && !checkHeader(error))
        return fail(error);
    std::uint64_t length = 0;
    if (!m_device.length(length, error))
        return fail("Seek error during VMK_GetDBLength()");
    // Block numbers are 32-bit: anything past them cannot be part of the catalogue.
    Scan scan(std::min<std::uint64_t>(length / kBlockBytes, 0xFFFFFFFFu));
    error.clear();
    std::optional<BlockView> ownView;
    const BlockView &view = m_view ? *m_view : ownView.emplace(m_device, scan.blocks);
    if (!ScanBlocks(view, progress, scan, error))
        return fail(error);
    ScannedFile source(view, scan);
    std::uint32_t firstDirectory = 0;
    if (!CheckAllocationChain(source, progress, scan, firstDirectory, error))
        return fail(error);
    const std::uint64_t records = recordCount();
    std::uint64_t headEntries = 0;
    if (!CheckDirectoryChain(source, progress, scan, firstDirectory, records, headEntries, error))
        return fail(error);
    if (!CheckDirectoryCount(source, progress, scan, headEntries, records, error))
        return fail(error);
    MarkHeaderChain(source, scan);
    // A block a chain reaches must be marked, or the next allocation would take it.
    for (const std::uint32_t b : scan.usedUnmarked) {
        if (scan.reached.test(b))
            return fail(
                FormatText("Mismatch between actual(%d) and allocated array(%d) for block %d\n", 1,
                           0, int(b)));
    }
    m_leaks = FindLeaks(scan);
    return true;
}

} // namespace vmk
