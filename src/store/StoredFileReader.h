#pragma once

// A stored file read from its start only as far as a reader asks, block by block along its
// chain: a picture's header and Exif data lie in its first blocks, so showing them never reads
// the rest of a large original.

#include "store/BlockFile.h"

#include <cstdint>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

namespace vmk {

class StoredFileReader
{
public:
    // Reads the slot's first block. An empty slot is a file of no bytes; a damaged first block
    // leaves ok() false with the reason in error().
    StoredFileReader(BlockFile &file, const DirectoryInfo &record, int slot);

    bool ok() const { return m_error.empty(); }
    const std::string &error() const { return m_error; }
    // The file's byte count, as its first block gives it.
    std::uint64_t size() const { return m_size; }

    // The bytes at offset; false when they do not all lie inside the file or the chain up to
    // them is damaged (it ends early, leaves the file or loops).
    bool read(std::uint64_t offset, std::span<std::uint8_t> out);
    // The first count bytes (fewer when the file is shorter); empty when the chain is damaged.
    std::span<const std::uint8_t> prefix(std::uint64_t count);

private:
    bool extendTo(std::uint64_t end);
    bool append(const store::Block &block, std::size_t skip);

    BlockFile &m_file;
    std::uint64_t m_size = 0;
    std::uint32_t m_next = 0; // the next block of the chain not read yet
    std::vector<std::uint8_t> m_bytes; // the file's bytes read so far
    std::unordered_set<std::uint32_t> m_seen;
    std::string m_error;
};

} // namespace vmk
