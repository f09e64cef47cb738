#pragma once

// The file of a new database: the name check of the "New Database" dialog, which creates the
// file with the default columns and options when the name is accepted, and the removal of that
// file when the user cancels. A file is created exclusively, and only a file this check created
// (the same file, not one put in its place since) is ever removed.

#include <cstdint>
#include <string>
#include <string_view>

namespace vmk {

class SettingsStore;
class UserPrompt;

inline constexpr std::string_view kFileNameMissing = "File name must be specified";
inline constexpr std::string_view kDirectoryMissing = "Directory path specified does not exist";
inline constexpr std::string_view kFileNameExists =
    "File name already exist, cannot be used for new Database";
inline constexpr std::string_view kUnableToCreate = "Unable to create Photo Library";

// The path with ".vmk" appended unless its last four characters are ".vmk" in any case.
std::string WithDatabaseExtension(std::string path);

// A file the check created, known by its identity so that removing it never hits another file.
struct CreatedFile
{
    std::string path;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    bool exists() const { return !path.empty(); }
};

struct NewFileCheck
{
    bool accepted = false;
    std::string message; // why the dialog stays open
    CreatedFile file; // when accepted: the new file, closed
};

// Runs the check on the typed name: the name, its folder, the extension, an existing file, then
// the creation with the default columns and options (from settings). A failure after the file
// was made removes it again.
NewFileCheck CreateNewDatabaseFile(const std::string &typed, SettingsStore &settings,
                                   UserPrompt &prompt);

// Removes the file when the path still names it; false when it was left alone.
bool RemoveCreatedFile(const CreatedFile &file);

} // namespace vmk
