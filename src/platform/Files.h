#pragma once

// Whole files read into memory, and the one rule for a file's extension.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vmk {

enum class ReadFileResult {
    Ok,
    CannotOpen, // missing, not a regular file, or not readable
    TooLarge, // larger than the caller's limit
    OutOfMemory,
    ReadFailed, // shorter than its size said, or an I/O error
};

// Reads the regular file at path into bytes (replacing what they held). Files larger than
// maxBytes are refused before anything is allocated; bytes is left empty on every failure.
ReadFileResult ReadWholeFile(const std::filesystem::path &path, std::uintmax_t maxBytes,
                             std::vector<std::uint8_t> &bytes);

// The text after the last "." of the file's name, as written; empty when the name has none
// (a leading dot, as in ".profile", counts as an extension, as the file dialogs treat it).
std::string FileExtension(const std::filesystem::path &path);

} // namespace vmk
