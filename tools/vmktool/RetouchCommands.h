#pragma once

// vmktool retouch: the editor's operations on a picture file, in order, without the editor window.

#include "Command.h"

namespace vmktool {

std::span<const Positional> RetouchPositionals();
std::span<const Option> RetouchOptions();
std::string_view RetouchSummary();
int RunRetouch(const Invocation &invocation);

} // namespace vmktool
