#pragma once

// vmktool commands of the picture layer.

#include "Command.h"

namespace vmktool {

// The convert command's summary, naming the formats it writes.
std::string_view ConvertSummary();
int RunConvert(const Invocation &invocation);
int RunIdentify(const Invocation &invocation);

} // namespace vmktool
