#pragma once

// Editing a photo in the user's own picture program: the photo's rendition is written to a file
// in a private folder, the program is run on it and waited for, and a changed file is decoded and
// stored back as the storage policy asks (so that it can become the Original byte for byte). The
// folder and everything in it are removed on every path.

#include <filesystem>
#include <string_view>
#include <vector>

namespace vmk {

class DirectoryInfo;
class ProgramRunner;
struct RenditionStore;

// The user's setting (section "Vellumark") naming the picture program; empty by default.
inline constexpr std::string_view kExternalEditorSetting = "External Editor";
// The file the program is given, with the rendition's extension.
inline constexpr std::string_view kExternalEditFileName = "VMK External Edit";

inline constexpr std::string_view kOriginalNotAvailable =
    "The original image for this photo is not available.";
inline constexpr std::string_view kNoExternalEditor =
    "No external editor has been specified\nPlease select options from the menu bar and update.";
inline constexpr std::string_view kExternalEditorNotStarted = "Unable to start-up external editor";
inline constexpr std::string_view kExternalEditNotStored =
    "Unable to process photo after using external editor.\nImage is not updated";

enum class ExternalEditOutcome {
    Stored, // the edited picture is the photo's now
    Unchanged, // the program ended without changing the file
    Cancelled, // the user stopped waiting; nothing is stored, whatever the program does later
    Failed, // the user was told why; the photo is as it was
};

struct ExternalEditRequest
{
    bool useOriginal = false;
    // The program, from the user's own settings or the command line; never from a catalogue.
    std::filesystem::path editor;
    // Where the private folder may go, in order: the catalogue's folder, then the temporary
    // folder for a catalogue in a folder the user cannot write.
    std::vector<std::filesystem::path> folders;
};

ExternalEditOutcome EditPhotoExternally(RenditionStore &store, DirectoryInfo &record,
                                        const ExternalEditRequest &request, ProgramRunner &runner);

} // namespace vmk
