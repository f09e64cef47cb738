/*
 * Manages one open database file on a BlockDevice. It opens or creates the file, settles what an
 * interrupted run left, and reads the multi-block header into m_headerImage. Reads go through the
 * optional in-place view, then the BlockCache, then the device. Typed getters check a kind byte
 * and leave the failure in m_lastError through fail. Every write goes through writeBlocks, which
 * tells the cache the outcome and marks the file unsynced until barrier syncs it. Allocation and
 * freeing are delegated to m_allocation. A database must be opened by VMK_OpenDatabase before the
 * other calls; VMK_CloseDatabase and each open reset all per-file state.
 */
#include "store/BlockFile.h"

#include "platform/UserPrompt.h"

#include <cstring>
#include <filesystem>
#include <new>

namespace vmk {

using namespace store;

namespace {

// Texts that methods below leave as the failure reason or show to the user.
constexpr const char *kNotValid = "File is not a valid VMK database.";
constexpr const char *kNoOptions =
    "Unable to retrieve database options and column information for database ";
constexpr const char *kInvalidFormat = "Invalid database format";
constexpr const char *kDirectoryInvalid =
    "Directory block is invalid\nDatabase is corrupted and must be recovered";
constexpr const char *kFileInvalid =
    "File block is invalid\nDatabase is corrupted and must be recovered";
constexpr const char *kAllocationInvalid =
    "Allocation block is invalid\nDatabase is corrupted and must be recovered";

// Checks the first four bytes, as block 0 and every header continuation block must carry them.
bool HasSignatureVmk(const Block &block)
{
    // A string compare: "VMK" followed by its terminating NUL.
    return std::memcmp(block.data(), kHeaderSignature, 4) == 0;
}

} // namespace

BlockFile::BlockFile(UserPrompt &prompt)
    : m_prompt(prompt)
{ }

// Closing here gives pending unsynced writes one sync attempt.
BlockFile::~BlockFile()
{
    VMK_CloseDatabase();
}

void BlockFile::setWriteHook(BlockDevice::WriteHook hook)
{
    // Kept so openOrCreate can hand the same hook to the device again on every open.
    m_hook = std::move(hook);
    m_device.setWriteHook(m_hook);
}

void BlockFile::setFaultPoint(std::shared_ptr<BlockDevice::FaultPoint> fault)
{
    m_fault = std::move(fault);
    m_device.setFaultPoint(m_fault);
}

bool BlockFile::barrier()
{
    // Nothing has been written since the last successful sync, so there is nothing to make
    // durable.
    if (!m_unsynced)
        return true;
    std::string error;
    if (!m_device.sync(error)) {
        // m_unsynced stays true, so a later barrier or close tries the sync again.
        m_writeFailed = true;
        return fail("Write error\n" + error);
    }
    m_unsynced = false;
    return true;
}

bool BlockFile::fail(std::string text)
{
    m_lastError = std::move(text);
    return false;
}

// Returns every per-file member to the state of a new file. It runs on each open and after each
// close, so nothing of an earlier file carries over. m_lastError is not touched here.
void BlockFile::resetState()
{
    m_photos.clear();
    m_layouts.clear();
    m_checkedEntries.clear();
    m_listedEntries = {};
    m_chainHeads = {};
    m_view.reset();
    m_photoIndex.clear();
    m_layoutIndex.clear();
    m_headerImage.clear();
    m_cache.clear();
    m_allocation.reset();
    m_reserved.clear();
    m_unlisted.clear();
    m_moveNote = {};
    m_freeEntryBlock = 0;
    m_firstDirectoryBlock = kFirstDirectoryBlockOfNewFile;
    m_head = m_tail = {m_firstDirectoryBlock, 0};
    m_lastSerial = 0;
    m_lastFileLength = 0;
    m_blockCount = 0;
}

bool BlockFile::VMK_OpenDatabase(const std::string &path, bool create, Records records)
{
    if (m_open)
        return fail("Database already open\nPlease contact VMK support if this message appears.");
    m_lastError.clear();
    // Decides which list recordCount counts and whether an in-place view is set up.
    m_checkOnly = records == Records::CheckOnly;
    try {
        if (openOrCreate(path, create))
            return true;
    } catch (const std::bad_alloc &) {
        m_lastError = "Out of Memory";
    } catch (const std::exception &error) {
        m_lastError = std::string("System Error during open\n") + error.what();
    }
    // The reason is saved around the close and put back, so it is what the caller sees.
    const std::string error = m_lastError;
    VMK_CloseDatabase();
    m_lastError = error;
    return false;
}

bool BlockFile::openOrCreate(const std::string &path, bool create)
{
    resetState();
    m_readOnly = false;
    m_path = path;
    m_device.setWriteHook(m_hook);
    m_device.setFaultPoint(m_fault);
    m_unsynced = false;
    m_writeFailed = false;
    std::error_code ec;
    m_createdFile = false;
    if (create) {
        // Create never overwrites: an existing path is refused before the device is touched.
        if (std::filesystem::exists(path, ec))
            return fail(kAlreadyExists);
        std::string error;
        if (!m_device.create(path, error))
            return fail("Unable to create new library");
        m_createdFile = true;
        m_open = true;
        m_closedFlag = false;
        if (!createNewFile())
            return false;
    } else {
        if (!std::filesystem::exists(path, ec))
            return fail("Database does not exist");
        if (!IsWritable(path)) {
            m_readOnly = true;
            // The notice is skipped for read-only mounts and removable disks.
            if (!OnReadOnlyMount(path) && !OnRemovableDisk(path)) {
                m_prompt.tell("Notice: " + path
                                  + " is a read-only file\nand cannot be modified.\n\nModify "
                                    "file attributes if you want to update this library.",
                              PromptIcon::Information);
            }
        }
        std::string error;
        if (!m_device.open(
                path, m_readOnly ? BlockDevice::Access::ReadOnly : BlockDevice::Access::ReadWrite,
                error))
            return fail("Unable to open library");
        // The device's answer wins, so a read-write request the device granted read-only is
        // treated as read-only.
        m_readOnly = m_device.readOnly();
        m_open = true;
        m_closedFlag = false;
        std::uint64_t length = 0;
        if (!m_device.length(length, error))
            return fail("System Error during open\n" + error);
        // A trailing partial block is not counted: a length of two and a half blocks gives 2.
        m_blockCount = length / kBlockBytes;
        // Only a writer knows the file holds still while the view lives: another program's
        // compaction could cut the pages of a reader's view from under it.
        if (m_checkOnly && !m_readOnly) {
            // The record list is read through the chain of directory blocks, which runs through
            // the file from start to end; verification reads the whole file next.
            m_view = std::make_unique<BlockView>(m_device, m_blockCount);
            m_view->readAhead();
        }
        Block block0;
        if (!VMK_GetBlock(0, block0))
            return fail(kNotValid);
        // The signature is the three letters and their terminating zero.
        if (std::memcmp(block0.data(), "VMK", 4) != 0)
            return fail(kNotValid);
        // A move a compaction left half done is finished before the record list is read, so
        // the list is read from the chain as it ends up; what cannot be finished is left for
        // verify to name.
        if (!m_readOnly && !finishStoppedCompaction()) {
            // A failed finish is not fatal: the allocator re-reads the disk and the open goes on.
            m_allocation.forget();
            m_lastError.clear();
        }
        if (!loadRecordList())
            return false;
        // Finishing what a stop cut off; a chain it cannot walk is left for verify to name.
        if (!m_readOnly && !(m_allocation.clearBeyond(m_blockCount) && settleRecordList())) {
            m_allocation.forget();
            m_lastError.clear();
        }
        // These are needed only while the list is loaded and settled.
        m_listedEntries = {};
        m_chainHeads = {};
    }
    // For a new file, block 0's length field is zero, so the header is read at
    // kDefaultHeaderLength.
    if (!VMK_ReadHeader()) {
        // VMK_ReadHeader tells the user and clears the reason, so a generic one is put back here.
        if (m_lastError.empty())
            m_lastError = kNoOptions;
        return false;
    }
    return true;
}

std::uint64_t BlockFile::recordCount() const
{
    return m_checkOnly ? m_checkedEntries.size() : m_photos.size() + m_layouts.size();
}

bool BlockFile::createNewFile()
{
    // Writes three zeroed blocks in one call: block 0 with the header signature, and block 1 as
    // the allocation block naming the first directory block. 0x07 sets the bitmap bits of blocks
    // 0, 1 and 2. Block 2 carries the directory signature.
    std::vector<std::uint8_t> blocks(3 * kBlockBytes, 0);
    std::memcpy(blocks.data(), kHeaderSignature, 4);
    std::uint8_t *allocation = blocks.data() + kBlockBytes;
    std::memcpy(allocation, kAllocationSignature, 4);
    PutU32(allocation + kAllocFirstDirectoryOffset, kFirstDirectoryBlockOfNewFile);
    allocation[kBitmapOffset] = 0x07; // blocks 0, 1 and 2
    std::memcpy(blocks.data() + 2 * kBlockBytes, kDirectorySignature, 4);
    if (!writeBlocks(0, blocks.data(), 3))
        return false;
    m_head = m_tail = {kFirstDirectoryBlockOfNewFile, 0};
    m_lastSerial = 0;
    return true;
}

bool BlockFile::VMK_CloseDatabase()
{
    // The value-list builders belong to the catalogue; they stop on their own before this.
    if (m_open && !m_readOnly && m_unsynced) {
        std::string ignored; // a close has nobody left to report a failure to
        m_device.sync(ignored);
    }
    m_view.reset(); // it reads the device
    m_device.close();
    m_open = false;
    m_readOnly = true;
    m_closedFlag = true;
    resetState();
    return true;
}

// In-place view bytes come first, then the cache; only a block read from the device is added to
// the cache. A view block is never cached.
const Block *BlockFile::cachedBlock(std::uint32_t n)
{
    if (const std::uint8_t *bytes = m_view ? m_view->inPlace(n) : nullptr)
        return reinterpret_cast<const Block *>(bytes);
    if (const Block *cached = m_cache.find(n))
        return cached;
    auto block = std::make_unique<Block>();
    if (!VMK_GetBlock(n, *block))
        return nullptr;
    return m_cache.keep(n, std::move(block));
}

const Block *BlockFile::directoryBlock(std::uint32_t n)
{
    if (!m_open) {
        fail("GetBlock called when file closed");
        return nullptr;
    }
    if (!inFile(n)) {
        fail(kDirectoryInvalid);
        return nullptr;
    }
    const Block *block = cachedBlock(n);
    // Only byte 2 is checked; a mismatching block is dropped, so a later request reads the device
    // again.
    if (block && (*block)[2] != 'r') {
        m_cache.drop(n);
        fail(kDirectoryInvalid);
        return nullptr;
    }
    return block;
}

const Block *BlockFile::allocationBlock(std::uint32_t n)
{
    if (!m_open) {
        fail("GetBlock called when file closed");
        return nullptr;
    }
    if (!inFile(n)) {
        fail(kAllocationInvalid);
        return nullptr;
    }
    const Block *block = cachedBlock(n);
    if (block && (*block)[2] != 'A') {
        m_cache.drop(n);
        fail(kAllocationInvalid);
        return nullptr;
    }
    return block;
}

// Makes no range check and adds nothing to the cache; it copies a cached block or reads one block
// from the device.
bool BlockFile::VMK_GetBlock(std::uint32_t n, Block &buffer)
{
    if (!m_open)
        return fail("GetBlock called when file closed");
    if (const Block *cached = m_cache.find(n)) {
        buffer = *cached;
        return true;
    }
    std::string error;
    if (!m_device.read(n, buffer.data(), 1, error))
        return fail(error);
    return true;
}

bool BlockFile::VMK_GetDirectoryBlock(std::uint32_t n, Block &buffer)
{
    const Block *block = directoryBlock(n);
    if (!block)
        return false;
    buffer = *block;
    return true;
}

bool BlockFile::VMK_GetAllocationBlock(std::uint32_t n, Block &buffer)
{
    const Block *block = allocationBlock(n);
    if (!block)
        return false;
    buffer = *block;
    return true;
}

// The kind byte is byte 1 here, and file blocks are never cached.
bool BlockFile::VMK_GetFileBlock(std::uint32_t n, Block &buffer)
{
    if (!m_open)
        return fail("GetBlock called when file closed");
    if (!inFile(n))
        return fail(kFileInvalid);
    if (!VMK_GetBlock(n, buffer))
        return false;
    if (buffer[1] != 'S')
        return fail(kFileInvalid);
    return true;
}

bool BlockFile::VMK_PutBlock(std::uint32_t n, const Block &buffer)
{
    if (!m_open)
        return fail("PutBlock called when file closed");
    // Only block 0 is checked for a signature; other blocks are written as given.
    if (n == 0 && !HasSignatureVmk(buffer)) {
        // Block 0 without its signature would make the file unopenable: refuse the write.
        const char *text = "Invalid system block - If error persists, contact VMK support";
        m_prompt.tell(text, PromptIcon::Warning);
        return fail(text);
    }
    // A raw write may change a bitmap or a link of the allocation chain behind the allocator.
    m_allocation.forget();
    return writeBlocks(n, buffer.data(), 1);
}

bool BlockFile::writeBlocks(std::uint32_t first, const std::uint8_t *data, std::size_t count)
{
    if (!m_open)
        return fail("PutBlock called when file closed");
    if (m_readOnly)
        return fail("Write error\nThe database is open read-only.");
    // Each write ends a verification's leak list, since a block found unused may now be in use.
    m_leaks = {}; // what verification found may be in use now
    // Set before the write, so a failed write is still synced by the next barrier or close.
    m_unsynced = true;
    std::string error;
    const bool written = m_device.write(first, data, count, error);
    // The cache learns the outcome either way; on failure it drops its copies of these blocks.
    m_cache.noteWrite(first, data, count, written);
    if (!written) {
        m_writeFailed = true;
        m_allocation.forget(); // re-read from the disk on the next allocation
        // The device's text is prefixed once, never doubled when it already is exactly the prefix.
        return fail(error == "Write error" ? error : "Write error\n" + error);
    }
    // Writing 3 blocks from block 0 to an empty file raises the count to 3; a write inside the
    // file leaves it.
    m_blockCount = std::max<std::uint64_t>(m_blockCount, std::uint64_t{first} + count);
    return true;
}

bool BlockFile::VMK_AllocateBlock(std::uint32_t &n)
{
    std::vector<std::uint32_t> blocks;
    if (!m_allocation.allocate(1, blocks))
        return false;
    n = blocks.front();
    return true;
}

bool BlockFile::InsertBlock(std::uint32_t &n, const Block &buffer)
{
    if (!m_open)
        return fail("InsertBlock called when file closed");
    if (!VMK_AllocateBlock(n))
        return false;
    Block scratch;
    // Records whether the block already lay in the file and could be read before the write.
    const bool existed = n < m_blockCount && VMK_GetBlock(n, scratch);
    if (!VMK_PutBlock(n, buffer)) {
        const std::string kept = m_lastError;
        VMK_FreeBlock(n);
        n = 0;
        // A block past the end would have grown the file, so its failed write is reported as a
        // full disk. The block is freed again and n is zeroed.
        return fail(existed ? kept : "Disk full");
    }
    return true;
}

bool BlockFile::VMK_FreeBlock(std::uint32_t n)
{
    return m_allocation.release({n});
}

bool BlockFile::VMK_CountAllocatedBlocks(std::uint64_t &count, std::uint32_t &firstDirectoryBlock)
{
    return m_allocation.countAllocated(count, firstDirectoryBlock);
}

bool BlockFile::allocationAllowed()
{
    if (!m_open)
        return fail("GetBlock called when file closed");
    if (m_readOnly)
        return fail("Write error\nThe database is open read-only.");
    return true;
}

// Asks the device rather than trusting m_blockCount.
bool BlockFile::VMK_GetDBLength(std::uint64_t &length)
{
    if (!m_open)
        return fail("GetBlock called when file closed");
    std::string error;
    if (!m_device.length(length, error))
        return fail("System Error during VMK_GetDBLength()\n" + error);
    return true;
}

bool BlockFile::VMK_ReadHeader()
{
    Block block;
    if (!VMK_GetBlock(0, block)) {
        m_prompt.tell(kNoOptions, PromptIcon::Error);
        m_lastError.clear();
        return false;
    }
    if (!HasSignatureVmk(block)) {
        m_prompt.tell(kInvalidFormat, PromptIcon::Error);
        m_lastError.clear();
        return false;
    }
    // The length field gives the header image size; zero stands for the default length.
    std::size_t length = GetU16(block.data() + kHeaderLengthOffset);
    if (length == 0)
        length = kDefaultHeaderLength;
    std::vector<std::uint8_t> image(length, 0);
    // Block 0 is copied whole up to kBlockBytes, including its signature and link bytes;
    // continuation blocks add only kHeaderDataBytes each, from kHeaderDataOffset.
    std::size_t copied = std::min(length, kBlockBytes);
    std::memcpy(image.data(), block.data(), copied);
    std::uint32_t next = GetU32(block.data() + kNextOffset);
    // Every step copies at least one byte, so the walk ends after at most 16 blocks.
    while (next != 0) {
        // A link left when the image is already full marks the chain as malformed.
        if (copied >= length) {
            m_prompt.tell(kInvalidFormat, PromptIcon::Error);
            m_lastError.clear();
            return false;
        }
        if (!inFile(next) || !VMK_GetBlock(next, block)) {
            m_prompt.tell(kNoOptions, PromptIcon::Error);
            m_lastError.clear();
            return false;
        }
        if (!HasSignatureVmk(block)) {
            m_prompt.tell("Invalid database format - Bad Header Record", PromptIcon::Error);
            m_lastError.clear();
            return false;
        }
        const std::size_t part = std::min(kHeaderDataBytes, length - copied);
        std::memcpy(image.data() + copied, block.data() + kHeaderDataOffset, part);
        copied += part;
        next = GetU32(block.data() + kNextOffset);
    }
    m_headerImage = std::move(image);
    return true;
}

bool BlockFile::VMK_WriteHeader(std::span<const std::uint8_t> image)
{
    // Reports success without writing, so callers need no read-only check.
    if (!m_open || m_readOnly)
        return true; // nothing is written to a closed or read-only database
    // The length is read back through a 16-bit field, so longer images are refused.
    if (image.size() > 0xFFFF)
        return fail(kInvalidFormat);
    const std::size_t length = image.size();
    // The number of continuation blocks is the bytes beyond block 0 divided by kHeaderDataBytes,
    // rounded up. Length kBlockBytes + kHeaderDataBytes + 1 needs 2.
    const std::size_t continuations =
        length > kBlockBytes ? (length - kBlockBytes + kHeaderDataBytes - 1) / kHeaderDataBytes : 0;

    // The old chain, bounded by the longest chain a 16-bit length can need.
    std::vector<std::uint32_t> oldChain;
    Block block;
    if (!VMK_GetBlock(0, block))
        return false;
    std::uint32_t next = GetU32(block.data() + kNextOffset);
    while (next != 0 && oldChain.size() < 17 && inFile(next)) {
        Block link;
        if (!VMK_GetBlock(next, link) || !HasSignatureVmk(link))
            break; // a broken old chain is not reused
        oldChain.push_back(next);
        next = GetU32(link.data() + kNextOffset);
    }

    std::vector<std::uint32_t> chain;
    for (std::size_t i = 0; i < continuations; ++i) {
        // Old continuation blocks are reused in chain order; only the shortfall is allocated.
        if (i < oldChain.size()) {
            chain.push_back(oldChain[i]);
            continue;
        }
        Block fresh{};
        PutSignature(fresh, kHeaderSignature);
        std::uint32_t n = 0;
        if (!InsertBlock(n, fresh))
            return false;
        chain.push_back(n);
    }

    // Continuations first, then block 0, so block 0 never links to a block not yet written.
    std::size_t at = kBlockBytes;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        Block out{};
        PutSignature(out, kHeaderSignature);
        PutU32(out.data() + kNextOffset, i + 1 < chain.size() ? chain[i + 1] : 0);
        // chain is empty unless length exceeds kBlockBytes, so length - at cannot go below zero.
        const std::size_t part = std::min(kHeaderDataBytes, length - at);
        std::memcpy(out.data() + kHeaderDataOffset, image.data() + at, part);
        at += part;
        if (!VMK_PutBlock(chain[i], out))
            return false;
    }
    Block first{};
    // The image's bytes where the signature and the link sit are overwritten.
    std::memcpy(first.data(), image.data(), std::min(length, kBlockBytes));
    PutSignature(first, kHeaderSignature);
    PutU32(first.data() + kNextOffset, chain.empty() ? 0 : chain.front());
    // The first barrier makes the continuations durable before block 0 links to them. The second
    // makes block 0 durable before the old blocks it no longer links to are released.
    if (!barrier() || !VMK_PutBlock(0, first) || !barrier())
        return false;

    // The old chain blocks beyond those reused are no longer needed.
    std::vector<std::uint32_t> unused(
        oldChain.begin() + static_cast<std::ptrdiff_t>(std::min(oldChain.size(), chain.size())),
        oldChain.end());
    if (!unused.empty() && !m_allocation.release(unused))
        return false;
    // The in-memory image changes only after every block is written.
    m_headerImage.assign(image.begin(), image.end());
    return true;
}

} // namespace vmk
