#pragma once

#include "Command.h"

#include <span>

namespace vmktool {

// sound ACTION ARGS...: info PATH | FILE NAME, export FILE NAME OUT, import FILE NAME IN,
// delete FILE NAME, convert IN OUT --to plain|gsm|mp3.
int RunSound(const Invocation &invocation);

std::span<const Positional> SoundPositionals();
std::span<const Option> SoundOptions();

} // namespace vmktool
