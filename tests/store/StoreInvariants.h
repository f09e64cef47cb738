/*
 * Holds whole-file checks that read a catalogue back through BlockFile and compare or audit it.
 * ReadEverything captures every record's attributes and stored slot contents as a keyed list.
 * FirstDifference compares two such lists and describes the first mismatch.
 * CheckReferencedBlocksAreAllocated follows every block chain the file refers to and confirms each
 * block is marked in the allocation bitmap and claimed only once.
 */
#pragma once

// Whole-file checks shared by the randomized and crash tests.

#include "store/BlockFile.h"
#include "store/StoreFormat.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vmk::test {

// What a record holds, as read back through the store.
struct RecordContent
{
    bool isLayout = false;
    std::vector<Attribute> attributes;
    // nullopt marks an empty slot, which keeps it distinct from a filled slot whose content is
    // empty.
    std::array<std::optional<std::vector<std::uint8_t>>, 5> files; // stored form

    bool operator==(const RecordContent &other) const
    {
        // Attributes are compared by name and value only.
        if (isLayout != other.isLayout || files != other.files
            || attributes.size() != other.attributes.size())
            return false;
        for (std::size_t i = 0; i < attributes.size(); ++i) {
            if (attributes[i].name != other.attributes[i].name
                || attributes[i].value != other.attributes[i].value)
                return false;
        }
        return true;
    }
};

// Every record in list order (photos, then layouts) keyed "p:" or "l:" + name, read whole;
// a stored file that cannot be read fails the test.
inline std::vector<std::pair<std::string, RecordContent>> ReadEverything(BlockFile &file)
{
    std::vector<std::pair<std::string, RecordContent>> all;
    for (const RecordList *list : {&file.photos(), &file.layouts()}) {
        for (const auto &record : *list) {
            RecordContent content;
            content.isLayout = record->isLayout;
            content.attributes = record->attributes;
            for (int slot = 1; slot <= 5; ++slot) {
                std::vector<std::uint8_t> memory;
                // GetFile must succeed for every slot, empty ones included, but only slots with a
                // first block record content.
                EXPECT_TRUE(file.VMK_GetFile(slot, memory, *record))
                    << record->name << " slot " << slot << ": " << file.lastError();
                if (record->slot(slot) != 0)
                    content.files[static_cast<std::size_t>(slot - 1)] = memory;
            }
            // The prefix keeps a photo and a layout with the same name apart.
            all.emplace_back((record->isLayout ? "l:" : "p:") + record->name, content);
        }
    }
    return all;
}

// The first difference between two readings, or empty when they are the same.
inline std::string
FirstDifference(const std::vector<std::pair<std::string, RecordContent>> &actual,
                const std::vector<std::pair<std::string, RecordContent>> &expected)
{
    // Checks run in a fixed order: count, key, attributes, stored files, then kind. Only the first
    // mismatch is reported.
    if (actual.size() != expected.size())
        return "record count " + std::to_string(actual.size()) + " instead of "
            + std::to_string(expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        const auto &[key, content] = actual[i];
        const auto &[wantedKey, wanted] = expected[i];
        if (key != wantedKey)
            return "record " + std::to_string(i) + " is " + key + " instead of " + wantedKey;
        if (content.attributes.size() != wanted.attributes.size())
            return key + ": " + std::to_string(content.attributes.size())
                + " attributes instead of " + std::to_string(wanted.attributes.size());
        for (std::size_t a = 0; a < wanted.attributes.size(); ++a) {
            if (content.attributes[a].name != wanted.attributes[a].name
                || content.attributes[a].value != wanted.attributes[a].value)
                return key + ": attribute " + std::to_string(a) + " " + content.attributes[a].name
                    + " differs from " + wanted.attributes[a].name;
        }
        for (std::size_t slot = 0; slot < 5; ++slot) {
            if (content.files[slot] != wanted.files[slot])
                return key + ": stored file " + std::to_string(slot + 1) + " differs";
        }
        if (content.isLayout != wanted.isLayout)
            return key + ": kind differs";
    }
    return {};
}

// Walks everything the file refers to and checks that every such block is marked allocated and
// none is used twice. Returns the number of referenced blocks.
inline std::uint64_t CheckReferencedBlocksAreAllocated(BlockFile &file)
{
    using namespace store;
    // Block 0 is counted as used from the start, and the chains end at next 0, so it is never
    // inserted twice.
    std::set<std::uint32_t> used{0};
    const auto use = [&](std::uint32_t n) {
        EXPECT_TRUE(used.insert(n).second) << "block " << n << " is used twice";
    };
    Block block;
    std::vector<Block> allocation;
    // The allocation blocks form a chain starting at block 1, each holding its next link at byte
    // offset 4. They are kept in chain order because that order maps them to bitmap ranges.
    for (std::uint32_t n = 1; n != 0; n = GetU32(block.data() + 4)) {
        EXPECT_TRUE(file.VMK_GetAllocationBlock(n, block)) << file.lastError();
        use(n);
        allocation.push_back(block);
    }
    EXPECT_TRUE(file.VMK_GetBlock(0, block));
    // Follows the chain whose head is stored at offset 4 of block 0. Each block is marked used
    // before it is read.
    for (std::uint32_t n = GetU32(block.data() + 4); n != 0; n = GetU32(block.data() + 4)) {
        use(n);
        EXPECT_TRUE(file.VMK_GetBlock(n, block));
    }
    for (std::uint32_t n = file.firstDirectoryBlock(); n != 0; n = GetU32(block.data() + 4)) {
        use(n);
        // A failed read leaves no next link to trust, so the walk stops.
        if (!file.VMK_GetDirectoryBlock(n, block)) {
            ADD_FAILURE() << file.lastError();
            break;
        }
    }
    for (const RecordList *list : {&file.photos(), &file.layouts()}) {
        for (const auto &record : *list) {
            for (std::uint32_t first : record->fileSlots) {
                for (std::uint32_t n = first; n != 0; n = GetU32(block.data() + 4)) {
                    use(n);
                    if (!file.VMK_GetFileBlock(n, block)) {
                        ADD_FAILURE() << file.lastError();
                        break;
                    }
                }
            }
        }
    }
    for (const std::uint32_t n : used) {
        // Block n maps to the k-th allocation block in chain order. Inside it the bitmap is
        // LSB-first, so bit 10 is byte kBitmapOffset + 1, mask 1 << 2 = 4.
        const std::size_t k = n / kBlocksPerAllocationBlock;
        const std::uint32_t bit = n % kBlocksPerAllocationBlock;
        if (k >= allocation.size()) {
            ADD_FAILURE() << "block " << n << " has no allocation block";
            continue;
        }
        EXPECT_TRUE(allocation[k][kBitmapOffset + bit / 8] & (1u << (bit % 8)))
            << "block " << n << " is in use but free in the bitmap";
    }
    // The count includes block 0.
    return used.size();
}

} // namespace vmk::test
