#include "platform/BlockDevice.h"

#include "TempDir.h"
#include "TestFiles.h"
#include "platform/BlockView.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace vmk {
namespace {

TEST(BlockDeviceTest, HookStopsAMultiBlockWriteAfterTheBlocksItAllows)
{
    test::TempDir dir;
    const std::string path = (dir / "blocks.vmk").string();
    BlockDevice device;
    std::string error;
    ASSERT_TRUE(device.create(path, error)) << error;
    std::vector<std::uint8_t> data(4 * kBlockSize, 0xAB);
    device.setWriteHook([](std::uint64_t block) { return block < 2; });
    EXPECT_FALSE(device.write(0, data.data(), 4, error));
    EXPECT_EQ(error, "Write error");
    std::uint64_t length = 0;
    ASSERT_TRUE(device.length(length, error));
    EXPECT_EQ(length, 2 * kBlockSize); // blocks 0 and 1 went out, 2 and 3 did not
    std::vector<std::uint8_t> back(kBlockSize);
    EXPECT_TRUE(device.read(1, back.data(), 1, error));
    EXPECT_FALSE(device.read(2, back.data(), 1, error));
    EXPECT_EQ(error, "Read error - unexpected number of bytes read!");
    EXPECT_TRUE(device.read(0x100000000ull / kBlockSize, back.data(), 0, error)); // 64-bit offset
}

TEST(BlockDeviceTest, CreateRefusesAnExistingFileAndReadersNeverWrite)
{
    test::TempDir dir;
    const std::string path = (dir / "blocks.vmk").string();
    BlockDevice writer;
    std::string error;
    ASSERT_TRUE(writer.create(path, error));
    BlockDevice again;
    EXPECT_FALSE(again.create(path, error));
    BlockDevice reader;
    ASSERT_TRUE(reader.open(path, BlockDevice::Access::ReadWrite, error));
    EXPECT_TRUE(reader.readOnly()); // the writer holds the file
    std::vector<std::uint8_t> data(kBlockSize, 1);
    EXPECT_FALSE(reader.write(0, data.data(), 1, error));
    writer.close();
    reader.close();
    ASSERT_TRUE(reader.open(path, BlockDevice::Access::ReadWrite, error));
    EXPECT_FALSE(reader.readOnly());
}

// Blocks 0..2 synced with 1, 2, 3; then blocks 1, 3 and 4 written with 9 before the fault strikes
// on the write of block 2 (the seventh write). What each fault leaves of the file, block by
// block (0 = none).
TEST(BlockDeviceTest, FaultPointLeavesWhatAKillOrAPowerCutWould)
{
    struct Case
    {
        BlockDevice::FaultPoint::Kind kind;
        std::vector<int> blocks; // the first byte of each block left
        std::size_t tornBytes; // how much of block 2 holds 9
    };
    using Kind = BlockDevice::FaultPoint::Kind;
    const Case cases[] = {
        {Kind::Kill, {1, 9, 9, 9, 9}, 0}, // the last write reaches the file, nothing after it
        // Writes 3..5 were not synced: gone, the file back to three blocks; the write of block 2
        // (write 6, so 6 % 7 + 1 = 7 sectors) is torn.
        {Kind::PowerCut, {1, 2, 9, 0, 0}, 7 * 512},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind == Kind::Kill ? "kill" : "power cut");
        test::TempDir dir;
        const std::string path = (dir / "blocks.vmk").string();
        BlockDevice device;
        std::string error;
        ASSERT_TRUE(device.create(path, error));
        const auto fault = std::make_shared<BlockDevice::FaultPoint>(6, c.kind);
        device.setFaultPoint(fault);
        const auto put = [&](std::uint64_t block, std::uint8_t value) {
            std::vector<std::uint8_t> data(kBlockSize, value);
            return device.write(block, data.data(), 1, error);
        };
        ASSERT_TRUE(put(0, 1) && put(1, 2) && put(2, 3));
        ASSERT_TRUE(device.sync(error));
        ASSERT_TRUE(put(1, 9) && put(3, 9) && put(4, 9));
        EXPECT_FALSE(put(2, 9));
        EXPECT_TRUE(fault->struck());
        EXPECT_FALSE(put(0, 9)); // nothing after the fault reaches the file
        EXPECT_FALSE(device.sync(error));
        device.close();

        const std::vector<std::uint8_t> bytes = test::ReadFileBytes(path);
        for (std::size_t n = 0; n < c.blocks.size(); ++n) {
            SCOPED_TRACE("block " + std::to_string(n));
            if (c.blocks[n] == 0) {
                EXPECT_LE(bytes.size(), n * kBlockSize);
                continue;
            }
            ASSERT_GE(bytes.size(), n * kBlockSize + 1);
            const std::size_t expectedNines = n == 2 && c.tornBytes != 0 ? c.tornBytes : 0;
            if (expectedNines != 0) {
                EXPECT_EQ(bytes[n * kBlockSize + expectedNines - 1], 9);
                EXPECT_EQ(bytes[n * kBlockSize + expectedNines], 3);
            } else {
                EXPECT_EQ(bytes[n * kBlockSize], c.blocks[n]);
            }
        }
    }
}

