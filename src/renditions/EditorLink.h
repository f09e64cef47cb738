#pragma once

// The catalogue side of the link with the editor library: the open catalogue the editor's calls
// back reach, what those calls do, and loading the editor library to edit photos.

#include <filesystem>
#include <functional>
#include <span>
#include <string_view>

namespace vmk {

class BlockFile;
class CIDImage;
class DatabaseOptions;
class DirectoryInfo;
class UserPrompt;

inline constexpr std::string_view kEditorLibraryFileName = "libRetouch.so";
inline constexpr std::string_view kEditorEntryName = "DoImageEdit";
inline constexpr std::string_view kEditorLoadFailed = "Error - Unable to load Retouch";
inline constexpr std::string_view kEditorEntryMissing = "Error - Unable to load Retouch function";
inline constexpr std::string_view kNoPhotoSelected = "Picture must be selected before operation";

// The editor's entry: (picture file or null, photo record or null, use original, parent
// window) -> 1 when the user saved, 2 otherwise.
using DoImageEditFunction = int (*)(const char *path, void *photo, bool useOriginal, void *parent);

// The catalogue the program has open. The main window sets it after every open and clears it
// (nullptr) before a close; while it is unset the editor's calls fail.
struct EditorHost
{
    BlockFile &file;
    const DatabaseOptions &options;
    UserPrompt &prompt;
};
void SetEditorHost(const EditorHost *host);
const EditorHost *CurrentEditorHost();

// What the program's two exports do: LoadForEdit into the editor's image, and StoreRenditions
// from it. Both return 0 for a photo that is not a record of the open catalogue.
int HostLoadImageForEdit(DirectoryInfo *record, bool useOriginal, CIDImage *image);
int HostSaveImageAfterEdit(DirectoryInfo *record, bool useOriginal, CIDImage *image);

// The editor library in the program's own library folder: lib/ beside the bin/ folder that
// holds the running program.
std::filesystem::path EditorLibraryPath();

// Loads the editor library from library (an absolute path; the search path is never used),
// calls its entry for the photo and frees it again. Returns the entry's result, or -1 after
// showing "Error - Unable to load Retouch" or "Error - Unable to load Retouch function".
int RunEditor(const std::filesystem::path &library, DirectoryInfo *photo, bool useOriginal,
              void *parent, UserPrompt &prompt);

// "Edit Current Photo" (useOriginal false) and "Edit Original Photo" (true) on the selected
// photos in list order; saved is called for each photo the user saved (result 1). Stops at the
// first photo whose editor could not be loaded. Returns the number saved.
int EditSelectedPhotos(const std::filesystem::path &library,
                       std::span<DirectoryInfo *const> selected, bool useOriginal, void *parent,
                       UserPrompt &prompt, const std::function<void(DirectoryInfo &)> &saved);

} // namespace vmk
