#pragma once

#include "Command.h"

#include <span>

namespace vmktool {

std::span<const Positional> ExportDbPositionals();
std::span<const Option> ExportDbOptions();
std::span<const Positional> ImportDbPositionals();
std::span<const Option> ImportDbOptions();

int ExportDb(const Invocation &invocation);
int ImportDb(const Invocation &invocation);

} // namespace vmktool
