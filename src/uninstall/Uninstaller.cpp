/*
 * Turns the command line into Options and drives the two phases through a RemovalSystem and a
 * UserPrompt. Phase 1 finds the installation folder and asks the user; it then either hands over
 * to another process or carries on with phase 2 itself. Phase 2 resolves the folder of every list
 * first, then deletes file by file with one message per failure and removes each list's folders.
 * It removes the settings keys only when the error total stays below one.
 */
#include "uninstall/Uninstaller.h"

#include <map>

namespace vmk::uninstall {

namespace {

void TellNothingRemoved(UserPrompt &prompt, const std::string &why)
{
    prompt.tell("VMK cannot be uninstalled: " + why + "\nNothing was removed.", PromptIcon::Error);
}

} // namespace

std::optional<Options> ParseArguments(std::span<const std::string> args, std::string &error)
{
    Options options;
    for (const std::string &arg : args) {
        // Flags may repeat harmlessly; parsing stops at the first argument not understood.
        if (arg == "1") {
            options.secondPhase = true;
        } else if (arg == "--yes") {
            options.assumeYes = true;
        } else if (arg == "--help" || arg == "-h") {
            options.showHelp = true;
        } else {
            error = "unknown argument \"" + arg + "\"";
            return std::nullopt;
        }
    }
    return options;
}

Outcome RunUninstaller(const Options &options, const RemovalPlan &plan, RemovalSystem &system,
                       UserPrompt &prompt)
{
    // Phase 2 skips the question and goes straight to the removal.
    if (!options.secondPhase) {
        // The question names the folder it will empty; with no installation to be found there is
        // nothing to ask.
        std::string why;
        const auto folder = system.folder(Location::Install, why);
        if (!folder) {
            TellNothingRemoved(prompt, why);
            return Outcome::Failed;
        }
        const std::string question = std::string(kConfirmText) + "\n\nThe programs installed in "
            + folder->string() + " will be deleted.";
        // Any answer but OK, closing the box included, cancels with nothing removed.
        if (prompt.ask(question, PromptButtons::OkCancel, PromptIcon::Question) != PromptAnswer::Ok)
            return Outcome::Cancelled;
        if (system.startSecondPhaseElsewhere())
            return Outcome::HandedOver;
    }
    // Reached in phase 2, or in phase 1 when the system keeps phase 2 in this process.
    return RemoveInstallation(plan, system, prompt);
}

Outcome RemoveInstallation(const RemovalPlan &plan, RemovalSystem &system, UserPrompt &prompt)
{
    // Every folder is settled before anything is deleted: an installation that cannot be found
    // is never guessed at.
    std::map<Location, std::filesystem::path> folders;
    // Each location is asked for once. A failure here stops before any file is touched.
    for (const FileList &list : plan.lists) {
        if (folders.contains(list.location))
            continue;
        std::string why;
        const auto folder = system.folder(list.location, why);
        if (!folder) {
            TellNothingRemoved(prompt, why);
            return Outcome::Failed;
        }
        folders.emplace(list.location, *folder);
    }

    long long errorTotal = 0;
    for (const FileList &list : plan.lists) {
        // at() finds every location, since the loop above inserted each list's location or
        // returned.
        const std::filesystem::path &base = folders.at(list.location);
        const std::filesystem::path listFolder = base / list.folder;
        for (const std::string_view name : list.names) {
            const std::filesystem::path file = listFolder / name;
            const int errorNumber = system.deleteFile(file);
            // A file already gone counts as deleted, so a rerun after a partial removal can still
            // finish.
            if (errorNumber == 0 || system.isAlreadyGone(errorNumber))
                continue;
            prompt.show({"Unable to delete " + file.string() + "\nError number: "
                             + std::to_string(errorNumber) + std::string(list.suffix),
                         std::string(kDeleteFailedCaption), PromptButtons::Ok, PromptIcon::Error});
            // The error numbers are summed, and the total is only compared with one below.
            errorTotal += errorNumber;
        }
        for (const std::string_view folder : list.foldersAfter)
            system.removeFolder(folder.empty() ? base : base / folder);
    }

    if (errorTotal >= 1) {
        prompt.tell(std::string(kFailedText), PromptIcon::Error);
        return Outcome::Failed;
    }
    // Called before the keys are removed; on POSIX it deletes the manifest and its folder.
    system.installationRemoved();
    for (const SettingsKey &key : plan.keys)
        system.removeSettingsKey(key);
    prompt.tell(std::string(kRemovedText));
    return Outcome::Removed;
}

} // namespace vmk::uninstall
