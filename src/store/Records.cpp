/*
 * Keeps the records of a block file: each record is a head entry (photo or layout status) in a
 * directory block, plus a chain of continuation entries that holds the rest of its attribute blob,
 * and the head entries are joined into a list by previous and next links. At open, loadRecordList
 * walks the chain of directory blocks and then the record list, filling m_photos, m_layouts and
 * both name indexes; for a writer it also fills m_listedEntries and m_chainHeads, which
 * settleRecordList reads next to finish an add or delete cut short. A new record is claimed by
 * beginRecord, waits in m_unlisted, and is put on disk and linked by publishRecord.
 * VMK_WriteRecord and VMK_DeleteRecord order their writes with barrier() so a stop leaves old or
 * new state whole. m_head, m_tail, m_reserved and m_freeEntryBlock are shared by all of these.
 */
#include "store/BlockFile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <utility>

namespace vmk {

using namespace store;

namespace {

// Error texts passed to fail().
constexpr const char *kDirectoryInvalid =
    "Directory block is invalid\nDatabase is corrupted and must be recovered";
constexpr const char *kInvalidEntry = "Invalid Directory Block";
constexpr const char *kPhotoTooBig = "Photo information exceeds maximum for individual photo";
constexpr const char *kLayoutTooBig = "Layout information exceeds maximum for individual layout";
constexpr const char *kNoFirstEntry =
    "Unable to find first directory entry.\nDatabase is comprimised.\nPlease use your backup "
    "copy.";
// The head entry stores the blob's total length in a 16-bit field (read with GetU16 in
// readRecordBlob), so 65535 bytes is the largest blob.
constexpr std::size_t kMaxBlobBytes = 0xFFFF;
// "File Name" with its NUL, two length fields and the five bytes after the text.
constexpr std::size_t kFileNameOverhead = 2 + 2 + 10 + 2 + 5;

// A head entry starts a record; its status says whether the record is a photo or a layout.
bool IsHeadStatus(std::uint8_t status)
{
    return status == kStatusPhoto || status == kStatusLayout;
}

// Accepts every status from 2 up to kStatusLayoutContinuation; writeContinuations numbers photo
// continuations from 2 (k + 2) and gives layout continuations kStatusLayoutContinuation.
bool IsContinuationStatus(std::uint8_t status)
{
    return status >= 2 && status <= kStatusLayoutContinuation;
}

} // namespace

// Checks a link read from disk before it is followed: the block must lie in the file and the index
// must name an entry within a block.
bool BlockFile::entryLinkOk(std::uint32_t block, unsigned index) const
{
    return inFile(block) && index < kEntriesPerBlock;
}

// Works on a copy of the whole directory block, overwrites size bytes at offset within the entry,
// and writes the block back as one unit; offset + size must stay within kEntryBytes.
bool BlockFile::patchEntry(EntryRef entry, std::size_t offset, const std::uint8_t *bytes,
                           std::size_t size)
{
    const Block *block = directoryBlock(entry.block);
    if (!block)
        return false;
    Block copy = *block;
    std::memcpy(copy.data() + EntryOffset(entry.index) + offset, bytes, size);
    return writeBlocks(entry.block, copy.data(), 1);
}

// Overwrites all kEntryBytes of the entry in one block write.
bool BlockFile::writeEntry(EntryRef entry, const std::uint8_t *bytes)
{
    return patchEntry(entry, 0, bytes, kEntryBytes);
}

// Encodes the value with PutU32, the byte order GetU32 reads back, and patches just those four
// bytes of the entry.
bool BlockFile::patchU32(EntryRef entry, std::size_t offset, std::uint32_t value)
{
    std::uint8_t bytes[4];
    PutU32(bytes, value);
    return patchEntry(entry, offset, bytes, 4);
}

// ---------------------------------------------------------------------------------------------
// Loading at open

void BlockFile::forgetLoadedBlocks()
{
    // Bounds the block cache while the chains are walked at open: once it holds more than 64
    // blocks, all are dropped, so a walk over a large file does not keep every directory block it
    // passed.
    constexpr std::size_t kLoadCacheBlocks = 64;
    if (m_cache.size() > kLoadCacheBlocks)
        m_cache.clear();
}

bool BlockFile::loadRecordList()
{
    // The first allocation block gives where the chain of directory blocks starts and the last
    // serial handed out.
    const Block *first = allocationBlock(kFirstAllocationBlock);
    if (!first)
        return false;
    m_firstDirectoryBlock = GetU32(first->data() + kAllocFirstDirectoryOffset);
    m_lastSerial = GetU32(first->data() + kAllocLastSerialOffset);
    // A first directory block outside the file means nothing after it can be trusted.
    if (!inFile(m_firstDirectoryBlock))
        return fail(kDirectoryInvalid);
    // The first entry of the first directory block serves as head and tail of an empty list;
    // VMK_DeleteRecord goes back to this value when the last record goes.
    m_head = m_tail = {m_firstDirectoryBlock, 0};

    // One walk of the chain of directory blocks finds the first record: the first head entry, in
    // chain order, that has no previous record. A writer walks the whole chain and notes every
    // head entry, for settleRecordList, and the first block with a free entry, for
    // findFreeEntry; a reader stops at the first record.
    bool found = false;
    bool anyInUse = false;
    EntryRef at;
    m_chainHeads.clear();
    std::uint32_t lastBlock = m_firstDirectoryBlock;
    std::uint32_t firstWithFreeEntry = 0;
    std::uint32_t block = m_firstDirectoryBlock;
    // Counts directory blocks visited; a chain longer than the file's block count must loop.
    std::uint64_t steps = 0;
    // A reader stops at the block holding the first record; a writer goes to the end of the chain.
    while (block != 0 && (!found || !m_readOnly)) {
        if (++steps > m_blockCount)
            return fail(kDirectoryInvalid); // the chain of directory blocks loops
        forgetLoadedBlocks();
        const Block *directory = directoryBlock(block);
        if (!directory)
            return false;
        for (unsigned i = 0; i < kEntriesPerBlock; ++i) {
            const std::uint8_t *entry = directory->data() + EntryOffset(i);
            // The first block with a free entry becomes the starting point for findFreeEntry.
            if (entry[0] == kStatusFree) {
                if (firstWithFreeEntry == 0)
                    firstWithFreeEntry = block;
                continue;
            }
            anyInUse = true;
            // Continuation entries are counted as in use but are neither noted nor candidates for
            // the first record.
            if (!IsHeadStatus(entry[0]))
                continue;
            // Every head entry in the chain, listed or not, is noted so settleRecordList can find
            // the ones the list never reaches.
            if (!m_readOnly)
                m_chainHeads.push_back({block, i});
            // A head entry with no previous record starts the list; the first one met in chain
            // order wins, and any later one is left for settleRecordList.
            if (!found && GetU32(entry + kEntryPreviousBlock) == 0) {
                at = {block, i};
                found = true;
            }
        }
        lastBlock = block;
        // Follows the directory block's own next link; 0 ends the chain.
        block = GetU32(directory->data() + kNextOffset);
    }
    // Before the first record is added, every block before this one was full.
    m_freeEntryBlock = firstWithFreeEntry != 0 ? firstWithFreeEntry : lastBlock;
    // A file with no entry in use is an empty database, not an error; entries in use with no first
    // record are.
    if (!found)
        return anyInUse ? fail(kNoFirstEntry) : true;
    // From here the walk follows the record list, not the chain of blocks.
    m_head = at;

    // A head entry met twice means the record list loops. The marks stay for settleRecordList.
    m_listedEntries.assign(static_cast<std::size_t>(m_blockCount) * kEntriesPerBlock, false);
    // The records are indexed by name once all are read (RecordNameIndex::insertAll).
    std::vector<DirectoryInfo *> loaded[2]; // photos, layouts
    // Sized for the worst case of all heads being photos; for a reader m_chainHeads is empty, so
    // nothing is reserved.
    loaded[0].reserve(m_chainHeads.size());
    for (;;) {
        // One bit per entry slot: block 7, index 3 marks bit 7 * kEntriesPerBlock + 3.
        const std::size_t key = std::size_t{at.block} * kEntriesPerBlock + at.index;
        if (m_listedEntries[key])
            return fail(kDirectoryInvalid); // the record list loops
        m_listedEntries[key] = true;
        forgetLoadedBlocks();
        const Block *directory = directoryBlock(at.block);
        if (!directory)
            return false;
        const std::uint8_t *entry = directory->data() + EntryOffset(at.index);
        // Every entry the list reaches must be a head entry; a link into a continuation or free
        // entry is corruption.
        if (!IsHeadStatus(entry[0]))
            return fail(kInvalidEntry);
        auto record = std::make_unique<DirectoryInfo>();
        record->block = at.block;
        record->index = static_cast<std::uint8_t>(at.index);
        record->isLayout = entry[0] == kStatusLayout;
        for (int slot = 1; slot <= kSlotCount; ++slot)
            record->slot(slot) = GetU32(entry + SlotOffset(slot));
        record->serial = GetU32(entry + kEntrySerial);
        // The next link is read now, before this entry's block may be rewritten below.
        const EntryRef next{GetU32(entry + kEntryNextBlock), entry[kEntryNextIndex]};

        // Serial 0 means none was ever given. A writer stores the new last serial in the
        // allocation block before writing it into the entry; a reader numbers the record in memory
        // only.
        if (record->serial == 0) {
            record->serial = ++m_lastSerial;
            if (!m_readOnly
                && (!m_allocation.writeLastSerial(m_lastSerial)
                    || !patchU32(at, kEntrySerial, m_lastSerial)))
                return false;
        }
        // A stored file in slot 2 with slot 1 empty is moved to slot 1, on disk and in memory,
        // with the move written as one block write; only a writer does this.
        if (record->slot(2) != 0 && record->slot(1) == 0 && !m_readOnly) {
            std::uint8_t moved[4];
            PutU32(moved, record->slot(2));
            const Block *current = directoryBlock(at.block);
            if (!current)
                return false;
            Block copy = *current;
            std::uint8_t *target = copy.data() + EntryOffset(at.index);
            std::memcpy(target + SlotOffset(1), moved, 4);
            PutU32(target + SlotOffset(2), 0);
            if (!writeBlocks(at.block, copy.data(), 1))
                return false;
            record->slot(1) = record->slot(2);
            record->slot(2) = 0;
        }
        // Checking only reads and validates each blob; the record object is dropped at the end of
        // the iteration and just its position is kept in m_checkedEntries.
        if (m_checkOnly) {
            if (!checkRecord(*record))
                return false;
            m_checkedEntries.push_back(at);
        } else {
            // The decoded record is owned by m_photos or m_layouts; the raw pointer in loaded
            // stays valid because the unique_ptr is moved, not its target.
            if (!VMK_LoadRecord(*record))
                return false;
            loaded[record->isLayout ? 1 : 0].push_back(record.get());
            (record->isLayout ? m_layouts : m_photos).push_back(std::move(record));
        }
        // The tail ends as the last entry reached, where publishRecord and settleRecordList link
        // new records.
        m_tail = at;
        if (next.block == 0)
            break;
        // A link is checked only once it is known to be followed.
        if (!entryLinkOk(next.block, next.index))
            return fail(kDirectoryInvalid);
        at = next;
    }
    // Indexing in list order means that of two records with one name, the earlier in the list is
    // found by name and the later is shadowed until the earlier goes.
    m_photoIndex.insertAll(loaded[0]);
    m_layoutIndex.insertAll(loaded[1]);
    return true;
}

// A stop between a record's head entry and the link that makes it visible, or between unlinking
// a record and freeing its entries, leaves a head entry the list does not reach (which verify
// counts against the records). The open for writing finishes either: a head entry whose
// previous record is the last one is linked after it (a whole record: an add, or a delete of
// the last record cut off before its frees); one the list now passes over, from its previous
// record straight to its next, is deleted. Anything else is left for verify and recovery.
bool BlockFile::settleRecordList()
{
    // The load marked the head entry of every listed record and noted every head entry of the
    // chain of directory blocks.
    const std::vector<bool> &listedBits = m_listedEntries;
    // Keys are built in 64 bits and checked against the bit count because the previous and next
    // links of an orphan come straight from disk, unchecked.
    const auto listed = [&listedBits](std::uint32_t block, unsigned index) {
        const std::uint64_t key = std::uint64_t{block} * kEntriesPerBlock + index;
        return key < listedBits.size() && listedBits[static_cast<std::size_t>(key)];
    };
    // An orphan is a head entry that the chain holds but the list walk never reached.
    std::vector<EntryRef> orphans;
    for (const EntryRef &head : m_chainHeads) {
        if (!listed(head.block, head.index))
            orphans.push_back(head);
    }
    for (const EntryRef &orphan : orphans) {
        const Block *directory = directoryBlock(orphan.block);
        if (!directory)
            return false;
        // The entry is copied so it stays as read while other blocks are fetched and written
        // below.
        std::array<std::uint8_t, kEntryBytes> bytesOfEntry;
        std::memcpy(bytesOfEntry.data(), directory->data() + EntryOffset(orphan.index),
                    kEntryBytes);
        const std::uint8_t *entry = bytesOfEntry.data();
        const EntryRef previous{GetU32(entry + kEntryPreviousBlock), entry[kEntryPreviousIndex]};
        const EntryRef next{GetU32(entry + kEntryNextBlock), entry[kEntryNextIndex]};
        // Read per orphan, since linking an earlier orphan can make the list non-empty.
        const bool listEmpty = recordCount() == 0;
        // An orphan that names the current tail as its previous record and has no next is a whole
        // record whose link never got written. After linking it becomes the tail, so an orphan
        // naming it as previous is linked on a later pass.
        if (!listEmpty && previous == m_tail && next.block == 0) {
            auto record = std::make_unique<DirectoryInfo>();
            record->block = orphan.block;
            record->index = static_cast<std::uint8_t>(orphan.index);
            record->isLayout = entry[0] == kStatusLayout;
            for (int slot = 1; slot <= kSlotCount; ++slot)
                record->slot(slot) = GetU32(entry + SlotOffset(slot));
            record->serial = GetU32(entry + kEntrySerial);
            // A blob that does not load or check whole is skipped, and the failure is not
            // returned.
            if (!(m_checkOnly ? checkRecord(*record) : VMK_LoadRecord(*record)))
                continue; // not whole: left alone
            // The barrier keeps the entry on disk ahead of the link that makes it visible.
            if (!barrier() || !linkAfterTail(orphan))
                return false;
            m_tail = orphan;
            if (m_checkOnly) {
                m_checkedEntries.push_back(orphan);
                continue;
            }
            // Ownership moves to the list, then the raw pointer is indexed by its loaded name.
            DirectoryInfo *raw = record.get();
            (raw->isLayout ? m_layouts : m_photos).push_back(std::move(record));
            indexRecord(raw);
            continue;
        }
        // Where the list goes from the orphan's previous record.
        EntryRef after = m_head;
        // The previous record must itself be listed and valid; its next link says where the list
        // now goes from it.
        if (previous.block != 0) {
            if (!listed(previous.block, previous.index)
                || !entryLinkOk(previous.block, previous.index))
                continue;
            const Block *before = directoryBlock(previous.block);
            if (!before)
                return false;
            const std::uint8_t *bytes = before->data() + EntryOffset(previous.index);
            after = {GetU32(bytes + kEntryNextBlock), bytes[kEntryNextIndex]};
        } else if (listEmpty) {
            after = {};
        }
        // Only an orphan the list passes over is deleted: for A, orphan, B, a delete that had
        // already set A's next to B gives after == next == B. If the list still leads anywhere
        // else, the orphan is left alone.
        if (after.block != next.block || (after.block != 0 && after.index != next.index))
            continue;
        // The next record's previous link is repointed only if it still names the orphan; a listed
        // next is required so no entry outside the list is rewritten.
        if (next.block != 0) {
            if (!listed(next.block, next.index))
                continue;
            const Block *following = directoryBlock(next.block);
            if (!following)
                return false;
            Block copy = *following;
            std::uint8_t *bytes = copy.data() + EntryOffset(next.index);
            if (GetU32(bytes + kEntryPreviousBlock) == orphan.block
                && bytes[kEntryPreviousIndex] == orphan.index) {
                PutU32(bytes + kEntryPreviousBlock, previous.block);
                bytes[kEntryPreviousIndex] = static_cast<std::uint8_t>(previous.index);
                if (!writeBlocks(next.block, copy.data(), 1))
                    return false;
            }
        }
        // The rest of the delete: its entries, then the stored files that still name it.
        std::vector<EntryRef> entries{orphan};
        std::vector<EntryRef> continuations;
        // If the continuation chain cannot be read, only the head entry is freed.
        if (collectContinuations(orphan, continuations))
            entries.insert(entries.end(), continuations.begin(), continuations.end());
        std::vector<std::uint32_t> fileBlocks;
        // A stored file is released only when its first block names this orphan's block and index
        // as owner, so a file that another record owns is left alone.
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            const std::uint32_t first = GetU32(entry + SlotOffset(slot));
            std::vector<std::uint32_t> chain;
            Block head;
            if (first != 0 && VMK_GetFileBlock(first, head)
                && GetU32(head.data() + kFileOwnerOrPrevious) == orphan.block
                && head[kFileEntryIndex] == orphan.index && collectFileChain(first, chain))
                fileBlocks.insert(fileBlocks.end(), chain.begin(), chain.end());
        }
        // Entries are freed before stored file blocks, each step behind a barrier.
        if (!barrier() || !freeEntries(entries) || !barrier() || !m_allocation.release(fileBlocks))
            return false;
    }
    // Orphans skipped above may have set an error through fail(); a settle that ends well leaves
    // none behind.
    m_lastError.clear();
    return true;
}

