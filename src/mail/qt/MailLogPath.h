#pragma once

// Where the e-mail log is written: the user's data folder.

#include <filesystem>

namespace vmk {

std::filesystem::path DefaultMailLogPath();

} // namespace vmk
