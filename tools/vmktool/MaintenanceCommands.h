#pragma once

// Maintenance commands: verify and compact a catalogue file.

#include "Command.h"

namespace vmktool {

int VerifyDatabase(const Invocation &invocation);
int CompactDatabase(const Invocation &invocation);

} // namespace vmktool
