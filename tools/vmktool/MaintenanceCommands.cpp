// Maintenance commands: verify, compact and recover a catalogue file, as the program's menu
// commands do.

#include "MaintenanceCommands.h"

#include "ToolSupport.h"
#include "catalogue/HeaderImage.h"
#include "catalogue/Recovery.h"
#include "platform/Progress.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "store/BlockFile.h"

namespace vmktool {
namespace {

using vmk::BlockFile;

// Verification's failure message is the command's answer, so the file's messages go to out.
// Verifying and compacting need the file's structure, not the records' values: every record is
// read and checked as a catalogue's open does, but none is kept, which for a million photos
// saves most of the time and memory.
bool Open(const Invocation &invocation, ToolCatalogue &open)
{
    return open.openFile(invocation, invocation.args[0], Access::Read,
                         BlockFile::Records::CheckOnly);
}

} // namespace

int VerifyDatabase(const Invocation &invocation)
{
    ToolCatalogue open(invocation.out);
    if (!Open(invocation, open))
        return kExitFailed;
    vmk::SilentProgress progress;
    // A failure has been shown through the prompt, with its reason.
    const auto checkHeader = [&open](std::string &error) {
        return vmk::CheckHeaderImage(open.file.headerImage(), error);
    };
    if (!open.file.VMK_VerifyDatabase(progress, checkHeader))
        return kExitFailed;
    invocation.out << "Database Verification successful\n" << open.file.leaks().text();
    return kExitOk;
}

int CompactDatabase(const Invocation &invocation)
{
    ToolCatalogue open(invocation.out);
    if (!Open(invocation, open))
        return kExitFailed;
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
    // No is the cautious answer.
    const vmk::PromptAnswer answer =
        invocation.has("--yes") ? vmk::PromptAnswer::Yes : vmk::PromptAnswer::No;
    const std::vector<std::string> &paths = invocation.args;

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
