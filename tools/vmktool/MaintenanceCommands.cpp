// Maintenance commands: verify, compact and recover a catalogue file, as the program's menu
// commands do.

#include "MaintenanceCommands.h"

#include "catalogue/HeaderImage.h"
#include "catalogue/Recovery.h"
#include "platform/Progress.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "store/BlockFile.h"

namespace vmktool {
namespace {

using vmk::BlockFile;

// The open file; its message boxes (the failure message of verification) go to out.
struct OpenFile
{
    explicit OpenFile(const Invocation &invocation)
        : prompt(invocation.out, vmk::PromptAnswer::No)
        , file(prompt)
    { }
    vmk::ConsoleUserPrompt prompt;
    BlockFile file;
};

bool OpenOrReport(const Invocation &invocation, std::string_view usage, OpenFile &open)
{
    if (invocation.args.size() != 1) {
        invocation.err << "vmktool: usage: vmktool " << usage << '\n';
        return false;
    }
    if (open.file.VMK_OpenDatabase(invocation.args[0], false))
        return true;
    std::string text = open.file.lastError();
    for (char &c : text) {
        if (c == '\n')
            c = ' ';
    }
    invocation.err << "vmktool: cannot open " << invocation.args[0] << ": " << text << '\n';
    return false;
}

} // namespace

int VerifyDatabase(const Invocation &invocation)
{
    OpenFile open(invocation);
    if (!OpenOrReport(invocation, "verify FILE", open))
        return invocation.args.size() != 1 ? kExitUsage : kExitFailed;
    vmk::SilentProgress progress;
    // A failure has been shown through the prompt, with its reason.
    const auto checkHeader = [&open](std::string &error) {
        return vmk::CheckHeaderImage(open.file.headerImage(), error);
    };
    if (!open.file.VMK_VerifyDatabase(progress, checkHeader))
        return kExitFailed;
    invocation.out << "Database Verification successful\n";
    return kExitOk;
}

int CompactDatabase(const Invocation &invocation)
{
    OpenFile open(invocation);
    if (!OpenOrReport(invocation, "compact FILE", open))
        return invocation.args.size() != 1 ? kExitUsage : kExitFailed;
    BlockFile &file = open.file;
    if (file.readOnly()) {
        invocation.out << "Database is read only, Compact is not possible\n";
        return kExitFailed;
    }
    // As the menu command does: only a sound file is compacted.
    vmk::SilentProgress progress;
    const auto checkHeader = [&file](std::string &error) {
        return vmk::CheckHeaderImage(file.headerImage(), error);
    };
    if (!file.VMK_VerifyDatabase(progress, checkHeader))
        return kExitFailed;
    bool reopenRequired = false;
    if (!file.VMK_CompactDatabase(progress, reopenRequired)) {
        invocation.out << "Error compacting database.\n" << file.lastError() << '\n';
        return kExitFailed;
    }
    invocation.out << file.lastError() << '\n';
    return kExitOk;
}

int RecoverDatabase(const Invocation &invocation)
{
    std::vector<std::string> paths;
    vmk::PromptAnswer answer = vmk::PromptAnswer::No; // the cautious answer
    bool answerGiven = false;
    for (const std::string &arg : invocation.args) {
        if ((arg == "--yes" || arg == "--no") && !answerGiven) {
            answer = arg == "--yes" ? vmk::PromptAnswer::Yes : vmk::PromptAnswer::No;
            answerGiven = true;
        } else if (!arg.starts_with("--")) {
            paths.push_back(arg);
        } else {
            paths.clear();
            break;
        }
    }
    if (paths.size() != 2) {
        invocation.err << "vmktool: usage: vmktool recover IN OUT [--yes|--no]\n";
        return kExitUsage;
    }

    // Each line as it happens, as the recovery window lists them.
    struct PrintedLists final : vmk::RecoveryLists
    {
        explicit PrintedLists(std::ostream &stream)
            : out(stream)
        { }
        void status(const std::string &line) override { out << "status: " << line << '\n'; }
        void error(const std::string &line) override { out << "error: " << line << '\n'; }
        std::ostream &out;
    } lists(invocation.out);
    vmk::ConsoleUserPrompt prompt(invocation.out, answer);
    // The tool never changes the user's settings; the defaults come from a fresh store.
    vmk::MemorySettingsStore settings;
    vmk::SilentProgress progress;
    vmk::RecoveryCounts counts;
    const vmk::RecoveryResult result =
        vmk::VMK_RecoverDatabase(paths[0], paths[1], lists, prompt, settings, progress, &counts);
    invocation.out << "Recovery Operation completed\n";
    invocation.out << "recovered " << counts.photos << " photos, " << counts.layouts << " layouts; "
                   << counts.errors << " errors\n";
    return result == vmk::RecoveryResult::Completed ? kExitOk : kExitFailed;
}

} // namespace vmktool
