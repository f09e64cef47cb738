// vmktool verify, compact and recover: the result line, the exit code and the file they leave.

#include "Command.h"
#include "MaintenanceSupport.h"
#include "StoreTestSupport.h"
#include "TempDir.h"
#include "VmkTool.h"

#include <sstream>

#include <gtest/gtest.h>

namespace vmktool {
namespace {

// Everything one call to Run produced: its exit code and its two output streams as text.
struct Result
{
    int exitCode;
    std::string out;
    std::string err;
};

// Runs the tool in-process with string streams in place of the console, so tests can compare exact
// output text.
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
    // Creates a file and puts the same 20000-byte file into slot 1 of P0 to P5. It then removes
    // the even-numbered records, leaving P1, P3 and P5 plus freed space that compact can reclaim.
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
        // Removes P0, P2 and P4. The recover test expects exactly P1, P3 and P5, in that order.
        for (int i = 0; i < 6; i += 2)
            ASSERT_EQ(RunTool({"rm", m_file, "P" + std::to_string(i)}).exitCode, kExitOk);
    }

    vmk::test::TempDir m_dir;
    // Is initialised from m_dir, which works only because m_dir is declared first and members are
    // initialised in declaration order.
    std::string m_file = (m_dir / "photos.vmk").string();
};

TEST_F(MaintenanceCommandsTest, VerifySoundAndDamaged)
{
    const Result sound = RunTool({"verify", m_file});
    EXPECT_EQ(sound.exitCode, kExitOk);
    EXPECT_EQ(sound.out, "Database Verification successful\n");

    // A foreign block at the end of the file.
    vmk::store::Block foreign{};
    // The two header bytes must show up as "Header=ZZ" in the verify message.
    foreign[0] = 'Z';
    foreign[1] = 'Z';
    // Blocks are numbered from 0, so the current block count is the index just past the last
    // block, and the foreign block is appended.
    const auto n = static_cast<std::uint32_t>(vmk::test::BlockCountOf(m_file));
    vmk::test::PutRawBlock(m_file, n, foreign);
    const Result damaged = RunTool({"verify", m_file});
    EXPECT_EQ(damaged.exitCode, kExitFailed);
    EXPECT_NE(damaged.out.find("Error Message = Found non-File System block #" + std::to_string(n)
                               + ", Header=ZZ\n"),
              std::string::npos)
        << damaged.out;

    // A damaged file is not compacted and stays as it is.
    const auto bytes = vmk::test::ReadFileBytes(m_file);
    // Compact on a damaged file must fail, and the byte comparison below shows it also leaves the
    // file unchanged.
    EXPECT_EQ(RunTool({"compact", m_file}).exitCode, kExitFailed);
    EXPECT_EQ(vmk::test::ReadFileBytes(m_file), bytes);
}

TEST_F(MaintenanceCommandsTest, CompactPrintsTheSizes)
{
    const auto before = std::filesystem::file_size(m_file);
    const Result compacted = RunTool({"compact", m_file});
    ASSERT_EQ(compacted.exitCode, kExitOk) << compacted.out << compacted.err;
    const auto after = std::filesystem::file_size(m_file);
    EXPECT_LT(after, before);
    // Sizes are printed in whole KB by integer division. For example, 70000 bytes prints as 68KB.
    EXPECT_EQ(compacted.out,
              "Compressed database from " + std::to_string(before / 1024) + "KB to "
                  + std::to_string(after / 1024) + "KB\n");
    EXPECT_EQ(RunTool({"verify", m_file}).exitCode, kExitOk);
    // Reading P3 back after compact shows that a record which moved still holds its stored file
    // intact.
    const Result got = RunTool({"get", m_file, "P3", "1", (m_dir / "out.jpg").string()});
    ASSERT_EQ(got.exitCode, kExitOk) << got.err;
    EXPECT_EQ(vmk::test::ReadFileBytes(m_dir / "out.jpg"),
              vmk::test::ReadFileBytes(m_dir / "in.jpg"));
}

