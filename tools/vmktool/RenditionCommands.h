#pragma once

#include "Command.h"

#include <ostream>

namespace vmk {
class BlockFile;
class DirectoryInfo;
} // namespace vmk

namespace vmktool {

// Per picture slot of a photo: stored bytes, picture size and format; false when a slot cannot
// be read or decoded.
bool PrintRenditions(std::ostream &out, vmk::BlockFile &file, vmk::DirectoryInfo &photo);

// renditions FILE NAME: per picture slot of a photo, the stored size, picture size and format.
int ShowRenditions(const Invocation &invocation);
// photo-info FILE NAME: the lines of the photo's Photo Properties list.
int ShowPhotoInfo(const Invocation &invocation);

} // namespace vmktool
