/*
 * Declares the argument tables and entry points of the database export, import and ConvertV3
 * commands; ConvertV3 has a positional table but no option table.
 */
#pragma once

#include "Command.h"

#include <span>

namespace vmktool {

std::span<const Positional> ExportDbPositionals();
std::span<const Option> ExportDbOptions();
std::span<const Positional> ImportDbPositionals();
std::span<const Option> ImportDbOptions();

std::span<const Positional> ConvertV3Positionals();

int ExportDb(const Invocation &invocation);
int ImportDb(const Invocation &invocation);
int ConvertV3(const Invocation &invocation);

} // namespace vmktool
