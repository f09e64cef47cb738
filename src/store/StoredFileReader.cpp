/*
 * Reads a stored file lazily along its block chain. The constructor checks the first block, takes
 * the byte count from its first four data bytes and keeps the rest of that block. read and prefix
 * call extendTo, which follows m_next one block at a time, while append copies each block's data
 * and sets the next link. m_seen holds every block read, so a looping chain stops with an error.
 * Once m_error is set, ok() is false and extendTo reads no further block.
 */
#include "store/StoredFileReader.h"

#include "store/StoreFormat.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vmk {
namespace {

using namespace store;

constexpr const char *kFileInvalid =
    "File block is invalid\nDatabase is corrupted and must be recovered";

} // namespace

StoredFileReader::StoredFileReader(BlockFile &file, const DirectoryInfo &record, int slot)
    : m_file(file)
{
    if (slot < 1 || slot > 5) {
        m_error = "Invalid stored-file slot";
        return;
    }
    const std::uint32_t first = record.slot(slot);
    if (first == 0)
        return;
    Block block;
    if (!m_file.VMK_GetFileBlock(first, block) || !m_file.firstBlockStillOwned(block, record)) {
        m_error = m_file.lastError();
        return;
    }
    // The first four data bytes hold the byte count, so a first block carrying fewer than four
    // cannot be whole.
    const std::size_t length = GetU16(block.data() + kFileDataLength);
    const std::uint32_t count = GetU32(block.data() + kFileDataOffset);
    // No chain in this file can hold more than its blocks can carry.
    if (length < 4 || length > kFileDataBytes
        || std::uint64_t{count} + 4 > m_file.blockCount() * kFileDataBytes) {
        m_error = kFileInvalid;
        return;
    }
    m_size = count;
    m_seen.insert(first);
    // Skipping 4 keeps the count itself out of m_bytes, so offset 0 in read is the file's first
    // byte.
    append(block, 4);
}

bool StoredFileReader::append(const Block &block, std::size_t skip)
{
    const std::size_t length = GetU16(block.data() + kFileDataLength);
    if (length > kFileDataBytes || length < skip) {
        m_error = kFileInvalid;
        return false;
    }
    // part takes no more than is still missing. With m_size 5000, a full first block with skip 4
    // gives 4073; the next block then gives at most 927.
    const std::size_t part =
        static_cast<std::size_t>(std::min<std::uint64_t>(length - skip, m_size - m_bytes.size()));
    try {
        m_bytes.insert(m_bytes.end(), block.data() + kFileDataOffset + skip,
                       block.data() + kFileDataOffset + skip + part);
    } catch (const std::bad_alloc &) {
        m_error = "Out of Memory";
        return false;
    }
    // Once the file is complete the link is not followed, so the last block's next field is never
    // read.
    m_next = m_bytes.size() < m_size ? GetU32(block.data() + kNextOffset) : 0;
    return true;
}

bool StoredFileReader::extendTo(std::uint64_t end)
{
    end = std::min(end, m_size);
    // ok() stops the walk as soon as append or a failed read sets m_error.
    while (ok() && m_bytes.size() < end) {
        const std::uint32_t n = m_next;
        Block block;
        // The chain ends early, leaves the file or loops.
        if (n == 0 || !m_seen.insert(n).second) {
            m_error = kFileInvalid;
            break;
        }
        if (!m_file.VMK_GetFileBlock(n, block)) {
            m_error = m_file.lastError();
            break;
        }
        append(block, 0);
    }
    return ok();
}

bool StoredFileReader::read(std::uint64_t offset, std::span<std::uint8_t> out)
{
    if (offset > m_size || out.size() > m_size - offset || !extendTo(offset + out.size()))
        return false;
    std::memcpy(out.data(), m_bytes.data() + offset, out.size());
    return true;
}

std::span<const std::uint8_t> StoredFileReader::prefix(std::uint64_t count)
{
    if (!extendTo(count))
        return {};
    return std::span<const std::uint8_t>(m_bytes).first(
        static_cast<std::size_t>(std::min<std::uint64_t>(count, m_bytes.size())));
}

} // namespace vmk
