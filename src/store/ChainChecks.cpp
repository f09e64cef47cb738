/*
 * Walks one record's chains through a BlockSource and reports the first fault as text naming the
 * owning entry. CheckHeadEntry runs CheckStoredFileChain on each non-empty slot, then
 * CheckContinuationChain. Each walk is bounded and range-checks every link before reading it. Each
 * block or entry that passes is reported to the source, so verification can find what nothing
 * reaches. ReadFileBlockHead sorts a raw block by its signature, and
 * BlockSource::readFileBlockHead reads a whole block to feed it.
 */
#include "store/ChainChecks.h"

#include "store/FormatText.h"

#include <cstdio>
#include <cstring>

namespace vmk::store {

namespace {

bool IsContinuationStatus(std::uint8_t status)
{
    // Both ends are inclusive: a status below 2 or above kStatusLayoutContinuation fails the
    // continuation check.
    return status >= 2 && status <= kStatusLayoutContinuation;
}

// A photo has at most 252 continuation entries (statuses 2..253); a layout blob of up to
// 65535 bytes needs at most 512.
constexpr unsigned kMaxPhotoSteps = 255;
// With integer division, (65535 + 38) / 128 = 65573 / 128 = 512. The check steps >= maxSteps
// rejects the chain before a 513th link is read.
constexpr unsigned kMaxLayoutSteps = (0xFFFF + 38) / 128;

} // namespace

FileBlockHead ReadFileBlockHead(const std::uint8_t *block)
{
    FileBlockHead head;
    head.next = GetU32(block + kNextOffset);
    head.back = GetU32(block + kFileOwnerOrPrevious);
    head.entryIndex = block[kFileEntryIndex];
    // Byte 1 is tested first, so most non-file blocks skip both comparisons. next, back and
    // entryIndex are read whatever the kind, and mean nothing for NotFile.
    if (block[1] != 'S')
        head.kind = FileBlockHead::Kind::NotFile;
    else if (std::memcmp(block, kFileSignature, 4) == 0)
        head.kind = FileBlockHead::Kind::First;
    else if (std::memcmp(block, kFileContinuationSignature, 4) == 0)
        head.kind = FileBlockHead::Kind::Continuation;
    else
        head.kind = FileBlockHead::Kind::OtherFile;
    return head;
}

bool BlockSource::readFileBlockHead(std::uint32_t n, FileBlockHead &head)
{
    // The whole block is read only to take its head; a source that keeps heads in memory overrides
    // this.
    Block block;
    if (!readBlock(n, block))
        return false;
    head = ReadFileBlockHead(block.data());
    return true;
}

bool CheckStoredFileChain(BlockSource &source, std::uint32_t first, std::uint32_t ownerBlock,
                          unsigned ownerIndex, std::string &error)
{
    const std::uint64_t blocks = source.blockCount();
    std::uint32_t previous = 0;
    // Every block's back link must name the block before it, so a chain that comes back to a
    // block it passed fails that test; the step bound is a second guard.
    std::uint64_t steps = 0;
    for (std::uint32_t n = first; n != 0; ++steps) {
        FileBlockHead head;
        if (n >= blocks || steps >= blocks || !source.readFileBlockHead(n, head)
            || head.kind == FileBlockHead::Kind::NotFile) {
            error = FormatText("file directory entry (%d block/%d index) is invalid\n",
                               int(ownerBlock), int(ownerIndex));
            return false;
        }
        // Step 0 must be a first block and every later step a continuation. A second block with
        // the first-block signature fails here as an invalid sequence.
        const auto wanted =
            steps == 0 ? FileBlockHead::Kind::First : FileBlockHead::Kind::Continuation;
        if (head.kind != wanted) {
            error = FormatText("file directory entry (%d block/%d index) has invalid sequence\n",
                               int(ownerBlock), int(ownerIndex));
            return false;
        }
        // The first block names its owner by block and entry index; compaction finds the
        // entry to update through both.
        bool backOk = steps == 0 ? head.back == ownerBlock && head.entryIndex == ownerIndex
                                 : head.back == previous;
        FileBlockHead behind;
        // The old-copy fallback applies only to continuations. The named block must lie in the
        // file, link forward to n, and be the kind expected one position back: a first block when
        // n is second in the chain.
        if (!backOk && steps > 0 && source.acceptsOldCopyBehind() && head.back < blocks
            && source.readFileBlockHead(head.back, behind) && behind.next == n
            && behind.kind
                == (steps == 1 ? FileBlockHead::Kind::First : FileBlockHead::Kind::Continuation))
            backOk = true;
        if (!backOk) {
            error = FormatText("file directory entry (%d block/%d index) has invalid back chain\n",
                               int(ownerBlock), int(ownerIndex));
            return false;
        }
        // Called only after the block passed its kind and back-link checks.
        source.reachedFileBlock(n);
        previous = n;
        n = head.next;
    }
    return true;
}

bool CheckContinuationChain(BlockSource &source, const std::uint8_t *directory,
                            std::uint32_t ownerBlock, unsigned ownerIndex, std::string &error)
{
    const std::uint8_t *head = directory + EntryOffset(ownerIndex);
    // A layout head allows up to 512 links; any other head status allows up to 255.
    const unsigned maxSteps = head[0] == kStatusLayout ? kMaxLayoutSteps : kMaxPhotoSteps;
    std::uint32_t block = GetU32(head + kEntryContBlock);
    unsigned index = head[kEntryContIndex];
    // scratch is reused by every step, so current is read only before the next viewBlock call.
    Block scratch;
    for (unsigned steps = 0; block != 0; ++steps) {
        const std::uint8_t *current = nullptr;
        // The tests run in order, so viewBlock sees only an in-range block, and current is set
        // before byte 2 and the entry status are read.
        if (steps >= maxSteps || block >= source.blockCount() || index >= kEntriesPerBlock
            || (current = source.viewBlock(block, scratch)) == nullptr || current[2] != 'r'
            || !IsContinuationStatus(current[EntryOffset(index)])) {
            error = FormatText("directory entry (%d block/%d index) is invalid\n", int(ownerBlock),
                               int(ownerIndex));
            return false;
        }
        source.reachedContinuation(block, index);
        const std::uint8_t *entry = current + EntryOffset(index);
        block = GetU32(entry + kEntryContBlock);
        index = entry[kEntryContIndex];
    }
    return true;
}

bool CheckHeadEntry(BlockSource &source, const std::uint8_t *directory, std::uint32_t ownerBlock,
                    unsigned ownerIndex, std::string &error)
{
    const std::uint8_t *entry = directory + EntryOffset(ownerIndex);
    // Slots are checked in this fixed order, and the error of the first failing chain is returned.
    // A slot holding 0 is empty and skipped.
    for (const int slot : {4, 3, 2, 1, 5}) {
        const std::uint32_t first = GetU32(entry + SlotOffset(slot));
        if (first != 0 && !CheckStoredFileChain(source, first, ownerBlock, ownerIndex, error))
            return false;
    }
    // Reached only when every stored-file chain passed.
    return CheckContinuationChain(source, directory, ownerBlock, ownerIndex, error);
}

} // namespace vmk::store
