// vmktool import: picture files and folders into a catalogue, through the program's own import.

#include "ImportCommands.h"

#include "acquire/DuplicateName.h"
#include "acquire/PhotoImport.h"
#include "catalogue/Catalogue.h"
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

constexpr std::string_view kUsage =
    "import FILE [--prefix P] [--on-duplicate skip|replace|add] PATH...";

std::string OneLine(std::string text)
{
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// The endings of the picture files a folder contributes.
bool IsPictureFile(const fs::path &path)
{
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    static constexpr std::string_view kEndings[] = {
        ".bmp", ".jpg", ".jpeg", ".pcx", ".png", ".tga", ".psd", ".wbmp", ".tif", ".tiff", ".gif"};
    return std::find(std::begin(kEndings), std::end(kEndings), extension) != std::end(kEndings);
}

// Files as given; folders contribute their picture files, all levels down, in name order.
bool CollectFiles(const Invocation &invocation, const std::vector<std::string> &paths,
                  std::vector<fs::path> &files)
{
    for (const std::string &argument : paths) {
        std::error_code ec;
        if (!fs::is_directory(argument, ec)) {
            files.emplace_back(argument);
            continue;
        }
        std::vector<fs::path> found;
        fs::recursive_directory_iterator it(argument, ec);
        for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            std::error_code typeError;
            if (it->is_regular_file(typeError) && IsPictureFile(it->path()))
                found.push_back(it->path());
        }
        if (ec) {
            invocation.err << "vmktool: cannot read the folder " << argument << ": " << ec.message()
                           << '\n';
            return false;
        }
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

int ImportFiles(const Invocation &invocation)
{
    vmk::ImportRequest request;
    request.duplicateChoice = vmk::kDuplicateAddAll;
    std::vector<std::string> positional;
    const auto &args = invocation.args;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--prefix" || args[i] == "--on-duplicate") {
            if (i + 1 >= args.size()) {
                invocation.err << "vmktool: " << args[i] << " needs a value\n";
                return kExitUsage;
            }
            const std::string &value = args[++i];
            if (args[i - 1] == "--prefix") {
                request.prefix = value;
            } else if (value == "skip") {
                request.duplicateChoice = vmk::kDuplicateSkipAll;
            } else if (value == "replace") {
                request.duplicateChoice = vmk::kDuplicateReplaceAll;
            } else if (value == "add") {
                request.duplicateChoice = vmk::kDuplicateAddAll;
            } else {
                invocation.err << "vmktool: --on-duplicate takes skip, replace or add, not \""
                               << value << "\"\n";
                return kExitUsage;
            }
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() < 2) {
        invocation.err << "vmktool: usage: vmktool " << kUsage << '\n';
        return kExitUsage;
    }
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
    if (file.readOnly()) {
        invocation.err << "vmktool: " << positional[0]
                       << " is open read-only (no write permission, or another program is "
                          "writing it)\n";
        catalogue.close();
        return kExitFailed;
    }

    vmk::ImportHooks hooks;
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
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    char elapsed[32];
    std::snprintf(elapsed, sizeof elapsed, "%.2f", seconds.count());
    invocation.out << "imported " << result.imported << ", skipped " << result.skipped
                   << ", failed " << result.failed << ", " << elapsed << " seconds\n";
    if (!result.completed && !result.error.empty())
        invocation.err << "vmktool: " << OneLine(vmk::ImportErrorText(result.error)) << '\n';
    return result.completed && result.failed == 0 ? kExitOk : kExitFailed;
}

} // namespace vmktool
