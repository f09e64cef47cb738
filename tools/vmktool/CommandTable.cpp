#include "Command.h"

#include <array>

namespace vmktool {

std::span<const Command> Commands()
{
    // Commands appear in the help in this order.
    static constexpr std::array<Command, 0> kCommands = {};
    return kCommands;
}

} // namespace vmktool
