#pragma once

// The open catalogue file: 4096-byte blocks, the allocation-bitmap chain, the header chain at
// block 0, the record list and the photo and layout records. Every operation returns true on
// success; on failure it returns false and leaves the reason in lastError(). The allocation
// bitmaps and the block cache are parts of their own (AllocationMap, BlockCache).

#include "platform/BlockDevice.h"
#include "platform/BlockView.h"
#include "store/AllocationMap.h"
#include "store/BlockCache.h"
#include "store/DirectoryInfo.h"
#include "store/RecordNameIndex.h"
#include "store/StoreFormat.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vmk {

class Progress;
class UserPrompt;

using RecordList = std::list<std::unique_ptr<DirectoryInfo>>;

class BlockFile final : private AllocationMap::Storage
{
public:
    explicit BlockFile(UserPrompt &prompt);
    ~BlockFile();
    BlockFile(const BlockFile &) = delete;
    BlockFile &operator=(const BlockFile &) = delete;

    // --- The file and its blocks ---
    static constexpr const char *kAlreadyExists =
        "Database already exist, cannot create new database!";
    // What an open keeps of the records. A catalogue loads them all. Verifying or compacting a
    // file that nothing here has open needs only its structure: CheckOnly reads and checks every
    // record as a load does, keeps only where its head entry lies, and adds no records.
    enum class Records { Load, CheckOnly };
    bool VMK_OpenDatabase(const std::string &path, bool create, Records records = Records::Load);
    bool VMK_CloseDatabase();

    bool VMK_GetBlock(std::uint32_t n, store::Block &buffer);
    bool VMK_PutBlock(std::uint32_t n, const store::Block &buffer);
    bool VMK_GetDirectoryBlock(std::uint32_t n, store::Block &buffer);
    bool VMK_GetFileBlock(std::uint32_t n, store::Block &buffer);
    bool VMK_GetAllocationBlock(std::uint32_t n, store::Block &buffer);

    bool VMK_AllocateBlock(std::uint32_t &n);
    bool InsertBlock(std::uint32_t &n, const store::Block &buffer);
    bool VMK_FreeBlock(std::uint32_t n);
    bool VMK_GetDBLength(std::uint64_t &length);
    bool VMK_CountAllocatedBlocks(std::uint64_t &count, std::uint32_t &firstDirectoryBlock);

    // The header record image (its content belongs to the catalogue). Reading happens at open.
    bool VMK_ReadHeader();
    bool VMK_WriteHeader(std::span<const std::uint8_t> image);
    const std::vector<std::uint8_t> &headerImage() const { return m_headerImage; }

    // --- Records ---
    DirectoryInfo *VMK_FindRecord(std::string_view name, bool isLayout) const;
    DirectoryInfo *VMK_AddRecord(std::string_view name, bool isLayout);
    // A record built out of sight: beginRecord reserves its head entry and returns a record no
    // list holds yet; its stored files are written at once, its attributes stay in memory, and
    // publishRecord writes its entries and links it into the record list last, so a stop at any
    // write leaves no record or a whole one. VMK_DeleteRecord drops one not yet published.
    // VMK_AddRecord is the two in one.
    DirectoryInfo *beginRecord(std::string_view name, bool isLayout);
    bool publishRecord(DirectoryInfo &record);
    bool VMK_DeleteRecord(DirectoryInfo *record);
    bool VMK_LoadRecord(DirectoryInfo &record);
    bool VMK_WriteRecord(DirectoryInfo &record);

    // Value length of the attribute (0 when absent); value receives exactly that many bytes.
    static std::uint16_t GetAttribute(std::string_view name, const DirectoryInfo &record,
                                      std::vector<std::uint8_t> &value);
    bool SetAttribute(std::string_view name, std::span<const std::uint8_t> value,
                      DirectoryInfo &record, bool write);
    bool SetStringAttribute(std::string_view name, std::string_view text, DirectoryInfo &record,
                            bool write);
    bool RemoveAttribute(std::string_view name, DirectoryInfo &record, bool write);

