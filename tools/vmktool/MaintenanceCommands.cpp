// Maintenance commands: verify and compact a catalogue file, as the program's menu commands do.

#include "MaintenanceCommands.h"

#include "platform/UserPrompt.h"
#include "store/BlockFile.h"
#include "store/MaintenanceProgress.h"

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
    if (!open.file.VMK_VerifyDatabase(progress))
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
    if (!file.VMK_VerifyDatabase(progress))
        return kExitFailed;
    bool reopenRequired = false;
    if (!file.VMK_CompactDatabase(progress, reopenRequired)) {
        invocation.out << "Error compacting database.\n" << file.lastError() << '\n';
        return kExitFailed;
    }
    invocation.out << file.lastError() << '\n';
    return kExitOk;
}

} // namespace vmktool
