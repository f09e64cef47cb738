#pragma once

// Converting a catalogue of the previous major version into a new catalogue file. A Jet
// database ("Standard Jet DB" at offset 4) is read table by table through a LegacyRowSource;
// any other file is the folder form: one text line per photo, its pictures and sound in folders
// beside it. The new file gets the default columns and options; on failure it is deleted. The
// old file is only read.

#include "catalogue/exchange/LegacyRows.h"

#include <functional>
#include <memory>
#include <string>

namespace vmk {

class Progress;
class SettingsStore;
class UserPrompt;

inline constexpr std::string_view kUnableToOpenOld = "Unable to open database to be converted";

struct ConversionRequest
{
    std::string oldPath;
    std::string newPath;
    // The rows of the old table; absent: the helper program beside the running one.
    std::function<std::unique_ptr<LegacyRowSource>(const std::string &oldPath)> rows;
    // Each photo as it is handled: added, or left out (skipped, with the reason).
    std::function<void(const std::string &name, bool added)> photoDone;
};

struct ConversionResult
{
    bool converted = false;
    std::size_t photos = 0;
    std::size_t skipped = 0;
    std::string error; // the text after "Unable to convert database\n"
};

std::string ConversionFailedText(const std::string &error);

// Converts; a failure is shown through prompt ("Unable to convert database\n" and the reason)
// and leaves no new file. settings seed the new catalogue's defaults.
ConversionResult ConvertVersion3(const ConversionRequest &request, SettingsStore &settings,
                                 UserPrompt &prompt, Progress &progress);

// Whether the file is a Jet database: "Standard Jet DB" at offset 4.
bool IsJetDatabase(const std::string &path);

} // namespace vmk
