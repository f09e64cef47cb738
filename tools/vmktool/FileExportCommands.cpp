// The named photos (else all, in stored order) written out as files with the catalogue's export
// options, or others given on the line; a CD-ROM folder of the catalogue, and its ISO image.

#include "FileExportCommands.h"

#include "ToolSupport.h"
#include "acquire/DuplicateName.h"
#include "catalogue/DatabaseOptions.h"
#include "platform/Progress.h"
#include "publish/CdRom.h"
#include "publish/FileExport.h"
#include "publish/IsoImage.h"
#include "renditions/StoragePolicy.h"

#include <charconv>

namespace vmktool {
namespace {

// The only words --on-duplicate accepts; DuplicateChoice maps each to one of the library's "all"
// answers, and a missing option acts as add.
constexpr std::string_view kDuplicateChoices[] = {"skip", "replace", "add"};

// OUTDIR is made by ExportFiles when missing. NAME may repeat any number of times, and giving none
// means every photo in stored order.
constexpr Positional kExportPositionals[] = {
    {"FILE", "the catalogue file (.vmk)"},
    {"OUTDIR", "the folder the files go to; made when missing"},
    {"NAME", "the photos to export, in this order (default: every photo, in stored order)",
     Arity::Any}};
// Each --option use overrides one setting read from the catalogue, applied in the order given, so
// a later use of the same name wins.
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

constexpr Positional kCdPositionals[] = {
    {"FILE", "the catalogue file (.vmk)"},
    {"OUTDIR", "the folder for the CD's files, best an empty one; made when missing"}};
// Each --no- flag clears one copy choice of the CD job and --layouts sets one, while --manual and
// --normal-screen clear the automatic start and the slide show.
constexpr Option kCdOptions[] = {
    {"--manual",
     "",
     "the CD does not start by itself: no AUTORUN.INF",
     false,
     {},
     "--normal-screen"},
    {"--normal-screen", "", "the viewer starts in its normal window, not the slide show"},
    {"--no-fullscreen", "", "leave out the full-screen photos"},
    {"--no-modified", "", "leave out the modified originals (high resolution)"},
    {"--no-original", "", "leave out the originals"},
    {"--no-sound", "", "leave out the sound clips"},
    {"--layouts", "", "also copy the print layouts"},
    {"--iso", "IMAGE",
     "also make an ISO 9660 image of OUTDIR (Joliet and Rock Ridge names) with xorriso or "
     "genisoimage; IMAGE must lie outside OUTDIR"}};

// The program's data folder beside its own folder, where the viewer is installed.
std::filesystem::path ProgramDataFolder()
{
    // If read_symlink fails it returns an empty path, and the result is then share/vellumark
    // relative to the working folder.
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    // Goes two levels up from the executable: for /opt/x/bin/tool the result is
    // /opt/x/share/vellumark.
    return (program.parent_path().parent_path() / "share" / "vellumark").lexically_normal();
}

// True when path lies in folder or below it. weakly_canonical resolves whatever part of each path
// exists, so either path may not exist yet.
bool Inside(const std::filesystem::path &path, const std::filesystem::path &folder)
{
    const std::filesystem::path relative =
        std::filesystem::weakly_canonical(path).lexically_relative(
            std::filesystem::weakly_canonical(folder));
    // An empty result means the two paths could not be related, and a first element of ".." means
    // path leaves folder. Against /a/b, /a/b/img.iso gives img.iso (inside) and /a/img.iso gives
    // ../img.iso (outside). The folder itself gives ".", which also counts as inside.
    return !relative.empty() && *relative.begin() != "..";
}

// Anything other than replace or skip, including no option at all, gives add-with-counter for
// every clash.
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
    // Without '=' the whole text is taken as the name and the value text is empty, which then
    // fails the number check.
    const std::size_t equals = use.find('=');
    const std::string_view name = use.substr(0, equals);
    const std::string_view text =
        equals == std::string_view::npos ? std::string_view() : use.substr(equals + 1);
    int value = 0;
    // from_chars has to use up the whole text: "1x" and " 1" fail, while "-3" parses as -3 and is
    // left for the later range checks.
    const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || failed != std::errc() || end != text.data() + text.size()) {
        error = "not NAME=NUMBER";
        return false;
    }
    // Maps each option name to one setting. Integer settings take any value here and are
    // range-checked afterwards by CheckExportSettings; flags take only 0 or 1.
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
        // A flag given any other value breaks out of the loop to the error below. For example,
        // ExportFiles_Enlarge=2 is refused here, while ExportFiles_ImageWidth=99999 passes this
        // step.
        if (field.number != nullptr)
            *field.number = value;
        else if (value == 0 || value == 1)
            *field.flag = value == 1;
        else
            break;
        return true;
    }
    // Reached for an unknown name or a bad flag value; names are compared exactly, including case.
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
    // With only FILE and OUTDIR given, every photo is exported in stored order; otherwise only the
    // named photos, in the order named.
    if (invocation.args.size() <= 2) {
        for (const auto &photo : open.file.photos())
            photos.push_back(photo.get());
    }
    for (std::size_t i = 2; i < invocation.args.size(); ++i) {
        // A single unknown name stops the whole run before anything is written.
        vmk::DirectoryInfo *photo = FindNamedPhoto(invocation, open.file, invocation.args[i]);
        if (photo == nullptr)
            return kExitFailed;
        photos.push_back(photo);
    }
    vmk::publish::ExportJob job;
    // Settings start from the catalogue's options and each --option then overrides one of them.
    // The combination is checked only after every override, so the check sees the final values.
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
    // Makes the output folder and its parents before exporting; a folder that already exists is
    // not an error.
    std::filesystem::create_directories(job.folder, error);
    if (error)
        return ReportFailure(invocation, job.folder.string(), error.message());
    // The catalogue's file name without folder or extension, e.g. "trip" for /photos/trip.vmk.
    job.catalogueStem = std::filesystem::path(invocation.args[0]).stem().string();

    const vmk::StoragePolicy policy = vmk::ReadStoragePolicy(open.catalogue.options());
    vmk::SilentProgress progress;
    vmk::ScriptedDuplicateQuestion neverAsked; // --on-duplicate answers every clash
    // photos is moved into the setup here and is not used again afterwards.
    vmk::publish::ExportSetup setup{open.file,         policy,   open.catalogue.columns(),
                                    std::move(photos), progress, open.prompt,
                                    neverAsked};
    // The run takes an "all" answer as given before its first clash.
    neverAsked.queue(DuplicateChoice(invocation));
    const vmk::publish::ExportOutcome outcome = vmk::publish::ExportPhotoFiles(job, setup);
    // The count is printed even when the run stopped; only a completed run exits 0.
    invocation.out << outcome.filesWritten << " files written to " << job.folder.string() << '\n';
    return outcome.completed ? kExitOk : kExitFailed;
}

