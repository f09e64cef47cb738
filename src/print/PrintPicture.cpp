/*
 * Picks the stored bytes a photo prints from and decodes them for a box of a given size. For JPEG
 * data the decoder is asked to shrink the picture by 8, 4 or 2 when the smaller result still
 * covers the box, which cuts the memory and time that decoding takes.
 */
#include "print/PrintPicture.h"

#include "images/CIDImage.h"
#include "images/Codec.h"
#include "renditions/ExifOrientation.h"
#include "renditions/Renditions.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace vmk {

StoredPicture ReadPrintPicture(BlockFile &file, DirectoryInfo &photo)
{
    StoredPicture picture;
    picture.stored = ReadRendition(file, photo, ImageRole::HighResolution);
    picture.extension = "jpg";
    // Each fallback is read only when the one before it came back empty.
    if (picture.stored.empty()) {
        picture.stored = ReadRendition(file, photo, ImageRole::Original);
        picture.extension = OriginalType(photo);
    }
    if (picture.stored.empty()) {
        picture.stored = ReadRendition(file, photo, ImageRole::FullScreen);
        picture.extension = "jpg";
    }
    return picture;
}

int PrintJpegReduction(int width, int height, int boxWidth, int boxHeight, bool crop)
{
    // Any zero or negative size gives 1, which means decoding at full size.
    if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0)
        return 1;
    // The scale the picture is drawn at, upright or turned, whichever is larger.
    const auto scale = [&](double w, double h) {
        return crop ? std::max(boxWidth / w, boxHeight / h) : std::min(boxWidth / w, boxHeight / h);
    };
    // Both orientations are tried because the picture is turned upright only after it is decoded.
    // Example: a 4000 x 3000 JPEG for a 600 x 450 box without crop. Upright gives 0.15, and turned
    // gives min(0.2, 0.1125) = 0.1125. So 0.15 is used and 600 x 450 is needed. A reduction of 8
    // gives a width of 500, which is too small; 4 gives 1000 x 750, so the result is 4.
    const double drawn = std::max(scale(width, height), scale(height, width));
    const int needWidth = static_cast<int>(std::ceil(width * drawn));
    const int needHeight = static_cast<int>(std::ceil(height * drawn));
    for (const int reduction : {8, 4, 2}) {
        // Divides rounding up, so 4000 / 8 is 500 and 4001 / 8 is 501.
        if ((width + reduction - 1) / reduction >= needWidth
            && (height + reduction - 1) / reduction >= needHeight)
            return reduction;
    }
    return 1;
}

bool DecodePrintPicture(const StoredPicture &picture, int boxWidth, int boxHeight, bool crop,
                        CIDImage &image)
{
    image.Clear();
    // The first 4 bytes are the stored count; with nothing after them there is no picture.
    if (picture.stored.size() <= 4)
        return false;
    const std::span<const std::uint8_t> bytes = std::span(picture.stored).subspan(4);
    int width = 0;
    int height = 0;
    if (FormatFromContent(bytes) != ImageFormat::Jpeg
        || codec::ReadJpegSize(bytes, width, height) != codec::kOk)
        return DecodeRendition(picture.stored, picture.extension, image);
    LoadOptions options;
    options.jpegScaleDenominator = PrintJpegReduction(width, height, boxWidth, boxHeight, crop);
    // A failed load, or an orientation that cannot be applied, leaves the image cleared here, so
    // the caller is not handed part of a picture.
    if (image.LoadMemory(bytes.data(), bytes.size(), ImageFormat::Jpeg, options) != codec::kOk
        || image.IsEmpty() || !TurnUpright(image)) {
        image.Clear();
        return false;
    }
    return true;
}

} // namespace vmk
