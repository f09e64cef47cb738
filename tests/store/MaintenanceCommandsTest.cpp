// vmktool verify and compact: the result line, the exit code and the file they leave.

#include "Command.h"
#include "MaintenanceSupport.h"
#include "StoreTestSupport.h"
#include "TempDir.h"
#include "VmkTool.h"

#include <sstream>

#include <gtest/gtest.h>

namespace vmktool {
namespace {

struct Result
{
    int exitCode;
    std::string out;
    std::string err;
};

Result RunTool(std::vector<std::string> args)
{
    std::ostringstream out;
    std::ostringstream err;
    const int exitCode = Run(args, out, err);
    return {exitCode, out.str(), err.str()};
}

class MaintenanceCommandsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(RunTool({"create", m_file}).exitCode, kExitOk);
        vmk::test::WriteAll(m_dir / "in.jpg", vmk::test::RandomBytes(20000, 1));
        for (int i = 0; i < 6; ++i) {
            ASSERT_EQ(
                RunTool({"put", m_file, "P" + std::to_string(i), "1", (m_dir / "in.jpg").string()})
                    .exitCode,
                kExitOk);
        }
        for (int i = 0; i < 6; i += 2)
            ASSERT_EQ(RunTool({"rm", m_file, "P" + std::to_string(i)}).exitCode, kExitOk);
    }

    vmk::test::TempDir m_dir;
    std::string m_file = (m_dir / "photos.vmk").string();
};

TEST_F(MaintenanceCommandsTest, VerifySoundAndDamaged)
{
    const Result sound = RunTool({"verify", m_file});
    EXPECT_EQ(sound.exitCode, kExitOk);
    EXPECT_EQ(sound.out, "Database Verification successful\n");

    // A foreign block at the end of the file.
    vmk::store::Block foreign{};
    foreign[0] = 'Z';
    foreign[1] = 'Z';
    const auto n = static_cast<std::uint32_t>(vmk::test::BlockCountOf(m_file));
    vmk::test::PutRawBlock(m_file, n, foreign);
    const Result damaged = RunTool({"verify", m_file});
    EXPECT_EQ(damaged.exitCode, kExitFailed);
    EXPECT_NE(damaged.out.find("Error Message = Found non-File System block #" + std::to_string(n)
                               + ", Header=ZZ\n"),
              std::string::npos)
        << damaged.out;

    // A damaged file is not compacted and stays as it is.
    const auto bytes = vmk::test::ReadAll(m_file);
    EXPECT_EQ(RunTool({"compact", m_file}).exitCode, kExitFailed);
    EXPECT_EQ(vmk::test::ReadAll(m_file), bytes);
}

TEST_F(MaintenanceCommandsTest, CompactPrintsTheSizes)
{
    const auto before = std::filesystem::file_size(m_file);
    const Result compacted = RunTool({"compact", m_file});
    ASSERT_EQ(compacted.exitCode, kExitOk) << compacted.out << compacted.err;
    const auto after = std::filesystem::file_size(m_file);
    EXPECT_LT(after, before);
    EXPECT_EQ(compacted.out,
              "Compressed database from " + std::to_string(before / 1024) + "KB to "
                  + std::to_string(after / 1024) + "KB\n");
    EXPECT_EQ(RunTool({"verify", m_file}).exitCode, kExitOk);
    const Result got = RunTool({"get", m_file, "P3", "1", (m_dir / "out.jpg").string()});
    ASSERT_EQ(got.exitCode, kExitOk) << got.err;
    EXPECT_EQ(vmk::test::ReadAll(m_dir / "out.jpg"), vmk::test::ReadAll(m_dir / "in.jpg"));
}

TEST_F(MaintenanceCommandsTest, UsageAndMissingFile)
{
    EXPECT_EQ(RunTool({"verify"}).exitCode, kExitUsage);
    EXPECT_EQ(RunTool({"compact", m_file, "extra"}).exitCode, kExitUsage);
    const Result missing = RunTool({"verify", (m_dir / "none.vmk").string()});
    EXPECT_EQ(missing.exitCode, kExitFailed);
    EXPECT_NE(missing.err.find("Database does not exist"), std::string::npos);
}

} // namespace
} // namespace vmktool
