/*
 * Drives the vmktool command line end to end against a catalogue file in a fresh temporary
 * directory and checks exit codes, stdout and stderr. One test runs the normal life of a record
 * (create, put, get, list, info, dump, rm) and checks the exact text each command prints. The
 * other runs a table of bad calls, each of which must exit non-zero with a message naming the
 * cause.
 */
#include "Command.h"
#include "StoreTestSupport.h"
#include "TempDir.h"
#include "VmkToolRun.h"

#include <gtest/gtest.h>

namespace vmktool {
namespace {

using Result = vmk::test::ToolResult;

using vmk::test::RunVmkTool;

class StoreCommandsTest : public testing::Test
{
protected:
    // Declared before m_file so it exists when m_file's initializer joins a path onto it.
    vmk::test::TempDir m_dir;
    std::string m_file = (m_dir / "photos.vmk").string();
};

TEST_F(StoreCommandsTest, CreatePutGetListInfoRemove)
{
    ASSERT_EQ(RunVmkTool({"create", m_file}).exitCode, kExitOk);
    // A freshly created catalogue has a fixed size before any record is added.
    EXPECT_EQ(vmk::test::ReadFileBytes(m_file).size(), 12288u);
    const auto bytes = vmk::test::RandomBytes(10000, 1);
    vmk::test::WriteAll(m_dir / "in.jpg", bytes);
    ASSERT_EQ(RunVmkTool({"put", m_file, "Beach 1", "1", (m_dir / "in.jpg").string()}).exitCode,
              kExitOk);
    // The same 10000 bytes go into a second slot of the same name, so info later reports one
    // photo.
    ASSERT_EQ(RunVmkTool({"put", m_file, "Beach 1", "4", (m_dir / "in.jpg").string()}).exitCode,
              kExitOk); // the second put finds the record
    const Result got = RunVmkTool({"get", m_file, "Beach 1", "4", (m_dir / "out.jpg").string()});
    ASSERT_EQ(got.exitCode, kExitOk) << got.err;
    EXPECT_EQ(vmk::test::ReadFileBytes(m_dir / "out.jpg"), bytes);

    // The columns after the name show 10000 for slots 1 and 4 and "-" for the empty slots.
    EXPECT_EQ(RunVmkTool({"list", m_file}).out, "photo\t1\tBeach 1\t10000\t-\t-\t10000\t-\n");
    // The two stored copies account for the six blocks beyond the three still allocated after rm.
    EXPECT_EQ(RunVmkTool({"info", m_file}).out,
              "blocks: 9\nallocated blocks: 9\nphotos: 1\nlayouts: 0\nlast serial: 1\n"
              "columns: 0\noptions: 0\n");
    const Result dump = RunVmkTool({"dump", m_file});
    EXPECT_NE(dump.out.find("0\theader\tnext=0\n"), std::string::npos) << dump.out;
    EXPECT_NE(dump.out.find("2\tdirectory\tnext=0 previous=0 entries=1\n"), std::string::npos);
    EXPECT_NE(dump.out.find("3\tfile\tnext=4 owner=2:0 bytes=4077\n"), std::string::npos);

    ASSERT_EQ(RunVmkTool({"rm", m_file, "Beach 1"}).exitCode, kExitOk);
    EXPECT_EQ(RunVmkTool({"list", m_file}).out, "");
    EXPECT_NE(RunVmkTool({"info", m_file}).out.find("allocated blocks: 3\n"), std::string::npos);
}

TEST_F(StoreCommandsTest, FailuresSayWhyAndExitNonZero)
{
    struct Case
    {
        std::vector<std::string> args;
        int exitCode;
        const char *message;
    };
    // The catalogue must already exist for the "already exist" case and so the other cases get
    // past opening to their own checks.
    ASSERT_EQ(RunVmkTool({"create", m_file}).exitCode, kExitOk);
    const std::string missing = (m_dir / "missing.vmk").string();
    const Case cases[] = {
        {{"create", m_file}, kExitFailed, "Database already exist"},
        {{"info", missing}, kExitFailed, "Database does not exist"},
        {{"list"}, kExitUsage, "usage: vmktool list FILE"},
        {{"put", m_file, "a", "6", "x"}, kExitUsage, "SLOT must be 1 to 5"},
        {{"put", m_file, "a", "1", missing}, kExitFailed, "File not found"},
        {{"get", m_file, "nobody", "1", missing}, kExitFailed, "no photo named \"nobody\""},
        {{"rm", m_file, "nobody"}, kExitFailed, "no record named \"nobody\""},
        {{"dump", missing}, kExitFailed, "cannot open"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Result result = RunVmkTool(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.args[0];
        // Only a substring of stderr is matched, so extra detail around the message does not fail
        // the case.
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

} // namespace
} // namespace vmktool
