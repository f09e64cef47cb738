#pragma once

#include <filesystem>

namespace vmk::test {

// Gives this process a fresh home folder with its own configuration, data, cache and runtime
// folders, and points the environment at them. Called first thing by every test main; the
// folder is removed when the process ends normally.
void EnterTestSandbox();

// The sandbox home of this process.
const std::filesystem::path &SandboxHome();

} // namespace vmk::test
