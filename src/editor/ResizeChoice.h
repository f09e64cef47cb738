#pragma once

// The "Resize" panel's rules: its fixed sizes, the range of a size of one's own, and whether OK
// may resize to a box, which it refuses for a box larger than the picture unless enlargement is
// allowed.

#include "editor/EditOperation.h"

#include <optional>
#include <span>
#include <string_view>

namespace vmk::editor {

struct ResizeSize
{
    std::string_view text;
    int width, height;
};
// "320x240" to "1600x1200"; the panel's last choice is "Custom pixel size".
std::span<const ResizeSize> ResizeSizes();

inline constexpr int kMaxResizeWidth = 4000;
inline constexpr int kMaxResizeHeight = 3000;
// A custom size at first.
inline constexpr int kCustomResizeWidth = 320;
inline constexpr int kCustomResizeHeight = 240;

inline constexpr std::string_view kResizeWouldEnlarge =
    "Size is greater than photo and enlargement are not allowed.";

// The operation OK records for the box, or none when the picture is narrower or lower than the
// box (the portrait rule of ResizeBox applied) and enlargement is not allowed.
std::optional<EditOperation> ResizeToRecord(int width, int height, bool allowEnlargement,
                                            int pictureWidth, int pictureHeight);

} // namespace vmk::editor
