/*
 * Before each test, builds a catalogue through the vmktool program: a new catalogue, three JPEGs
 * of different sizes drawn and imported, then three values set by photo and column name. Any
 * failing step ends SetUp and fails the test.
 */
#pragma once

// A catalogue made with vmktool: three imported photos with a few values.

#include "PeerTools.h"
#include "TempDir.h"
#include "VmkToolRun.h"
#include "images/CIDImage.h"

#include <string>

#include <gtest/gtest.h>

namespace vmk::test {

class PublishToolFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(RunVmkTool({"new", m_catalogue}).exitCode, 0);
        const struct
        {
            const char *name;
            int width;
            int height;
        } photos[] = {{"beach", 640, 480}, {"tower", 300, 500}, {"cafe", 800, 600}};
        for (const auto &photo : photos) {
            const auto file = m_dir / (std::string(photo.name) + ".jpg");
            CIDImage image;
            FromRgb(TestPicture(photo.width, photo.height), image);
            ASSERT_EQ(image.SaveFile(file, ImageFormat::Jpeg, 85), codec::kOk);
            ASSERT_EQ(RunVmkTool({"import", m_catalogue, file.string()}).exitCode, 0);
        }
        ASSERT_EQ(RunVmkTool({"set", m_catalogue, "beach", "Notes", "Sand & <sea>"}).exitCode, 0);
        ASSERT_EQ(RunVmkTool({"set", m_catalogue, "beach", "Events", "Holiday;Swim"}).exitCode, 0);
        ASSERT_EQ(RunVmkTool({"set", m_catalogue, "tower", "Events", "Holiday"}).exitCode, 0);
    }

    TempDir m_dir;
    // Declared after m_dir, so the folder already exists when this path is formed from it.
    std::string m_catalogue = (m_dir / "photos.vmk").string();
};

} // namespace vmk::test
