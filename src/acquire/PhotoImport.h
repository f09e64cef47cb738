#pragma once

// Import of picture files into the open catalogue: for each file a photo named by the prefix and
// the file's base name, its date from the Exif data or the file's time, the renditions the
// storage policy asks for and a sound clip of the same name. Files are decoded and encoded on
// worker threads ahead of the one thread that writes the catalogue in the files' order.

#include "store/DirectoryInfo.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vmk {

class Catalogue;
struct ColumnDefinition;
class DuplicateQuestion;
class Progress;
class UserPrompt;

inline constexpr std::string_view kImportTitle = "Import Files";

struct ImportRequest
{
    std::vector<std::filesystem::path> files; // in the order they are imported
    std::string prefix; // used as given, blanks included
    bool appendBaseName = true; // false: the prefix is the whole name (one file)
    // The column values every photo starts with (attributes "$" + column identifier).
    std::vector<Attribute> defaults;
    // The duplicate choice the run starts with: 0 asks at the first clash; 5, 6 or 7 answer
    // every clash with add, replace or skip.
    int duplicateChoice = 0;
    std::string duplicateTitle = std::string(kImportTitle);
    unsigned workers = 0; // 0: one per processor
};

enum class FileOutcome { Imported, Skipped, Failed };

struct ImportedFile
{
    std::filesystem::path path;
    std::string name; // the photo's name (for skipped files: the name that clashed)
    FileOutcome outcome = FileOutcome::Imported;
    std::string error; // for failed files
};

struct ImportHooks
{
    // A photo is complete and written: the list shows it.
    std::function<void(DirectoryInfo &)> added;
    // A photo is about to be deleted (replaced): the list lets go of it.
    std::function<void(DirectoryInfo &)> removing;
    // Every file's outcome, in order.
    std::function<void(const ImportedFile &)> fileDone;
};

struct ImportResult
{
    // True after the last file; false when the run stopped (Cancel in the progress window or
    // the duplicate dialog, a failure, or No to going on after a failed file).
    bool completed = false;
    // Why the run stopped; empty when it completed or the user cancelled.
    std::string error;
    std::size_t imported = 0;
    std::size_t skipped = 0;
    std::size_t failed = 0;
};

// Imports the files. The prompt asks whether to go on after a file fails; the question settles
// name clashes.
ImportResult ImportPhotoFiles(Catalogue &catalogue, const ImportRequest &request,
                              Progress &progress, UserPrompt &prompt, DuplicateQuestion &question,
                              const ImportHooks &hooks = {});

// The column an import (or an added picture) fills with a date: the first date-and-time column,
// or nullptr.
const ColumnDefinition *FirstDateColumn(const Catalogue &catalogue);

// The value an import of path gives its photo's date column (the first date-and-time column):
// the date the photo information dialog shows for one file. Nothing when the catalogue has no
// such column or no date is known.
std::optional<Attribute> ImportDateDefault(const Catalogue &catalogue,
                                           const std::filesystem::path &path);

// The messages of an import.
std::string UnableToAddText(const std::string &error);
std::string UnableToImportText(const std::string &error);
std::string ImportErrorText(const std::string &error);

} // namespace vmk