TEST_F(MaintenanceCommandsTest, UsageAndMissingFile)
{
    EXPECT_EQ(RunTool({"verify"}).exitCode, kExitUsage);
    EXPECT_EQ(RunTool({"compact", m_file, "extra"}).exitCode, kExitUsage);
    // For verify, a missing file is reported on err. For recover (further below), the same message
    // goes to out.
    const Result missing = RunTool({"verify", (m_dir / "none.vmk").string()});
    EXPECT_EQ(missing.exitCode, kExitFailed);
    EXPECT_NE(missing.err.find("Database does not exist"), std::string::npos);
}

TEST_F(MaintenanceCommandsTest, RecoverPrintsItsLinesAndExitCodes)
{
    // A file made by "create" has no columns: the header is recovered with none.
    const std::string out = (m_dir / "out.vmk").string();
    // A snapshot of the input, so the test can show that recover leaves the input unchanged.
    const auto bytes = vmk::test::ReadFileBytes(m_file);
    const Result recovered = RunTool({"recover", m_file, out});
    EXPECT_EQ(recovered.exitCode, kExitOk) << recovered.err;
    EXPECT_EQ(recovered.out,
              "status: Successfully opened input library\n"
              "status: Successfully opened output library\n"
              "status: Recovered Column Information\n"
              "status: Recovered Database Options\n"
              "status: Photo filename = P1 was successfully recovered\n"
              "status: Photo filename = P3 was successfully recovered\n"
              "status: Photo filename = P5 was successfully recovered\n"
              "Recovery Operation completed\n"
              "recovered 3 photos, 0 layouts; 0 errors\n");
    EXPECT_EQ(vmk::test::ReadFileBytes(m_file), bytes);
    EXPECT_EQ(RunTool({"verify", out}).exitCode, kExitOk);
    const Result got = RunTool({"get", out, "P3", "1", (m_dir / "out.jpg").string()});
    ASSERT_EQ(got.exitCode, kExitOk) << got.err;
    EXPECT_EQ(vmk::test::ReadFileBytes(m_dir / "out.jpg"),
              vmk::test::ReadFileBytes(m_dir / "in.jpg"));

    // The output exists already: a stop, exit 1.
    const Result again = RunTool({"recover", m_file, out});
    EXPECT_EQ(again.exitCode, kExitFailed);
    EXPECT_NE(again.out.find("error: Unable to open and create output database- Database "
                             "already exist, cannot create new database!\n"),
              std::string::npos)
        << again.out;

    // A broken header: --no stops after the question, --yes recovers with default columns.
    vmk::test::PatchU32(m_file, 0, vmk::store::kNextOffset, 1);
    const Result no = RunTool({"recover", m_file, (m_dir / "no.vmk").string(), "--no"});
    EXPECT_EQ(no.exitCode, kExitFailed);
    EXPECT_NE(no.out.find("error: Invalid database format - Bad Header Record\nVMK: Could not "
                          "recover column information\n"),
              std::string::npos)
        << no.out;
    // With --yes, recovery goes on and still finds all three photos, counting the broken header as
    // one error.
    const Result yes = RunTool({"recover", m_file, (m_dir / "yes.vmk").string(), "--yes"});
    EXPECT_EQ(yes.exitCode, kExitOk);
    EXPECT_NE(yes.out.find("recovered 3 photos, 0 layouts; 1 errors\n"), std::string::npos)
        << yes.out;

    // A missing output path and an unknown flag both give the usage exit code.
    EXPECT_EQ(RunTool({"recover", m_file}).exitCode, kExitUsage);
    EXPECT_EQ(RunTool({"recover", m_file, out, "--maybe"}).exitCode, kExitUsage);
    const Result missing =
        RunTool({"recover", (m_dir / "none.vmk").string(), (m_dir / "x.vmk").string()});
    EXPECT_EQ(missing.exitCode, kExitFailed);
    EXPECT_NE(missing.out.find("error: Database does not exist\n"), std::string::npos);
}

} // namespace
} // namespace vmktool
