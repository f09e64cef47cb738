// The built-in sound recorder without a sound device: what it loads and shows, Play on an output
// that plays nowhere, Cancel and Save. Recording itself is tried against a sound server in
// SoundDeviceTest.

#include "sound/qt/RecorderDialog.h"

#include "SoundFixtures.h"
#include "TempDir.h"
#include "TestFiles.h"
#include "sound/ClipPlayer.h"
#include "sound/SoundConvert.h"
#include "sound/WaveReader.h"

#include <QAudioDevice>
#include <QLabel>
#include <QMediaDevices>
#include <QPushButton>

#include <gtest/gtest.h>

namespace vmk {
namespace {

// Keeps only the frame count of the last sound started; start and stop always succeed.
class CountingOutput final : public SoundOutput
{
public:
    bool start(const DecodedSound &sound, std::string &) override
    {
        frames = sound.frames();
        return true;
    }
    bool stop(std::string &) override { return true; }

    std::size_t frames = 0;
};

// Finds a button by object name; a missing name gives nullptr, which the tests then dereference.
QPushButton *Button(RecorderDialog &dialog, const char *name)
{
    return dialog.findChild<QPushButton *>(QString::fromLatin1(name));
}

TEST(RecorderDialogTest, LoadsAClipInItsOwnFormatAndCancelLeavesTheFile)
{
    test::TempDir dir;
    const auto path = dir / "a.wav";
    // A 0.5-second tone at 44100 Hz in stereo, 16-bit: 0.5 × 44100 gives the 22050 frames expected
    // when it plays.
    const test::Bytes clip = test::SineWave(44100, 2, 16, 0.5);
    std::string error;
    ASSERT_TRUE(WritePrivateFile(path, clip, error)) << error;
    CountingOutput output;
    RecorderDialog dialog(nullptr, path, output);
    ASSERT_TRUE(dialog.load(error)) << error;
    EXPECT_EQ(dialog.sound().sampleRate, 44100);
    EXPECT_EQ(dialog.sound().channels, 2);
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("RecorderLength"))->text(),
              "Length: 0.5 s");
    // Save stays disabled until something is recorded, even though a clip was loaded.
    EXPECT_FALSE(Button(dialog, "RecorderSave")->isEnabled()); // nothing recorded yet
    ASSERT_TRUE(Button(dialog, "RecorderPlay")->isEnabled());

    Button(dialog, "RecorderPlay")->click();
    EXPECT_EQ(output.frames, 22050u);
    EXPECT_EQ(dialog.statusText(), "Playing...");

    // Without a default input device, Record shows a message and changes nothing; with one, the
    // recording check is skipped here.
    if (QMediaDevices::defaultAudioInput().isNull()) {
        Button(dialog, "RecorderRecord")->click();
        EXPECT_EQ(dialog.statusText(), "There is no sound input device to record from.");
        EXPECT_FALSE(Button(dialog, "RecorderSave")->isEnabled());
    }
    Button(dialog, "RecorderCancel")->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Cancel leaves the file byte for byte as it was.
    EXPECT_EQ(test::ReadFileBytes(path), clip);
}

TEST(RecorderDialogTest, ANewClipIsEmptyInThePlainFormat)
{
    test::TempDir dir;
    const auto path = dir / "a.wav";
    std::string error;
    ASSERT_TRUE(WritePrivateFile(path, EmptyWave(PlainWaveFormat()), error)) << error;
    CountingOutput output;
    RecorderDialog dialog(nullptr, path, output);
    ASSERT_TRUE(dialog.load(error)) << error;
    EXPECT_EQ(dialog.sound().sampleRate, 22050);
    EXPECT_EQ(dialog.sound().channels, 1);
    // The empty plain wave has no frames, so Play is disabled.
    EXPECT_FALSE(Button(dialog, "RecorderPlay")->isEnabled());

    // Not a WAVE file: the recorder says why it cannot start.
    ASSERT_TRUE(WritePrivateFile(path, test::Bytes(30, 'x'), error)) << error;
    // A second dialog reads the same path, now holding 30 bytes that are not a WAVE file.
    RecorderDialog damaged(nullptr, path, output);
    EXPECT_FALSE(damaged.load(error));
    EXPECT_FALSE(error.empty());
}

} // namespace
} // namespace vmk
