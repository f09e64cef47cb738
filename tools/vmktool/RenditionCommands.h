#pragma once

#include "Command.h"

namespace vmktool {

// renditions FILE NAME: per picture slot of a photo, the stored size, picture size and format.
int ShowRenditions(const Invocation &invocation);
// photo-info FILE NAME: the lines of the photo's Photo Properties list.
int ShowPhotoInfo(const Invocation &invocation);

} // namespace vmktool