std::span<const Positional> CdPositionals()
{
    return kCdPositionals;
}

std::span<const Option> CdOptions()
{
    return kCdOptions;
}

std::string_view CdSummary()
{
    return "Fill a folder for a CD-ROM: the viewer and its help file from the program's data "
           "folder, a copy of the catalogue's photos (all, in stored order) and AUTORUN.INF; "
           "with --iso also an ISO image of it. Messages go to the error stream; exit 1 on "
           "failure.";
}

int CreateCd(const Invocation &invocation)
{
    // Everything that needs no catalogue is checked first, so bad flags, a missing ISO tool or an
    // image inside OUTDIR fail before any folder is made.
    const std::filesystem::path catalogue = invocation.args[0];
    const std::filesystem::path folder = invocation.args[1];
    vmk::publish::CdJob job;
    job.folder = folder;
    job.dataFolder = ProgramDataFolder();
    job.databaseFileName = catalogue.filename().string();
    job.choices.copy.fullScreen = !invocation.has("--no-fullscreen");
    job.choices.copy.highRes = !invocation.has("--no-modified");
    job.choices.copy.original = !invocation.has("--no-original");
    job.choices.copy.sound = !invocation.has("--no-sound");
    job.choices.copy.layouts = invocation.has("--layouts");
    job.choices.automaticStart = !invocation.has("--manual");
    job.choices.slideShow = !invocation.has("--normal-screen");
    if (const std::string problem = vmk::publish::CheckCdChoices(job.choices); !problem.empty())
        return ReportFailure(invocation, "cd", problem);

    vmk::publish::IsoTool tool;
    const std::string *image = invocation.value("--iso");
    if (image != nullptr) {
        std::string reason;
        tool = vmk::publish::FindIsoTool(reason);
        // An empty program name from FindIsoTool means no tool was found, and reason says why.
        if (tool.program.empty())
            return ReportFailure(invocation, "--iso", reason);
        if (Inside(*image, folder))
            return ReportFailure(invocation, "--iso " + *image,
                                 "the image must lie outside OUTDIR");
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return ReportFailure(invocation, folder.string(), error.message());
    // An existing file with the catalogue's name in OUTDIR stops the run before the catalogue is
    // even opened.
    if (std::filesystem::exists(folder / catalogue.filename(), error))
        return ReportFailure(invocation, (folder / catalogue.filename()).string(),
                             "the folder holds a database of that name already");

    ToolCatalogue open(invocation.err);
    if (!open.openCatalogue(invocation, catalogue.string(), Access::Read))
        return kExitFailed;
    for (const auto &photo : open.file.photos())
        job.photos.push_back(photo.get());
    vmk::SilentProgress progress;
    vmk::ScriptedDuplicateQuestion neverAsked; // a new database has no clashes
    const vmk::publish::CdOutcome outcome =
        vmk::publish::CreateCdFolder(open.catalogue, job, progress, open.prompt, neverAsked);
    if (!outcome.completed)
        return kExitFailed;
    // The folder path is printed only after a completed fill. With --iso, the image is then made
    // from the filled folder and its path printed next.
    invocation.out << folder.string() << '\n';
    if (image == nullptr)
        return kExitOk;
    std::string failure;
    // The volume name is derived through IsoVolumeName from the catalogue's stem, e.g. from "trip"
    // for trip.vmk.
    if (!vmk::publish::MakeIsoImage(tool, folder, *image,
                                    vmk::publish::IsoVolumeName(catalogue.stem().string()),
                                    progress, failure))
        return ReportFailure(invocation, *image, failure);
    invocation.out << *image << '\n';
    return kExitOk;
}

} // namespace vmktool