    // --- Stored files (slots 1..5) ---
    // memory holds a uint32 byte count followed by the bytes; time 0 stamps the current time.
    bool VMK_PutFile(int slot, std::span<const std::uint8_t> memory, DirectoryInfo &record,
                     std::uint32_t time);
    bool VMK_PutFile(int slot, const std::string &path, DirectoryInfo &record);
    // On success memory is empty for an empty slot, else the count followed by the bytes (so an
    // empty stored file is the four bytes of a zero count).
    bool VMK_GetFile(int slot, std::vector<std::uint8_t> &memory, DirectoryInfo &record);
    // Whether the first block of a record's stored file still names that record. Only a
    // read-only open asks: another program may have rewritten the file since the records were
    // read, and a block that now belongs to another photo must never be shown under this one.
    // A writer's own records cannot go stale, so it reads as before.
    bool firstBlockStillOwned(const store::Block &first, const DirectoryInfo &record);
    bool VMK_GetFile(int slot, const std::string &path, DirectoryInfo &record);
    bool VMK_DeleteFile(int slot, DirectoryInfo &record);
    std::uint32_t VMK_GetFileTime(int slot, DirectoryInfo &record);
    bool VMK_SetFileTime(int slot, DirectoryInfo &record, std::uint32_t time);
    // The byte count of a stored file without reading it (0 for an empty slot).
    bool storedFileLength(int slot, const DirectoryInfo &record, std::uint32_t &count);

    // --- Maintenance (Verify.cpp, Compact.cpp) ---
    // The catalogue's check of its columns and options; false with the reason in error.
    using HeaderCheck = std::function<bool(std::string &error)>;
    // Reads every block and cross-checks allocation, directory and chains; changes nothing.
    // On failure shows the failure message and leaves the reason in lastError(); a Cancel
    // ends it with false and an empty lastError().
    bool VMK_VerifyDatabase(Progress &progress, const HeaderCheck &checkHeader = {});
    // What a sound verification found in use by nothing: stored-file or header blocks no chain
    // reaches, continuation entries no record owns (left by a write that was cut off). They
    // harm nothing; a compaction right after the verification reclaims them. Kept until the
    // next write.
    struct Leaks
    {
        std::vector<std::uint32_t> blocks;
        std::vector<std::pair<std::uint32_t, unsigned>> entries; // directory block, index
        bool empty() const { return blocks.empty() && entries.empty(); }
        // "N blocks in use by nothing", one line a kind; empty without leaks.
        std::string text() const;
    };
    const Leaks &leaks() const { return m_leaks; }
    // Moves every block beyond the allocated count below it and cuts the file to exactly the
    // allocated blocks. On success lastError() holds the result line. reopenRequired is set
    // when the run moved blocks or cut the file, finished or not: the database is then closed,
    // every record pointer is gone and the program opens the file again.
    bool VMK_CompactDatabase(Progress &progress, bool &reopenRequired);

    // --- State ---
    bool isOpen() const { return m_open; }
    bool readOnly() const { return m_readOnly; }
    // Whether the last VMK_OpenDatabase with create made the file (even when it failed later):
    // only then may a failed create remove it.
    bool createdFile() const { return m_createdFile; }
    // Whether it is read-only because another program (or another open) is writing it.
    bool heldByAnotherWriter() const { return m_device.heldByAnotherWriter(); }
    const std::string &path() const { return m_path; }
    const std::string &lastError() const { return m_lastError; }
    // Before a run whose failure is reported with lastError(), so that an older reason is not
    // shown for it.
    void clearLastError() { m_lastError.clear(); }
    // Empty after a CheckOnly open, which counts its records only.
    const RecordList &photos() const { return m_photos; }
    const RecordList &layouts() const { return m_layouts; }
    // Photos and layouts in the record list.
    std::uint64_t recordCount() const;
    std::uint32_t lastSerial() const { return m_lastSerial; }
    std::uint32_t lastFileLength() const { return m_lastFileLength; }
    std::uint32_t firstDirectoryBlock() const { return m_firstDirectoryBlock; }
    std::uint64_t blockCount() const { return m_blockCount; }

