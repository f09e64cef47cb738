#pragma once

// The sizes of the preview pane: the box a photo is fitted into, the size it is shown at and the
// scroll extent around it. Plain arithmetic, so that the rules can be checked without a window.

#include "images/CIDImage.h"
#include "renditions/StoragePolicy.h"

#include <optional>

namespace vmk {

inline constexpr std::string_view kFullScreenSizesError = "Error in Full Screen Sizes";

struct PreviewSettings
{
    bool fit = true; // "Options_PV_ImageFit": fill the pane
    bool limitToDouble = true; // "Options_PV_Resize2": when filling, enlarge at most twice
    int fullScreenFormat = 1; // "SaveFullScreenFormat": the box when not filling
};

// The box the picture is fitted into, never below 1 x 1. Filling: the pane less the caption,
// each side at most twice the picture's when limited. Otherwise the full-screen box with the
// caption height added to its height; none when the format is not one of the five boxes.
std::optional<Box> PreviewTargetBox(PictureSize picture, PictureSize pane, int captionHeight,
                                    const PreviewSettings &settings);

// Whether the picture is resampled into the box: always when filling, otherwise only when it is
// larger than the box.
bool PreviewResamples(PictureSize picture, Box box, bool fit);

// The size the picture is shown at (the picture's own size when the box is unknown).
PictureSize PreviewShownSize(PictureSize picture, PictureSize pane, int captionHeight,
                             const PreviewSettings &settings);

struct PreviewScroll
{
    bool scrolls = false; // false: the extent is the pane and there are no scroll bars
    PictureSize extent; // the area the picture and caption are laid out in
    int stepX = 1; // page and line steps
    int stepY = 1;
};

// Filling, or a picture with its caption that fits the pane: the pane itself. Otherwise the
// picture with its caption, scrolled in steps of a tenth of the pane (at least 1).
PreviewScroll PreviewScrollSizes(bool fit, PictureSize shown, int captionHeight, PictureSize pane);

struct PreviewPlacement
{
    int pictureX = 0;
    int pictureY = 0;
    int bandTop = 0; // top of the caption band (its four lines); the area's height without one
};

// Where the picture and the caption band go in an area of the given size: the picture centred
// horizontally when narrower, centred vertically in the space above the caption band, which
// takes the bottom captionHeight pixels.
PreviewPlacement PlacePreview(PictureSize shown, int captionHeight, PictureSize area);

} // namespace vmk
