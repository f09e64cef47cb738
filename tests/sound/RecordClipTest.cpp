// Recording and editing a photo's clip with a scripted recorder: what the recorder is handed,
// what is stored afterwards, and that its copy never stays behind.

#include "sound/RecordClip.h"

#include "SoundFixtures.h"
#include "TempDir.h"
#include "TestFiles.h"
#include "platform/ProgramRunner.h"
#include "platform/UserPrompt.h"
#include "sound/ProgramRecorder.h"
#include "sound/SoundClip.h"
#include "sound/SoundConvert.h"
#include "sound/WaveReader.h"
#include "sound/WaveWriter.h"
#include "store/BlockFile.h"
#include "store/StoreFormat.h"

#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vmk {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Records what it was handed and saves what the test says (nothing when save is empty).
class ScriptedRecorder final : public SoundRecorder
{
public:
    // The handed file is read before anything else, so even a failed run records what the recorder
    // was given.
    bool record(const std::filesystem::path &path, std::string &error) override
    {
        handed = test::ReadFileBytes(path);
        if (!starts) {
            error = "no such program";
            return false;
        }
        // With no scripted save the file is left exactly as handed and the run still counts as a
        // success.
        return !save || WritePrivateFile(path, *save, error);
    }

    bool starts = true;
    std::optional<Bytes> save;
    Bytes handed;
};

class RecordClipTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // temp must exist so that the is_empty checks can prove every working copy was removed.
        std::filesystem::create_directories(temp);
        ASSERT_TRUE(file.VMK_OpenDatabase((dir / "c.vmk").string(), true)) << file.lastError();
        photo = file.VMK_AddRecord("beach", false);
        ASSERT_NE(photo, nullptr) << file.lastError();
        // formats.gsm610 and formats.mpegLayer3 are dereferenced later, so this lookup has to
        // succeed.
        ASSERT_TRUE(FindSoundFormats(formats));
    }

    // Writes the slot directly as a 4-byte length followed by the clip, without the refusal
    // ImportClip applies. A 100-byte clip is stored as 104 bytes.
    void Store(const Bytes &clip)
    {
        Bytes stored(4);
        store::PutU32(stored.data(), static_cast<std::uint32_t>(clip.size()));
        stored.insert(stored.end(), clip.begin(), clip.end());
        ASSERT_TRUE(file.VMK_PutFile(kSoundClipSlot, stored, *photo, 0)) << file.lastError();
    }

    // ReadClip returns the clip without its length prefix; an empty slot reads as no bytes, as the
    // cases below compare.
    Bytes Clip()
    {
        Bytes clip;
        std::string error;
        EXPECT_TRUE(ReadClip(file, *photo, clip, error)) << error;
        return clip;
    }

    WaveInfo Info(const Bytes &wave)
    {
        const WaveParse parse = ParseWave(wave);
        EXPECT_EQ(parse.error, kWaveOk) << parse.problem;
        return parse.info;
    }

    Bytes Coded(const WaveFormat &format, const Bytes &source)
    {
        Bytes out;
        std::string error;
        EXPECT_TRUE(ConvertWave(source, format, out, error)) << error;
        return out;
    }

    // Every run works on the same photo and temporary folder and reports through the fixture's
    // prompt.
    RecordOutcome Run() { return RecordOrEditClip(file, *photo, recorder, prompt, temp); }

    test::TempDir dir;
    std::filesystem::path temp = dir / "tmp";
    ScriptedUserPrompt storePrompt;
    BlockFile file{storePrompt};
    DirectoryInfo *photo = nullptr;
    SoundFormats formats;
    ScriptedRecorder recorder;
    ScriptedUserPrompt prompt;
};

TEST_F(RecordClipTest, ANewRecordingIsStoredAsSaved)
{
    // 22050 Hz, one channel, 8 bits, half a second: the plain format, so the recording needs no
    // conversion and is stored byte for byte.
    const Bytes recording = test::SineWave(22050, 1, 8, 0.5);
    recorder.save = recording;
    EXPECT_EQ(Run(), RecordOutcome::Stored);
    EXPECT_EQ(recorder.handed, EmptyWave(PlainWaveFormat())); // an empty file of 56 bytes
    EXPECT_EQ(recorder.handed.size(), 56u);
    EXPECT_EQ(Clip(), recording);
    EXPECT_TRUE(prompt.shown().empty());
    EXPECT_TRUE(std::filesystem::is_empty(temp));
}

TEST_F(RecordClipTest, ACompressedClipIsHandedOverPlainAndStoredCompressedAgain)
{
    // Every case stores this 1-second tone in a compressed format; the recorder saves a different
    // tone, whose frequency is then checked in the stored clip.
    const Bytes source = test::SineWave(22050, 1, 8, 1.0);
    struct Case
    {
        const char *name;
        Bytes stored;
        Bytes saved; // what the recorder saves
        double frequency;
    };
    const Case cases[] = {
        {"GSM 6.10, saved plain", Coded(*formats.gsm610, source),
         test::SineWave(22050, 1, 8, 1.5, 880), 880},
        {"MPEG Layer-3, saved plain", Coded(*formats.mpegLayer3, source),
         test::SineWave(22050, 1, 8, 1.5, 880), 880},
        // Read in its own format, not as the plain one it was handed over in.
        {"GSM 6.10, saved at 44.1 kHz, 16 bit, stereo", Coded(*formats.gsm610, source),
         test::SineWave(44100, 2, 16, 1.5, 660), 660},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Store(c.stored);
        recorder.save = c.saved;
        EXPECT_EQ(Run(), RecordOutcome::Stored);
        // Whatever format the slot holds, the recorder is handed a plain-format copy.
        EXPECT_EQ(Info(recorder.handed).format, PlainWaveFormat());
        const Bytes clip = Clip();
        const WaveInfo info = Info(clip);
        // MPEG Layer-3 is preferred whenever it can be written.
        EXPECT_EQ(info.format, *formats.mpegLayer3);
        // Recompression keeps the number of samples the recorder saved.
        EXPECT_EQ(info.sampleCount, Info(c.saved).sampleCount);
        // The tolerance is 1 percent of the frequency, so 880 Hz may be off by 8.8 Hz.
        EXPECT_NEAR(test::ToneFrequency(clip), c.frequency, 0.01 * c.frequency);
        EXPECT_TRUE(std::filesystem::is_empty(temp));
    }
    EXPECT_TRUE(prompt.shown().empty());
}

