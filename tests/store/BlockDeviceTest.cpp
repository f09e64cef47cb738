#include "platform/BlockDevice.h"

#include "TempDir.h"

#include <vector>

#include <gtest/gtest.h>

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

} // namespace
} // namespace vmk
