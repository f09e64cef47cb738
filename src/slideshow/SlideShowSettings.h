#pragma once

// The slide show's sixteen options: read whole from the database at every start and written
// back whole. Values out of range read as their defaults, so a show never runs on nonsense.

#include "catalogue/DatabaseOptions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vmk {

enum class TransitionSpeed : int { Slow = 0, Medium = 1, Fast = 2 };

struct SlideShowSettings
{
    int delaySeconds = 6; // "PictureDelay"; 0 is legal
    bool automatic = true; // "PictureShowAuto"
    int replayCount = 0; // "ReplayCountSlideShow": 0 replays for ever
    bool playSound = false; // "PictureShowSound"
    bool syncSound = true; // "PictureSyncSound"
    bool randomOrder = false; // "PictureShowRandom"
    bool showCursor = false; // "PictureShowCursor"
    int effect = 0; // "PictureShowTranValue", 0..25
    TransitionSpeed speed = TransitionSpeed::Medium; // "PictureShowTranSpeed"
    std::vector<std::int16_t> captionCodes; // "ScreenShowShowCol": the caption items, in order
    bool captionPhotoName = false; // "ScreenShowShowFilename"
    bool captionColumnNames = false; // "ScreenShowShowColumnName"
    std::string separator = "; "; // "PictureShowSepString"
    bool enlargeOnlyTwice = true; // "PictureResizeOnlyTwice"
    bool highQuality = false; // "ResizeSlideShow"
    std::optional<OptionArray> font; // "SlideShowFont", unset until chosen

    bool operator==(const SlideShowSettings &) const = default;
};

class Catalogue;

SlideShowSettings LoadSlideShowSettings(const DatabaseOptions &options);
void SaveSlideShowSettings(const SlideShowSettings &settings, DatabaseOptions &options);
// Into the open catalogue, all in one write of its header; false when an option is refused.
bool SaveSlideShowSettings(const SlideShowSettings &settings, Catalogue &catalogue);

// "PictureDelay" as seconds: a whole number of seconds, else 6.
int ParseDelaySeconds(std::string_view text);

} // namespace vmk