TEST_F(RecordClipTest, NothingIsStoredWhenTheRecorderChangesNothingOrFails)
{
    const Bytes plain = test::SineWave(22050, 1, 8, 0.2);
    Bytes notWave(100, 'x');
    struct Case
    {
        const char *name;
        std::optional<Bytes> clip;
        bool starts;
        std::optional<Bytes> save;
        RecordOutcome outcome;
        std::string message;
    };
    // "No clip, nothing saved" hands over an empty wave and leaves it as it is. A plain clip saved
    // back unchanged is also Unchanged, so neither case writes to the slot.
    const Case cases[] = {
        {"no clip, nothing saved", std::nullopt, true, std::nullopt, RecordOutcome::Unchanged, ""},
        {"a plain clip saved unchanged", plain, true, plain, RecordOutcome::Unchanged, ""},
        {"the recorder does not start", plain, false, std::nullopt, RecordOutcome::Failed,
         std::string(kRecorderNotStarted) + "\nno such program"},
        {"a clip that is no WAVE file", notWave, true, plain, RecordOutcome::Failed,
         std::string(kClipNotWave)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUserPrompt quiet;
        // Each case begins either with the given clip or with an empty slot, so no case depends on
        // the previous one.
        if (c.clip)
            Store(*c.clip);
        else
            ASSERT_TRUE(file.VMK_DeleteFile(kSoundClipSlot, *photo));
        recorder.starts = c.starts;
        recorder.save = c.save;
        EXPECT_EQ(RecordOrEditClip(file, *photo, recorder, quiet, temp), c.outcome);
        // value_or gives an empty vector for the case without a clip, which is how an empty slot
        // reads.
        EXPECT_EQ(Clip(), c.clip.value_or(Bytes{}));
        if (c.message.empty()) {
            EXPECT_TRUE(quiet.shown().empty());
        } else {
            ASSERT_FALSE(quiet.shown().empty());
            // Only the last message is compared, as the outcome's message comes last.
            EXPECT_EQ(quiet.shown().back().text, c.message);
        }
        EXPECT_TRUE(std::filesystem::is_empty(temp));
    }
}

// The user's own recorder program, run like the external picture editor: what it saves is
// stored; after the user stopped waiting nothing is, whatever it wrote.
class CancellingRunner final : public ProgramRunner
{
public:
    // Really runs the program through SpawnProgramRunner, then reports Cancelled in place of Ended
    // when cancel is set, so the file is written but the user is taken to have stopped waiting.
    bool cancel = false;
    std::string name;

    ProgramRunResult RunExternalProgram(const std::string &displayName,
                                        const std::filesystem::path &program,
                                        const std::vector<std::string> &arguments,
                                        std::string &error) override
    {
        name = displayName;
        const ProgramRunResult result =
            SpawnProgramRunner().RunExternalProgram(displayName, program, arguments, error);
        // Only an ordinary end is turned into a cancel; every other result passes through
        // unchanged.
        return cancel && result == ProgramRunResult::Ended ? ProgramRunResult::Cancelled : result;
    }
};

TEST_F(RecordClipTest, AnExternalRecorderProgramIsRunAndACancelStoresNothing)
{
    // The script needs sox on the path; it writes a 0.2-second 440 Hz tone, 22050 Hz, mono, 8-bit,
    // into the file named by its first argument.
    const auto program = dir / "recorder.sh";
    std::ofstream(program) << "#!/bin/sh\nsox -n -r 22050 -c 1 -b 8 -e unsigned-integer -t wav "
                              "\"$1\" synth 0.2 sine 440\n";
    // owner_all sets the execute bit so the script can be started.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    CancellingRunner runner;
    ProgramSoundRecorder external(runner, program);

    runner.cancel = true;
    EXPECT_EQ(RecordOrEditClip(file, *photo, external, prompt, temp), RecordOutcome::Unchanged);
    // The slot reads 0 after the cancelled run even though the script did write its file.
    EXPECT_EQ(photo->slot(kSoundClipSlot), 0u);
    runner.cancel = false;
    EXPECT_EQ(RecordOrEditClip(file, *photo, external, prompt, temp), RecordOutcome::Stored);
    EXPECT_EQ(runner.name, "sound recorder");
    EXPECT_EQ(Info(Clip()).format.samplesPerSec, 22050u);
    EXPECT_TRUE(prompt.shown().empty());

    // A program path that does not exist leads to Failed and a message that starts with
    // kRecorderNotStarted; the working copy is still removed.
    ProgramSoundRecorder missing(runner, dir / "no recorder");
    EXPECT_EQ(RecordOrEditClip(file, *photo, missing, prompt, temp), RecordOutcome::Failed);
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_TRUE(prompt.shown()[0].text.starts_with(kRecorderNotStarted));
    EXPECT_TRUE(std::filesystem::is_empty(temp));
}

} // namespace
} // namespace vmk