    // Whether a write or a sync of the file failed since it was opened: what is on the disk may
    // then lack any write since the last sync.
    bool writeFailed() const { return m_writeFailed; }
    // Makes every write so far durable; false (and writeFailed) when the disk refuses.
    bool flush() { return barrier(); }

    // Applied to the file at every open: see BlockDevice::WriteHook and FaultPoint.
    void setWriteHook(BlockDevice::WriteHook hook);
    void setFaultPoint(std::shared_ptr<BlockDevice::FaultPoint> fault);

private:
    struct EntryRef
    {
        std::uint32_t block = 0;
        unsigned index = 0;
        bool operator==(const EntryRef &) const = default;
    };

    bool fail(std::string text) override;
    bool openOrCreate(const std::string &path, bool create);
    bool createNewFile();
    void resetState();

    // Blocks through the write-through cache of directory and allocation blocks.
    const store::Block *cachedBlock(std::uint32_t n);
    const store::Block *directoryBlock(std::uint32_t n);
    // What the allocation map reads and writes through (AllocationMap::Storage).
    const store::Block *allocationBlock(std::uint32_t n) override;
    bool writeBlocks(std::uint32_t first, const std::uint8_t *data, std::size_t count) override;
    bool inFile(std::uint64_t n) const override { return n != 0 && n < m_blockCount; }
    bool allocationAllowed() override;
    // The one rule of every change of more than one block: what is new is written, barrier(),
    // the single write that makes it visible, barrier(), then the frees. A barrier makes every
    // write before it durable; one with nothing written since the last costs nothing.
    bool barrier() override;

    // Directory entries.
    bool loadRecordList();
    // Empties the block cache when it has grown past a few blocks. The load reads every
    // directory block, some 100,000 for a million photos, and keeping them all would hold 400 MB
    // that later operations mostly never look at; between two records nothing points into the
    // cache.
    void forgetLoadedBlocks();
    // A record's attribute blob, gathered from its head entry and continuation entries.
    bool readRecordBlob(const DirectoryInfo &record, std::vector<std::uint8_t> &blob);
    // A record read and checked as VMK_LoadRecord does, nothing kept.
    bool checkRecord(const DirectoryInfo &record);
    bool findFreeEntry(EntryRef &entry);
    bool writeEntry(EntryRef entry, const std::uint8_t *bytes);
    bool patchEntry(EntryRef entry, std::size_t offset, const std::uint8_t *bytes,
                    std::size_t size);
    bool patchU32(EntryRef entry, std::size_t offset, std::uint32_t value);
    bool entryLinkOk(std::uint32_t block, unsigned index) const;
    bool collectContinuations(EntryRef head, std::vector<EntryRef> &chain);
    bool linkAfterTail(EntryRef entry);
    bool dropUnlisted(DirectoryInfo *record);
    bool settleRecordList();
    bool freeEntries(std::span<const EntryRef> entries);
    bool writeContinuations(const DirectoryInfo &record, std::span<const std::uint8_t> blob,
                            EntryRef &first);
    bool checkBlobSize(const DirectoryInfo &record, std::size_t total);
    void indexRecord(DirectoryInfo *record);
    void unindexRecord(DirectoryInfo *record);

