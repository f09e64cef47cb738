#pragma once

// The e-mail command of vmktool.

#include "Command.h"

namespace vmktool {

int SendMail(const Invocation &invocation);

} // namespace vmktool
