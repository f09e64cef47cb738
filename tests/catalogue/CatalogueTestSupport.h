#pragma once

#include "TempDir.h"
#include "TestFiles.h"
#include "catalogue/Catalogue.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "store/BlockFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vmk::test {

inline std::filesystem::path CatalogueData(const std::string &name)
{
    return std::filesystem::path(VMK_TEST_DATA_DIR) / "catalogue" / name;
}

// A catalogue on a file in a fresh folder, with scripted messages and settings in memory.
struct CatalogueFixture
{
    TempDir dir;
    std::string path = (dir / "photos.vmk").string();
    ScriptedUserPrompt prompt;
    MemorySettingsStore settings;
    BlockFile file{prompt};
    Catalogue catalogue{file, settings};
};

inline std::vector<std::uint8_t> TextValue(std::string_view text)
{
    std::vector<std::uint8_t> value(text.begin(), text.end());
    value.insert(value.end(), 5, 0);
    return value;
}

} // namespace vmk::test
