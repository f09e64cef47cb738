/*
 * Lays out RIFF/WAVE bytes in memory and writes them to files only the owner may read or write.
 * BuildWave first sums every chunk's header and padded body to get the form size, then copies the
 * chunks in the order given. EmptyWave feeds it a format chunk, a zero "fact" chunk and an empty
 * "data" chunk, and CreateEmptyWave passes those bytes to WritePrivateFile, turning any failure
 * into one fixed warning.
 */
#include "sound/WaveWriter.h"

#include "platform/UserPrompt.h"
#include "sound/RiffBytes.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vmk {

std::vector<std::uint8_t> BuildWave(std::span<const RiffChunk> chunks)
{
    // The form size counts the 4-byte "WAVE" tag plus, for each chunk, its 8-byte header, its
    // bytes and one pad byte when that count is odd; a 3-byte chunk adds 8 + 3 + 1 = 12.
    std::uint64_t formSize = 4;
    for (const RiffChunk &chunk : chunks)
        formSize += 8 + chunk.bytes.size() + (chunk.bytes.size() & 1);
    // The RIFF size field holds 32 bits, so a larger form cannot be described and nothing is
    // built.
    if (formSize > 0xFFFFFFFFu)
        return {};
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(formSize) + 8);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    riff::PutU32(out, static_cast<std::uint32_t>(formSize));
    out.insert(out.end(), {'W', 'A', 'V', 'E'});
    for (const RiffChunk &chunk : chunks) {
        out.insert(out.end(), chunk.id.begin(), chunk.id.end());
        // The size written is the unpadded length; the pad byte is counted only in the form size.
        riff::PutU32(out, static_cast<std::uint32_t>(chunk.bytes.size()));
        out.insert(out.end(), chunk.bytes.begin(), chunk.bytes.end());
        if (chunk.bytes.size() & 1)
            out.push_back(0);
    }
    return out;
}

std::vector<std::uint8_t> EmptyWave(const WaveFormat &format)
{
    const std::vector<std::uint8_t> formatBytes = format.chunkBytes();
    const std::uint8_t noSamples[4] = {0, 0, 0, 0};
    // The "fact" chunk holds a 32-bit sample count of zero, and the "data" chunk has no bytes, so
    // it is only its 8-byte header.
    const RiffChunk chunks[] = {{"fmt ", formatBytes}, {"fact", noSamples}, {"data", {}}};
    return BuildWave(chunks);
}

bool WritePrivateFile(const std::filesystem::path &path, std::span<const std::uint8_t> bytes,
                      std::string &error)
{
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot create " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    // A file that existed keeps its mode through open; make it private as well.
    bool ok = ::fchmod(fd, 0600) == 0;
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A write interrupted by a signal is retried; a partial write advances done and the loop
        // writes the rest.
        if (written < 0 && errno == EINTR)
            continue;
        ok = written > 0;
        if (ok)
            done += static_cast<std::size_t>(written);
    }
    if (!ok)
        error = "cannot write " + path.string() + ": " + std::strerror(errno);
    // Close runs on every path, so the descriptor is not leaked; its error is recorded only when
    // the writes succeeded, so an earlier cause stays in error.
    if (::close(fd) != 0 && ok) {
        error = "cannot write " + path.string() + ": " + std::strerror(errno);
        ok = false;
    }
    return ok;
}

bool CreateEmptyWave(const std::filesystem::path &path, const WaveFormat &format,
                     UserPrompt &prompt)
{
    std::string error;
    if (WritePrivateFile(path, EmptyWave(format), error))
        return true;
    // The reason collected in error is not shown; the user sees only this fixed warning.
    prompt.tell("Error - AcmAppFileNew() cannot create file !", PromptIcon::Warning);
    return false;
}

} // namespace vmk
