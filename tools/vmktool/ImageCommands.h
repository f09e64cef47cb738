#pragma once

// vmktool commands of the picture layer.

#include "Command.h"

namespace vmktool {

int RunConvert(const Invocation &invocation);
int RunIdentify(const Invocation &invocation);

} // namespace vmktool
