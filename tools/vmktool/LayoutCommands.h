#pragma once

// vmktool layout: the print layouts of a catalogue, listed, shown, copied out and in, printed.

#include "Command.h"

#include <span>

namespace vmktool {

std::span<const Positional> LayoutPositionals();
std::span<const Option> LayoutOptions();
int RunLayout(const Invocation &invocation);

} // namespace vmktool
