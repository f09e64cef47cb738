#pragma once

#include "Command.h"

namespace vmktool {

// export FILE OUTDIR [--option NAME=VALUE]... [--on-duplicate skip|replace|add] [NAME...]
std::span<const Positional> ExportPositionals();
std::span<const Option> ExportOptions();
std::string_view ExportSummary();
int ExportFiles(const Invocation &invocation);

// cd FILE OUTDIR [--manual|--normal-screen] [--no-fullscreen] [--no-modified] [--no-original]
//    [--no-sound] [--layouts] [--iso IMAGE]
std::span<const Positional> CdPositionals();
std::span<const Option> CdOptions();
std::string_view CdSummary();
int CreateCd(const Invocation &invocation);

} // namespace vmktool
