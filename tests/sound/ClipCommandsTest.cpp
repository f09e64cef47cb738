// The sound commands in the main window, offscreen, playing on an output that plays nowhere:
// import and delete with their message and the states that follow, Play and Stop.

#include "sound/qt/ClipCommands.h"

#include "CatalogueFiles.h"
#include "TempDir.h"
#include "TestFiles.h"
#include "platform/CommandIds.h"
#include "shell/qt/MainFrame.h"
#include "sound/ClipPlayer.h"
#include "sound/RecordClip.h"
#include "sound/SoundClip.h"
#include "sound/WaveWriter.h"
#include "views/qt/PhotoBrowser.h"

#include <algorithm>
#include <string>
#include <vector>

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace vmk {
namespace {

namespace fs = std::filesystem;
using namespace cmd;

// Counts every start and stop and keeps the frame count of the last sound started. Both calls
// always succeed, so the tests check only the order and number of calls.
class NullOutput final : public SoundOutput
{
public:
    bool start(const DecodedSound &sound, std::string &) override
    {
        ++starts;
        frames = sound.frames();
        return true;
    }
    bool stop(std::string &) override
    {
        ++stops;
        return true;
    }

    int starts = 0;
    int stops = 0;
    std::size_t frames = 0;
};

// Saves a fixed recording into the file it is handed, after noting whether anything played.
class ScriptedRecorder final : public SoundRecorder
{
public:
    // Keeps a reference to the output, so the output must outlive the recorder; the fixture
    // declares m_output before m_recorder for this reason.
    explicit ScriptedRecorder(const NullOutput &output)
        : m_output(output)
    { }
    bool record(const std::filesystem::path &path, std::string &error) override
    {
        // The stop count is read at the moment recording begins, which lets a test tell whether
        // playback was stopped before the recorder ran.
        stopsBefore = m_output.stops;
        ++runs;
        // Overwrites the file it was handed with the scripted bytes, so what the command stores
        // afterwards is exactly recording.
        return WritePrivateFile(path, recording, error);
    }

    std::vector<std::uint8_t> recording;
    int runs = 0;
    int stopsBefore = 0;

private:
    const NullOutput &m_output;
};

// The playback files in the temporary folder.
std::vector<fs::path> PlaybackFiles()
{
    // Looks only at the top level of the system temporary folder and keeps names with the
    // "~VMKSND" prefix, whoever created them.
    std::vector<fs::path> files;
    for (const fs::directory_entry &entry : fs::directory_iterator(QDir::tempPath().toStdString()))
        if (entry.path().filename().string().starts_with("~VMKSND"))
            files.push_back(entry.path());
    return files;
}

class ClipCommandsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Builds a catalogue with two photos, so that opening it leaves a current photo for every
        // command in these tests.
        test::MakeCatalogue(m_path, {"P1", "P2"});
        std::string error;
        // The source file is an empty wave of the plain format, so a stored clip can be compared
        // with these same bytes later.
        ASSERT_TRUE(WritePrivateFile(m_clip, EmptyWave(PlainWaveFormat()), error)) << error;
        // Playback files left over from earlier runs are listed first, so the one created by
        // InstallClipCommands can be found as the new entry.
        const std::vector<fs::path> before = PlaybackFiles();
        // The chooser lambda counts its calls and returns m_choice; clearing m_choice makes it
        // return an empty path.
        InstallClipCommands(
            m_frame, &m_frame, *m_frame.photoBrowser(), m_prompt,
            [this](QWidget *) {
                ++m_chosen;
                return m_choice;
            },
            &m_output, &m_recorder);
        // Any file that was absent before installation is taken as the playback file; if several
        // appear, the last one listed wins.
        for (const fs::path &file : PlaybackFiles())
            if (std::find(before.begin(), before.end(), file) == before.end())
                m_playback = file;
        // A fatal failure in SetUp keeps the test body from running, so every test can rely on
        // m_playback being set.
        ASSERT_FALSE(m_playback.empty());
        m_frame.show();
        // Opening the catalogue selects a photo; the next line checks this, because current()
        // dereferences it without a check.
        ASSERT_TRUE(m_frame.openByName(m_path.string()));
        ASSERT_NE(m_frame.photoBrowser()->currentPhoto(), nullptr);
    }

    DirectoryInfo &current() { return *m_frame.photoBrowser()->currentPhoto(); }

    // ReadClip failing is only an EXPECT, so the test goes on and compares whatever bytes were
    // returned, which may be none.
    std::vector<std::uint8_t> storedClip()
    {
        std::vector<std::uint8_t> bytes;
        std::string error;
        EXPECT_TRUE(ReadClip(m_frame.photoBrowser()->catalogue()->file(), current(), bytes, error))
            << error;
        return bytes;
    }

    // Members are built in declaration order: m_path and m_clip need m_dir, m_choice needs m_clip,
    // and m_frame needs m_settings and m_prompt. m_frame is destroyed first.
    test::TempDir m_dir;
    fs::path m_path = m_dir / "c.vmk";
    fs::path m_clip = m_dir / "Beach.WAV";
    std::string m_choice = m_clip.string();
    int m_chosen = 0;
    NullOutput m_output;
    ScriptedRecorder m_recorder{m_output};
    fs::path m_playback;
    MemorySettingsStore m_settings;
    ScriptedUserPrompt m_prompt;
    MainFrame m_frame{m_settings, m_prompt};
};

