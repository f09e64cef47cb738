// vmktool export-db and import-db: photos (and layouts) copied between catalogue files through
// the program's own export and import runs; convert-v3, a catalogue of the previous version
// turned into a new one.

#include "ExchangeCommands.h"

#include "ToolSupport.h"
#include "acquire/DuplicateName.h"
#include "catalogue/exchange/DatabaseExchange.h"
#include "catalogue/exchange/VersionThreeConversion.h"
#include "platform/Progress.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace vmktool {
namespace {

// The only values --without accepts. The option is repeatable, so several parts can be left out in
// one run.
constexpr std::string_view kWithoutChoices[] = {"fullscreen", "highres", "original", "sound"};
// Lists add first, the default that DuplicateChoice falls back to.
constexpr std::string_view kDuplicateChoices[] = {"add", "replace", "skip"};

constexpr Positional kExportDb[] = {
    {"FILE", "the catalogue to export from (.vmk)"},
    {"TARGET", "the catalogue to export into; a new file gets FILE's columns and options"},
    {"NAME", "the photos to export, in this order (default: every photo)", Arity::Any}};
constexpr Positional kConvertV3[] = {
    {"OLD", "the catalogue of the previous version (.pdb, or the folder form's list file)"},
    {"NEW", "the new catalogue to write"}};
constexpr Positional kImportDb[] = {
    {"FILE", "the catalogue to import into (.vmk)"},
    {"SOURCE", "the catalogue whose photos and layouts are copied"}};

// Shared by export-db and import-db; each copies this Option value into its own array.
constexpr Option kOnDuplicate{
    "--on-duplicate", "WHAT",
    "what a clashing name does: add (with a counter, the default), replace or skip", false,
    kDuplicateChoices};
// --yes names --no as excluded. Only the presence of --yes changes the answer (see Answer).
constexpr Option kYes{"--yes",
                      "",
                      "answer yes to the questions (add a column the target lacks, go on past "
                      "the 15-column limit)",
                      false,
                      {},
                      "--no"};
constexpr Option kNo{"--no", "", "answer no to them (the default)"};

// --into names --replace as excluded, so the parser refuses both. ExportDb consults them only when
// TARGET already exists.
constexpr Option kExportDbOptions[] = {
    {"--into", "", "add to TARGET when it exists", false, {}, "--replace"},
    {"--replace", "", "delete TARGET first when it exists"},
    {"--without", "WHAT", "leave out fullscreen, highres, original or sound", true,
     kWithoutChoices},
    {"--layouts", "", "also copy the print layouts"},
    kOnDuplicate,
    kYes,
    kNo};
constexpr Option kImportDbOptions[] = {kOnDuplicate, kYes, kNo};

// Maps --on-duplicate to the library's duplicate choice. "replace" and "skip" get their own
// values; both "add" and an absent option give add-all. The parser admits only the three choices,
// so no other text reaches here.
int DuplicateChoice(const Invocation &invocation)
{
    const std::string *choice = invocation.value("--on-duplicate");
    if (choice != nullptr && *choice == "replace")
        return vmk::kDuplicateReplaceAll;
    if (choice != nullptr && *choice == "skip")
        return vmk::kDuplicateSkipAll;
    return vmk::kDuplicateAddAll;
}

// Only --yes yields Yes; --no and no option both give No, so --no just spells out the default.
vmk::PromptAnswer Answer(const Invocation &invocation)
{
    return invocation.has("--yes") ? vmk::PromptAnswer::Yes : vmk::PromptAnswer::No;
}

// A line per record as it is handled, and the summary at the end.
class Report
{
public:
    // m_start's default initializer takes the time when the Report is built, so finish measures
    // from construction.
    explicit Report(const Invocation &invocation)
        : m_invocation(invocation)
    { }

