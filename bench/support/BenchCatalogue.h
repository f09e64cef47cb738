#pragma once

// A catalogue for a benchmark, in a temporary folder of its own.

#include "catalogue/Catalogue.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "store/BlockFile.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace vmk::bench {

// A new catalogue with the default columns in a folder of its own, removed with the object.
struct BenchCatalogue
{
    explicit BenchCatalogue(const std::string &name)
        : folder(std::filesystem::temp_directory_path()
                 / ("vmk-" + name + "-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(folder);
        if (!catalogue.create((folder / "bench.vmk").string()))
            std::abort();
    }
    ~BenchCatalogue()
    {
        catalogue.close();
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
    BenchCatalogue(const BenchCatalogue &) = delete;
    BenchCatalogue &operator=(const BenchCatalogue &) = delete;

    std::filesystem::path folder;
    ScriptedUserPrompt prompt;
    MemorySettingsStore settings;
    BlockFile file{prompt};
    Catalogue catalogue{file, settings, SettingsMirror::Off};
};

} // namespace vmk::bench