TEST_F(ClipCommandsTest, ImportStoresTheFileAndEnablesTheSoundCommands)
{
    // With no clip stored, Delete is greyed while Import is available.
    EXPECT_FALSE(m_frame.isEnabled(kDeleteSound));
    ASSERT_TRUE(m_frame.isEnabled(kImportSound));

    ASSERT_TRUE(m_frame.dispatch(kImportSound));
    // The chooser was asked exactly once, and the slot holds the source file's bytes.
    EXPECT_EQ(m_chosen, 1);
    EXPECT_EQ(storedClip(), test::ReadFileBytes(m_clip));
    EXPECT_TRUE(m_frame.isEnabled(kDeleteSound));
    EXPECT_TRUE(m_prompt.shown().empty());

    // A second import says why and asks for no file; the first clip stays.
    std::string error;
    // The source now holds 7 different bytes, so a second import that went through would change
    // the stored clip.
    ASSERT_TRUE(WritePrivateFile(m_clip, std::vector<std::uint8_t>(7, 1), error));
    ASSERT_TRUE(m_frame.dispatch(kImportSound));
    // The count is still 1, so the refused import never opened the chooser.
    EXPECT_EQ(m_chosen, 1);
    ASSERT_EQ(m_prompt.shown().size(), 1u);
    EXPECT_EQ(m_prompt.shown()[0].text,
              "Sound file already exist, delete existing file before importing new");
    EXPECT_EQ(storedClip(), EmptyWave(PlainWaveFormat()));
}

TEST_F(ClipCommandsTest, PlayRestartsAndStopRemovesThePlaybackFile)
{
    EXPECT_FALSE(m_frame.isEnabled(kPlaySound));
    ASSERT_TRUE(m_frame.dispatch(kImportSound));
    ASSERT_TRUE(m_frame.isEnabled(kPlaySound));
    ASSERT_TRUE(m_frame.isEnabled(kStopSound));

    // A second Play while the first still runs stops it and starts again, which gives 2 starts and
    // 1 stop.
    ASSERT_TRUE(m_frame.dispatch(kPlaySound));
    ASSERT_TRUE(m_frame.dispatch(kPlaySound));
    EXPECT_EQ(m_output.starts, 2);
    EXPECT_EQ(m_output.stops, 1);
    // The playback file holds the extracted clip, which here is the empty plain wave imported
    // above.
    EXPECT_EQ(test::ReadFileBytes(m_playback), EmptyWave(PlainWaveFormat()));

    ASSERT_TRUE(m_frame.dispatch(kStopSound));
    EXPECT_EQ(m_output.stops, 2);
    // Stop both stops the output and deletes the playback file.
    EXPECT_FALSE(fs::exists(m_playback));
    ASSERT_TRUE(m_frame.dispatch(kStopSound)); // nothing plays: nothing happens
    EXPECT_EQ(m_output.stops, 2);
    EXPECT_TRUE(m_prompt.shown().empty());
}

