// The clip in a photo's slot 5 of a temporary catalogue: import, refusal, deletion, extraction.

#include "sound/SoundClip.h"

#include "TempDir.h"
#include "TestFiles.h"
#include "platform/UserPrompt.h"
#include "sound/WaveWriter.h"
#include "store/BlockFile.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vmk {
namespace {

using Bytes = std::vector<std::uint8_t>;

class SoundClipTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test creates a new catalogue with a single photo, so the slot starts empty.
        ASSERT_TRUE(file.VMK_OpenDatabase((dir / "c.vmk").string(), true)) << file.lastError();
        photo = file.VMK_AddRecord("beach", false);
        ASSERT_NE(photo, nullptr) << file.lastError();
    }

    // Writes the source file into the test folder and returns its path for the import call.
    std::filesystem::path writeSource(const char *name, const Bytes &bytes)
    {
        std::string error;
        EXPECT_TRUE(WritePrivateFile(dir / name, bytes, error)) << error;
        return dir / name;
    }

    test::TempDir dir;
    ScriptedUserPrompt storePrompt;
    BlockFile file{storePrompt};
    DirectoryInfo *photo = nullptr;
    ScriptedUserPrompt prompt;
};

TEST_F(SoundClipTest, ImportKeepsTheBytesAndASecondImportIsRefused)
{
    // Not a WAVE file at all: clips are stored unchecked. Odd length and a 4 KB block boundary.
    Bytes first(5001);
    // Each byte is i×7 reduced mod 256, so a shifted, dropped or reordered byte would show up in
    // the comparison.
    for (std::size_t i = 0; i < first.size(); ++i)
        first[i] = static_cast<std::uint8_t>(i * 7);
    ASSERT_TRUE(ImportClip(file, *photo, writeSource("first.WAV", first), prompt));
    EXPECT_TRUE(HasClip(*photo));
    EXPECT_TRUE(prompt.shown().empty());

    // The refusal also leaves the first clip in place, as the reopen below checks.
    EXPECT_FALSE(ImportClip(file, *photo, writeSource("second.wav", Bytes(10, 1)), prompt));
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].text,
              "Sound file already exist, delete existing file before importing new");
    // No caption was given, so the message is shown under "VMK".
    EXPECT_EQ(prompt.shown()[0].shownCaption(), "VMK");

    // What survives a reopen is the first clip, byte for byte.
    ASSERT_TRUE(file.VMK_CloseDatabase());
    // The catalogue is opened again and the photo is fetched again, because the old pointer came
    // from before the close.
    ASSERT_TRUE(file.VMK_OpenDatabase((dir / "c.vmk").string(), false)) << file.lastError();
    photo = file.VMK_FindRecord("beach", false);
    ASSERT_NE(photo, nullptr);
    Bytes stored;
    std::string error;
    ASSERT_TRUE(ReadClip(file, *photo, stored, error)) << error;
    EXPECT_EQ(stored, first);
    // The extracted copy matches the stored bytes and may be read and written only by its owner.
    ASSERT_TRUE(ExtractClip(file, *photo, dir / "out.wav", error)) << error;
    EXPECT_EQ(test::ReadFileBytes(dir / "out.wav"), first);
    EXPECT_EQ(std::filesystem::status(dir / "out.wav").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(SoundClipTest, DeleteEmptiesTheSlotAndAllowsANewImport)
{
    ASSERT_TRUE(ImportClip(file, *photo, writeSource("a.wav", Bytes(9000, 3)), prompt));
    ASSERT_TRUE(DeleteClip(file, *photo, prompt));
    EXPECT_FALSE(HasClip(*photo));
    // stored begins with one byte, so the check below proves ReadClip cleared it and did not just
    // leave it as it was.
    Bytes stored{1};
    std::string error;
    ASSERT_TRUE(ReadClip(file, *photo, stored, error)) << error;
    EXPECT_TRUE(stored.empty());
    // Deleting again is nothing to do.
    EXPECT_TRUE(DeleteClip(file, *photo, prompt));
    ASSERT_TRUE(ImportClip(file, *photo, writeSource("b.wav", Bytes(3, 4)), prompt));
    ASSERT_TRUE(ReadClip(file, *photo, stored, error)) << error;
    EXPECT_EQ(stored, Bytes(3, 4));
    EXPECT_TRUE(prompt.shown().empty());
}

TEST_F(SoundClipTest, AMissingSourceShowsTheStoreError)
{
    // The missing file fails the import, stores nothing and shows the store's own reason text.
    EXPECT_FALSE(ImportClip(file, *photo, dir / "none.wav", prompt));
    EXPECT_FALSE(HasClip(*photo));
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].text, "File not found");
}

} // namespace
} // namespace vmk
