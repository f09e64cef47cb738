#pragma once

// Real catalogue files for the shell's tests.

#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "shell/CatalogueSession.h" // the store without the Qt macro clash

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vmk::test {

// A catalogue holding photos with the given names (records only, no pictures).
// A catalogue with the default columns and options holding photos with the given names (records
// only, no pictures).
inline void MakeCatalogue(const std::filesystem::path &path, const std::vector<std::string> &photos)
{
    ScriptedUserPrompt prompt;
    MemorySettingsStore settings;
    BlockFile file(prompt);
    Catalogue catalogue(file, settings, SettingsMirror::Off);
    if (!catalogue.create(path.string()))
        throw std::runtime_error(catalogue.lastError());
    for (const std::string &name : photos) {
        if (file.VMK_AddRecord(name, false) == nullptr)
            throw std::runtime_error(file.lastError());
    }
    catalogue.close();
}

// A file that is not a catalogue: a photo saved under another name.
inline void MakeNonCatalogue(const std::filesystem::path &path)
{
    std::filesystem::copy_file(std::filesystem::path(VMK_TEST_DATA_DIR) / "images/corpus/plain.jpg",
                               path);
}

inline std::vector<std::string> PhotoNames(const BlockFile &file)
{
    std::vector<std::string> names;
    for (const auto &record : file.photos())
        names.push_back(record->name);
    return names;
}

} // namespace vmk::test
