/*
 * Computes preview sizes in plain integers. PreviewShownSize asks PreviewTargetBox for the box and
 * uses PreviewResamples to decide whether to scale into it with FitWithinSize. PreviewScrollSizes
 * and PlacePreview then work from a shown size. Every function treats a negative caption height as
 * 0.
 */
#include "views/PreviewGeometry.h"

#include <algorithm>

namespace vmk {

std::optional<Box> PreviewTargetBox(PictureSize picture, PictureSize pane, int captionHeight,
                                    const PreviewSettings &settings)
{
    const int caption = std::max(captionHeight, 0);
    Box box{};
    if (settings.fit) {
        box = {pane.width, pane.height - caption};
        // For example, a 300 x 200 picture in a 1000 x 800 pane with a 40-pixel caption gets the
        // box 1000 x 760, limited to 600 x 400.
        if (settings.limitToDouble) {
            // Twice the side, computed wide so that a huge picture does not overflow.
            box.width =
                static_cast<int>(std::min<long long>(box.width, 2LL * std::max(picture.width, 1)));
            box.height = static_cast<int>(
                std::min<long long>(box.height, 2LL * std::max(picture.height, 1)));
        }
    } else {
        // Only formats 0 to 4 have a box.
        if (settings.fullScreenFormat < 0 || settings.fullScreenFormat > 4)
            return std::nullopt;
        box = FullScreenBox(settings.fullScreenFormat);
        box.height += caption;
    }
    // A pane smaller than its caption (or not laid out yet) still gets a picture.
    box.width = std::max(box.width, 1);
    box.height = std::max(box.height, 1);
    return box;
}

bool PreviewResamples(PictureSize picture, Box box, bool fit)
{
    return fit || picture.width > box.width || picture.height > box.height;
}

PictureSize PreviewShownSize(PictureSize picture, PictureSize pane, int captionHeight,
                             const PreviewSettings &settings)
{
    // A picture without width or height is shown at 0 x 0.
    if (picture.width < 1 || picture.height < 1)
        return {};
    const std::optional<Box> box = PreviewTargetBox(picture, pane, captionHeight, settings);
    if (!box || !PreviewResamples(picture, *box, settings.fit))
        return picture;
    return FitWithinSize(picture.width, picture.height, box->width, box->height);
}

PreviewScroll PreviewScrollSizes(bool fit, PictureSize shown, int captionHeight, PictureSize pane)
{
    PreviewScroll scroll;
    scroll.extent = pane;
    const PictureSize whole{shown.width, shown.height + std::max(captionHeight, 0)};
    if (fit || (whole.width <= pane.width && whole.height <= pane.height))
        return scroll;
    scroll.scrolls = true;
    scroll.extent = whole;
    // An 800 x 600 pane scrolls in steps of 80 and 60, and a pane under 10 pixels steps by 1.
    scroll.stepX = std::max(pane.width / 10, 1);
    scroll.stepY = std::max(pane.height / 10, 1);
    return scroll;
}

PreviewPlacement PlacePreview(PictureSize shown, int captionHeight, PictureSize area)
{
    PreviewPlacement place;
    // For example, a 600 x 400 picture in a 1000 x 800 area with a 60-pixel caption gives bandTop
    // 740, x 200 and y 170; a picture taller than the space above the band starts at y 0.
    place.bandTop = area.height - std::max(captionHeight, 0);
    place.pictureX = shown.width < area.width ? (area.width - shown.width) / 2 : 0;
    place.pictureY = shown.height < place.bandTop ? (place.bandTop - shown.height) / 2 : 0;
    return place;
}

} // namespace vmk
