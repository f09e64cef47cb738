#pragma once

// The uninstaller's steps on Linux and other POSIX systems, for an installation made with
// "cmake --install": the installation prefix is the folder above the bin/ folder that holds the
// uninstaller, and it must hold the list of installed files that "cmake --install" writes. Only
// files on that list are deleted; the list itself goes last, once everything else is gone.

#include "uninstall/InstallManifest.h"
#include "uninstall/RemovalSystem.h"

namespace vmk::uninstall {

class PosixRemovalSystem final : public RemovalSystem
{
public:
    // programFile: this program's own file, as the system reports it (/proc/self/exe).
    explicit PosixRemovalSystem(std::filesystem::path programFile);

    std::optional<std::filesystem::path> folder(Location location, std::string &why) override;
    int deleteFile(const std::filesystem::path &file) override;
    bool isAlreadyGone(int errorNumber) const override;
    void removeFolder(const std::filesystem::path &folder) override;
    void removeSettingsKey(const SettingsKey &key) override;
    void installationRemoved() override;
    // A running program may delete its own file here, so phase 2 runs in this process.
    bool startSecondPhaseElsewhere() override { return false; }

private:
    std::filesystem::path m_programFile;
    std::filesystem::path m_prefix;
    std::optional<InstallManifest> m_manifest;
};

} // namespace vmk::uninstall
