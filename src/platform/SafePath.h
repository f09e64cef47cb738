#pragma once

// Names taken from data (a photo name, an extension, a template attribute) become parts of file
// paths. These helpers join them into a folder so that the result can never leave that folder.

#include <filesystem>
#include <string>
#include <string_view>

namespace vmk {

struct DataPath
{
    std::filesystem::path path; // set when error is empty
    std::string error; // what is wrong with the name, ready to show

    bool ok() const { return error.empty(); }
};

// Empty when name can be used as one file name inside a folder; otherwise the reason, as in
// "contains a path separator". Refused: empty names, "." and "..", "/" and "\\", ":" (drive
// letters and streams on Windows), control characters and malformed UTF-8.
std::string CheckDataName(std::string_view name);

// folder / name, or an error naming the name and what is wrong with it.
DataPath JoinDataName(const std::filesystem::path &folder, std::string_view name);

// folder / a relative path of plain names separated by "/" or "\\" (as template files name
// their support files); every part must pass CheckDataName.
DataPath JoinDataRelativePath(const std::filesystem::path &folder, std::string_view relative);

} // namespace vmk
