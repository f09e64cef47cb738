#pragma once

// Whole files read into memory or written in one piece, and the one rule for a file's extension.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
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

// Reads like ReadWholeFile, for a file another program wrote: a symbolic link at path is refused
// and the file opened (not the name) must be a regular file.
ReadFileResult ReadWholeFileNoFollow(const std::filesystem::path &path, std::uintmax_t maxBytes,
                                     std::vector<std::uint8_t> &bytes);

// Writes every byte to the open file fd, again after an interrupted write. False when a write
// fails (errno tells why) or the file takes no more.
bool WriteAll(int fd, std::span<const std::uint8_t> bytes);

// Writes bytes to a fresh file beside target (created exclusively, never through a link, so two
// writers of one name never share it) and renames it over target. A link at target is replaced
// rather than followed; a full disk or any other failure leaves a file already at target as it
// was and no cut file behind. False with the reason, naming target, in error.
bool WriteFileReplacing(const std::filesystem::path &target, std::span<const std::uint8_t> bytes,
                        std::string &error);

// A new folder "<parent>/<prefix>XXXXXX" that only the user may enter (mode 0700); empty with the
// reason in error when none can be made.
std::filesystem::path MakePrivateFolder(const std::filesystem::path &parent,
                                        std::string_view prefix, std::string &error);

// The text after the last "." of the file's name, as written; empty when the name has none
// (a leading dot, as in ".profile", counts as an extension, as the file dialogs treat it).
std::string FileExtension(const std::filesystem::path &path);

} // namespace vmk
