/*
 * Turns a catalogue record into a screen frame in three stages: ReadShowPicture takes the bytes of
 * the best stored copy, PrepareShowPicture decodes them and fits the image into the box that
 * ShowPictureBox derives from screen and caption, and ComposeShowFrame paints the result over a
 * background fill.
 */
#include "slideshow/ShowPicture.h"

#include "renditions/Renditions.h"
#include "store/DirectoryInfo.h"
#include "views/PreviewGeometry.h"

#include <algorithm>

namespace vmk {

StoredPicture ReadShowPicture(BlockFile &file, DirectoryInfo &record)
{
    // Roles are tried best first, and a zero slot means there is no such copy. When all three
    // slots are zero, the empty result makes PrepareShowPicture return false.
    for (const ImageRole role :
         {ImageRole::FullScreen, ImageRole::HighResolution, ImageRole::Original}) {
        if (record.slot(static_cast<int>(role)) == 0)
            continue;
        StoredPicture stored;
        stored.bytes = ReadRendition(file, record, role);
        // Only the original keeps its own type; the two copies are read as JPEG.
        stored.extension = role == ImageRole::Original ? OriginalType(record) : "jpg";
        return stored;
    }
    return {};
}

PictureSize ShowPictureBox(PictureSize picture, PictureSize screen, int captionHeight,
                           bool enlargeOnlyTwice)
{
    PictureSize box{screen.width, screen.height - std::max(captionHeight, 0)};
    // Example: a 400 x 300 picture on a 1920 x 1080 screen with an 80-pixel caption gets a 1920 x
    // 1000 box, capped to 800 x 600.
    if (enlargeOnlyTwice) {
        box.width = std::min(box.width, 2 * picture.width);
        box.height = std::min(box.height, 2 * picture.height);
    }
    // A caption as tall as the screen would otherwise give a height of zero or less.
    return {std::max(box.width, 1), std::max(box.height, 1)};
}

bool PrepareShowPicture(const StoredPicture &stored, const ShowFit &fit, CIDImage &picture)
{
    // Cleared first so that every false return leaves an empty image.
    picture.Clear();
    if (stored.bytes.empty() || !DecodeRendition(stored.bytes, stored.extension, picture))
        return false;
    const PictureSize box = ShowPictureBox({picture.Width(), picture.Height()}, fit.screen,
                                           fit.captionHeight, fit.enlargeOnlyTwice);
    if (picture.FitWithin(box.width, box.height, fit.highQuality) != codec::kOk) {
        picture.Clear();
        return false;
    }
    return true;
}

void ComposeShowFrame(const CIDImage &picture, int captionHeight, PixelFrame &frame)
{
    std::fill(frame.pixels.begin(), frame.pixels.end(), kShowBackground);
    if (picture.IsEmpty())
        return;
    const PreviewPlacement place = PlacePreview({picture.Width(), picture.Height()}, captionHeight,
                                                {frame.width, frame.height});
    // Clipped so that a picture larger than the space right of or below its placement is cut, not
    // written past the frame.
    const int width = std::min(picture.Width(), frame.width - place.pictureX);
    const int height = std::min(picture.Height(), frame.height - place.pictureY);
    const std::uint8_t *pixels = picture.Pixels();
    for (int y = 0; y < height; ++y) {
        // Rows are read as packed 3-byte pixels, Width() * 3 bytes apart.
        const std::uint8_t *in = pixels + static_cast<std::size_t>(y) * picture.Width() * 3;
        std::uint32_t *out = frame.row(place.pictureY + y) + place.pictureX;
        for (int x = 0; x < width; ++x, in += 3)
            out[x] = Rgb(in[0], in[1], in[2]);
    }
}

} // namespace vmk
