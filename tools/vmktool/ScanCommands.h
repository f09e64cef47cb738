#pragma once

#include "Command.h"

namespace vmktool {

// scan --devices
// scan [FILE] [--device D] [--mode M] [--resolution R] [--source S] [--option NAME=VALUE]...
//      [--name N] [--picture OUT.pnm]
std::span<const Positional> ScanPositionals();
std::span<const Option> ScanOptions();
std::string_view ScanSummary();
int Scan(const Invocation &invocation);

} // namespace vmktool
