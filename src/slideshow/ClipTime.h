#pragma once

// How long the slide show waits for a photo's sound clip.

#include <cstdint>
#include <span>

namespace vmk {

// The clip's length as the show counts it: the file's size over the format's average bytes per
// second, in whole seconds, plus 500 ms; just 500 ms for a clip the quiet reader rejects or whose
// average is 0. Asks nothing: a show never stops for a message.
std::uint32_t ShowClipMs(std::span<const std::uint8_t> clip);

} // namespace vmk
