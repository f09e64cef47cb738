#pragma once

// How many pixels of a picture have each value 0..255, in red, green and blue: what the editor's
// histogram draws.

#include <array>
#include <cstdint>

namespace vmk {
class CIDImage;
}

namespace vmk::editor {

struct ChannelCounts
{
    std::array<std::uint32_t, 256> red{};
    std::array<std::uint32_t, 256> green{};
    std::array<std::uint32_t, 256> blue{};

    // The largest count of the three channels, at least 1: the height all curves share.
    std::uint32_t peak() const;
};

ChannelCounts CountChannels(const CIDImage &picture);

} // namespace vmk::editor
