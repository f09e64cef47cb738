#pragma once

// The uninstaller's two phases. Phase 1 asks for confirmation and hands over to phase 2; phase 2
// deletes the files of the plan list by list and, only when every deletion succeeded, removes the
// settings keys.

#include "platform/UserPrompt.h"
#include "uninstall/RemovalPlan.h"
#include "uninstall/RemovalSystem.h"

#include <optional>
#include <span>
#include <string>

namespace vmk::uninstall {

inline constexpr std::string_view kConfirmText = "Confirm removal of VMK from your system";
inline constexpr std::string_view kRemovedText = "VMK has been removed from your system";
inline constexpr std::string_view kFailedText =
    "VMK cannot successfully uninstall.  Please make sure that all VMK applications are "
    "closed.  Then repeat the uninstall.";
inline constexpr std::string_view kDeleteFailedCaption = "DELETE FAILED";

struct Options
{
    bool secondPhase = false; // the argument "1"
    bool assumeYes = false; // "--yes": confirm without asking; messages go to standard output
    bool showHelp = false; // "--help" or "-h": print the usage and do nothing else
};

// The usage text that "--help" prints.
inline constexpr std::string_view kUsage =
    "Usage: uninstall [1] [--yes]\n"
    "Removes the installation that holds this program (made by cmake --install) and the\n"
    "program's settings. Only files that the installation's list names are deleted.\n"
    "  1        the second phase: remove without asking\n"
    "  --yes    confirm without asking; every message goes to standard output\n"
    "  --help   show this text\n";

// Options from the arguments after the program name; nothing (and the reason in error) when an
// argument is not understood. The phase is chosen by a whole argument "1".
std::optional<Options> ParseArguments(std::span<const std::string> args, std::string &error);

enum class Outcome {
    Removed, // every file deleted (or already gone) and the settings removed
    Failed, // some file could not be deleted; settings left as they were
    Cancelled, // the user did not confirm
    HandedOver // phase 2 runs in another process
};

// Runs phase 1 or phase 2 as the options say.
Outcome RunUninstaller(const Options &options, const RemovalPlan &plan, RemovalSystem &system,
                       UserPrompt &prompt);

// Phase 2 alone.
Outcome RemoveInstallation(const RemovalPlan &plan, RemovalSystem &system, UserPrompt &prompt);

} // namespace vmk::uninstall
