#pragma once

// The catalogue commands of vmktool: columns, options and the photo information.

#include "Command.h"

#include <cstdint>
#include <span>

namespace vmktool {

int CatalogueSet(const Invocation &invocation);
int CatalogueShow(const Invocation &invocation);

// The columns and options of a header image, for "info"; false when the image is not valid.
bool PrintColumnsAndOptions(const Invocation &invocation, std::span<const std::uint8_t> image);

} // namespace vmktool
