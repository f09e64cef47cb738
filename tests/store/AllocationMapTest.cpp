// The allocation map over blocks in memory: large allocations that grow the chain of allocation
// blocks by more than one block at a time.

#include "store/AllocationMap.h"

#include <map>
#include <set>

#include <gtest/gtest.h>

namespace vmk {
namespace {

using namespace store;

// A file of blocks in memory holding a fresh chain: block 1 is the only allocation block and
// marks blocks 0 and 1 in use.
class MemoryStorage final : public AllocationMap::Storage
{
public:
    MemoryStorage()
    {
        Block first{};
        PutSignature(first, kAllocationSignature);
        first[kBitmapOffset] = 0x03;
        blocks[kFirstAllocationBlock] = first;
        blocks[0] = Block{};
    }

    const Block *allocationBlock(std::uint32_t n) override
    {
        const auto it = blocks.find(n);
        if (it == blocks.end()) {
            fail("allocation block " + std::to_string(n) + " is not in the file");
            return nullptr;
        }
        return &it->second;
    }
    bool writeBlocks(std::uint32_t first, const std::uint8_t *data, std::size_t count) override
    {
        for (std::size_t i = 0; i < count; ++i)
            std::copy_n(data + i * kBlockBytes, kBlockBytes, blocks[first + i].begin());
        return true;
    }
    bool inFile(std::uint64_t n) const override { return blocks.contains(n); }
    bool allocationAllowed() override { return true; }
    bool barrier() override { return true; }
    bool fail(std::string text) override
    {
        error = std::move(text);
        return false;
    }

    std::map<std::uint64_t, Block> blocks;
    std::string error;
};

TEST(AllocationMapTest, OneAllocationGrowsTheChainByAsManyBlocksAsItNeeds)
{
    struct Case
    {
        const char *label;
        std::size_t count;
        std::size_t allocationBlocks;
    };
    const Case cases[] = {
        {"within the first block's range", 1000, 1},
        {"into a second range", kBlocksPerAllocationBlock + 10, 2},
        {"across two new ranges (a 300 MB file)", 2 * kBlocksPerAllocationBlock + 10, 3},
        {"across four new ranges", 4 * kBlocksPerAllocationBlock, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        MemoryStorage storage;
        AllocationMap map(storage);
        std::vector<std::uint32_t> blocks;
        ASSERT_TRUE(map.allocate(c.count, blocks)) << storage.error;
        ASSERT_EQ(blocks.size(), c.count);

        // The chain on "disk": linked forwards and backwards, each block first of its range.
        std::vector<std::uint32_t> chain{kFirstAllocationBlock};
        for (std::uint32_t next = 0;
             (next = GetU32(storage.blocks.at(chain.back()).data() + kNextOffset)) != 0;) {
            EXPECT_EQ(GetU32(storage.blocks.at(next).data() + kAllocPreviousOffset), chain.back());
            EXPECT_EQ(next % kBlocksPerAllocationBlock, 0u);
            chain.push_back(next);
        }
        EXPECT_EQ(chain.size(), c.allocationBlocks);

        // Every block handed out is distinct, marked in use, and none is a block of the chain.
        const std::set<std::uint32_t> distinct(blocks.begin(), blocks.end());
        EXPECT_EQ(distinct.size(), blocks.size());
        for (const std::uint32_t n : chain)
            EXPECT_FALSE(distinct.contains(n)) << n;
        EXPECT_FALSE(distinct.contains(0));
        std::uint64_t marked = 0;
        for (const std::uint32_t n : chain) {
            const Block &bitmap = storage.blocks.at(n);
            for (std::size_t i = 0; i < kBitmapBytes; ++i)
                marked += static_cast<std::uint64_t>(std::popcount(bitmap[kBitmapOffset + i]));
        }
        EXPECT_EQ(marked, c.count + chain.size() + 1); // and block 0
    }
}

} // namespace
} // namespace vmk
