#include "TestSandbox.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace vmk::test {
namespace {

std::filesystem::path g_home;

void RemoveSandbox()
{
    std::error_code ignored;
    std::filesystem::remove_all(g_home, ignored);
}

void SetFolder(const char *variable, const std::filesystem::path &folder)
{
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    ::setenv(variable, folder.c_str(), 1);
}

} // namespace

void EnterTestSandbox()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vmk-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create the test sandbox in " + pattern);
    g_home = pattern;
    SetFolder("HOME", g_home);
    SetFolder("XDG_CONFIG_HOME", g_home / "config");
    SetFolder("XDG_DATA_HOME", g_home / "data");
    SetFolder("XDG_CACHE_HOME", g_home / "cache");
    SetFolder("XDG_RUNTIME_DIR", g_home / "runtime");
    // A private temporary folder: tests that look for the files a command
    // leaves there must not see those of tests running beside them.
    SetFolder("TMPDIR", g_home / "tmp");
    // Test files need no trip to the disk: the order of writes is tested with fault points.
    ::setenv("VMK_NO_FSYNC", "1", 1);
    std::atexit(RemoveSandbox);
}

const std::filesystem::path &SandboxHome()
{
    return g_home;
}

} // namespace vmk::test
