#pragma once

// "vmktool filter": the photo list's filters, applied in the order given.

#include "Command.h"

#include <span>

namespace vmktool {

std::span<const Option> FilterOptions();
int FilterPhotos(const Invocation &invocation);

} // namespace vmktool
