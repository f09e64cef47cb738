#pragma once

// The desktop mail program's side of vmktool: what account discovery finds, and the hand-over
// of photos to the mail program.

#include "Command.h"

namespace vmktool {

int ShowMailAccount(const Invocation &invocation);
int HandToMailClient(const Invocation &invocation);

} // namespace vmktool
