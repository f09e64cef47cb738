/*
 * Walks the chunks of a RIFF/WAVE file in memory without copying chunk bodies. It records the
 * format, the place and size of "data", the places of "DISP" and "plst", and the "fact" sample
 * count. ParseWave reports problems through WaveParse without prompting. ReadWaveInfo adds the
 * user's side: it warns about damage and asks before accepting a compressed file without "fact";
 * the path overload reads the file first. ClipDurationMs estimates a clip's length from file size
 * and byte rate.
 */
#include "sound/WaveReader.h"

#include "platform/Files.h"
#include "platform/UserPrompt.h"
#include "sound/RiffBytes.h"
#include "sound/SoundClip.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vmk {
namespace {

constexpr std::size_t kChunkHeader = 8;
// A 14-byte chunk lacks bits per sample, which is then read as 0.
constexpr std::size_t kWaveFormatMinimum = 14; // tag, channels, two rates, block alignment

// Compares 4 bytes; each caller has already checked that 4 bytes are there.
bool IsId(const std::uint8_t *p, const char *id)
{
    return std::memcmp(p, id, 4) == 0;
}

std::string ChunkName(const std::uint8_t *p)
{
    // Bytes outside printable ASCII are shown as '?', so a damaged header still gives a readable
    // message.
    std::string name(reinterpret_cast<const char *>(p), 4);
    for (char &c : name)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            c = '?';
    return "\"" + name + "\"";
}

// corrupt marks structural damage, which ReadWaveInfo reports to the user.
WaveParse Damaged(std::string problem)
{
    WaveParse result;
    result.error = kWaveReadFailed;
    result.corrupt = true;
    result.problem = std::move(problem);
    return result;
}

// The "fmt " chunk: the fields a WAVEFORMATEX has, its extra size clamped to the chunk.
bool ReadFormat(std::span<const std::uint8_t> chunk, WaveFormat &format, std::string &problem)
{
    if (chunk.size() < kWaveFormatMinimum) {
        problem = "the \"fmt \" chunk has " + std::to_string(chunk.size())
            + " bytes, fewer than the 14 of a format";
        return false;
    }
    const std::uint8_t *p = chunk.data();
    format.formatTag = riff::GetU16(p);
    format.channels = riff::GetU16(p + 2);
    format.samplesPerSec = riff::GetU32(p + 4);
    format.avgBytesPerSec = riff::GetU32(p + 8);
    format.blockAlign = riff::GetU16(p + 12);
    format.bitsPerSample = chunk.size() >= 16 ? riff::GetU16(p + 14) : 0;
    if (chunk.size() >= 18) {
        const std::size_t declared = riff::GetU16(p + 16);
        // Keeps as many extra bytes as declared, but never more than the chunk holds: 30 declared
        // in a 20-byte chunk keep 2.
        const std::size_t present = std::min(declared, chunk.size() - 18);
        format.extra.assign(p + 18, p + 18 + present);
    }
    // A zero here would break later divisions, such as ParseWave's sample count from block
    // alignment.
    if (format.channels == 0 || format.blockAlign == 0 || format.avgBytesPerSec == 0) {
        problem = "the format has " + std::to_string(format.channels) + " channels, block "
            + "alignment " + std::to_string(format.blockAlign) + " and "
            + std::to_string(format.avgBytesPerSec) + " bytes a second";
        return false;
    }
    return true;
}

} // namespace

