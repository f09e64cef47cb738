#pragma once

#include "Command.h"

#include <span>

namespace vmktool {

// The actions of "vmktool sound": info, export, import, delete and convert.
std::span<const Command> SoundActions();

} // namespace vmktool
