#pragma once

// One vmktool command. Each subsystem adds its commands to the table in CommandTable.cpp.

#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace vmktool {

// Exit codes shared by every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1; // the command ran and the answer is "no" or it failed
inline constexpr int kExitUsage = 2; // the command line was wrong

struct Invocation
{
    std::span<const std::string> args; // the command's own arguments, after its name
    std::ostream &out;
    std::ostream &err;
};

struct Command
{
    std::string_view name;
    std::string_view arguments; // as shown in the help, e.g. "FILE NAME"
    std::string_view summary; // one line
    int (*run)(const Invocation &invocation);
};

std::span<const Command> Commands();

} // namespace vmktool