TEST_F(ClipCommandsTest, DeleteEmptiesTheSlotAndGreysItself)
{
    // Delete needs a stored clip, so the test imports one first.
    ASSERT_TRUE(m_frame.dispatch(kImportSound));
    ASSERT_TRUE(HasClip(current()));
    ASSERT_TRUE(m_frame.dispatch(kDeleteSound));
    EXPECT_FALSE(HasClip(current()));
    EXPECT_TRUE(storedClip().empty());
    // Once the slot is empty, Play, Stop and Delete all turn grey and only Import stays enabled.
    EXPECT_FALSE(m_frame.isEnabled(kPlaySound));
    EXPECT_FALSE(m_frame.isEnabled(kStopSound));
    EXPECT_FALSE(m_frame.isEnabled(kDeleteSound));
    EXPECT_TRUE(m_frame.isEnabled(kImportSound));
}

TEST_F(ClipCommandsTest, ACancelledChoiceStoresNothing)
{
    // An empty choice stands for a cancelled file dialog. The command still succeeds, but it
    // stores nothing and shows no message.
    m_choice.clear();
    ASSERT_TRUE(m_frame.dispatch(kImportSound));
    EXPECT_EQ(m_chosen, 1);
    EXPECT_FALSE(HasClip(current()));
    EXPECT_FALSE(m_frame.isEnabled(kDeleteSound));
    EXPECT_TRUE(m_prompt.shown().empty());
}

TEST_F(ClipCommandsTest, RecordStopsPlayingAndStoresTheRecordingWithItsMark)
{
    ASSERT_TRUE(m_frame.dispatch(kImportSound));
    // Playback is started here so that Record has something running that it must stop.
    ASSERT_TRUE(m_frame.dispatch(kPlaySound));
    ASSERT_TRUE(m_frame.isEnabled(kRecordSound));
    // The plain format with a few samples.
    const WaveFormat plain = PlainWaveFormat();
    // The recording is a plain-format header chunk followed by a data chunk of four sample bytes.
    const std::vector<std::uint8_t> fmt = plain.chunkBytes();
    const std::vector<std::uint8_t> data = {128, 200, 60, 128};
    const RiffChunk chunks[] = {{"fmt ", fmt}, {"data", data}};
    m_recorder.recording = BuildWave(chunks);

    ASSERT_TRUE(m_frame.dispatch(kRecordSound));
    EXPECT_EQ(m_recorder.runs, 1);
    EXPECT_EQ(m_recorder.stopsBefore, 1); // the clip stopped before the recorder started
    EXPECT_EQ(storedClip(), m_recorder.recording);
    EXPECT_TRUE(m_prompt.shown().empty());

    // On a photo without a clip, the mark and the sound commands follow the new one.
    ASSERT_TRUE(m_frame.dispatch(kDeleteSound));
    ASSERT_FALSE(m_frame.isEnabled(kPlaySound));
    // Recording on a photo with no clip creates one, and the commands that need a clip become
    // enabled straight away.
    ASSERT_TRUE(m_frame.dispatch(kRecordSound));
    EXPECT_TRUE(HasClip(current()));
    EXPECT_TRUE(m_frame.isEnabled(kPlaySound));
    EXPECT_TRUE(m_frame.isEnabled(kDeleteSound));
}

} // namespace
} // namespace vmk
