#pragma once

#include "Command.h"

namespace vmktool {

// exif [--date | --entries] FILE
int RunExif(const Invocation &invocation);

} // namespace vmktool