WaveParse ParseWave(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 12 || !IsId(bytes.data(), "RIFF") || !IsId(bytes.data() + 8, "WAVE"))
        return Damaged("not a RIFF/WAVE file");
    // The form ends where its size says, or where the bytes end when they end sooner.
    const std::uint64_t declaredEnd = std::uint64_t{riff::GetU32(bytes.data() + 4)} + 8;
    // The declared end is computed in 64 bits, so a size of 0xFFFFFFFF does not wrap. A truncated
    // file ends at its last byte.
    const std::uint64_t formEnd = std::min<std::uint64_t>(declaredEnd, bytes.size());

    WaveParse result;
    bool hasFormat = false;
    // Chunks start after the 12-byte RIFF header and form type.
    std::uint64_t at = 12;
    // Each step moves on by at least a chunk header, so the walk ends.
    while (at + kChunkHeader <= formEnd) {
        const std::uint8_t *header = bytes.data() + at;
        const std::uint64_t size = riff::GetU32(header + 4);
        const std::uint64_t body = at + kChunkHeader;
        // A chunk running past the form's end marks the whole file as damaged; it is not cut
        // short.
        if (body + size > formEnd)
            return Damaged("the " + ChunkName(header) + " chunk at offset " + std::to_string(at)
                           + " declares " + std::to_string(size)
                           + " bytes, past the end of the RIFF form at " + std::to_string(formEnd));
        const auto chunk =
            bytes.subspan(static_cast<std::size_t>(body), static_cast<std::size_t>(size));
        // Only the first chunk of each known kind is used; later duplicates and unknown chunks are
        // skipped.
        if (IsId(header, "fmt ") && !hasFormat) {
            if (!ReadFormat(chunk, result.info.format, result.problem))
                return Damaged(result.problem);
            hasFormat = true;
        } else if (IsId(header, "data") && !result.info.hasData) {
            result.info.hasData = true;
            result.info.dataOffset = body;
            // The cast loses nothing, since size was read from 32 bits.
            result.info.dataSize = static_cast<std::uint32_t>(size);
        } else if (IsId(header, "DISP") && !result.info.display.present) {
            result.info.display = {true, body, static_cast<std::uint32_t>(size)};
        } else if (IsId(header, "plst") && !result.info.playlist.present) {
            result.info.playlist = {true, body, static_cast<std::uint32_t>(size)};
        } else if (IsId(header, "fact") && !result.info.hasFact) {
            if (size < 4)
                return Damaged("the \"fact\" chunk has " + std::to_string(size)
                               + " bytes, fewer than its 4-byte sample count");
            result.info.hasFact = true;
            result.info.sampleCount = riff::GetU32(chunk.data());
        }
        at = body + size + (size & 1); // odd chunks are padded to an even length
    }
    // A missing "fmt " is an error of its own kind and is not marked corrupt, so ReadWaveInfo
    // shows no damage warning for it.
    if (!hasFormat) {
        result.error = kWaveNoFormat;
        result.problem = "the file has no \"fmt \" chunk";
        return result;
    }
    if (!result.info.hasFact) {
        // PCM without "fact" gets its count from the data: 22 050 bytes at block alignment 1 give
        // 22 050 samples. Other formats cannot be counted this way and need the user's consent in
        // ReadWaveInfo.
        if (result.info.format.formatTag == kWaveFormatPcm)
            result.info.sampleCount = result.info.dataSize / result.info.format.blockAlign;
        else
            result.needsFact = true;
    }
    return result;
}

int ReadWaveInfo(WaveInfo &info, std::span<const std::uint8_t> bytes, UserPrompt &prompt)
{
    const WaveParse parse = ParseWave(bytes);
    // The warning is shown before the error is returned, so the user sees it even when the caller
    // reports the failure too.
    if (parse.corrupt)
        prompt.tell("Wave file is corrupt", PromptIcon::Warning);
    if (parse.error != kWaveOk)
        return parse.error;
    info = parse.info;
    if (parse.needsFact) {
        const PromptAnswer answer = prompt.ask(
            "This wave file does not have a 'fact' chunk and requires one! This is completely "
            "invalid and MUST be fixed! Attempt to load it anyway?",
            PromptButtons::YesNo, PromptIcon::Question, "wioFileOpen");
        if (answer != PromptAnswer::Yes)
            return kWaveDeclined;
        // When the user accepts a file without "fact", the sample count is set to 0.
        info.sampleCount = 0;
    }
    return kWaveOk;
}

int ReadWaveInfo(WaveInfo &info, const std::filesystem::path &path, UserPrompt &prompt)
{
    if (path.empty())
        return kWaveBadArgument;
    std::vector<std::uint8_t> bytes;
    // At most kLargestClip bytes are read; any result other than success or out of memory counts
    // as a read failure.
    switch (ReadWholeFile(path, kLargestClip, bytes)) {
    case ReadFileResult::Ok:
        return ReadWaveInfo(info, bytes, prompt);
    case ReadFileResult::OutOfMemory:
        return kWaveOutOfMemory;
    default:
        return kWaveReadFailed;
    }
}

std::uint32_t ClipDurationMs(std::uint64_t fileSize, const WaveFormat &format)
{
    // Integer division drops any fraction of a second and 500 ms is added: 50 000 bytes at 22 050
    // a second give 2 s, so 2500 ms.
    constexpr std::uint32_t kExtra = 500;
    if (format.avgBytesPerSec == 0)
        return kExtra;
    const std::uint64_t seconds = fileSize / format.avgBytesPerSec;
    // Clamped to the 32-bit range for very large files at low byte rates.
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(seconds * 1000 + kExtra, 0xFFFFFFFFu));
}

} // namespace vmk
