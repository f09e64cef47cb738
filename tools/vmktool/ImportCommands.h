#pragma once

#include "Command.h"

namespace vmktool {

// The import command's summary, naming the file endings a folder contributes.
std::string_view ImportSummary();
int ImportFiles(const Invocation &invocation);

} // namespace vmktool
