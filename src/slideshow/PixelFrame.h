#pragma once

// Screen-size pictures of the slide show as 32-bit pixels (0xffRRGGBB, the layout of a Qt RGB32
// image) and the drawing of a transition's steps into one of them.

#include "slideshow/TransitionPlan.h"

#include <cstdint>
#include <span>
#include <vector>

namespace vmk {

struct PixelFrame
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // rows top to bottom, width pixels each

    PixelFrame() = default;
    PixelFrame(int width, int height, std::uint32_t fill);

    std::uint32_t *row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width; }
    const std::uint32_t *row(int y) const
    {
        return pixels.data() + static_cast<std::size_t>(y) * width;
    }
    std::uint32_t at(int x, int y) const { return row(y)[x]; }
};

inline constexpr std::uint32_t Rgb(int red, int green, int blue)
{
    return 0xff000000u | static_cast<std::uint32_t>(red) << 16
        | static_cast<std::uint32_t>(green) << 8 | static_cast<std::uint32_t>(blue);
}

// The show's background: red 0, green 0, blue 64.
inline constexpr std::uint32_t kShowBackground = Rgb(0, 0, 64);

// What a transition draws from. The pictures have the screen's size.
struct TransitionSources
{
    const PixelFrame *newPicture = nullptr;
    const PixelFrame *oldPicture = nullptr;
    std::uint32_t background = kShowBackground;
    const DissolveOrder *order = nullptr;
};

void ApplyStep(const Step &step, const TransitionSources &sources, PixelFrame &screen);

// The net result of several steps in a row, as if applied one by one: a band that a later one
// covers is not drawn, so a frame that catches up on many steps of a sliding effect copies each
// pixel once.
void ApplySteps(std::span<const Step> steps, const TransitionSources &sources, PixelFrame &screen);

// What copying to the screen costs: a band of an eighth of the frame's height copied 30 times,
// in whole milliseconds, at most 1 400.
int MeasureCopyCostMs(PixelFrame &frame);

} // namespace vmk
