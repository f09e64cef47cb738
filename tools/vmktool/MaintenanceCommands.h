#pragma once

// Maintenance commands: verify, compact and recover a catalogue file.

#include "Command.h"

namespace vmktool {

int VerifyDatabase(const Invocation &invocation);
int CompactDatabase(const Invocation &invocation);
int RecoverDatabase(const Invocation &invocation);

} // namespace vmktool
