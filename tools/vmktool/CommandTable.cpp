#include "Command.h"
#include "ImageCommands.h"

#include <array>

namespace vmktool {

std::span<const Command> Commands()
{
    // Commands appear in the help in this order.
    static constexpr std::array kCommands = {
        Command{"convert", "IN OUT [--quality Q] [--fit WxH] [--hq]",
                "convert a picture to JPEG, PNG or TIFF, optionally fitted into a box", RunConvert},
        Command{"identify", "FILE", "show a picture's format, size, resolution and Exif",
                RunIdentify},
    };
    return kCommands;
}

} // namespace vmktool
