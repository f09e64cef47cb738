#pragma once

#include "Command.h"

namespace vmktool {

// export FILE OUTDIR [--option NAME=VALUE]... [--on-duplicate skip|replace|add] [NAME...]
std::span<const Positional> ExportPositionals();
std::span<const Option> ExportOptions();
std::string_view ExportSummary();
int ExportFiles(const Invocation &invocation);

} // namespace vmktool
