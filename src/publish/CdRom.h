#pragma once

// A folder ready to be written to a CD: the viewer and its help file from the program's data
// folder, a copy of the open catalogue's photos (the database export), and an AUTORUN.INF that
// starts the viewer on it. The desktop's disc tools burn the folder or an ISO image of it.

#include "catalogue/exchange/CopyRecord.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vmk {
class Catalogue;
class DirectoryInfo;
class DuplicateQuestion;
class Progress;
class UserPrompt;
} // namespace vmk

namespace vmk::publish {

inline constexpr std::string_view kViewerFile = "VMK Viewer.exe";
inline constexpr std::string_view kViewerHelpFile = "VMK V4.6.hlp";
inline constexpr std::string_view kCdProgressTitle = "Create CD ROM Library";

struct CdChoices
{
    CopyChoices copy{true, true, true, true, false}; // "modified original" is the high resolution
    bool automaticStart = true; // else "Manually by user"
    bool slideShow = true; // else normal screen; only with the automatic start
};

// Empty when the choices can be run, else the message.
std::string CheckCdChoices(const CdChoices &choices);
// Empty when the catalogue's file name can stand in AUTORUN.INF's open line, else the message:
// a quote, CR, LF or other control character would break the line.
std::string CheckAutorunName(std::string_view databaseFileName);
// The three lines of AUTORUN.INF, each ending in CR LF.
std::string AutorunText(std::string_view databaseFileName, bool slideShow);

struct CdJob
{
    std::filesystem::path folder; // must exist
    std::filesystem::path dataFolder; // where the viewer and its help file are installed
    std::string databaseFileName; // the open catalogue's file name, e.g. "Photos.vmk"
    CdChoices choices;
    std::vector<DirectoryInfo *> photos; // in list order
};

struct CdOutcome
{
    bool completed = false;
    std::vector<std::string> missing; // program files not found in the data folder
    bool autorunWritten = false;
};

// The run: the program files, the database export (its questions, such as the one for a
// database of that name already in the folder, and its messages go through the prompt), then
// AUTORUN.INF and the final message (through the prompt). A missing viewer or help file is named in
// the final message and does not stop the run; without the viewer no AUTORUN.INF is written.
CdOutcome CreateCdFolder(Catalogue &source, const CdJob &job, Progress &progress,
                         UserPrompt &prompt, DuplicateQuestion &question);

} // namespace vmk::publish
