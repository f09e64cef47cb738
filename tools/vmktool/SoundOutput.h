#pragma once

// A sound file a command writes: beside its place first, then renamed over it.

#include "Command.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace vmktool {

// Writes bytes beside out and renames, so out is whole or untouched; kExitOk, or kExitFailed
// after saying why.
int WriteFileBeside(const Invocation &invocation, const std::filesystem::path &out,
                    const std::vector<std::uint8_t> &bytes);

} // namespace vmktool
