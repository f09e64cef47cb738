#pragma once

#include "Command.h"

namespace vmktool {

int ImportFiles(const Invocation &invocation);

} // namespace vmktool
