/*
 * Builds a folder to be burned to a CD, in a fixed order: the choices, the export target and (with
 * automatic start) the database name are checked, then the viewer and its help file are copied
 * from the data folder, the database export runs into the folder, and AUTORUN.INF and the closing
 * message are written. Each refusal or failure is told through the prompt and returns with
 * completed still false. A program file absent from the data folder is only recorded in
 * outcome.missing and named in the closing message. AUTORUN.INF is not written when the viewer was
 * among the missing.
 */
#include "publish/CdRom.h"

#include "catalogue/exchange/DatabaseExchange.h"
#include "platform/SafePath.h"
#include "platform/UserPrompt.h"

#include <algorithm>
#include <fstream>

namespace vmk::publish {
namespace {

// Shown both when a program file cannot be copied and when AUTORUN.INF cannot be written.
constexpr std::string_view kCopyFailed = "Copy operation failed, Create CDROM aborted.\nLikely "
                                         "cause is missing program file or insufficient disk "
                                         "space.";

// Builds the path from a u8string, so the name's bytes are read as UTF-8 and not in the narrow
// system encoding.
std::filesystem::path Utf8Path(std::string_view name)
{
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

// Copies a program file into the folder, replacing one of that name. Missing: not in the data
// folder (the run goes on without it); false: the copy failed.
bool CopyProgramFile(const CdJob &job, std::string_view name, std::vector<std::string> &missing)
{
    const std::filesystem::path source = job.dataFolder / Utf8Path(name);
    std::error_code error;
    // A failed check also yields false, so an unreadable data folder counts the file as missing;
    // returning true lets the run go on.
    if (!std::filesystem::is_regular_file(source, error)) {
        missing.emplace_back(name);
        return true;
    }
    const std::filesystem::path target = job.folder / Utf8Path(name);
    // The old file goes first because copy_file with default options fails on an existing target;
    // a failed remove is absorbed by error and surfaces as a failed copy.
    std::filesystem::remove(target, error);
    return std::filesystem::copy_file(source, target, error);
}

// The folder's UTF-8 bytes as a plain string, for the messages.
std::string FolderText(const std::filesystem::path &folder)
{
    const std::u8string text = folder.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace

std::string CheckCdChoices(const CdChoices &choices)
{
    if (!choices.copy.fullScreen && !choices.copy.highRes && !choices.copy.original)
        return "At least one of full screen, modified original or original photos must be "
               "selected";
    return {};
}

std::string CheckAutorunName(std::string_view databaseFileName)
{
    for (const char c : databaseFileName) {
        // The cast keeps UTF-8 bytes of 0x80 and up from reading as negative, which would make
        // them fall below 0x20 and be refused.
        if (c == '"' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return "The database name \"" + std::string(databaseFileName)
                + "\" holds a quote or a control character and cannot be started from "
                  "AUTORUN.INF. Rename the database or choose \"Manually by user\".";
    }
    return {};
}

std::string AutorunText(std::string_view databaseFileName, bool slideShow)
{
    // For "Photos.vmk" with slideShow the open line reads open="VMK Viewer.exe" "Photos.vmk" /s;
    // without it, the line ends in a bare "/".
    return "[autorun]\r\nopen=\"" + std::string(kViewerFile) + "\" \""
        + std::string(databaseFileName) + "\" /" + (slideShow ? "s" : "") + "\r\nicon=\""
        + std::string(kViewerFile) + "\"\r\n";
}

CdOutcome CreateCdFolder(Catalogue &source, const CdJob &job, Progress &progress,
                         UserPrompt &prompt, DuplicateQuestion &question)
{
    CdOutcome outcome;
    const bool autorun = job.choices.automaticStart;
    if (const std::string problem = CheckCdChoices(job.choices); !problem.empty()) {
        prompt.tell(problem, PromptIcon::Error);
        return outcome;
    }
    // The export target; a name JoinDataName refuses ends the run before anything is copied.
    const DataPath target = JoinDataName(job.folder, job.databaseFileName);
    if (!target.ok()) {
        prompt.tell(target.error, PromptIcon::Error);
        return outcome;
    }
    if (autorun) {
        if (const std::string problem = CheckAutorunName(job.databaseFileName); !problem.empty()) {
            prompt.tell(problem, PromptIcon::Error);
            return outcome;
        }
    }
    // The help file is not tried once the viewer copy has failed.
    if (!CopyProgramFile(job, kViewerFile, outcome.missing)
        || !CopyProgramFile(job, kViewerHelpFile, outcome.missing)) {
        prompt.tell(std::string(kCopyFailed), PromptIcon::Error);
        return outcome;
    }

    ExportRequest request;
    request.targetPath = target.path.string();
    // A database of that name already in the folder is left to the export's own question.
    request.existing = ExistingTarget::Ask;
    request.choices = job.choices.copy;
    request.photos = job.photos;
    const ExchangeResult exported = ExportDatabase(source, request, progress, prompt, question);
    if (!exported.completed)
        return outcome; // the export run has said why, or the user cancelled

    const bool viewerMissing =
        std::ranges::find(outcome.missing, kViewerFile) != outcome.missing.end();
    if (autorun && !viewerMissing) {
        // Binary, so the CR LF line ends go out without translation; trunc replaces an older
        // AUTORUN.INF.
        std::ofstream file(job.folder / "AUTORUN.INF", std::ios::binary | std::ios::trunc);
        file << AutorunText(job.databaseFileName, job.choices.slideShow);
        // Closed before the check so that a failure while flushing is also caught.
        file.close();
        if (!file) {
            prompt.tell(std::string(kCopyFailed), PromptIcon::Error);
            return outcome;
        }
        outcome.autorunWritten = true;
    }

    const std::string folder = FolderText(job.folder);
    std::string message =
        "The database and necessary files have been copied to " + folder + ".\n\n";
    // The copy-to-root hint is left out for a folder text of three characters or fewer, such as
    // "E:\".
    if (outcome.autorunWritten && folder.size() > 3)
        message += "For the AUTORUN.INF feature to work you will need to copy the contents of "
            + folder + " to the root directory of your CD-ROM.";
    for (const std::string &name : outcome.missing)
        message += "\n\n" + name + " was not found in " + FolderText(job.dataFolder)
            + " and is not on the CD.";
    // Appended after the paragraphs for the missing files, so it follows the last one named.
    if (autorun && viewerMissing)
        message += " Without it no AUTORUN.INF was written: the CD does not start by itself.";
    prompt.tell(std::move(message));
    outcome.completed = true;
    return outcome;
}

} // namespace vmk::publish
