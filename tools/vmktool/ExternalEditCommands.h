#pragma once

#include "Command.h"

#include <span>

namespace vmktool {

// edit-external FILE NAME --program PATH [--original]: a photo edited in another program and the
// result stored, as the catalogue program's "Using Current Photo" / "Using Original Photo".
std::span<const Positional> ExternalEditPositionals();
std::span<const Option> ExternalEditOptions();
int EditExternally(const Invocation &invocation);

} // namespace vmktool
