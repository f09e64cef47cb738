#include "sound/Mp3Frames.h"

#include <array>
#include <cstring>

namespace vmk {
namespace {

// MPEG-2 Layer III bit rates in kbit/s by header index (0 "free" and 15 are not allowed).
constexpr std::array<int, 16> kBitRates = {0,  8,  16, 24,  32,  40,  48,  56,
                                           64, 80, 96, 112, 128, 144, 160, 0};
constexpr std::array<int, 4> kSampleRates = {22050, 24000, 16000, 0};
constexpr std::size_t kHeaderBytes = 4;
constexpr std::size_t kId3v1Bytes = 128;

std::size_t Id3v2Length(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 10 || std::memcmp(bytes.data(), "ID3", 3) != 0)
        return 0;
    // A "synchsafe" size: seven bits a byte, after the ten-byte header; a footer adds ten.
    std::size_t size = 0;
    for (int i = 6; i < 10; ++i)
        size = (size << 7) | (bytes[static_cast<std::size_t>(i)] & 0x7f);
    return 10 + size + ((bytes[5] & 0x10) ? 10 : 0);
}

// The encoder's summary frame: a silent frame whose side information is "Xing" or "Info".
bool IsInfoFrame(std::span<const std::uint8_t> frame, bool crc)
{
    const std::size_t at = kHeaderBytes + (crc ? 2 : 0) + 9; // MPEG-2 mono side information
    return frame.size() >= at + 4
        && (std::memcmp(frame.data() + at, "Xing", 4) == 0
            || std::memcmp(frame.data() + at, "Info", 4) == 0);
}

std::string At(std::size_t offset, const std::string &what)
{
    return "MPEG Layer-3 stream, byte " + std::to_string(offset) + ": " + what;
}

} // namespace

bool CollectMp3Frames(std::span<const std::uint8_t> stream, const Mp3Layout &layout,
                      std::vector<std::uint8_t> &frames, std::size_t &count, std::string &error)
{
    std::size_t offset = Id3v2Length(stream);
    count = 0;
    while (offset < stream.size()) {
        const std::span<const std::uint8_t> rest = stream.subspan(offset);
        if (rest.size() == kId3v1Bytes && std::memcmp(rest.data(), "TAG", 3) == 0)
            break;
        if (rest.size() < kHeaderBytes) {
            error = At(offset, "cut off in a frame header");
            return false;
        }
        const std::uint8_t *h = rest.data();
        // Sync (11 bits), version 10 = MPEG-2, layer 01 = III.
        if (h[0] != 0xff || (h[1] & 0xfe) != 0xf2) {
            error = At(offset, "not an MPEG-2 Layer III frame header");
            return false;
        }
        const bool crc = (h[1] & 0x01) == 0;
        const int bitRate = kBitRates[h[2] >> 4] * 1000;
        const int sampleRate = kSampleRates[(h[2] >> 2) & 0x03];
        const bool padded = (h[2] & 0x02) != 0;
        const bool mono = (h[3] >> 6) == 3;
        if (bitRate != layout.bitRate || sampleRate != layout.sampleRate || !mono) {
            error = At(offset,
                       "a frame of " + std::to_string(bitRate / 1000) + " kbit/s at "
                           + std::to_string(sampleRate) + " Hz" + (mono ? "" : " in stereo")
                           + " where " + std::to_string(layout.bitRate / 1000) + " kbit/s at "
                           + std::to_string(layout.sampleRate) + " Hz mono was asked for");
            return false;
        }
        // 576 samples a frame in MPEG-2 Layer III: 72 bytes per (bit/s) / rate, plus the pad byte.
        const std::size_t length =
            static_cast<std::size_t>(72 * bitRate / sampleRate) + (padded ? 1 : 0);
        if (length > rest.size()) {
            error = At(offset, "the last frame is cut off");
            return false;
        }
        const std::span<const std::uint8_t> frame = rest.first(length);
        if (!(count == 0 && IsInfoFrame(frame, crc))) {
            frames.insert(frames.end(), frame.begin(), frame.end());
            ++count;
        }
        offset += length;
    }
    if (count == 0) {
        error = "MPEG Layer-3 stream without audio frames";
        return false;
    }
    return true;
}

} // namespace vmk
