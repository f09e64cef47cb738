#pragma once

// Photos written out as ordinary files: each selected photo's picture in a chosen size, its sound
// clip, its information in the folder's ini file and the catalogue document of the selection.
// Pictures are decoded, fitted and encoded on worker threads ahead of the thread that owns the
// catalogue, which reads the renditions, settles name clashes and writes the files in order.

#include "publish/CatalogueXml.h"
#include "renditions/StoragePolicy.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vmk {
class BlockFile;
class Catalogue;
class DatabaseOptions;
class DirectoryInfo;
class DuplicateQuestion;
class Progress;
class UserPrompt;
} // namespace vmk

namespace vmk::publish {

inline constexpr std::string_view kExportDuplicateCaption = "Photo File Export Operation";
inline constexpr int kLargestSizeChoice = 5;
inline constexpr int kCustomSizeChoice = 6;
inline constexpr int kLargestCustomSide = 3000;

// The export options ("ExportFiles_...") of the catalogue.
struct ExportSettings
{
    int sizeChoice = 0; // 0..4 fixed boxes, 5 the picture's own size, 6 width x height
    int width = 0;
    int height = 0;
    bool useOriginal = false;
    bool enlarge = false;
    bool soundFiles = false;
    bool photoInfo = false;
    bool xmlInfo = false;

    // A custom size of 0 x 0 writes sound clips only.
    bool soundOnly() const { return sizeChoice == kCustomSizeChoice && width == 0 && height == 0; }
};

ExportSettings ExportSettingsFromOptions(const DatabaseOptions &options);
// Stores the eight integer options, the folder as "ExportFiles_OutputDir" and
// "ExportFileDirectory", with one header write; false with the reason in the catalogue's
// lastError().
bool StoreExportSettings(const ExportSettings &settings, const std::string &folder,
                         Catalogue &catalogue);
// Empty when the settings can be run, else the message: a choice outside 0..6, a custom side
// outside 0..3000, or a custom size with exactly one side 0.
std::string CheckExportSettings(const ExportSettings &settings);
// The box a picture is fitted into; nothing for the picture's own size.
std::optional<Box> ExportBox(const ExportSettings &settings);
// The JPEG quality of fitted pictures: the original's with the original option, else the larger
// of the high-resolution and full-screen qualities.
int ExportQuality(const ExportSettings &settings, const StoragePolicy &policy);

struct ExportJob
{
    ExportSettings settings;
    std::filesystem::path folder; // must exist
    std::string catalogueStem; // the catalogue's file name without extension: ini and XML names
};

struct ExportSetup
{
    BlockFile &file;
    const StoragePolicy &policy;
    Columns columns;
    std::vector<DirectoryInfo *> photos; // in list order
    Progress &progress;
    UserPrompt &prompt;
    DuplicateQuestion &question;
    unsigned workers = 0; // 0: one a processor
};

struct ExportOutcome
{
    bool completed = false; // false after Cancel, a No to the continue question or a failure
    std::size_t filesWritten = 0;
};

// The run. Messages and questions go through the prompt; files written so far stay, and the ini
// file gets the sections of the photos done, also when the run ends early.
ExportOutcome ExportPhotoFiles(const ExportJob &job, ExportSetup &setup);

} // namespace vmk::publish
