#pragma once

// Laying out RIFF/WAVE files: a form of chunks in the order given, odd chunks padded; and the
// private files (owner only) the clips are written to.

#include "sound/WaveFormat.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vmk {

class UserPrompt;

struct RiffChunk
{
    std::string_view id; // four characters: "fmt ", "fact", "data"
    std::span<const std::uint8_t> bytes;
};

// "RIFF" size "WAVE" followed by the chunks. Empty when the form would pass 4 GB.
std::vector<std::uint8_t> BuildWave(std::span<const RiffChunk> chunks);

// A "fmt " chunk with the format, a "fact" chunk of 0 samples and an empty "data" chunk
// (56 bytes for PCM).
std::vector<std::uint8_t> EmptyWave(const WaveFormat &format);

// Writes bytes to path, readable and writable by the owner only; an existing file is cut to
// them, a symbolic link is refused. On failure error says why.
bool WritePrivateFile(const std::filesystem::path &path, std::span<const std::uint8_t> bytes,
                      std::string &error);

// Writes EmptyWave(format) to path; on failure warns "Error - AcmAppFileNew() cannot create
// file !".
bool CreateEmptyWave(const std::filesystem::path &path, const WaveFormat &format,
                     UserPrompt &prompt);

} // namespace vmk
