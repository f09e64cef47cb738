#include "store/AllocationMap.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <set>

namespace vmk {

using namespace store;

namespace {

constexpr const char *kAllocationInvalid =
    "Allocation block is invalid\nDatabase is corrupted and must be recovered";
constexpr const char *kTooManyAllocationBlocks = "Allocation blocks exceeds 2000";

} // namespace

bool AllocationMap::blockNumber(std::size_t k, std::uint32_t &n)
{
    if (m_chain.empty())
        m_chain.push_back(kFirstAllocationBlock);
    while (m_chain.size() <= k) {
        const Block *last = m_storage.allocationBlock(m_chain.back());
        if (!last)
            return false;
        const std::uint32_t next = GetU32(last->data() + kNextOffset);
        if (next == 0) {
            n = 0; // the chain ends before position k
            return true;
        }
        // A link must lead into the file and never back into the chain.
        if (!m_storage.inFile(next)
            || std::find(m_chain.begin(), m_chain.end(), next) != m_chain.end())
            return m_storage.fail(kAllocationInvalid);
        if (m_chain.size() >= kMaxAllocationBlocks)
            return m_storage.fail(kTooManyAllocationBlocks);
        m_chain.push_back(next);
    }
    n = m_chain[k];
    return true;
}

bool AllocationMap::allocate(std::size_t count, std::vector<std::uint32_t> &blocks)
{
    blocks.clear();
    if (!m_storage.allocationAllowed())
        return false;
    // Bits are set in copies; each changed allocation block is written once at the end.
    std::map<std::size_t, Block> changed;
    std::set<std::size_t> grown; // chain positions added by this call
    std::size_t k = m_hint;
    std::uint32_t current = 0;
    if (!blockNumber(k, current))
        return false;
    if (current == 0) {
        k = m_hint = 0;
        current = kFirstAllocationBlock;
    }
    while (blocks.size() < count) {
        auto slot = changed.find(k);
        if (slot == changed.end()) {
            const Block *source = m_storage.allocationBlock(current);
            if (!source)
                return false;
            slot = changed.emplace(k, *source).first;
        }
        Block &bitmap = slot->second;
        const std::uint64_t base = std::uint64_t{kBlocksPerAllocationBlock} * k;
        if (m_fullBytes.size() <= k)
            m_fullBytes.resize(k + 1, 0);
        std::size_t i = m_fullBytes[k];
        for (; i < kBitmapBytes && blocks.size() < count; ++i) {
            std::uint8_t &byte = bitmap[kBitmapOffset + i];
            while (byte != 0xFF && blocks.size() < count) {
                const int j = std::countr_one(byte);
                byte = static_cast<std::uint8_t>(byte | (1u << j));
                blocks.push_back(static_cast<std::uint32_t>(base + 8 * i + j));
            }
            if (byte != 0xFF)
                break;
        }
        m_fullBytes[k] = static_cast<std::uint16_t>(std::min(i, kBitmapBytes));
        if (blocks.size() == count)
            break;
        // A block this run added to the chain is not on disk yet and has no successor: its link
        // must not be read from the file.
        std::uint32_t next = 0;
        if (k + 1 < m_chain.size())
            next = m_chain[k + 1];
        else if (!grown.contains(k) && !blockNumber(k + 1, next))
            return false;
        if (next == 0) {
            // Grow the chain: the new allocation block is the first block of the range it
            // covers, so it is never a block that is already in use.
            if (k + 1 >= kMaxAllocationBlocks)
                return m_storage.fail(kTooManyAllocationBlocks);
            next = static_cast<std::uint32_t>(std::uint64_t{kBlocksPerAllocationBlock} * (k + 1));
            Block fresh{};
            PutSignature(fresh, kAllocationSignature);
            PutU32(fresh.data() + kAllocPreviousOffset, current);
            fresh[kBitmapOffset] = 0x01;
            PutU32(bitmap.data() + kNextOffset, next);
            changed.emplace(k + 1, fresh);
            m_chain.push_back(next);
            grown.insert(k + 1);
        }
        ++k;
        current = next;
    }
    // From the end of the chain back, so a new allocation block is on disk before its link.
    for (auto it = changed.rbegin(); it != changed.rend(); ++it) {
        if ((grown.contains(it->first + 1) && !m_storage.barrier())
            || !m_storage.writeBlocks(m_chain[it->first], it->second.data(), 1)) {
            m_chain.clear();
            m_fullBytes.clear();
            blocks.clear();
            return false;
        }
    }
    m_hint = k;
    return true;
}

bool AllocationMap::release(std::vector<std::uint32_t> blocks)
{
    m_hint = 0;
    if (blocks.empty())
        return true;
    std::sort(blocks.begin(), blocks.end());
    blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
    std::map<std::size_t, Block> changed;
    for (const std::uint32_t n : blocks) {
        const std::size_t k = n / kBlocksPerAllocationBlock;
        std::uint32_t holder = 0;
        if (!blockNumber(k, holder))
            return false;
        // Block 0 and the allocation blocks themselves are never freed.
        if (n == 0 || holder == 0 || std::find(m_chain.begin(), m_chain.end(), n) != m_chain.end())
            return m_storage.fail(kAllocationInvalid);
        auto slot = changed.find(k);
        if (slot == changed.end()) {
            const Block *source = m_storage.allocationBlock(holder);
            if (!source)
                return false;
            slot = changed.emplace(k, *source).first;
        }
        const std::uint32_t bit = n % kBlocksPerAllocationBlock;
        slot->second[kBitmapOffset + bit / 8] &= static_cast<std::uint8_t>(~(1u << (bit % 8)));
        if (k < m_fullBytes.size())
            m_fullBytes[k] =
                std::min<std::uint16_t>(m_fullBytes[k], static_cast<std::uint16_t>(bit / 8));
    }
    // A free block is all zero; contiguous runs are cleared with one write each, and blocks past
    // the end of the file (never written) are left alone. The blocks go before their bits, so a
    // stop between leaves zero blocks still marked: in use by nothing. A block that cannot be
    // zeroed still loses its bit: it is then a block no chain reaches, in use by nothing too.
    constexpr std::size_t kRunLimit = 256;
    static const std::vector<std::uint8_t> zeros(kRunLimit * kBlockBytes, 0);
    bool zeroed = true;
    for (std::size_t i = 0; i < blocks.size();) {
        std::size_t run = 1;
        while (i + run < blocks.size() && run < kRunLimit && blocks[i + run] == blocks[i] + run)
            ++run;
        if (m_storage.inFile(blocks[i]))
            zeroed = m_storage.writeBlocks(blocks[i], zeros.data(), run) && zeroed;
        i += run;
    }
    for (const auto &[k, block] : changed) {
        if (!m_storage.writeBlocks(m_chain[k], block.data(), 1))
            return false;
    }
    return zeroed;
}

bool AllocationMap::countAllocated(std::uint64_t &count, std::uint32_t &firstDirectoryBlock)
{
    count = 0;
    const Block *first = m_storage.allocationBlock(kFirstAllocationBlock);
    if (!first)
        return false;
    firstDirectoryBlock = GetU32(first->data() + kAllocFirstDirectoryOffset);
    for (std::size_t k = 0;; ++k) {
        if (k >= kMaxAllocationBlocks)
            return m_storage.fail(kTooManyAllocationBlocks);
        std::uint32_t n = 0;
        if (!blockNumber(k, n))
            return false;
        if (n == 0)
            break;
        const Block *block = m_storage.allocationBlock(n);
        if (!block)
            return false;
        for (std::size_t i = 0; i < kBitmapBytes; ++i)
            count += static_cast<unsigned>(std::popcount((*block)[kBitmapOffset + i]));
    }
    return true;
}

bool AllocationMap::clearBeyond(std::uint64_t blockCount)
{
    for (std::size_t k = 0;; ++k) {
        const std::uint64_t base = std::uint64_t{kBlocksPerAllocationBlock} * k;
        std::uint32_t n = 0;
        if (!blockNumber(k, n))
            return false;
        if (n == 0)
            return true;
        const Block *block = m_storage.allocationBlock(n);
        if (!block)
            return false;
        Block copy = *block;
        bool changed = false;
        for (std::size_t i = 0; i < kBitmapBytes; ++i) {
            const std::uint64_t at = base + 8 * i;
            if (at + 8 <= blockCount)
                continue;
            std::uint8_t &byte = copy[kBitmapOffset + i];
            const std::uint8_t keep = at < blockCount
                ? static_cast<std::uint8_t>((1u << (blockCount - at)) - 1)
                : std::uint8_t{0};
            if ((byte & ~keep) != 0) {
                byte &= keep;
                changed = true;
                if (k < m_fullBytes.size())
                    m_fullBytes[k] = std::min(m_fullBytes[k], static_cast<std::uint16_t>(i));
            }
        }
        if (changed && !m_storage.writeBlocks(n, copy.data(), 1))
            return false;
    }
}

bool AllocationMap::writeLastSerial(std::uint32_t serial)
{
    const Block *first = m_storage.allocationBlock(kFirstAllocationBlock);
    if (!first)
        return false;
    Block copy = *first;
    PutU32(copy.data() + kAllocLastSerialOffset, serial);
    return m_storage.writeBlocks(kFirstAllocationBlock, copy.data(), 1);
}

} // namespace vmk
