#pragma once

// The main window's title: "VMK" with no catalogue open, else "VMK - " and the catalogue's path,
// shortened to about 70 characters by leaving out the middle of its folder.

#include <string>

namespace vmk {

inline constexpr std::size_t kTitlePathLength = 70;

// The path with the folder part cut back to a whole folder name and "..." put in its place when
// the whole is longer than 70 characters. The file name itself is never cut.
std::string AbbreviatedPath(const std::string &path);

// readOnly adds " (Read Only)"; an empty path gives "VMK".
std::string MainWindowTitle(const std::string &path, bool readOnly);

} // namespace vmk
