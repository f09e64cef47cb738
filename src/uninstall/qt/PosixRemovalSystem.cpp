#include "uninstall/qt/PosixRemovalSystem.h"

#include "platform/Files.h"
#include "platform/qt/SettingsKeys.h"

#include <cerrno>
#include <system_error>

#include <unistd.h>

namespace vmk::uninstall {
namespace {

// A list of a few dozen paths; anything near this size is not one.
constexpr std::uintmax_t kLargestManifest = 1 << 20;

} // namespace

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
    if (m_manifest && m_prefix == prefix)
        return prefix;

    std::vector<std::uint8_t> bytes;
    const std::filesystem::path list = prefix / kManifestPath;
    if (ReadWholeFile(list, kLargestManifest, bytes) != ReadFileResult::Ok) {
        why = prefix.string() + " is not an installation made by cmake --install (it has no "
            + std::string(kManifestPath) + ")";
        return std::nullopt;
    }
    std::string damage;
    auto manifest = InstallManifest::Parse(
        std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()), damage);
    if (!manifest) {
        why = "the list of installed files " + list.string() + " is damaged: " + damage;
        return std::nullopt;
    }
    m_prefix = prefix;
    m_manifest = std::move(manifest);
    return prefix;
}

int PosixRemovalSystem::deleteFile(const std::filesystem::path &file)
{
    // A file the installation did not put there is not the uninstaller's to delete: it counts as
    // already gone.
    if (!m_manifest || !m_manifest->contains(file.lexically_relative(m_prefix)))
        return ENOENT;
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

void PosixRemovalSystem::installationRemoved()
{
    if (!m_manifest)
        return;
    const std::filesystem::path list = m_prefix / kManifestPath;
    ::unlink(list.c_str());
    removeFolder(list.parent_path());
    m_manifest.reset();
}

void PosixRemovalSystem::removeSettingsKey(const SettingsKey &key)
{
    // The classes-root and local-machine keys exist only in the Windows registry.
    if (key.root == SettingsRoot::CurrentUser)
        RemoveUserSettingsKey(key.path);
}

} // namespace vmk::uninstall
