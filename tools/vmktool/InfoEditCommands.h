#pragma once

// The photo information commands of vmktool that change many photos: one column applied to
// named photos, a selection item renamed everywhere, and a photo renamed.

#include "Command.h"

#include <span>

namespace vmktool {

std::span<const Positional> ApplyPositionals();
std::span<const Positional> RenameItemPositionals();
std::span<const Positional> RenamePositionals();

int ApplyColumn(const Invocation &invocation);
int RenameItemEverywhere(const Invocation &invocation);
int RenamePhotoCommand(const Invocation &invocation);

} // namespace vmktool
