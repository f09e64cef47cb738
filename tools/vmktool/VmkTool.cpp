/*
 * Dispatches the command line. Run handles help and version itself, finds the first argument in
 * the Commands() table, and passes the remaining arguments to RunCommand. A command with actions
 * goes through RunAction, which finds the action by its full two-word name and calls RunCommand
 * again. Any other command is parsed by a CommandParser built with CLI11 from its table entry,
 * which fills an Invocation with positionals, option values and the ordered option uses before the
 * command's run function sees it. Help and usage text come from the same table entries, wrapped to
 * kHelpWidth columns.
 */
#include "VmkTool.h"

#include "Command.h"
#include "ToolSupport.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <deque>
#include <memory>

namespace vmktool {
namespace {

constexpr std::size_t kHelpWidth = 80;

// Linear search by exact name. The first matching entry wins, and null means an unknown command.
const Command *FindCommand(std::string_view name)
{
    for (const Command &command : Commands()) {
        if (command.name == name)
            return &command;
    }
    return nullptr;
}

void PrintHelp(std::ostream &out)
{
    out << "Usage: vmktool COMMAND [ARGUMENTS]\n"
           "The command-line face of the Vellumark photo catalogue.\n\n"
           "Commands (vmktool COMMAND --help tells more):\n";
    // The name column is as wide as the longest command name, and at least the four letters of the
    // built-in help row. Rows pad each name to width + 2 after a two-space indent, so summaries
    // start at column width + 4, the indent passed to Wrap.
    std::size_t width = 4; // "help"
    for (const Command &command : Commands())
        width = std::max(width, command.name.size());
    const auto row = [&](std::string_view name, std::string_view summary) {
        out << "  " << name << std::string(width - name.size() + 2, ' ')
            << Wrap(summary, width + 4, kHelpWidth) << '\n';
    };
    for (const Command &command : Commands())
        row(command.name, command.summary);
    row("help", "show this help (also --help, -h); --version shows the version");
    out << "\nExit status: 0 success, 1 failure or a negative answer, 2 wrong usage.\n";
}

void PrintCommandHelp(const Command &command, std::ostream &out)
{
    out << Wrap("Usage: vmktool " + UsageLine(command), 4, kHelpWidth) << "\n\n"
        << Wrap(command.summary, 0, kHelpWidth) << '\n';
    // The minimum width fits "-h, --help", the last row printed. An option row measures name,
    // space and value, so "--out" with "FILE" needs 10.
    std::size_t width = 10; // "-h, --help"
    for (const Positional &positional : command.positionals)
        width = std::max(width, positional.name.size());
    for (const Option &option : command.options)
        width = std::max(width, option.name.size() + 1 + option.value.size());
    const auto row = [&](std::string_view name, std::string_view help) {
        out << "  " << name << std::string(width - name.size() + 2, ' ')
            << Wrap(help, width + 4, kHelpWidth) << '\n';
    };
    if (!command.actions.empty()) {
        out << "\nActions (vmktool " << command.name << " ACTION --help tells more):\n";
        for (const Command &action : command.actions) {
            // Each action gets its usage line, then its summary on the next line indented by six
            // spaces.
            out << "  " << Wrap(UsageLine(action), 4, kHelpWidth) << "\n      "
                << Wrap(action.summary, 6, kHelpWidth) << '\n';
        }
    }
    if (!command.positionals.empty()) {
        out << "\nArguments:\n";
        for (const Positional &positional : command.positionals)
            row(positional.name, positional.help);
    }
    out << "\nOptions:\n";
    for (const Option &option : command.options) {
        std::string name(option.name);
        if (!option.value.empty())
            name.append(" ").append(option.value);
        std::string help(option.help);
        if (option.repeatable)
            help += " (may be repeated)";
        row(name, help);
    }
    row("-h, --help", "show this help");
}

// The command's own parser, built from its table entry. Values land in the invocation.
class CommandParser
{
public:
    // The app is named "vmktool NAME", takes -h and --help for help, and refuses unknown extra
    // arguments.
    explicit CommandParser(const Command &command)
        : m_app(std::string(command.summary), "vmktool " + std::string(command.name))
    {
        m_app.set_help_flag("-h,--help");
        m_app.allow_extras(false);
        for (const Positional &positional : command.positionals) {
            Slot &slot = m_positionals.emplace_back();
            const std::string name(positional.name);
            // Many and Any positionals collect into a vector, and Many needs at least one value.
            // One and Optional take a single string, and only One is required.
            if (positional.arity == Arity::Many || positional.arity == Arity::Any) {
                const bool required = positional.arity == Arity::Many;
                slot.option = m_app.add_option(name, slot.values);
                slot.option->required(required)->expected(required ? 1 : 0,
                                                          CLI::detail::expected_max_vector_size);
            } else {
                slot.option = m_app.add_option(name, slot.value);
                slot.option->required(positional.arity == Arity::One);
            }
        }
        // An option without a value name is a flag counted into count. A valued option takes
        // valuesPerUse values on each use. Repeatable options keep every use, others throw on a
        // second use, and listed choices become a membership check.
        for (const Option &option : command.options) {
            Slot &slot = m_options.emplace_back();
            slot.name = option.name;
            if (option.value.empty()) {
                slot.option = m_app.add_flag(slot.name, slot.count);
            } else {
                slot.option = m_app.add_option(slot.name, slot.values);
                slot.option->type_name(std::string(option.value))
                    ->expected(static_cast<int>(option.valuesPerUse))
                    ->allow_extra_args(false);
                slot.valuesPerUse = option.valuesPerUse;
            }
            slot.option->required(option.required);
            slot.option->multi_option_policy(option.repeatable ? CLI::MultiOptionPolicy::TakeAll
                                                               : CLI::MultiOptionPolicy::Throw);
            if (!option.choices.empty()) {
                std::vector<std::string> choices(option.choices.begin(), option.choices.end());
                slot.option->check(CLI::IsMember(choices));
            }
        }
        // Exclusions are set in a second loop, because get_option can only find both options once
        // all of them have been added.
        for (const Option &option : command.options) {
            if (!option.excludes.empty())
                m_app.get_option(std::string(option.name))
                    ->excludes(m_app.get_option(std::string(option.excludes)));
        }
    }

