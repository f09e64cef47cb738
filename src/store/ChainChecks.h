#pragma once

// The consistency checks of one record's chains, shared by verification and recovery: the
// chain of every stored file and the chain of continuation entries. They read through a
// BlockSource, so recovery can run them on a damaged file that was never loaded, and check
// every block number and entry index before using it.

#include "store/StoreFormat.h"

#include <cstdint>
#include <string>

namespace vmk::store {

// What the stored-file check needs of a block.
struct FileBlockHead
{
    enum class Kind : std::uint8_t {
        NotFile, // byte 1 is not 'S'
        OtherFile, // byte 1 is 'S' but the signature is neither of the two below
        First, // "FS " + NUL
        Continuation, // "FS+" + NUL
    };
    std::uint32_t next = 0;
    std::uint32_t back = 0; // first block: owning directory block; else the previous block
    std::uint8_t entryIndex = 0; // entry index of the owning record
    Kind kind = Kind::NotFile;
};

FileBlockHead ReadFileBlockHead(const std::uint8_t *block);

class BlockSource
{
public:
    virtual ~BlockSource() = default;
    // Blocks in the file (its length / 4096); every block number is checked against it.
    virtual std::uint64_t blockCount() const = 0;
    // The whole block n, n < blockCount(); false when it cannot be read.
    virtual bool readBlock(std::uint32_t n, Block &block) = 0;
    // The bytes of block n, n < blockCount(), valid while scratch is; nullptr when it cannot be
    // read. By default read into scratch; a source that can show them in place does.
    virtual const std::uint8_t *viewBlock(std::uint32_t n, Block &scratch)
    {
        return readBlock(n, scratch) ? scratch.data() : nullptr;
    }
    // The head of block n, n < blockCount(). By default read from the whole block; a source
    // that has already seen every block may answer from memory.
    virtual bool readFileBlockHead(std::uint32_t n, FileBlockHead &head);
    // Told of every stored-file block and continuation entry a sound chain reaches, so that
    // verification can find those nothing reaches.
    // Whether a stored-file block's back link may name the old copy of the block before it: a
    // compaction stopped between switching a chain to moved copies and switching the back link
    // of the first block after them leaves it so, with the old copy whole and still linking to
    // that block. The photo is whole; recovery takes it, verification does not.
    virtual bool acceptsOldCopyBehind() const { return false; }
    virtual void reachedFileBlock(std::uint32_t) { }
    virtual void reachedContinuation(std::uint32_t, unsigned) { }
};

// The chain of one stored file from its first block, owned by the head entry (ownerBlock,
// ownerIndex). On failure error holds the text naming the entry.
bool CheckStoredFileChain(BlockSource &source, std::uint32_t first, std::uint32_t ownerBlock,
                          unsigned ownerIndex, std::string &error);

// The continuation chain of the head entry at index ownerIndex of directory block ownerBlock,
// whose bytes (a whole block) are directory. Each link must name a directory block inside the file
// and an entry index below 29 holding a continuation entry, and the chain may not be longer than
// the longest blob needs.
bool CheckContinuationChain(BlockSource &source, const std::uint8_t *directory,
                            std::uint32_t ownerBlock, unsigned ownerIndex, std::string &error);

// Both checks for one head entry: the five stored files, then the continuation chain.
bool CheckHeadEntry(BlockSource &source, const std::uint8_t *directory, std::uint32_t ownerBlock,
                    unsigned ownerIndex, std::string &error);

} // namespace vmk::store