    // Writes one line per record as the hook reports it; layouts get " layout" after the verb, as
    // in "copied layout\tName". Cancelled records print nothing, so they show up only in the
    // summary's counts.
    void record(const vmk::CopyResult &result, bool isLayout)
    {
        const char *kind = isLayout ? " layout" : "";
        std::ostream &out = m_invocation.out;
        switch (result.outcome) {
        case vmk::CopyOutcome::Copied:
            out << "copied" << kind << '\t' << result.name << '\n';
            break;
        case vmk::CopyOutcome::Replaced:
            out << "replaced" << kind << '\t' << result.name << '\n';
            break;
        case vmk::CopyOutcome::Skipped:
            out << "skipped" << kind << '\t' << result.name << '\n';
            break;
        case vmk::CopyOutcome::Cancelled:
            break;
        case vmk::CopyOutcome::Failed:
            out << "failed" << kind << '\t' << result.name << '\t' << OneLine(result.error) << '\n';
            break;
        }
    }

    // Example summary: "copied 12 (replaced 2), skipped 1, 3.47 seconds". The exit code follows
    // result.completed alone; the counts do not affect it.
    int finish(const vmk::ExchangeResult &result)
    {
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - m_start;
        char elapsed[32];
        std::snprintf(elapsed, sizeof elapsed, "%.2f", seconds.count());
        m_invocation.out << "copied " << result.copied << " (replaced " << result.replaced
                         << "), skipped " << result.skipped << ", " << elapsed << " seconds\n";
        return result.completed ? kExitOk : kExitFailed;
    }

private:
    // Only a reference is held, so the Invocation must outlive the Report. Both commands build it
    // inside their own call and drop it before returning.
    const Invocation &m_invocation;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

// Bundles what an exchange run needs. Members are built in declaration order, so prompt and
// settings exist before file and catalogue are built from them. Reordering these fields would hand
// file or catalogue an object not yet constructed.
struct ToolRun
{
    // The settings are a MemorySettingsStore held only for this run, and the catalogue is given
    // SettingsMirror::Off.
    explicit ToolRun(const Invocation &invocation)
        : prompt(invocation.err, Answer(invocation))
        , file(prompt)
        , catalogue(file, settings, vmk::SettingsMirror::Off)
    { }

    // Opens with value lists skipped, and reports the catalogue's last error on failure. For a
    // write open, Writable then decides whether the run may go on; a read-only open stops after
    // the open.
    bool open(const Invocation &invocation, const std::string &path, bool write)
    {
        if (!catalogue.open(path, vmk::ValueLists::Skip)) {
            ReportFailure(invocation, "cannot open " + path, catalogue.lastError());
            return false;
        }
        return !write || Writable(invocation, file, path);
    }