    // Parses args into the invocation; throws CLI::ParseError for --help and wrong usage.
    void parse(std::vector<std::string> args, Invocation &invocation)
    {
        std::reverse(args.begin(), args.end()); // CLI11 takes the arguments last first
        m_app.parse(args);
        // Positionals are appended in table order. A vector positional contributes all its values,
        // a single one its value.
        for (const Slot &slot : m_positionals) {
            if (slot.option->count() == 0)
                continue; // an optional positional that was not given
            if (slot.values.empty())
                invocation.args.push_back(slot.value);
            else
                invocation.args.insert(invocation.args.end(), slot.values.begin(),
                                       slot.values.end());
        }
        // A flag given three times becomes three empty strings. A valued option maps to all its
        // values in order, every use run together.
        for (const Slot &slot : m_options) {
            if (slot.count > 0)
                invocation.options[slot.name].assign(static_cast<std::size_t>(slot.count), "");
            else if (!slot.values.empty())
                invocation.options[slot.name] = slot.values;
        }
        // CLI11 lists an option once for each value it takes (a flag once a use); the values
        // of one use come one after another.
        std::map<const CLI::Option *, std::size_t> taken;
        // With valuesPerUse 2, "--size 3 4 --size 5 6" lists the option four times. Positions 0
        // and 2 start a new use, and each entry copies values[at], so the uses are {3,4} and
        // {5,6}. A flag starts a use on every entry and copies nothing.
        for (const CLI::Option *used : m_app.parse_order()) {
            const auto slot = std::find_if(m_options.begin(), m_options.end(),
                                           [used](const Slot &s) { return s.option == used; });
            if (slot == m_options.end())
                continue; // a positional
            std::size_t &at = taken[used];
            if (slot->valuesPerUse == 0 || at % slot->valuesPerUse == 0)
                invocation.uses.push_back(OptionUse{slot->name, {}});
            if (slot->valuesPerUse > 0 && at < slot->values.size())
                invocation.uses.back().values.push_back(slot->values[at++]);
        }
        // CLI11 takes at least one value a use; a use cut short is wrong usage.
        for (const OptionUse &use : invocation.uses) {
            // The search always succeeds here, since every use was created from an m_options
            // entry. A use with fewer values than valuesPerUse throws ArgumentMismatch, which
            // RunCommand reports as wrong usage.
            const auto slot = std::find_if(m_options.begin(), m_options.end(),
                                           [&use](const Slot &s) { return s.name == use.name; });
            if (use.values.size() < slot->valuesPerUse)
                throw CLI::ArgumentMismatch(use.name + " needs "
                                            + std::to_string(slot->valuesPerUse) + " values");
        }
    }

private:
    // Where CLI11 writes one positional or option; kept at a stable address.
    struct Slot
    {
        CLI::Option *option = nullptr;
        std::string name;
        // The value of a single positional.
        std::string value;
        // The values of a vector positional or of a valued option, all uses together.
        std::vector<std::string> values;
        // How many times a flag was given.
        std::int64_t count = 0;
        std::size_t valuesPerUse = 0; // 0 for a flag
    };