// A view reads blocks in place where it can and by reading otherwise; either way it gives the
// file's bytes, also those written after it was made, and refuses blocks past the end.
TEST(BlockViewTest, GivesTheFilesBytesInPlaceOrRead)
{
    test::TempDir dir;
    const std::string path = (dir / "blocks.vmk").string();
    BlockDevice device;
    std::string error;
    ASSERT_TRUE(device.create(path, error)) << error;
    std::vector<std::uint8_t> data(8 * kBlockSize);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 7 + i / kBlockSize);
    ASSERT_TRUE(device.write(0, data.data(), 8, error)) << error;
    ASSERT_TRUE(device.sync(error)) << error;

    const BlockView view(device, 8);
    std::vector<std::uint8_t> buffer;
    const std::uint8_t *run = view.blocks(2, 5, buffer, error);
    ASSERT_NE(run, nullptr) << error;
    EXPECT_TRUE(std::equal(run, run + 5 * kBlockSize, data.begin() + 2 * kBlockSize));
    // Just written, so in the system's cache: read in place.
    EXPECT_NE(run, buffer.data());
    ASSERT_NE(view.inPlace(7), nullptr);

    // What the file's own writes change shows at once, in place and through a read alike.
    std::vector<std::uint8_t> changed(kBlockSize, 0x5A);
    ASSERT_TRUE(device.write(7, changed.data(), 1, error)) << error;
    EXPECT_TRUE(std::equal(changed.begin(), changed.end(), view.inPlace(7)));
    // Pages the system drops from its cache (where it can) are read into the buffer instead.
    ::posix_fadvise(device.descriptor(), 0, 0, POSIX_FADV_DONTNEED);
    run = view.blocks(6, 2, buffer, error);
    ASSERT_NE(run, nullptr) << error;
    EXPECT_TRUE(std::equal(run, run + kBlockSize, data.begin() + 6 * kBlockSize));
    EXPECT_TRUE(std::equal(changed.begin(), changed.end(), run + kBlockSize));

    // Reading ahead changes nothing of what a view gives, and ends with the view.
    {
        BlockView ahead(device, 8);
        ahead.readAhead();
        std::vector<std::uint8_t> aheadBuffer;
        const std::uint8_t *all = ahead.blocks(0, 8, aheadBuffer, error);
        ASSERT_NE(all, nullptr) << error;
        EXPECT_TRUE(std::equal(all, all + 7 * kBlockSize, data.begin()));
        EXPECT_TRUE(std::equal(changed.begin(), changed.end(), all + 7 * kBlockSize));
    }

    // A block added after the view was made lies outside it: it is read.
    ASSERT_TRUE(device.write(8, changed.data(), 1, error)) << error;
    EXPECT_EQ(view.inPlace(8), nullptr);
    run = view.blocks(7, 2, buffer, error);
    ASSERT_EQ(run, buffer.data()) << error;
    EXPECT_TRUE(std::equal(changed.begin(), changed.end(), run + kBlockSize));
    // Past the end of the file nothing is given, with the reason.
    EXPECT_EQ(view.blocks(9, 1, buffer, error), nullptr);
    EXPECT_EQ(error, "Read error - unexpected number of bytes read!");
}

} // namespace
// The reading threads between them go through every block of the file once, each in runs of at
// most 1 MB in file order, and each has its share of every whole segment.
TEST(BlockViewTest, ReadingAheadCoversEveryBlockOnce)
{
    constexpr std::uint64_t kSegment = 16384;
    const struct
    {
        const char *name;
        std::uint64_t blocks;
    } cases[] = {
        {"empty", 0},
        {"one block", 1},
        {"one run less a block", 255},
        {"one run and a block", 257},
        {"one segment less a block", kSegment - 1},
        {"one segment", kSegment},
        {"one segment and a block", kSegment + 1},
        {"three segments and a part", 3 * kSegment + 1001},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> reads(static_cast<std::size_t>(c.blocks), 0);
        for (unsigned thread = 0; thread < BlockView::kReadAheadThreads; ++thread) {
            const std::vector<BlockView::Run> runs = BlockView::readAheadRuns(c.blocks, thread);
            std::vector<std::uint64_t> perSegment(
                static_cast<std::size_t>(c.blocks / kSegment + 1));
            std::uint64_t next = 0;
            for (const BlockView::Run &run : runs) {
                ASSERT_GE(run.first, next);
                ASSERT_GE(run.count, 1u);
                ASSERT_LE(run.count, 256u);
                ASSERT_LE(run.first + run.count, c.blocks);
                for (std::size_t i = 0; i < run.count; ++i) {
                    ++reads[static_cast<std::size_t>(run.first + i)];
                    ++perSegment[static_cast<std::size_t>((run.first + i) / kSegment)];
                }
                next = run.first + run.count;
            }
            for (std::uint64_t segment = 0; segment < c.blocks / kSegment; ++segment)
                EXPECT_EQ(perSegment[static_cast<std::size_t>(segment)],
                          kSegment / BlockView::kReadAheadThreads);
        }
        EXPECT_EQ(std::count(reads.begin(), reads.end(), 1), static_cast<std::ptrdiff_t>(c.blocks));
    }
}

} // namespace vmk
