#pragma once

// The print commands of vmktool: a report or photo prints of a catalogue as a PDF.

#include "Command.h"

#include <span>

namespace vmktool {

std::span<const Command> PrintActions();

} // namespace vmktool