    CLI::App m_app;
    // Deques keep earlier Slots in place as more are emplaced, because CLI11 already holds
    // pointers into their value, values and count.
    std::deque<Slot> m_positionals;
    std::deque<Slot> m_options;
};

int RunCommand(const Command &command, std::span<const std::string> args, std::ostream &out,
               std::ostream &err);

// A command of actions: the first argument chooses the action, which parses the rest.
int RunAction(const Command &command, std::span<const std::string> args, std::ostream &out,
              std::ostream &err)
{
    // A usage error prints the problem, the usage line and a pointer to --help, and returns
    // kExitUsage.
    const auto usage = [&](const std::string &problem) {
        err << "vmktool " << command.name << ": " << problem << '\n'
            << Wrap("usage: vmktool " + UsageLine(command), 4, kHelpWidth) << '\n'
            << "Run \"vmktool " << command.name << " --help\" for more.\n";
        return kExitUsage;
    };
    if (args.empty())
        return usage("ACTION is required");
    // Help is checked only in the first argument. After an action name, --help goes to that
    // action's own parser.
    if (args.front() == "--help" || args.front() == "-h") {
        PrintCommandHelp(command, out);
        return kExitOk;
    }
    // Action entries carry the command's name in front, as in "sound convert", so the lookup joins
    // the two words.
    const std::string name = std::string(command.name) + " " + args.front();
    for (const Command &action : command.actions) {
        if (action.name == name)
            return RunCommand(action, args.subspan(1), out, err);
    }
    return usage("unknown action \"" + args.front() + "\"");
}

int RunCommand(const Command &command, std::span<const std::string> args, std::ostream &out,
               std::ostream &err)
{
    if (!command.actions.empty())
        return RunAction(command, args, out, err);
    Invocation invocation{{}, {}, {}, out, err};
    try {
        CommandParser parser(command);
        parser.parse({args.begin(), args.end()}, invocation);
    } catch (const CLI::CallForHelp &) {
        PrintCommandHelp(command, out);
        return kExitOk;
    } catch (const CLI::ParseError &error) {
        err << "vmktool " << command.name << ": " << error.what() << '\n'
            << Wrap("usage: vmktool " + UsageLine(command), 4, kHelpWidth) << '\n'
            << "Run \"vmktool " << command.name << " --help\" for more.\n";
        return kExitUsage;
    }
    // The command runs only after a complete parse, and its return value becomes the exit code.
    return command.run(invocation);
}

} // namespace

// Positionals FILE (One) and NAME (Optional) with an optional, repeatable --tag TAG give "cmd FILE
// [NAME] [--tag TAG]...".
std::string UsageLine(const Command &command)
{
    std::string line(command.name);
    // A command with actions shows only "ACTION ...", and its help lists each action's own usage
    // line.
    if (!command.actions.empty())
        return line + " ACTION ...";
    for (const Positional &positional : command.positionals) {
        line += ' ';
        switch (positional.arity) {
        case Arity::One:
            line += positional.name;
            break;
        case Arity::Optional:
            line.append("[").append(positional.name).append("]");
            break;
        case Arity::Many:
            line.append(positional.name).append("...");
            break;
        case Arity::Any:
            line.append("[").append(positional.name).append("...]");
            break;
        }
    }
    for (const Option &option : command.options) {
        line.append(option.required ? " " : " [").append(option.name);
        if (!option.value.empty())
            line.append(" ").append(option.value);
        if (!option.required)
            line += ']';
        if (option.repeatable)
            line += "...";
    }
    return line;
}

int Run(std::span<const std::string> args, std::ostream &out, std::ostream &err)
{
    // No arguments at all is wrong usage, so the overview goes to the error stream.
    if (args.empty()) {
        PrintHelp(err);
        return kExitUsage;
    }
    const std::string &name = args.front();
    // These words are matched before the command table, so they always mean help or version.
    if (name == "help" || name == "--help" || name == "-h") {
        PrintHelp(out);
        return kExitOk;
    }
    if (name == "--version") {
        out << "vmktool " << VMK_VERSION << '\n';
        return kExitOk;
    }
    if (const Command *command = FindCommand(name))
        return RunCommand(*command, args.subspan(1), out, err);
    err << "vmktool: unknown command \"" << name << "\"; see vmktool --help\n";
    return kExitUsage;
}

} // namespace vmktool
