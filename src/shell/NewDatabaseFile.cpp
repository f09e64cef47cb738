/*
 * Checks a name typed for a new catalogue, creates the file through a Catalogue over a BlockFile,
 * and records the file's device and inode. A check that fails returns one of the header's
 * messages, tested in this order: empty name, missing folder, existing entry, failed creation.
 * RemoveCreatedFile unlinks a path only while it still has the recorded identity.
 */
#include "shell/NewDatabaseFile.h"

#include "catalogue/Catalogue.h"
#include "store/BlockFile.h"

#include <filesystem>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace vmk {
namespace {

namespace fs = std::filesystem;

// lstat does not follow links, so a symlink fails the regular-file test. On false, device and
// inode are left unchanged.
bool Identify(const std::string &path, std::uint64_t &device, std::uint64_t &inode)
{
    struct stat status
    { };
    if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    device = static_cast<std::uint64_t>(status.st_dev);
    inode = static_cast<std::uint64_t>(status.st_ino);
    return true;
}

// Compares the last four bytes. OR-ing with 0x20 turns ASCII capitals into lowercase, so ".VMK"
// and ".Vmk" match. Paths shorter than four bytes never match.
bool EndsWithExtension(std::string_view path)
{
    if (path.size() < 4)
        return false;
    const std::string_view tail = path.substr(path.size() - 4);
    return tail[0] == '.' && (tail[1] | 0x20) == 'v' && (tail[2] | 0x20) == 'm'
        && (tail[3] | 0x20) == 'k';
}

} // namespace

std::string WithDatabaseExtension(std::string path)
{
    if (!EndsWithExtension(path))
        path += ".vmk";
    return path;
}

NewFileCheck CreateNewDatabaseFile(const std::string &typed, SettingsStore &settings,
                                   UserPrompt &prompt)
{
    NewFileCheck check;
    const auto refuse = [&check](std::string_view message) {
        check.message = std::string(message);
        return check;
    };
    if (typed.empty())
        return refuse(kFileNameMissing);
    // A name directly under the root has no folder to test.
    if (const auto slash = typed.rfind('/'); slash != std::string::npos && slash > 0) {
        std::error_code ec;
        if (!fs::is_directory(typed.substr(0, slash), ec))
            return refuse(kDirectoryMissing);
    }
    // The extension is added after the folder test, so the existence test and the creation use the
    // full ".vmk" path.
    const std::string path = WithDatabaseExtension(typed);
    // A link counts as a file even when what it names is missing; a name that cannot be looked
    // at (type none) is left to the creation, which fails on it.
    std::error_code ec;
    const fs::file_type type = fs::symlink_status(path, ec).type();
    if (type != fs::file_type::not_found && type != fs::file_type::none)
        return refuse(kFileNameExists);

    BlockFile file(prompt);
    Catalogue catalogue(file, settings, SettingsMirror::Off);
    CreatedFile created{path, 0, 0};
    const bool ok = catalogue.create(path);
    // Taken before close. The file counts as ours only if BlockFile reports creating it and the
    // path is still a regular file, whose identity is then recorded.
    const bool ours = file.createdFile() && Identify(path, created.device, created.inode);
    catalogue.close();
    // A failed creation removes the file only when it was ours. Otherwise nothing on disk is
    // touched.
    if (!ok) {
        if (ours)
            RemoveCreatedFile(created);
        return refuse(kUnableToCreate);
    }
    // Creation worked, but without a recorded identity the file could never be removed safely
    // later, so the name is refused and the file left in place.
    if (!ours)
        return refuse(kUnableToCreate);
    check.accepted = true;
    check.file = std::move(created);
    return check;
}

// Returns false for an empty path, a path that is no longer a regular file, or one with a
// different device or inode. Only a match is unlinked, and the result is unlink's success.
bool RemoveCreatedFile(const CreatedFile &file)
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    if (!file.exists() || !Identify(file.path, device, inode) || device != file.device
        || inode != file.inode)
        return false;
    return ::unlink(file.path.c_str()) == 0;
}

} // namespace vmk