    // Maintenance.
    bool verify(Progress &progress, const HeaderCheck &checkHeader);
    bool compactBlocks(Progress &progress, bool &moved, std::uint64_t &blocks,
                       std::uint64_t &allocated);
    struct CompactRun;
    bool reclaimLeaks();
    bool placeCopy(std::uint32_t n, std::uint32_t &m, store::Block &copy, bool noted);
    bool relink(std::uint32_t block, std::size_t offset, std::uint32_t from, std::uint32_t to);
    bool moveFileBlocks(const std::vector<std::uint32_t> &blocks);
    bool moveAllocationBlock(std::uint32_t n);
    bool moveHeaderBlock(std::uint32_t n);
    bool moveOrDropDirectoryBlock(std::uint32_t n, std::uint64_t &allocated);
    // The switches of a move once its copy m is written, each one safe to make again.
    bool switchAllocationBlock(std::uint32_t n, std::uint32_t m, const store::Block &copy);
    bool switchDirectoryBlock(std::uint32_t n, std::uint32_t m, const store::Block &copy);
    bool closeOverDirectoryBlock(std::uint32_t n, const store::Block &dropped);
    // A directory block's copy: its own links name the copy.
    static store::Block directoryCopy(const store::Block &block, std::uint32_t n, std::uint32_t m);

    // A compaction stopped in the middle of a move (StoppedCompaction.cpp). The note in the
    // first directory block says what was under way; the next open for writing finishes it.
    struct MoveNote
    {
        std::uint32_t from = 0; // a directory or allocation block being moved
        std::uint32_t to = 0; // its copy; 0 for a directory block dropped
        bool backLinks = false; // stored-file back links may name the old copy before them
        bool operator==(const MoveNote &) const = default;
    };
    void putMoveNote(store::Block &directory) const;
    bool writeMoveNote(const MoveNote &note);
    bool finishStoppedCompaction();
    bool finishMove(std::uint32_t n, std::uint32_t m);
    bool settleBackLinks();

    // Stored files.
    bool collectFileChain(std::uint32_t first, std::vector<std::uint32_t> &blocks);
    bool storeFile(int slot, std::span<const std::uint8_t> memory, DirectoryInfo &record,
                   std::uint32_t time);

    UserPrompt &m_prompt;
    BlockDevice m_device;
    BlockDevice::WriteHook m_hook;
    std::shared_ptr<BlockDevice::FaultPoint> m_fault;
    bool m_unsynced = false; // written since the last barrier
    bool m_writeFailed = false;
    bool m_open = false;
    bool m_readOnly = true;
    bool m_createdFile = false;
    bool m_closedFlag = true;
    std::string m_path;
    std::vector<std::uint8_t> m_headerImage;
    RecordList m_photos;
    RecordList m_layouts;
    bool m_checkOnly = false;
    std::vector<EntryRef> m_checkedEntries; // a CheckOnly open's record list, in list order
    // What the load leaves for settleRecordList, dropped once the open is done: a mark per entry
    // of the file for the head entry of every listed record, and (for a writer) every head entry
    // of the chain of directory blocks.
    std::vector<bool> m_listedEntries;
    std::vector<EntryRef> m_chainHeads;
    std::vector<std::uint8_t> m_blob; // the blob of the record being read, kept for the next
    // A CheckOnly open for writing reads the blocks it had at the open in place instead of
    // keeping copies: the records of a million photos lie in some 100,000 directory blocks.
    std::unique_ptr<BlockView> m_view;
    RecordNameIndex m_photoIndex;
    RecordNameIndex m_layoutIndex;
    std::uint32_t m_freeEntryBlock = 0;
    EntryRef m_tail;
    EntryRef m_head;
    std::uint32_t m_lastSerial = 0;
    std::uint32_t m_lastFileLength = 0;
    std::string m_lastError;

    std::uint32_t m_firstDirectoryBlock = store::kFirstDirectoryBlockOfNewFile;
    std::uint64_t m_blockCount = 0;
    AllocationMap m_allocation{*this};
    BlockCache m_cache;
    std::vector<EntryRef> m_reserved; // entries taken by the operation under way
    RecordList m_unlisted; // records begun and not yet published
    CompactRun *m_compactRun = nullptr; // the blocks read ahead by a compaction under way
    MoveNote m_moveNote; // as the first directory block holds it
    Leaks m_leaks;
};

} // namespace vmk
