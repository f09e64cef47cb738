// The player's rules on an output that plays nowhere: restart, silent Stop when idle, the
// playback file's life, and the "Open Error" and "Close Error" messages.

#include "sound/ClipPlayer.h"

#include "TempDir.h"
#include "TestFiles.h"
#include "platform/UserPrompt.h"
#include "sound/SoundClip.h"
#include "sound/WaveWriter.h"
#include "store/BlockFile.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vmk {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// Like a silent device, but each call copies its scripted error into error and fails exactly when
// that error is non-empty. Frames and counts are recorded even on a failing start.
class NullOutput final : public SoundOutput
{
public:
    bool start(const DecodedSound &sound, std::string &error) override
    {
        ++starts;
        frames = sound.frames();
        error = startError;
        return startError.empty();
    }
    bool stop(std::string &error) override
    {
        ++stops;
        error = stopError;
        return stopError.empty();
    }

    int starts = 0;
    int stops = 0;
    std::size_t frames = 0;
    std::string startError;
    std::string stopError;
};

class ClipPlayerTest : public ::testing::Test
{
protected:
    // Stores a clip of 11025 sample bytes of 0x90 in the plain format, then creates a private
    // playback file in the test folder.
    void SetUp() override
    {
        ASSERT_TRUE(file.VMK_OpenDatabase((dir / "c.vmk").string(), true)) << file.lastError();
        photo = file.VMK_AddRecord("beach", false);
        ASSERT_NE(photo, nullptr);
        const Bytes format = PlainWaveFormat().chunkBytes();
        const Bytes samples(11025, 0x90);
        const RiffChunk chunks[] = {{"fmt ", format}, {"data", samples}};
        clip = BuildWave(chunks);
        storeClip(clip);
        std::string error;
        playback = MakePrivateTempFile(dir.path(), "~VMKSND", error);
        ASSERT_FALSE(playback.empty()) << error;
    }

    // Deletes first because an import onto a photo that already has a clip is refused; the source
    // file in.wav is rewritten on each call.
    void storeClip(const Bytes &bytes)
    {
        std::string error;
        ASSERT_TRUE(WritePrivateFile(dir / "in.wav", bytes, error));
        ASSERT_TRUE(DeleteClip(file, *photo, prompt));
        ASSERT_TRUE(ImportClip(file, *photo, dir / "in.wav", prompt));
    }

    test::TempDir dir;
    // storePrompt is declared before file because BlockFile takes it in its constructor.
    ScriptedUserPrompt storePrompt;
    BlockFile file{storePrompt};
    DirectoryInfo *photo = nullptr;
    Bytes clip;
    fs::path playback;
    ScriptedUserPrompt prompt;
    NullOutput output;
};

TEST_F(ClipPlayerTest, PlayRestartsAndStopRemovesThePlaybackFile)
{
    // rfind with position 0 returns 0 only when the name starts with the prefix.
    EXPECT_EQ(playback.filename().string().rfind("~VMKSND", 0), 0u);
    EXPECT_EQ(playback.extension(), ".wav");
    ClipPlayer player(output, prompt, playback);
    player.StopClip(); // idle: nothing happens, nothing is said
    EXPECT_EQ(output.stops, 0);

    // On success PlayClip returns the playback path.
    EXPECT_EQ(player.PlayClip(file, *photo, PlayMode::ExtractAndPlay), playback.string());
    EXPECT_TRUE(player.playing());
    // The 11025 data bytes become 11025 frames, one byte per frame in the plain format.
    EXPECT_EQ(output.frames, 11025u);
    EXPECT_EQ(test::ReadFileBytes(playback), clip);
    // Masking with perms::all drops the special bits, leaving only owner read and write on the
    // extracted file.
    EXPECT_EQ(fs::status(playback).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    EXPECT_EQ(player.PlayClip(file, *photo, PlayMode::ExtractAndPlay), playback.string());
    EXPECT_EQ(output.starts, 2);
    EXPECT_EQ(output.stops, 1); // the first play was stopped before the second began

    player.StopClip();
    EXPECT_EQ(output.stops, 2);
    EXPECT_FALSE(player.playing());
    EXPECT_FALSE(fs::exists(playback));
    player.StopClip();
    EXPECT_EQ(output.stops, 2);
    EXPECT_TRUE(prompt.shown().empty());
}

TEST_F(ClipPlayerTest, ExtractOnlyWritesTheStoredBytesAndPlaysNothing)
{
    ClipPlayer player(output, prompt, playback);
    // ExtractOnly writes the file but leaves the output untouched; PlayExtracted then starts
    // playback without extracting again.
    EXPECT_EQ(player.PlayClip(file, *photo, PlayMode::ExtractOnly), playback.string());
    EXPECT_EQ(test::ReadFileBytes(playback), clip);
    EXPECT_EQ(output.starts, 0);
    EXPECT_EQ(player.PlayClip(file, *photo, PlayMode::PlayExtracted), playback.string());
    EXPECT_EQ(output.starts, 1);
}

TEST_F(ClipPlayerTest, FailuresShowOpenErrorOrCloseErrorWithTheReason)
{
    struct Case
    {
        const char *name;
        Bytes stored;
        std::string deviceError;
        std::string shown; // part of the message
    };
    // The clip is cut to its first 100 bytes, so a damaged clip is stored in place of the whole
    // one.
    Bytes cut = clip;
    cut.resize(100);
    const Case cases[] = {{"damaged clip", cut, "", "\"data\" chunk"},
                          {"no device", clip, "no audio output device", "no audio output device"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        storeClip(c.stored);
        output.startError = c.deviceError;
        // A new prompt for each case keeps the count of shown messages at one per case.
        ScriptedUserPrompt said;
        ClipPlayer player(output, said, playback);
        // A failed play returns an empty path and leaves the player idle.
        EXPECT_EQ(player.PlayClip(file, *photo, PlayMode::ExtractAndPlay), "");
        EXPECT_FALSE(player.playing());
        ASSERT_EQ(said.shown().size(), 1u);
        EXPECT_EQ(said.shown()[0].caption, "Open Error");
        EXPECT_TRUE(said.shown()[0].text.starts_with("The sound clip cannot be played:\n"));
        EXPECT_NE(said.shown()[0].text.find(c.shown), std::string::npos) << said.shown()[0].text;
    }

    output.startError.clear();
    // Start now succeeds but stop fails, which leads to the Close Error path.
    output.stopError = "device lost";
    storeClip(clip);
    ScriptedUserPrompt said;
    {
        // The block limits the player's lifetime, so the file check below runs after the player is
        // destroyed.
        ClipPlayer player(output, said, playback);
        ASSERT_FALSE(player.PlayClip(file, *photo, PlayMode::ExtractAndPlay).empty());
        player.StopClip();
        ASSERT_EQ(said.shown().size(), 1u);
        EXPECT_EQ(said.shown()[0].caption, "Close Error");
        // The device's reason is shown on its own, with no leading text.
        EXPECT_EQ(said.shown()[0].text, "device lost");
    }
    EXPECT_FALSE(fs::exists(playback)); // the player's end removes it on every path
}

} // namespace
} // namespace vmk
