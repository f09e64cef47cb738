/*
 * Creates a uniquely named folder under the sandbox home, or the system temporary folder when no
 * sandbox exists, and deletes it with its contents when destroyed.
 */
#include "TempDir.h"

#include "TestSandbox.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace vmk::test {

TempDir::TempDir()
{
    const std::filesystem::path base =
        SandboxHome().empty() ? std::filesystem::temp_directory_path() : SandboxHome();
    std::string pattern = (base / "tmp-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder in " + base.string());
    m_path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

} // namespace vmk::test
