#include "Command.h"
#include "ExifCommands.h"

#include <array>

namespace vmktool {

std::span<const Command> Commands()
{
    // Commands appear in the help in this order.
    static constexpr std::array kCommands = {
        Command{"exif", "[--date | --entries] FILE",
                "Exif tags of a JPEG or TIFF file; --date: the date taken; --entries: raw entries",
                RunExif},
    };
    return kCommands;
}

} // namespace vmktool