// Decodes into m_blob, a buffer reused for every record. A blob under 2 bytes gives no attributes,
// and a record with no File Name attribute gets an empty name.
bool BlockFile::VMK_LoadRecord(DirectoryInfo &record)
{
    if (!readRecordBlob(record, m_blob))
        return false;
    std::vector<Attribute> attributes;
    if (m_blob.size() >= 2 && !DecodeAttributeBlob(m_blob, attributes))
        return fail(kInvalidEntry);
    record.attributes = std::move(attributes);
    const Attribute *name = record.findAttribute(kFileNameAttribute);
    record.name = name ? TextOfValue(name->value) : std::string();
    return true;
}

// Like VMK_LoadRecord, but only checks that the blob is whole, without decoding or keeping
// attributes.
bool BlockFile::checkRecord(const DirectoryInfo &record)
{
    if (!readRecordBlob(record, m_blob))
        return false;
    if (m_blob.size() >= 2 && !IsWholeAttributeBlob(m_blob))
        return fail(kInvalidEntry);
    return true;
}

// Gathers the blob: its first kHeadBlobBytes in the head entry, the rest from continuation entries
// in link order, kContBlobBytes from each.
bool BlockFile::readRecordBlob(const DirectoryInfo &record, std::vector<std::uint8_t> &blob)
{
    if (record.index >= kEntriesPerBlock)
        return fail(kDirectoryInvalid);
    const Block *directory = directoryBlock(record.block);
    if (!directory)
        return false;
    const std::uint8_t *head = directory->data() + EntryOffset(record.index);
    if (!IsHeadStatus(head[0]))
        return fail(kInvalidEntry);
    // The blob's first two bytes hold its own total length, so the length is read at the blob's
    // start and copied along with the rest.
    const std::size_t total = GetU16(head + kEntryBlobOffset);
    blob.resize(total);
    std::size_t copied = std::min(total, kHeadBlobBytes);
    std::copy_n(head + kEntryBlobOffset, copied, blob.begin());
    std::uint32_t block = GetU32(head + kEntryContBlock);
    unsigned index = head[kEntryContIndex];
    // Every continuation adds at least one byte, so the walk ends within the 16-bit total.
    while (copied < total) {
        // A chain that ends before total bytes are copied means the head's length and its entries
        // disagree.
        if (block == 0)
            return fail(kInvalidEntry); // the blob is longer than its chain of entries
        if (!entryLinkOk(block, index))
            return fail(kDirectoryInvalid);
        const Block *next = directoryBlock(block);
        if (!next)
            return false;
        const std::uint8_t *entry = next->data() + EntryOffset(index);
        if (!IsContinuationStatus(entry[0]))
            return fail(kInvalidEntry);
        // The last piece may be short: a 300-byte total with 89 in the head takes 128 and then 83.
        const std::size_t part = std::min(total - copied, kContBlobBytes);
        std::memcpy(blob.data() + copied, entry + kContBlobOffset, part);
        copied += part;
        block = GetU32(entry + kEntryContBlock);
        index = entry[kEntryContIndex];
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Entries

bool BlockFile::findFreeEntry(EntryRef &found)
{
    // The search starts at the hinted block, or at the first directory block when there is no
    // hint.
    std::uint32_t block = m_freeEntryBlock != 0 ? m_freeEntryBlock : m_firstDirectoryBlock;
    // At most one pass per block in the file, plus one; more means the chain of directory blocks
    // loops.
    for (std::uint64_t steps = 0; steps <= m_blockCount; ++steps) {
        const Block *directory = directoryBlock(block);
        if (!directory)
            return false;
        for (unsigned i = 0; i < kEntriesPerBlock; ++i) {
            const EntryRef candidate{block, i};
            const auto building = [&](const auto &r) {
                return r->block == block && r->index == i;
            };
            // A free entry is skipped when this operation already reserved it, or when it is the
            // head entry of a record not yet published, which stays zero on disk until
            // publishRecord writes it.
            if ((*directory)[EntryOffset(i)] == kStatusFree
                && std::find(m_reserved.begin(), m_reserved.end(), candidate) == m_reserved.end()
                && std::none_of(m_unlisted.begin(), m_unlisted.end(), building)) {
                m_freeEntryBlock = block;
                // Reserved because nothing is written to the entry yet; a further call in the same
                // operation must get a different one.
                m_reserved.push_back(candidate);
                found = candidate;
                return true;
            }
        }
        std::uint32_t next = GetU32(directory->data() + kNextOffset);
        // At the chain's end a new directory block is added, naming this one as previous;
        // InsertBlock sets next to its block number, then this block's next link is written, so
        // the new block exists before anything points to it.
        if (next == 0) {
            Block fresh{};
            PutSignature(fresh, kDirectorySignature);
            PutU32(fresh.data() + kDirPreviousOffset, block);
            if (!InsertBlock(next, fresh))
                return false;
            const Block *current = directoryBlock(block);
            if (!current)
                return false;
            Block linked = *current;
            PutU32(linked.data() + kNextOffset, next);
            if (!writeBlocks(block, linked.data(), 1))
                return false;
        } else if (!inFile(next)) {
            return fail(kDirectoryInvalid);
        }
        block = next;
    }
    // Every step went to a next block and none had a free entry.
    return fail(kDirectoryInvalid); // the chain of directory blocks loops
}

bool BlockFile::collectContinuations(EntryRef head, std::vector<EntryRef> &chain)
{
    chain.clear();
    const Block *directory = directoryBlock(head.block);
    if (!directory)
        return false;
    const std::uint8_t *entry = directory->data() + EntryOffset(head.index);
    EntryRef at{GetU32(entry + kEntryContBlock), entry[kEntryContIndex]};
    // A blob of at most 65535 bytes never needs more than 512 continuations.
    while (at.block != 0) {
        // Chains that are too long, point outside the file, repeat an entry or return to the head
        // are corrupt. On failure the chain is partial and callers do not use it.
        if (chain.size() > 512 || !entryLinkOk(at.block, at.index))
            return fail(kDirectoryInvalid);
        if (std::find(chain.begin(), chain.end(), at) != chain.end() || at == head)
            return fail(kDirectoryInvalid);
        const Block *next = directoryBlock(at.block);
        if (!next)
            return false;
        entry = next->data() + EntryOffset(at.index);
        if (!IsContinuationStatus(entry[0]))
            return fail(kInvalidEntry);
        chain.push_back(at);
        at = {GetU32(entry + kEntryContBlock), entry[kEntryContIndex]};
    }
    return true;
}

bool BlockFile::freeEntries(std::span<const EntryRef> entries)
{
    // Freeing writes an all-zero entry over each one in turn; the first failure stops the loop,
    // and the rest stay in use.
    static const std::array<std::uint8_t, kEntryBytes> kZero{};
    for (const EntryRef &entry : entries) {
        if (!writeEntry(entry, kZero.data()))
            return false;
    }
    return true;
}

bool BlockFile::checkBlobSize(const DirectoryInfo &record, std::size_t total)
{
    // Counts the continuations needed past the head: (total + 38) / 128 gives 0 for 89 bytes, 1
    // for 90 through 217, 2 for 218. Photos are bounded by that count, and every blob by the
    // 16-bit length.
    const std::size_t continuations = (total + 38) / 128;
    if (!record.isLayout && continuations > kMaxPhotoContinuations)
        return fail(kPhotoTooBig);
    if (total > kMaxBlobBytes)
        return fail(kLayoutTooBig);
    return true;
}

// Writes the blob bytes after the head's 89 into fresh entries, each directory block once, and
// returns the first of them (block 0 when the head holds the whole blob).
bool BlockFile::writeContinuations(const DirectoryInfo &record, std::span<const std::uint8_t> blob,
                                   EntryRef &first)
{
    // All continuation entries are found and reserved before any is written, so running out of
    // entries leaves none half written.
    first = {};
    const std::size_t count = (blob.size() + 38) / 128;
    std::vector<EntryRef> entries(count);
    for (EntryRef &entry : entries) {
        if (!findFreeEntry(entry))
            return false;
    }
    // Changes are gathered per directory block, so each block is read once and written once, in
    // ascending block order.
    std::map<std::uint32_t, Block> changed;
    for (std::size_t k = 0; k < count; ++k) {
        auto slot = changed.find(entries[k].block);
        if (slot == changed.end()) {
            const Block *source = directoryBlock(entries[k].block);
            if (!source)
                return false;
            slot = changed.emplace(entries[k].block, *source).first;
        }
        std::uint8_t *entry = slot->second.data() + EntryOffset(entries[k].index);
        std::memset(entry, 0, kEntryBytes);
        // Photo continuations carry their position plus two; the first is 2.
        entry[0] = record.isLayout ? kStatusLayoutContinuation : static_cast<std::uint8_t>(k + 2);
        // The last continuation keeps the zero link set by memset, which ends the chain.
        if (k + 1 < count) {
            entry[kEntryContIndex] = static_cast<std::uint8_t>(entries[k + 1].index);
            PutU32(entry + kEntryContBlock, entries[k + 1].block);
        }
        // Piece k starts after the head's bytes and k full pieces: piece 1 starts at
        // kHeadBlobBytes + kContBlobBytes.
        const std::size_t from = kHeadBlobBytes + k * kContBlobBytes;
        std::memcpy(entry + kContBlobOffset, blob.data() + from,
                    std::min(kContBlobBytes, blob.size() - from));
    }
    for (const auto &[block, bytes] : changed) {
        if (!writeBlocks(block, bytes.data(), 1))
            return false;
    }
    if (count > 0)
        first = entries.front();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Records

void BlockFile::indexRecord(DirectoryInfo *record)
{
    (record->isLayout ? m_layoutIndex : m_photoIndex).insert(record);
}

// The index looks the record up by its current name, so callers must not change record->name
// between indexing and this call; SetAttribute changes it only between unindex and index.
void BlockFile::unindexRecord(DirectoryInfo *record)
{
    (record->isLayout ? m_layoutIndex : m_photoIndex).erase(record);
}

// Finds only listed records; those waiting in m_unlisted are not indexed.
DirectoryInfo *BlockFile::VMK_FindRecord(std::string_view name, bool isLayout) const
{
    return (isLayout ? m_layoutIndex : m_photoIndex).find(name);
}

// A failed publish is undone through VMK_DeleteRecord, and the publish error is put back
// afterwards because the delete may overwrite it.
DirectoryInfo *BlockFile::VMK_AddRecord(std::string_view name, bool isLayout)
{
    DirectoryInfo *record = beginRecord(name, isLayout);
    if (record && !publishRecord(*record)) {
        const std::string error = m_lastError;
        VMK_DeleteRecord(record);
        m_lastError = error;
        return nullptr;
    }
    return record;
}

// Checks the name and claims a head entry; the record is kept in m_unlisted and is not on disk
// until publishRecord.
DirectoryInfo *BlockFile::beginRecord(std::string_view name, bool isLayout)
{
    if (!m_open) {
        fail("PutBlock called when file closed");
        return nullptr;
    }
    if (name.empty() || name.find('\0') != std::string_view::npos) {
        fail("A record needs a name without NUL characters.");
        return nullptr;
    }
    // The longest name is what the largest blob allows minus the File Name attribute's fixed
    // overhead: 65535 bytes for a layout, the head plus the most photo continuations for a photo.
    const std::size_t longest =
        (isLayout ? kMaxBlobBytes : kHeadBlobBytes + kMaxPhotoContinuations * kContBlobBytes)
        - kFileNameOverhead;
    if (name.size() > longest) {
        fail("The name is too long for a record (at most " + std::to_string(longest) + " bytes).");
        return nullptr;
    }
    // Names are checked against both records being built and listed records of the same kind.
    const bool building = std::any_of(m_unlisted.begin(), m_unlisted.end(), [&](const auto &r) {
        return r->isLayout == isLayout && r->name == name;
    });
    if (building || VMK_FindRecord(name, isLayout)) {
        fail("Duplicate File Name");
        return nullptr;
    }
    if (m_readOnly) {
        fail("Write error\nThe database is open read-only.");
        return nullptr;
    }
    // Without the records in memory a name cannot be checked against the others.
    if (m_checkOnly) {
        fail("The database is open to be checked only and takes no new records.");
        return nullptr;
    }
    auto record = std::make_unique<DirectoryInfo>();
    record->name = std::string(name);
    record->isLayout = isLayout;
    record->unlisted = true;
    record->attributes.push_back({std::string(kFileNameAttribute), StoredTextValue(name)});
    // The head entry is not left reserved: it stays claimed because it belongs to a record in
    // m_unlisted, which findFreeEntry skips.
    m_reserved.clear();
    EntryRef head;
    const bool found = findFreeEntry(head);
    m_reserved.clear();
    if (!found)
        return nullptr;
    record->block = head.block;
    record->index = static_cast<std::uint8_t>(head.index);
    m_unlisted.push_back(std::move(record));
    return m_unlisted.back().get();
}

// Publishes a record from beginRecord: continuations first, then the head entry, then the link
// from the tail.
bool BlockFile::publishRecord(DirectoryInfo &record)
{
    const auto held = std::find_if(m_unlisted.begin(), m_unlisted.end(),
                                   [&](const auto &r) { return r.get() == &record; });
    if (held == m_unlisted.end())
        return fail(kInvalidEntry);
    // Checked again because the name can change through SetAttribute while the record is unlisted.
    if (VMK_FindRecord(record.name, record.isLayout))
        return fail("Duplicate File Name");
    const std::vector<std::uint8_t> blob = EncodeAttributeBlob(record.attributes);
    if (!checkBlobSize(record, blob.size()))
        return false;

    // The serial is handed out first: a stop after this leaves a gap in the numbers only.
    if (!m_allocation.writeLastSerial(m_lastSerial + 1))
        return false;
    record.serial = ++m_lastSerial;

    // The continuation entries and the stored files are on disk before the head entry names
    // them, and the head entry is whole before the list links to it: a stop at any write leaves
    // no record or a whole one (a head entry the list does not reach yet is linked by the next
    // open for writing).
    const EntryRef head{record.block, record.index};
    // Keeps writeContinuations off the entry claimed for the head.
    m_reserved.assign(1, head);
    EntryRef continuation;
    // Taken before anything is written; an empty list gets a head entry with no previous record,
    // which the next open treats as the first record.
    const bool listEmpty = recordCount() == 0;
    const bool written = writeContinuations(record, blob, continuation);
    m_reserved.clear();
    if (!written)
        return false;
    std::array<std::uint8_t, kEntryBytes> entry{};
    entry[0] = record.isLayout ? kStatusLayout : kStatusPhoto;
    entry[kEntryContIndex] = static_cast<std::uint8_t>(continuation.index);
    PutU32(entry.data() + kEntryContBlock, continuation.block);
    if (!listEmpty) {
        PutU32(entry.data() + kEntryPreviousBlock, m_tail.block);
        entry[kEntryPreviousIndex] = static_cast<std::uint8_t>(m_tail.index);
    }
    for (int slot = 1; slot <= kSlotCount; ++slot)
        PutU32(entry.data() + SlotOffset(slot), record.slot(slot));
    PutU32(entry.data() + kEntrySerial, record.serial);
    std::memcpy(entry.data() + kEntryBlobOffset, blob.data(),
                std::min(blob.size(), kHeadBlobBytes));
    // The barrier keeps the continuations on disk before the head entry that names them.
    if (!barrier() || !writeEntry(head, entry.data()))
        return false;
    // The head is linked after the current tail behind another barrier; a failure here leaves a
    // whole, unlinked head entry for settleRecordList.
    if (!listEmpty && !(barrier() && linkAfterTail(head))) {
        // The entry on disk holds the stored files now: dropping the record must not free
        // them. The next open for writing links it.
        record.fileSlots = {};
        return false;
    }
    // Ownership moves from m_unlisted to the record list, and only then is the record indexed.
    std::unique_ptr<DirectoryInfo> owned = std::move(*held);
    m_unlisted.erase(held);
    owned->unlisted = false;
    if (listEmpty)
        m_head = head;
    m_tail = head;
    DirectoryInfo *raw = owned.get();
    (record.isLayout ? m_layouts : m_photos).push_back(std::move(owned));
    indexRecord(raw);
    return true;
}

// Releases the file blocks of an unpublished record and destroys it; the pointer is dangling
// afterwards. Its head entry on disk is not touched.
bool BlockFile::dropUnlisted(DirectoryInfo *record)
{
    std::vector<std::uint32_t> fileBlocks;
    for (const int slot : {4, 3, 2, 1, 5}) {
        std::vector<std::uint32_t> chain;
        if (record->slot(slot) != 0 && collectFileChain(record->slot(slot), chain))
            fileBlocks.insert(fileBlocks.end(), chain.begin(), chain.end());
    }
    std::erase_if(m_unlisted, [record](const auto &held) { return held.get() == record; });
    return m_allocation.release(fileBlocks);
}

// Sets only the tail's next link; the new entry's previous link was written with the entry itself.
bool BlockFile::linkAfterTail(EntryRef entry)
{
    const Block *tailBlock = directoryBlock(m_tail.block);
    if (!tailBlock)
        return false;
    Block copy = *tailBlock;
    std::uint8_t *tail = copy.data() + EntryOffset(m_tail.index);
    PutU32(tail + kEntryNextBlock, entry.block);
    tail[kEntryNextIndex] = static_cast<std::uint8_t>(entry.index);
    return writeBlocks(m_tail.block, copy.data(), 1);
}

// Writes the record's current attributes; for a listed record the head entry switches to a new
// continuation chain.
bool BlockFile::VMK_WriteRecord(DirectoryInfo &record)
{
    if (!m_open)
        return fail("PutBlock called when file closed");
    if (m_readOnly)
        return fail("Write error\nThe database is open read-only.");
    const std::vector<std::uint8_t> blob = EncodeAttributeBlob(record.attributes);
    if (!checkBlobSize(record, blob.size()))
        return false;
    // An unlisted record is only size-checked here, so an oversize blob is refused before
    // publishRecord.
    if (record.unlisted)
        return true; // written whole when it is published
    const EntryRef head{record.block, record.index};
    std::vector<EntryRef> oldChain;
    // An error from collectContinuations is kept; a bad link with no error recorded gets the
    // generic one.
    if (!entryLinkOk(head.block, head.index) || !collectContinuations(head, oldChain))
        return fail(m_lastError.empty() ? kDirectoryInvalid : m_lastError);

    // The new continuations are written into free entries first and the head switches to them
    // in one block write; only then are the old ones freed. A stop at any point leaves the old
    // or the new attributes whole.
    m_reserved.clear();
    EntryRef first;
    if (!writeContinuations(record, blob, first)) {
        m_reserved.clear();
        return false;
    }
    m_reserved.clear();
    const Block *directory = directoryBlock(head.block);
    if (!directory)
        return false;
    Block copy = *directory;
    std::uint8_t *entry = copy.data() + EntryOffset(head.index);
    if (!IsHeadStatus(entry[0]))
        return fail(kInvalidEntry);
    entry[kEntryContIndex] = static_cast<std::uint8_t>(first.index);
    PutU32(entry + kEntryContBlock, first.block);
    // The head's blob area is cleared first so a shorter blob leaves no old bytes behind.
    std::memset(entry + kEntryBlobOffset, 0, kHeadBlobBytes);
    std::memcpy(entry + kEntryBlobOffset, blob.data(), std::min(blob.size(), kHeadBlobBytes));
    // The barrier after the head write keeps the switch on disk before the old entries become free
    // for reuse.
    if (!barrier() || !writeBlocks(head.block, copy.data(), 1) || !barrier())
        return false;
    return freeEntries(oldChain);
}

// Unlinks the record from its neighbours, then frees its entries and stored files and drops it
// from memory.
bool BlockFile::VMK_DeleteRecord(DirectoryInfo *record)
{
    if (!m_open || !record)
        return fail("PutBlock called when file closed");
    if (m_readOnly)
        return fail("Write error\nThe database is open read-only.");
    if (record->unlisted)
        return dropUnlisted(record);
    const EntryRef self{record->block, record->index};
    if (!entryLinkOk(self.block, self.index))
        return fail(kDirectoryInvalid);
    const Block *directory = directoryBlock(self.block);
    if (!directory)
        return false;
    const std::uint8_t *entry = directory->data() + EntryOffset(self.index);
    if (!IsHeadStatus(entry[0]))
        return fail(kInvalidEntry);
    const EntryRef previous{GetU32(entry + kEntryPreviousBlock), entry[kEntryPreviousIndex]};
    const EntryRef next{GetU32(entry + kEntryNextBlock), entry[kEntryNextIndex]};
    // Both neighbour links are checked before anything is written.
    if ((previous.block != 0 && !entryLinkOk(previous.block, previous.index))
        || (next.block != 0 && !entryLinkOk(next.block, next.index)))
        return fail(kDirectoryInvalid);

    // What is to be freed is gathered first; an unreadable chain is left in place, not fatal.
    std::vector<EntryRef> entries{self};
    std::vector<EntryRef> continuations;
    if (collectContinuations(self, continuations))
        entries.insert(entries.end(), continuations.begin(), continuations.end());
    std::vector<std::uint32_t> fileBlocks;
    // Stored file chains that cannot be collected are left allocated; the delete goes on.
    for (const int slot : {4, 3, 2, 1, 5}) {
        std::vector<std::uint32_t> chain;
        if (record->slot(slot) != 0 && collectFileChain(record->slot(slot), chain))
            fileBlocks.insert(fileBlocks.end(), chain.begin(), chain.end());
    }

    // Rewrites one link pair (next or previous) of one entry with a single block write.
    const auto relink = [&](EntryRef target, std::size_t blockOffset, std::size_t indexOffset,
                            EntryRef value) {
        const Block *source = directoryBlock(target.block);
        if (!source)
            return false;
        Block copy = *source;
        std::uint8_t *bytes = copy.data() + EntryOffset(target.index);
        PutU32(bytes + blockOffset, value.block);
        bytes[indexOffset] = static_cast<std::uint8_t>(value.index);
        return writeBlocks(target.block, copy.data(), 1);
    };
    if (previous.block != 0) {
        if (!relink(previous, kEntryNextBlock, kEntryNextIndex, next))
            return false;
    }
    if (next.block != 0) {
        if (!relink(next, kEntryPreviousBlock, kEntryPreviousIndex, previous))
            return false;
    }
    // With no previous record the next one becomes head; with no neighbours at all, head and tail
    // go back to the empty-list value.
    if (previous.block == 0)
        m_head = next.block != 0 ? next : EntryRef{m_firstDirectoryBlock, 0};
    if (next.block == 0)
        m_tail = previous.block != 0 ? previous : EntryRef{m_firstDirectoryBlock, 0};

    // The head entry goes first, so the record is gone before its parts are.
    const bool freed =
        barrier() && freeEntries(entries) && barrier() && m_allocation.release(fileBlocks);
    // Taken out of the index before remove_if destroys the record, since erase reads its name.
    unindexRecord(record);
    RecordList &list = record->isLayout ? m_layouts : m_photos;
    list.remove_if([record](const auto &held) { return held.get() == record; });
    // The next entries are looked for from the head entry's block on; free entries earlier in
    // the chain are found again after the next open.
    m_freeEntryBlock = self.block;
    // The record is gone from memory even when freeing failed; the result reports only the
    // freeing.
    return freed;
}

// ---------------------------------------------------------------------------------------------
// Attributes

std::uint16_t BlockFile::GetAttribute(std::string_view name, const DirectoryInfo &record,
                                      std::vector<std::uint8_t> &value)
{
    // A missing attribute and an empty one both return 0.
    const Attribute *attribute = record.findAttribute(name);
    if (!attribute) {
        value.clear();
        return 0;
    }
    value = attribute->value.bytes();
    // The size is truncated to 16 bits.
    return static_cast<std::uint16_t>(value.size());
}

bool BlockFile::SetAttribute(std::string_view name, std::span<const std::uint8_t> value,
                             DirectoryInfo &record, bool write)
{
    // An attribute name must be non-empty, free of NUL and under 65535 bytes; a value may be at
    // most 65535 bytes.
    if (name.empty() || name.find('\0') != std::string_view::npos || name.size() >= 0xFFFF)
        return fail("An attribute needs a name without NUL characters.");
    if (value.size() > 0xFFFF)
        return fail(record.isLayout ? kLayoutTooBig : kPhotoTooBig);
    // A copy of the attributes lets a failed write restore memory to what the file holds.
    const std::vector<Attribute> before = record.attributes;
    Attribute *existing = nullptr;
    // If a name occurs more than once, the last occurrence is updated.
    for (Attribute &attribute : record.attributes) {
        if (attribute.name == name)
            existing = &attribute;
    }
    if (existing)
        existing->value.assign(value.data(), value.size());
    else
        record.attributes.push_back({std::string(name), AttributeValue(value)});
    if (write && !VMK_WriteRecord(record)) {
        record.attributes = before; // memory keeps matching the file
        return false;
    }
    // A new File Name changes the record's key: it is unindexed under its old name, renamed, then
    // indexed again; an unlisted record is not indexed at all.
    if (name == kFileNameAttribute) {
        if (!record.unlisted)
            unindexRecord(&record);
        // The attribute was set just above, so findAttribute cannot return null here.
        record.name = TextOfValue(record.findAttribute(kFileNameAttribute)->value);
        if (!record.unlisted)
            indexRecord(&record);
    }
    return true;
}

bool BlockFile::SetStringAttribute(std::string_view name, std::string_view text,
                                   DirectoryInfo &record, bool write)
{
    return SetAttribute(name, StoredTextValue(text), record, write);
}

bool BlockFile::RemoveAttribute(std::string_view name, DirectoryInfo &record, bool write)
{
    const std::vector<Attribute> before = record.attributes;
    // Removes every attribute with this name; removing none writes nothing.
    const auto removed =
        std::erase_if(record.attributes, [name](const Attribute &a) { return a.name == name; });
    if (removed == 0)
        return true;
    if (write && !VMK_WriteRecord(record)) {
        record.attributes = before;
        return false;
    }
    // Removing the File Name leaves a listed record indexed under the empty name.
    if (name == kFileNameAttribute) {
        if (!record.unlisted)
            unindexRecord(&record);
        record.name.clear();
        if (!record.unlisted)
            indexRecord(&record);
    }
    return true;
}

} // namespace vmk
