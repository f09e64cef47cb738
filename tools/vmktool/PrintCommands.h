#pragma once

// The print commands of vmktool: a report or photo prints of a catalogue as a PDF.

#include "Command.h"

#include <span>

namespace vmktool {

std::span<const Command> PrintActions();
// vmktool layout FILE print NAME --pdf OUT, through the print module.
int PrintLayout(const Invocation &invocation);

} // namespace vmktool
