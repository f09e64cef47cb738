#pragma once

// Two catalogues on files in a fresh folder for copying records between them, with scripted
// answers and a few helpers to give photos stored files and values.

#include "TempDir.h"
#include "acquire/DuplicateName.h"
#include "catalogue/Catalogue.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "store/BlockFile.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vmk::test {

// One catalogue file with its own prompt and settings.
struct TestCatalogue
{
    ScriptedUserPrompt prompt;
    MemorySettingsStore settings;
    BlockFile file{prompt};
    Catalogue catalogue{file, settings, SettingsMirror::Off};
};

// A stored file of the given bytes, as VMK_PutFile takes it.
inline std::vector<std::uint8_t> StoredBytes(std::string_view bytes)
{
    std::vector<std::uint8_t> memory(4 + bytes.size());
    const auto count = static_cast<std::uint32_t>(bytes.size());
    for (int i = 0; i < 4; ++i)
        memory[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(count >> (8 * i));
    std::copy(bytes.begin(), bytes.end(), memory.begin() + 4);
    return memory;
}

class ExchangeFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sourcePath = (dir / "source.vmk").string();
        targetPath = (dir / "target.vmk").string();
        ASSERT_TRUE(source.catalogue.create(sourcePath)) << source.catalogue.lastError();
        ASSERT_TRUE(target.catalogue.create(targetPath)) << target.catalogue.lastError();
    }
    void TearDown() override
    {
        source.catalogue.close();
        target.catalogue.close();
    }

    // A photo of the source with a small stored file in each of the given slots.
    DirectoryInfo &SourcePhoto(const std::string &name, std::initializer_list<int> slots)
    {
        BlockFile &file = source.file;
        DirectoryInfo *record = file.VMK_AddRecord(name, false);
        EXPECT_NE(record, nullptr) << file.lastError();
        for (const int slot : slots) {
            EXPECT_TRUE(file.VMK_PutFile(slot, StoredBytes(name + " slot " + std::to_string(slot)),
                                         *record, 1000u + static_cast<std::uint32_t>(slot)))
                << file.lastError();
        }
        EXPECT_TRUE(file.VMK_WriteRecord(*record)) << file.lastError();
        return *record;
    }

    TempDir dir;
    std::string sourcePath;
    std::string targetPath;
    TestCatalogue source;
    TestCatalogue target;
    ScriptedDuplicateQuestion question;
};

} // namespace vmk::test
