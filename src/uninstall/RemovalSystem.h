#pragma once

// The system steps the uninstaller takes, behind one interface: a Linux build deletes files of a
// "cmake --install" prefix and the program's settings files; a Windows build supplies folders
// from the registry, removes registry keys and hands phase 2 to a copy of itself.

#include "uninstall/RemovalPlan.h"

#include <filesystem>
#include <optional>
#include <string>

namespace vmk::uninstall {

class RemovalSystem
{
public:
    virtual ~RemovalSystem() = default;

    // The folder of a location, or nothing with the reason in why.
    virtual std::optional<std::filesystem::path> folder(Location location, std::string &why) = 0;

    // Deletes one file: 0 when deleted, else the system's error number.
    virtual int deleteFile(const std::filesystem::path &file) = 0;
    // Whether an error number only says that the file or its folder was not there.
    virtual bool isAlreadyGone(int errorNumber) const = 0;
    // Removes an empty folder; a folder that still holds something stays, quietly.
    virtual void removeFolder(const std::filesystem::path &folder) = 0;
    // Removes a settings key with everything below it; a missing key is not an error.
    virtual void removeSettingsKey(const SettingsKey &key) = 0;

    // Called once every file is gone, before the settings keys: the place to drop what marked the
    // folder as an installation.
    virtual void installationRemoved() { }

    // After the confirmation: true when phase 2 was started as another process (which then does
    // the removal), false when this process carries on with phase 2 itself.
    virtual bool startSecondPhaseElsewhere() = 0;
};

} // namespace vmk::uninstall
