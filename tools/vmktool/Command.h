#pragma once

// One vmktool command: its arguments and options as data, and the function that runs it. Each
// subsystem adds its commands to the table in CommandTable.cpp; the parser (CLI11) is built from
// the table, so every command answers --help, and a wrong command line is refused with exit 2
// before the command runs.

#include <map>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vmktool {

// Exit codes shared by every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1; // the command ran and the answer is "no" or it failed
inline constexpr int kExitUsage = 2; // the command line was wrong
inline constexpr int kExitInterrupted = 130; // stopped by Ctrl-C, as shells count it

enum class Arity {
    One,
    Optional, // zero or one
    Many, // one or more; only the last positional may have it
    Any, // zero or more; only the last positional may have it
};

struct Positional
{
    std::string_view name; // upper case, as shown in the usage: "FILE"
    std::string_view help;
    Arity arity = Arity::One;
};

struct Option
{
    std::string_view name; // "--quality"
    std::string_view value; // the value's name ("Q"); empty for a flag
    std::string_view help;
    bool repeatable = false; // may be given more than once; the values are kept in order
    std::span<const std::string_view> choices = {}; // the only values accepted, when not empty
    std::string_view excludes = {}; // another option of the command that may not come with it
    std::size_t valuesPerUse = 1; // values each use takes ("--date COLUMN FROM TO": 3)
    bool required = false; // the command line is refused without it
};

// One use of an option, for commands whose options act in the order given.
struct OptionUse
{
    std::string name;
    std::vector<std::string> values; // none for a flag
};

// What a command receives: its positional arguments in order (the Many one spread out) and the
// options that were given.
struct Invocation
{
    std::vector<std::string> args;
    std::map<std::string, std::vector<std::string>, std::less<>> options; // flags: one "" a use
    std::vector<OptionUse> uses; // every use of an option, in command-line order
    std::ostream &out;
    std::ostream &err;

    // Defined here, so that the command modules have them too.
    bool has(std::string_view option) const { return options.contains(option); }
    // The last value of an option, or nullptr when it was not given.
    const std::string *value(std::string_view option) const
    {
        const auto it = options.find(option);
        return it == options.end() || it->second.empty() ? nullptr : &it->second.back();
    }
    // Every value of a repeatable option, in the order given.
    std::span<const std::string> values(std::string_view option) const
    {
        const auto it = options.find(option);
        return it == options.end() ? std::span<const std::string>() : it->second;
    }
};

struct Command
{
    std::string_view name; // an action's name starts with its command's: "sound export"
    std::string_view summary; // one sentence; the help wraps it
    std::span<const Positional> positionals;
    std::span<const Option> options;
    int (*run)(const Invocation &invocation); // null for a command of actions
    // A command of several actions ("vmktool sound export ..."): the first argument names the
    // action, which is parsed and run as a command of its own.
    std::span<const Command> actions = {};
};

std::span<const Command> Commands();

// "create FILE", "convert IN OUT [--quality Q] [--fit WxH] [--hq]", "sound ACTION ...": for the
// help and messages.
std::string UsageLine(const Command &command);

} // namespace vmktool
