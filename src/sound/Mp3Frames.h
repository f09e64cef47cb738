#pragma once

// The frames of a raw MPEG Layer-3 stream as an encoder wrote it, checked one by one before they
// go into a WAVE file's data chunk: every frame must have the layout the file's format block
// declares (version, layer, bit rate, sample rate, mono). Tags around the frames (ID3 and the
// encoder's "Info"/"Xing" frame) are left out.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vmk {

struct Mp3Layout
{
    int bitRate = 0; // bits per second
    int sampleRate = 0; // one of the MPEG-2 rates: 16 000, 22 050, 24 000
};

// Appends the audio frames of stream to frames; false with the byte offset and the reason in
// error when a frame is cut off or differs from layout.
bool CollectMp3Frames(std::span<const std::uint8_t> stream, const Mp3Layout &layout,
                      std::vector<std::uint8_t> &frames, std::size_t &count, std::string &error);

} // namespace vmk
