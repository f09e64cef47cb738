#pragma once

#include "Command.h"

namespace vmktool {

// slideshow FILE OUTDIR --from NAME --to NAME [--effect E] [--speed S] [--size WxH] [--fps N]
std::span<const Positional> SlideShowPositionals();
std::span<const Option> SlideShowOptions();
std::string_view SlideShowSummary();
int RenderSlideShowTransition(const Invocation &invocation);

} // namespace vmktool
