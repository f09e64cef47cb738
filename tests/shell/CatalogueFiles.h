#pragma once

// Real catalogue files for the shell's tests.

#include "platform/UserPrompt.h"
#include "shell/CatalogueSession.h" // the store without the Qt macro clash

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vmk::test {

// A catalogue holding photos with the given names (records only, no pictures).
inline void MakeCatalogue(const std::filesystem::path &path, const std::vector<std::string> &photos)
{
    ScriptedUserPrompt prompt;
    BlockFile file(prompt);
    if (!file.VMK_OpenDatabase(path.string(), true))
        throw std::runtime_error(file.lastError());
    for (const std::string &name : photos) {
        if (file.VMK_AddRecord(name, false) == nullptr)
            throw std::runtime_error(file.lastError());
    }
    file.VMK_CloseDatabase();
}

inline void MakeTextFile(const std::filesystem::path &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

inline std::vector<std::string> PhotoNames(const BlockFile &file)
{
    std::vector<std::string> names;
    for (const auto &record : file.photos())
        names.push_back(record->name);
    return names;
}

} // namespace vmk::test
