// A photo edited in another program, without windows: the program is run on the photo's file and
// waited for; a changed file is stored back by the catalogue's storage policy.

#include "ExternalEditCommands.h"

#include "RenditionCommands.h"
#include "ToolSupport.h"
#include "platform/ProgramRunner.h"
#include "renditions/ExternalEdit.h"
#include "renditions/Renditions.h"

#include <filesystem>
#include <system_error>

namespace vmktool {
namespace {

constexpr Positional kPositionals[] = {
    {"FILE", "the catalogue file"},
    {"NAME", "the photo's name"},
};

// EditExternally dereferences the --program value without a check, so this entry has to make the
// option present whenever the command runs.
constexpr Option kOptions[] = {
    {"--program",
     "PATH",
     "the picture program, an absolute path; it gets the file as its argument",
     false,
     {},
     {},
     1,
     true},
    {"--original", "", "edit the Original rendition (the photo must have one)"},
};

} // namespace

std::span<const Positional> ExternalEditPositionals()
{
    return kPositionals;
}

std::span<const Option> ExternalEditOptions()
{
    return kOptions;
}

int EditExternally(const Invocation &invocation)
{
    ToolCatalogue open(invocation.err);
    // Opened for writing, because a changed file is stored back into the catalogue.
    if (!open.openCatalogue(invocation, invocation.args[0], Access::Write))
        return kExitFailed;
    vmk::DirectoryInfo *photo = FindNamedPhoto(invocation, open.file, invocation.args[1]);
    if (photo == nullptr)
        return kExitFailed;

    vmk::ExternalEditRequest request;
    request.useOriginal = invocation.has("--original");
    request.editor = *invocation.value("--program");
    std::error_code error;
    // Folders handed to the edit: the folder of the catalogue file, made absolute first, and the
    // system temporary folder.
    request.folders = {std::filesystem::absolute(invocation.args[0], error).parent_path(),
                       std::filesystem::temp_directory_path(error)};
    // The store carries the catalogue's storage policy and the opened catalogue's prompt into the
    // edit.
    vmk::RenditionStore store{open.file, vmk::ReadStoragePolicy(open.catalogue.options()),
                              open.prompt};
    vmk::SpawnProgramRunner runner;
    // Only Stored exits 0 and lists the photo's renditions. An unchanged file prints a line but
    // still fails, and Cancelled or Failed print nothing here.
    switch (vmk::EditPhotoExternally(store, *photo, request, runner)) {
    case vmk::ExternalEditOutcome::Stored:
        invocation.out << "stored: " << photo->name << '\n';
        PrintRenditions(invocation.out, open.file, *photo);
        return kExitOk;
    case vmk::ExternalEditOutcome::Unchanged:
        invocation.out << "unchanged: " << photo->name << '\n';
        return kExitFailed;
    case vmk::ExternalEditOutcome::Cancelled:
    case vmk::ExternalEditOutcome::Failed:
        break;
    }
    return kExitFailed;
}

} // namespace vmktool
