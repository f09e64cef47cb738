#pragma once

// A real catalogue file for the rendition tests: created with the default columns and the seed
// storage policy, with helpers to import pictures and read back what the slots hold.

#include "PeerTools.h"
#include "TempDir.h"
#include "TestFiles.h"
#include "catalogue/Catalogue.h"
#include "images/CIDImage.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "renditions/Renditions.h"
#include "store/BlockFile.h"

#include <fstream>

#include <gtest/gtest.h>

namespace vmk::test {

// A picture with a different colour in each quarter, so turns and mirrors show.
inline void QuarterPicture(CIDImage &image, int width, int height)
{
    ASSERT_EQ(image.Allocate(width, height), codec::kOk);
    std::uint8_t *p = image.Pixels();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, p += 3) {
            const bool right = x >= width / 2;
            const bool bottom = y >= height / 2;
            p[0] = right ? 230 : 20;
            p[1] = bottom ? 220 : 30;
            p[2] = static_cast<std::uint8_t>((x + y) % 64 + (right != bottom ? 150 : 0));
        }
    }
}

inline void WritePicture(const std::filesystem::path &path, int width, int height,
                         ImageFormat format)
{
    CIDImage image;
    QuarterPicture(image, width, height);
    ASSERT_EQ(image.SaveFile(path, format, 90), codec::kOk);
}

class RenditionFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = (dir / "photos.vmk").string();
        ASSERT_TRUE(catalogue.create(path)) << catalogue.lastError();
    }
    void TearDown() override { catalogue.close(); }

    RenditionStore store() { return {file, ReadStoragePolicy(catalogue.options()), prompt}; }

    DirectoryInfo *Import(const std::filesystem::path &source)
    {
        DirectoryInfo *record = file.VMK_AddRecord(source.filename().string(), false);
        EXPECT_NE(record, nullptr) << file.lastError();
        if (!record)
            return nullptr;
        CIDImage image;
        EXPECT_TRUE(LoadPictureFile(source, image));
        RenditionStore s = store();
        EXPECT_TRUE(StoreImportRenditions(s, *record, image, source)) << file.lastError();
        return record;
    }

    // The bytes of a slot without the count; empty for an empty slot.
    std::vector<std::uint8_t> SlotBytes(DirectoryInfo &record, int slot)
    {
        std::vector<std::uint8_t> memory;
        EXPECT_TRUE(file.VMK_GetFile(slot, memory, record)) << file.lastError();
        return memory.size() > 4 ? std::vector<std::uint8_t>(memory.begin() + 4, memory.end())
                                 : std::vector<std::uint8_t>();
    }

    PictureSize SlotSize(DirectoryInfo &record, ImageRole role)
    {
        CIDImage image;
        const std::string extension =
            role == ImageRole::Original ? OriginalType(record) : std::string("jpg");
        if (!LoadRendition(file, record, image, role, extension))
            return {};
        return {image.Width(), image.Height()};
    }

    TempDir dir;
    std::string path;
    ScriptedUserPrompt prompt;
    MemorySettingsStore settings;
    BlockFile file{prompt};
    Catalogue catalogue{file, settings, SettingsMirror::Off};
};

} // namespace vmk::test
