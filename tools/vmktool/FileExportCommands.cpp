// The named photos (else all, in stored order) written out as files with the catalogue's export
// options, or others given on the line.

#include "FileExportCommands.h"

#include "ToolSupport.h"
#include "acquire/DuplicateName.h"
#include "catalogue/DatabaseOptions.h"
#include "platform/Progress.h"
#include "publish/FileExport.h"
#include "renditions/StoragePolicy.h"

#include <charconv>

namespace vmktool {
namespace {

constexpr std::string_view kDuplicateChoices[] = {"skip", "replace", "add"};

constexpr Positional kExportPositionals[] = {
    {"FILE", "the catalogue file (.vmk)"},
    {"OUTDIR", "the folder the files go to; made when missing"},
    {"NAME", "the photos to export, in this order (default: every photo, in stored order)",
     Arity::Any}};
constexpr Option kExportOptions[] = {
    {"--option", "NAME=VALUE",
     "an export option for this run instead of the catalogue's (\"ExportFiles_ImageSize=1\", "
     "\"ExportFiles_PhotoInfo=1\"): ImageSize 0..6, ImageWidth and ImageHeight 0..3000, "
     "Original, Enlarge, SoundFiles, PhotoInfo, XML_Info 0 or 1",
     true},
    {"--on-duplicate", "WHAT",
     "what a file name already in OUTDIR does: skip, replace or add (the default: add with a "
     "counter)",
     false, kDuplicateChoices}};

int DuplicateChoice(const Invocation &invocation)
{
    const std::string *choice = invocation.value("--on-duplicate");
    if (choice != nullptr && *choice == "replace")
        return vmk::kDuplicateReplaceAll;
    if (choice != nullptr && *choice == "skip")
        return vmk::kDuplicateSkipAll;
    return vmk::kDuplicateAddAll;
}

// NAME=VALUE for one of the integer export options; false with the reason in error.
bool ApplyExportOption(std::string_view use, vmk::publish::ExportSettings &settings,
                       std::string &error)
{
    const std::size_t equals = use.find('=');
    const std::string_view name = use.substr(0, equals);
    const std::string_view text =
        equals == std::string_view::npos ? std::string_view() : use.substr(equals + 1);
    int value = 0;
    const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || failed != std::errc() || end != text.data() + text.size()) {
        error = "not NAME=NUMBER";
        return false;
    }
    const struct
    {
        std::string_view name;
        int *number;
        bool *flag;
    } fields[] = {{"ExportFiles_ImageSize", &settings.sizeChoice, nullptr},
                  {"ExportFiles_ImageWidth", &settings.width, nullptr},
                  {"ExportFiles_ImageHeight", &settings.height, nullptr},
                  {"ExportFiles_Original", nullptr, &settings.useOriginal},
                  {"ExportFiles_Enlarge", nullptr, &settings.enlarge},
                  {"ExportFiles_SoundFiles", nullptr, &settings.soundFiles},
                  {"ExportFiles_PhotoInfo", nullptr, &settings.photoInfo},
                  {"ExportFiles_XML_Info", nullptr, &settings.xmlInfo}};
    for (const auto &field : fields) {
        if (field.name != name)
            continue;
        if (field.number != nullptr)
            *field.number = value;
        else if (value == 0 || value == 1)
            *field.flag = value == 1;
        else
            break;
        return true;
    }
    error = "not an export option with a value it takes";
    return false;
}

} // namespace

std::span<const Positional> ExportPositionals()
{
    return kExportPositionals;
}

std::span<const Option> ExportOptions()
{
    return kExportOptions;
}

std::string_view ExportSummary()
{
    return "Write the named photos, or all, as picture files of the chosen size with their "
           "sound clips, the ini information file and the catalogue document, as the export "
           "options say; prints how many files were written, exit 1 when the run stopped.";
}

int ExportFiles(const Invocation &invocation)
{
    ToolCatalogue open(invocation.err);
    if (!open.openCatalogue(invocation, invocation.args[0], Access::Read))
        return kExitFailed;
    std::vector<vmk::DirectoryInfo *> photos;
    if (invocation.args.size() <= 2) {
        for (const auto &photo : open.file.photos())
            photos.push_back(photo.get());
    }
    for (std::size_t i = 2; i < invocation.args.size(); ++i) {
        vmk::DirectoryInfo *photo = FindNamedPhoto(invocation, open.file, invocation.args[i]);
        if (photo == nullptr)
            return kExitFailed;
        photos.push_back(photo);
    }
    vmk::publish::ExportJob job;
    job.settings = vmk::publish::ExportSettingsFromOptions(open.catalogue.options());
    for (const std::string &use : invocation.values("--option")) {
        std::string error;
        if (!ApplyExportOption(use, job.settings, error))
            return ReportFailure(invocation, "--option " + use, error);
    }
    if (const std::string problem = vmk::publish::CheckExportSettings(job.settings);
        !problem.empty())
        return ReportFailure(invocation, "--option", problem);

    job.folder = invocation.args[1];
    std::error_code error;
    std::filesystem::create_directories(job.folder, error);
    if (error)
        return ReportFailure(invocation, job.folder.string(), error.message());
    job.catalogueStem = std::filesystem::path(invocation.args[0]).stem().string();

    const vmk::StoragePolicy policy = vmk::ReadStoragePolicy(open.catalogue.options());
    vmk::SilentProgress progress;
    vmk::ScriptedDuplicateQuestion neverAsked; // --on-duplicate answers every clash
    vmk::publish::ExportSetup setup{open.file,         policy,   open.catalogue.columns(),
                                    std::move(photos), progress, open.prompt,
                                    neverAsked};
    // The run takes an "all" answer as given before its first clash.
    neverAsked.queue(DuplicateChoice(invocation));
    const vmk::publish::ExportOutcome outcome = vmk::publish::ExportPhotoFiles(job, setup);
    invocation.out << outcome.filesWritten << " files written to " << job.folder.string() << '\n';
    return outcome.completed ? kExitOk : kExitFailed;
}

} // namespace vmktool
