/*
 * Holds the Resize panel's fixed size list and decides whether OK records a resize. ResizeBox fits
 * the requested box to the picture's shape, and the fitted box is compared with the picture's own
 * size.
 */
#include "editor/ResizeChoice.h"

#include "editor/ApplyOperation.h"

namespace vmk::editor {
namespace {

constexpr ResizeSize kSizes[] = {{"320x240", 320, 240},     {"640x480", 640, 480},
                                 {"800x600", 800, 600},     {"1024x768", 1024, 768},
                                 {"1280x1024", 1280, 1024}, {"1600x1200", 1600, 1200}};

} // namespace

std::span<const ResizeSize> ResizeSizes()
{
    return kSizes;
}

std::optional<EditOperation> ResizeToRecord(int width, int height, bool allowEnlargement,
                                            int pictureWidth, int pictureHeight)
{
    const PictureSize box = ResizeBox(pictureWidth, pictureHeight, width, height);
    // If the fitted box is wider or taller than the picture and enlargement is off, nothing is
    // recorded.
    if (!allowEnlargement && (pictureWidth < box.width || pictureHeight < box.height))
        return std::nullopt;
    // The record keeps the requested width and height, not the fitted box.
    return EditOperation{FunctionId::Resize, 0, FunctionName(FunctionId::Resize),
                         ResizeParams{width, height}};
}

} // namespace vmk::editor
