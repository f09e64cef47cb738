// An attribute value keeps its bytes whole through copies, moves and assignments, on either side
// of the size kept inside the object, including an assignment from its own bytes.

#include "store/AttributeValue.h"

#include <cstdint>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace vmk {
namespace {

std::vector<std::uint8_t> Bytes(std::size_t size, std::uint8_t seed)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    return bytes;
}

// Empty, the largest kept inside, the smallest kept outside, and the largest a value may be.
constexpr std::size_t kSizes[] = {0, 1, 22, 23, 200, 65535};

TEST(AttributeValueTest, CopiesMovesAndAssignmentsKeepTheBytes)
{
    for (const std::size_t size : kSizes) {
        SCOPED_TRACE(size);
        const std::vector<std::uint8_t> bytes = Bytes(size, 3);
        const AttributeValue value(bytes);
        EXPECT_EQ(value.bytes(), bytes);

        AttributeValue copy(value);
        EXPECT_EQ(copy.bytes(), bytes);
        AttributeValue moved(std::move(copy));
        EXPECT_EQ(moved.bytes(), bytes);
        EXPECT_TRUE(copy.empty()); // a value moved from is left empty

        for (const std::size_t other : kSizes) {
            SCOPED_TRACE(other);
            AttributeValue target(Bytes(other, 9));
            target = value;
            EXPECT_EQ(target.bytes(), bytes);
            AttributeValue movedInto(Bytes(other, 9));
            AttributeValue source(value);
            movedInto = std::move(source);
            EXPECT_EQ(movedInto, value);
        }
    }
}

TEST(AttributeValueTest, AssigningFromItsOwnBytesKeepsThem)
{
    for (const std::size_t size : kSizes) {
        SCOPED_TRACE(size);
        const std::vector<std::uint8_t> bytes = Bytes(size, 5);
        AttributeValue value(bytes);
        value = value;
        EXPECT_EQ(value.bytes(), bytes);
        if (size > 1) {
            // The tail of its own bytes, crossing from outside to inside when it shrinks.
            value.assign(value.data() + 1, size - 1);
            EXPECT_EQ(value.bytes(), std::vector<std::uint8_t>(bytes.begin() + 1, bytes.end()));
        }
    }
}

TEST(AttributeValueTest, AValueIsCutAtTheSixteenBitLimit)
{
    const std::vector<std::uint8_t> bytes = Bytes(70000, 1);
    AttributeValue value;
    value.assign(bytes.data(), bytes.size());
    EXPECT_EQ(value.size(), 65535u);
    EXPECT_TRUE(std::equal(value.begin(), value.end(), bytes.begin()));
}

} // namespace
} // namespace vmk
