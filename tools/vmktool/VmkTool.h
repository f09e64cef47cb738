#pragma once

#include <ostream>
#include <span>
#include <string>

namespace vmktool {

// Runs the tool with the arguments after the program name and returns its exit code.
int Run(std::span<const std::string> args, std::ostream &out, std::ostream &err);

} // namespace vmktool