    vmk::ConsoleUserPrompt prompt;
    vmk::MemorySettingsStore settings;
    vmk::BlockFile file;
    vmk::Catalogue catalogue;
    vmk::SilentProgress progress;
    vmk::ScriptedDuplicateQuestion neverAsked; // --on-duplicate answers every clash
};

} // namespace

std::span<const Positional> ExportDbPositionals()
{
    return kExportDb;
}

std::span<const Option> ExportDbOptions()
{
    return kExportDbOptions;
}

std::span<const Positional> ImportDbPositionals()
{
    return kImportDb;
}

std::span<const Option> ImportDbOptions()
{
    return kImportDbOptions;
}

std::span<const Positional> ConvertV3Positionals()
{
    return kConvertV3;
}

// args[0] is the source catalogue, args[1] the target, and any further arguments are photo names.
int ExportDb(const Invocation &invocation)
{
    const std::string &target = invocation.args[1];
    vmk::ExportRequest request;
    request.targetPath = target;
    std::error_code ec;
    // The error_code overload of exists does not throw; on an error it returns false, and the
    // target is treated as new. An existing target needs --into or --replace; a new target ignores
    // both.
    if (std::filesystem::exists(target, ec)) {
        if (invocation.has("--into"))
            request.existing = vmk::ExistingTarget::Into;
        else if (invocation.has("--replace"))
            request.existing = vmk::ExistingTarget::Replace;
        else
            return ReportFailure(invocation, target, "the file exists; give --into or --replace");
    }
    // Each --without only clears a flag, so a repeated value is harmless. "--without sound
    // --without original" leaves the full-screen and high-resolution choices unchanged.
    for (const std::string &left : invocation.values("--without")) {
        request.choices.fullScreen &= left != "fullscreen";
        request.choices.highRes &= left != "highres";
        request.choices.original &= left != "original";
        request.choices.sound &= left != "sound";
    }
    request.choices.layouts = invocation.has("--layouts");
    request.duplicateChoice = DuplicateChoice(invocation);

    ToolRun run(invocation);
    if (!run.open(invocation, invocation.args[0], false))
        return kExitFailed;
    // Named photos are resolved first, in the order given, and an unknown name ends with exit 1
    // before anything is copied. Without names, every photo of the source is sent in file order.
    if (invocation.args.size() > 2) {
        for (auto name = invocation.args.begin() + 2; name != invocation.args.end(); ++name) {
            vmk::DirectoryInfo *photo = FindNamedPhoto(invocation, run.file, *name);
            if (photo == nullptr)
                return kExitFailed;
            request.photos.push_back(photo);
        }
    } else {
        for (const auto &photo : run.file.photos())
            request.photos.push_back(photo.get());
    }
    Report report(invocation);
    vmk::ExchangeHooks hooks;
    // The hook captures report by reference. It is called only during ExportDatabase, while report
    // is still alive.
    hooks.recordDone = [&](const vmk::CopyResult &result, bool isLayout) {
        report.record(result, isLayout);
    };
    const vmk::ExchangeResult result = vmk::ExportDatabase(run.catalogue, request, run.progress,
                                                           run.prompt, run.neverAsked, hooks);
    // The source catalogue is closed before the summary line is printed.
    run.catalogue.close();
    return report.finish(result);
}

int ImportDb(const Invocation &invocation)
{
    ToolRun run(invocation);
    // Here args[0] is the destination and is opened for writing; SOURCE is handed to
    // ImportDatabase as a path.
    if (!run.open(invocation, invocation.args[0], true))
        return kExitFailed;
    Report report(invocation);
    vmk::ExchangeHooks hooks;
    hooks.recordDone = [&](const vmk::CopyResult &result, bool isLayout) {
        report.record(result, isLayout);
    };
    const vmk::ExchangeResult result =
        vmk::ImportDatabase(run.catalogue, invocation.args[1], DuplicateChoice(invocation),
                            run.progress, run.prompt, run.neverAsked, hooks);
    run.catalogue.close();
    return report.finish(result);
}

int ConvertV3(const Invocation &invocation)
{
    vmk::ConversionRequest request;
    request.oldPath = invocation.args[0];
    request.newPath = invocation.args[1];
    // Called once per photo with whether it was added, and prints "converted" or "skipped", a tab
    // and the name.
    request.photoDone = [&](const std::string &name, bool added) {
        invocation.out << (added ? "converted\t" : "skipped\t") << name << '\n';
    };
    // The answer is fixed at No, because convert-v3 has no --yes option; every question the
    // conversion asks is declined.
    vmk::ConsoleUserPrompt prompt(invocation.err, vmk::PromptAnswer::No);
    vmk::MemorySettingsStore settings;
    vmk::SilentProgress progress;
    const auto start = std::chrono::steady_clock::now();
    const vmk::ConversionResult result = vmk::ConvertVersion3(request, settings, prompt, progress);
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    char elapsed[32];
    std::snprintf(elapsed, sizeof elapsed, "%.2f", seconds.count());
    invocation.out << "converted " << result.photos << ", skipped " << result.skipped << ", "
                   << elapsed << " seconds\n";
    // The exit code comes from result.converted; the photo and skipped counts only go into the
    // summary line.
    return result.converted ? kExitOk : kExitFailed;
}

} // namespace vmktool
