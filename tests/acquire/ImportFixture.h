#pragma once

// A fresh catalogue with the default columns and options, picture files made by ImageMagick and
// dated by exiftool, and the import run over them with scripted answers.

#include "PeerTools.h"
#include "TempDir.h"
#include "TestFiles.h"
#include "acquire/DuplicateName.h"
#include "acquire/PhotoImport.h"
#include "catalogue/Catalogue.h"
#include "images/CIDImage.h"
#include "platform/Progress.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "store/BlockFile.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vmk::test {

// Runs a shell command quietly; true when it succeeded.
inline bool ShellSucceeds(const std::string &command)
{
    return Shell(command) == 0;
}

inline void WriteFile(const std::filesystem::path &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Cancels at its (limit + 1)-th report, so exactly limit files are begun.
class CancelAfter final : public Progress
{
public:
    explicit CancelAfter(std::size_t limit)
        : m_limit(limit)
    { }
    void report(const std::string &text) override { reports.push_back(text); }
    bool cancelled() override { return reports.size() > m_limit; }
    std::vector<std::string> reports;

private:
    std::size_t m_limit;
};

class ImportFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ShellSucceeds("/usr/bin/convert -version")) << "ImageMagick is needed";
        catalogueFile = (dir / "photos.vmk").string();
        ASSERT_TRUE(catalogue.create(catalogueFile)) << catalogue.lastError();
    }
    void TearDown() override { catalogue.close(); }

    // A picture made by ImageMagick: a gradient of the given size with a label, so pictures of
    // the same size still differ.
    std::filesystem::path Picture(const std::string &name, const std::string &size = "640x480",
                                  const std::string &colours = "skyblue-navy")
    {
        const std::filesystem::path picture = dir / name;
        EXPECT_TRUE(ShellSucceeds("/usr/bin/convert -size " + size + " gradient:" + colours
                                  + " -fill white -pointsize 40 -annotate +20+60 " + Quote(name)
                                  + " " + Quote(picture)))
            << name;
        return picture;
    }

    std::filesystem::path Corrupt(const std::string &name)
    {
        const std::filesystem::path bad = dir / name;
        WriteFile(bad, std::string("\xFF\xD8\xFF\xE0 this is not a picture at all", 34));
        return bad;
    }

    ImportResult Import(const std::vector<std::filesystem::path> &files,
                        const std::string &prefix = {})
    {
        ImportRequest request;
        request.files = files;
        request.prefix = prefix;
        request.workers = 2;
        return ImportPhotoFiles(catalogue, request, progress, prompt, question);
    }

    DirectoryInfo *Photo(const std::string &name) { return file.VMK_FindRecord(name, false); }

    // The bytes of a slot without the count; empty for an empty slot.
    std::vector<std::uint8_t> SlotBytes(DirectoryInfo &record, int slot)
    {
        std::vector<std::uint8_t> memory;
        EXPECT_TRUE(file.VMK_GetFile(slot, memory, record)) << file.lastError();
        return memory.size() < 4 ? std::vector<std::uint8_t>{}
                                 : std::vector<std::uint8_t>(memory.begin() + 4, memory.end());
    }

    PictureSize SlotPictureSize(DirectoryInfo &record, int slot)
    {
        const std::vector<std::uint8_t> bytes = SlotBytes(record, slot);
        CIDImage image;
        if (image.LoadMemory(bytes.data(), bytes.size(), ImageFormat::Jpeg) != codec::kOk)
            return {};
        return {image.Width(), image.Height()};
    }

    std::vector<std::string> PhotoNames() const
    {
        std::vector<std::string> names;
        for (const auto &record : file.photos())
            names.push_back(record->name);
        return names;
    }

    void ExpectSound()
    {
        SilentProgress quiet;
        EXPECT_TRUE(file.VMK_VerifyDatabase(quiet)) << file.lastError();
    }

    TempDir dir;
    std::string catalogueFile;
    ScriptedUserPrompt prompt;
    MemorySettingsStore settings;
    BlockFile file{prompt};
    Catalogue catalogue{file, settings, SettingsMirror::Off};
    ScriptedDuplicateQuestion question;
    SilentProgress progress;
};

} // namespace vmk::test
