#pragma once

// What the uninstaller removes, as data: four lists of files in their order, the folders removed
// after each list, and the settings keys removed when every file could be deleted.

#include <span>
#include <string_view>

namespace vmk::uninstall {

// Where a list's files are. The system supplies the folder for each.
enum class Location {
    Install, // the installation folder (on Linux the installation prefix)
    StartMenuPrograms, // the user's Start-menu programs folder (Windows)
    System, // the system folder (Windows)
};

enum class SettingsRoot { ClassesRoot, CurrentUser, LocalMachine };

struct SettingsKey
{
    SettingsRoot root;
    std::string_view path; // "Software\\Org\\App\\Section", parts separated by "\\"
};

struct FileList
{
    std::string_view suffix; // added to the error number of a failed deletion: "-1" .. "-4"
    Location location;
    std::string_view folder; // inside the location; "/" or "\\" separated; may be empty
    std::span<const std::string_view> names;
    // Removed after the list's files, relative to the location ("" is the location itself);
    // removal fails quietly when a folder still holds something.
    std::span<const std::string_view> foldersAfter;
};

struct RemovalPlan
{
    std::span<const FileList> lists;
    std::span<const SettingsKey> keys;
};

// The web template files, the same on every system.
std::span<const std::string_view> TemplateFileNames();

// The plan for an installation made by the Windows setup program.
const RemovalPlan &WindowsPlan();

// The plan for an installation made by "cmake --install" under a prefix: programs and libraries
// in bin/ and lib/, program data in share/vellumark, desktop entry, file type and icons in the
// usual share/ places, and the program's and the editor's settings.
const RemovalPlan &LinuxPlan();

} // namespace vmk::uninstall
