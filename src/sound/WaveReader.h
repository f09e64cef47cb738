#pragma once

// Reading the structure of a RIFF/WAVE file: its format block, where its data lies and how many
// samples it holds. Stored clips are never checked when they are stored, so every length read
// here is checked against the RIFF form and the bytes that really exist.

#include "sound/WaveFormat.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace vmk {

class UserPrompt;

// The results of ReadWaveInfo.
enum WaveError : int {
    kWaveOk = 0,
    kWaveNoFormat = 1, // no "fmt " chunk
    kWaveBadArgument = 4,
    kWaveReadFailed = 6, // unreadable, not RIFF/WAVE, or damaged
    kWaveOutOfMemory = 7,
    kWaveDeclined = 8, // the user would not load a compressed file without "fact" chunk
};

// Where a chunk's contents lie in the file.
struct ChunkPlace
{
    bool present = false;
    std::uint64_t offset = 0;
    std::uint32_t size = 0;
};

struct WaveInfo
{
    WaveFormat format;
    ChunkPlace display; // the first "DISP" chunk, copied by conversions
    ChunkPlace playlist; // the first "plst" chunk, likewise
    std::uint64_t dataOffset = 0; // from the start of the file
    std::uint32_t dataSize = 0;
    std::uint32_t sampleCount = 0;
    bool hasData = false;
    bool hasFact = false;
};

// What the quiet reader found. A file that is not damaged but lacks a "fact" chunk in a
// compressed format reads with error kWaveOk and needsFact set: the caller decides.
struct WaveParse
{
    int error = kWaveOk;
    bool corrupt = false; // a chunk or field is damaged; problem says which
    bool needsFact = false;
    std::string problem; // empty on success
    WaveInfo info;
};

// Reads the chunks of a whole WAVE file in memory; asks nothing and shows nothing.
WaveParse ParseWave(std::span<const std::uint8_t> bytes);

// The reader with the program's messages: a damaged file shows "Wave file is corrupt", a
// compressed file without "fact" chunk asks whether to load it anyway (No: kWaveDeclined; Yes:
// a sample count of 0).
int ReadWaveInfo(WaveInfo &info, std::span<const std::uint8_t> bytes, UserPrompt &prompt);
int ReadWaveInfo(WaveInfo &info, const std::filesystem::path &path, UserPrompt &prompt);

// How long the slide show lets a clip of fileSize bytes play: whole seconds of the format's
// average byte rate, plus half a second.
std::uint32_t ClipDurationMs(std::uint64_t fileSize, const WaveFormat &format);

} // namespace vmk
