#include "uninstall/qt/PosixRemovalSystem.h"

#include "platform/qt/SettingsKeys.h"

#include <cerrno>
#include <system_error>

#include <unistd.h>

namespace vmk::uninstall {

PosixRemovalSystem::PosixRemovalSystem(std::filesystem::path programFile)
    : m_programFile(std::move(programFile))
{ }

std::optional<std::filesystem::path> PosixRemovalSystem::folder(Location location, std::string &why)
{
    if (location != Location::Install) {
        why = "this system has no such folder";
        return std::nullopt;
    }
    std::error_code error;
    const std::filesystem::path program = std::filesystem::canonical(m_programFile, error);
    if (error) {
        why = "the uninstaller cannot find its own file " + m_programFile.string() + " ("
            + error.message() + ")";
        return std::nullopt;
    }
    const std::filesystem::path bin = program.parent_path();
    if (bin.filename() != "bin") {
        why = "the uninstaller is not in the bin folder of an installation (" + program.string()
            + ")";
        return std::nullopt;
    }
    const std::filesystem::path prefix = bin.parent_path();
    if (!std::filesystem::is_directory(prefix / "share" / "vellumark", error)) {
        why = "no installation was found in " + prefix.string() + " (share/vellumark is missing)";
        return std::nullopt;
    }
    return prefix;
}

int PosixRemovalSystem::deleteFile(const std::filesystem::path &file)
{
    return ::unlink(file.c_str()) == 0 ? 0 : errno;
}

bool PosixRemovalSystem::isAlreadyGone(int errorNumber) const
{
    // ENOTDIR: a part of the path is not a folder, so the file cannot be there either.
    return errorNumber == ENOENT || errorNumber == ENOTDIR;
}

void PosixRemovalSystem::removeFolder(const std::filesystem::path &folder)
{
    ::rmdir(folder.c_str());
}

void PosixRemovalSystem::removeSettingsKey(const SettingsKey &key)
{
    // The classes-root and local-machine keys exist only in the Windows registry.
    if (key.root == SettingsRoot::CurrentUser)
        RemoveUserSettingsKey(key.path);
}

} // namespace vmk::uninstall
