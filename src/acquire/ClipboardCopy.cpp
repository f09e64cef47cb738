/*
 * Loads the photo's view picture into image and fits it into a clipboard size's box; false stops
 * at the first failing step.
 */
#include "acquire/ClipboardCopy.h"

#include "images/CIDImage.h"
#include "renditions/Renditions.h"

namespace vmk {

bool ClipboardPicture(BlockFile &file, DirectoryInfo &photo, const CopySize &size, CIDImage &image)
{
    return LoadForView(file, photo, image) && !image.IsEmpty()
        && image.FitWithin(size.width, size.height, true) == codec::kOk;
}

} // namespace vmk
