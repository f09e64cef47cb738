// vmktool import: picture files and folders into a catalogue, through the program's own import.

#include "ImportCommands.h"

#include "ToolSupport.h"
#include "acquire/DuplicateName.h"
#include "acquire/PhotoImport.h"
#include "catalogue/Catalogue.h"
#include "images/ImageFormat.h"
#include "platform/Ascii.h"
#include "platform/Progress.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "store/BlockFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace vmktool {
namespace {

namespace fs = std::filesystem;

// The picture files a folder contributes: those with the ending of an importable format.
bool IsPictureFile(const fs::path &path)
{
    // A file with no extension is rejected before the format lookup. Otherwise the extension alone
    // decides, so a picture saved without its ending is not picked up from a folder.
    const std::string extension = path.extension().string();
    return !extension.empty() && vmk::CanImport(vmk::FormatFromExtension(extension));
}

// Files as given; folders contribute their picture files, all levels down, in name order.
bool CollectFiles(const Invocation &invocation, const std::vector<std::string> &paths,
                  std::vector<fs::path> &files)
{
    // An argument that is not a folder, including a path that does not exist or cannot be checked,
    // is passed on unchanged; only folders are expanded here.
    for (const std::string &argument : paths) {
        std::error_code ec;
        if (!fs::is_directory(argument, ec)) {
            files.emplace_back(argument);
            continue;
        }
        std::vector<fs::path> found;
        fs::recursive_directory_iterator it(argument, ec);
        // Iteration stops at the first error, and that error fails the whole collection, so no
        // import starts from a folder that was only partly read.
        for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            std::error_code typeError;
            // An entry whose type cannot be read does not count as a regular file; it is skipped
            // without failing the folder.
            if (it->is_regular_file(typeError) && IsPictureFile(it->path()))
                found.push_back(it->path());
        }
        if (ec) {
            invocation.err << "vmktool: cannot read the folder " << argument << ": " << ec.message()
                           << '\n';
            return false;
        }
        // Sorting happens only within each folder; the order of the arguments on the command line
        // is kept.
        std::sort(found.begin(), found.end());
        files.insert(files.end(), found.begin(), found.end());
    }
    return true;
}

// Goes on after every failed file (each already has its line); notices go to the error stream.
class GoOnPrompt final : public vmk::UserPrompt
{
public:
    explicit GoOnPrompt(std::ostream &err)
        : m_err(err)
    { }

    // Yes/no questions are answered Yes without printing anything, so the import goes on. Every
    // other message is printed as one line and gets CautiousAnswer for its buttons.
    vmk::PromptAnswer show(const vmk::PromptMessage &message) override
    {
        if (message.buttons == vmk::PromptButtons::YesNo)
            return vmk::PromptAnswer::Yes;
        m_err << "vmktool: " << OneLine(message.text) << '\n';
        return vmk::CautiousAnswer(message.buttons);
    }

private:
    std::ostream &m_err;
};

} // namespace

std::string_view ImportSummary()
{
    static const std::string summary = [] {
        std::string text = "Import picture files and folders (all levels down; files ending in";
        for (const std::string_view ending : vmk::ImportableExtensions())
            text.append(" .").append(vmk::AsciiLower(ending));
        return text
            + ") as photos: one line per file and a summary; clashing names get a counter "
              "unless told otherwise; exit 1 when a file failed.";
    }();
    return summary;
}

int ImportFiles(const Invocation &invocation)
{
    vmk::ImportRequest request;
    // Clashing names are added by default. --on-duplicate skip or replace changes that, and any
    // other value also falls back to adding.
    request.duplicateChoice = vmk::kDuplicateAddAll;
    if (const std::string *prefix = invocation.value("--prefix"))
        request.prefix = *prefix;
    if (const std::string *choice = invocation.value("--on-duplicate")) {
        request.duplicateChoice = *choice == "skip" ? vmk::kDuplicateSkipAll
            : *choice == "replace"                  ? vmk::kDuplicateReplaceAll
                                                    : vmk::kDuplicateAddAll;
    }
    const std::vector<std::string> &positional = invocation.args;
    // positional[0] is the catalogue and every later argument is a file or folder. A folder that
    // cannot be read ends the command before the catalogue is opened.
    if (!CollectFiles(invocation, {positional.begin() + 1, positional.end()}, request.files))
        return kExitFailed;

    GoOnPrompt prompt(invocation.err);
    vmk::MemorySettingsStore settings;
    vmk::BlockFile file(prompt);
    vmk::Catalogue catalogue(file, settings, vmk::SettingsMirror::Off);
    if (!catalogue.open(positional[0])) {
        invocation.err << "vmktool: cannot open " << positional[0] << ": "
                       << OneLine(catalogue.lastError()) << '\n';
        return kExitFailed;
    }
    // Once opened, the catalogue is closed on every path out, including when writing is refused.
    if (!Writable(invocation, file, positional[0])) {
        catalogue.close();
        return kExitFailed;
    }

    vmk::ImportHooks hooks;
    // Each finished file prints one tab-separated line: the outcome, then the name and path for
    // imported or skipped files, or the path and the error for failed ones.
    hooks.fileDone = [&](const vmk::ImportedFile &done) {
        switch (done.outcome) {
        case vmk::FileOutcome::Imported:
            invocation.out << "imported\t" << done.name << '\t' << done.path.string() << '\n';
            break;
        case vmk::FileOutcome::Skipped:
            invocation.out << "skipped\t" << done.name << '\t' << done.path.string() << '\n';
            break;
        case vmk::FileOutcome::Failed:
            invocation.out << "failed\t" << done.path.string() << '\t' << OneLine(done.error)
                           << '\n';
            break;
        }
    };
    vmk::SilentProgress progress;
    vmk::ScriptedDuplicateQuestion neverAsked; // the choice above answers every clash
    const auto start = std::chrono::steady_clock::now();
    const vmk::ImportResult result =
        vmk::ImportPhotoFiles(catalogue, request, progress, prompt, neverAsked, hooks);
    catalogue.close();
    // The time covers both the import and closing the catalogue; 3.14159 seconds, for example,
    // prints as 3.14.
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    char elapsed[32];
    std::snprintf(elapsed, sizeof elapsed, "%.2f", seconds.count());
    invocation.out << "imported " << result.imported << ", skipped " << result.skipped
                   << ", failed " << result.failed << ", " << elapsed << " seconds\n";
    // The error of an import that stopped early is printed only when there is one. The exit is 0
    // only when the import completed and no file failed.
    if (!result.completed && !result.error.empty())
        invocation.err << "vmktool: " << OneLine(vmk::ImportErrorText(result.error)) << '\n';
    return result.completed && result.failed == 0 ? kExitOk : kExitFailed;
}

} // namespace vmktool
