// The player and the recorder against a real sound server (with-sound-server.sh starts one whose
// sink plays nowhere): what Play sends is heard on the sink's monitor, and the recorder, fed by
// that monitor while a tone plays, saves the tone.

#include "SoundFixtures.h"
#include "TempDir.h"
#include "TestFiles.h"
#include "sound/SoundConvert.h"
#include "sound/WaveReader.h"
#include "sound/qt/AudioSinkOutput.h"
#include "sound/qt/RecorderDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace vmk {
namespace {

class SoundDeviceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("PULSE_SERVER") == nullptr)
            GTEST_SKIP() << "no sound server (run through with-sound-server.sh)";
    }
    test::TempDir dir;
};

// The loud part of raw 16-bit mono samples as a WAVE file, and its length in seconds.
test::Bytes LoudPart(const QByteArray &raw, int rate, double &seconds)
{
    DecodedSound sound{1, rate, {}};
    for (qsizetype i = 0; i + 1 < raw.size(); i += 2) {
        std::int16_t value;
        std::memcpy(&value, raw.constData() + i, 2);
        sound.samples.push_back(static_cast<float>(value) / 32768.0f);
    }
    const auto loud = [](float x) {
        return std::abs(x) > 0.1f;
    };
    const auto first = std::find_if(sound.samples.begin(), sound.samples.end(), loud);
    if (first == sound.samples.end())
        return {};
    const auto last = std::find_if(sound.samples.rbegin(), sound.samples.rend(), loud).base();
    sound.samples = std::vector<float>(first, last);
    seconds = double(sound.samples.size()) / rate;
    return PcmWave(sound, 16);
}

TEST_F(SoundDeviceTest, PlayedSoundIsHeardForTheClipsLength)
{
    QProcess listener;
    listener.start(QStringLiteral("parec"),
                   {QStringLiteral("--device=vmk.monitor"), QStringLiteral("--raw"),
                    QStringLiteral("--format=s16le"), QStringLiteral("--rate=22050"),
                    QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20")});
    ASSERT_TRUE(listener.waitForStarted());
    QTest::qWait(300);

    DecodedSound clip;
    std::string error;
    ASSERT_TRUE(DecodeWave(test::SineWave(22050, 1, 8, 1.0), clip, error)) << error;
    AudioSinkOutput output;
    ASSERT_TRUE(output.start(clip, error)) << error;
    // A fresh server may take a moment before the stream flows: listen until the tone has come
    // and gone (a second of it is 44 100 bytes, and some quiet after it).
    QByteArray raw;
    const auto toneOver = [&] {
        raw += listener.readAllStandardOutput();
        double seconds = 0;
        LoudPart(raw, 22050, seconds);
        return seconds > 0.5 && raw.size() > 44100
            && !LoudPart(raw.right(4410), 22050, seconds).size();
    };
    EXPECT_TRUE(QTest::qWaitFor(toneOver, 8000));
    EXPECT_TRUE(output.stop(error)) << error;
    listener.terminate();
    ASSERT_TRUE(listener.waitForFinished());
    raw += listener.readAllStandardOutput();

    double seconds = 0;
    const test::Bytes heard = LoudPart(raw, 22050, seconds);
    ASSERT_FALSE(heard.empty()) << "nothing was heard";
    EXPECT_NEAR(seconds, 1.0, 0.1);
    EXPECT_NEAR(test::ToneFrequency(heard), 440, 5);
}

TEST_F(SoundDeviceTest, TheRecorderSavesWhatItHears)
{
    const auto tone = dir / "tone.wav";
    const auto clip = dir / "clip.wav";
    std::string error;
    ASSERT_TRUE(WritePrivateFile(tone, test::SineWave(22050, 1, 16, 12.0), error)) << error;
    ASSERT_TRUE(WritePrivateFile(clip, EmptyWave(PlainWaveFormat()), error)) << error;
    QProcess player;
    player.start(QStringLiteral("paplay"),
                 {QStringLiteral("--device=vmk"), QString::fromStdString(tone.string())});
    ASSERT_TRUE(player.waitForStarted());
    QTest::qWait(300);

    AudioSinkOutput output;
    RecorderDialog recorder(nullptr, clip, output);
    ASSERT_TRUE(recorder.load(error)) << error;
    recorder.startRecording();
    ASSERT_EQ(recorder.statusText().toStdString(), "Recording...");
    // Recorded samples come once the server's streams flow; a second and a half of them.
    EXPECT_TRUE(QTest::qWaitFor([&] { return recorder.sound().frames() >= 33075; }, 8000));
    recorder.save();
    EXPECT_EQ(recorder.result(), QDialog::Accepted) << recorder.statusText().toStdString();
    player.kill();
    player.waitForFinished();

    const test::Bytes saved = test::ReadFileBytes(clip);
    const WaveParse parse = ParseWave(saved);
    ASSERT_EQ(parse.error, kWaveOk) << parse.problem;
    EXPECT_EQ(parse.info.format, PlainWaveFormat());
    EXPECT_NEAR(double(parse.info.dataSize) / 22050, 1.5, 0.3);
    EXPECT_NEAR(test::ToneFrequency(saved), 440, 5);
    EXPECT_GT(test::Rms(saved), 0.2);
}

} // namespace
} // namespace vmk
