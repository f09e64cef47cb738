/*
 * Counts the red, green and blue values of a picture's three-byte pixels into three 256-entry
 * arrays, and gives the largest count so that all three curves share one scale.
 */
#include "editor/Histogram.h"

#include "images/CIDImage.h"

#include <algorithm>

namespace vmk::editor {

std::uint32_t ChannelCounts::peak() const
{
    // Starting at 1 makes an empty picture's peak 1, not 0.
    std::uint32_t peak = 1;
    for (const auto *channel : {&red, &green, &blue})
        peak = std::max(peak, *std::max_element(channel->begin(), channel->end()));
    return peak;
}

ChannelCounts CountChannels(const CIDImage &picture)
{
    ChannelCounts counts;
    if (picture.IsEmpty())
        return counts;
    const std::uint8_t *pixel = picture.Pixels();
    const std::uint8_t *end = pixel + picture.PixelBytes();
    // The pixel + 2 < end test stops before any trailing bytes that do not make up a whole pixel.
    for (; pixel + 2 < end; pixel += 3) {
        ++counts.red[pixel[0]];
        ++counts.green[pixel[1]];
        ++counts.blue[pixel[2]];
    }
    return counts;
}

} // namespace vmk::editor
