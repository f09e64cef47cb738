#include "VmkTool.h"

#include "Command.h"

#include <algorithm>

namespace vmktool {
namespace {

void PrintHelp(std::ostream &out)
{
    out << "Usage: vmktool COMMAND [ARGUMENTS]\n"
           "The command-line face of the Vellumark photo catalogue.\n\n"
           "Commands:\n";
    std::size_t width = 4; // "help"
    for (const Command &command : Commands())
        width = std::max(width, command.name.size() + 1 + command.arguments.size());
    const auto row = [&](std::string_view usage, std::string_view summary) {
        out << "  " << usage << std::string(width - usage.size() + 2, ' ') << summary << '\n';
    };
    for (const Command &command : Commands()) {
        std::string usage(command.name);
        if (!command.arguments.empty())
            usage.append(" ").append(command.arguments);
        row(usage, command.summary);
    }
    row("help", "show this help (also --help, -h)");
    out << "\nExit status: 0 success, 1 failure or a negative answer, 2 wrong usage.\n";
}

} // namespace

int Run(std::span<const std::string> args, std::ostream &out, std::ostream &err)
{
    if (args.empty()) {
        PrintHelp(err);
        return kExitUsage;
    }
    const std::string &name = args.front();
    if (name == "help" || name == "--help" || name == "-h") {
        PrintHelp(out);
        return kExitOk;
    }
    if (name == "--version") {
        out << "vmktool " << VMK_VERSION << '\n';
        return kExitOk;
    }
    for (const Command &command : Commands()) {
        if (command.name == name)
            return command.run({args.subspan(1), out, err});
    }
    err << "vmktool: unknown command \"" << name << "\"; see vmktool --help\n";
    return kExitUsage;
}

} // namespace vmktool
