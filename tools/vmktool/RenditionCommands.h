#pragma once

#include "Command.h"

namespace vmktool {

// renditions FILE NAME: per picture slot of a photo, the stored size, picture size and format.
int ShowRenditions(const Invocation &invocation);

} // namespace vmktool
