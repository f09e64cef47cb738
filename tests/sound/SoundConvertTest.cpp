// Conversion between the plain format and the compressed ones (GSM 6.10, MPEG Layer-3): the
// layout of what is written, what sox and ffprobe make of it, and how close the sound stays to
// its source.

#include "sound/SoundConvert.h"

#include "SoundFixtures.h"
#include "TempDir.h"
#include "TestFiles.h"
#include "sound/RiffBytes.h"
#include "sound/WaveDecoder.h"
#include "sound/WaveReader.h"
#include "sound/WaveWriter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vmk {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::Rms;
using test::SineWave;

// The chunk ids of a file, in order.
std::string ChunkOrder(const Bytes &file)
{
    std::string order;
    for (std::size_t at = 12; at + 8 <= file.size();) {
        order += (order.empty() ? "" : " ") + std::string(file.begin() + at, file.begin() + at + 4);
        const std::uint32_t size = riff::GetU32(file.data() + at + 4);
        at += 8 + size + (size & 1);
    }
    return order;
}

// soxi's sample count of the file, or -1 when sox cannot read it or is missing.
long SoxSamples(const Bytes &file)
{
    test::TempDir dir;
    std::string error;
    if (!WritePrivateFile(dir / "f.wav", file, error))
        return -1;
    FILE *pipe = ::popen(("soxi -s '" + (dir / "f.wav").string() + "' 2> /dev/null").c_str(), "r");
    long samples = -1;
    if (pipe && std::fscanf(pipe, "%ld", &samples) != 1)
        samples = -1;
    if (pipe && ::pclose(pipe) != 0)
        samples = -1;
    return samples;
}

// ffprobe's "codec,rate,channels" of the file, or "" when ffprobe cannot read it.
std::string FfprobeStream(const Bytes &file)
{
    test::TempDir dir;
    std::string error;
    if (!WritePrivateFile(dir / "f.wav", file, error))
        return {};
    const std::string command = "ffprobe -v error -show_entries stream=codec_name,sample_rate,"
                                "channels -of csv=p=0 '"
        + (dir / "f.wav").string() + "' 2> /dev/null";
    FILE *pipe = ::popen(command.c_str(), "r");
    char line[128] = {};
    if (pipe && std::fgets(line, sizeof line, pipe) == nullptr)
        line[0] = 0;
    if (pipe && ::pclose(pipe) != 0)
        line[0] = 0;
    std::string text = line;
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

TEST(SoundConvert, PlainToEachCompressedFormatAndBackKeepsLayoutCountAndLoudness)
{
    SoundFormats formats;
    ASSERT_TRUE(FindSoundFormats(formats));
    ASSERT_TRUE(formats.plain && formats.gsm610 && formats.mpegLayer3);
    const bool haveSox = std::system("sox --version > /dev/null 2>&1") == 0;
    const bool haveFfprobe = std::system("ffprobe -version > /dev/null 2>&1") == 0;

    const Bytes plain = SineWave(22050, 1, 8, 1.0);
    const double sourceRms = Rms(plain); // 0.5 / sqrt(2)
    struct Case
    {
        const char *name;
        WaveFormat format;
        const char *ffprobe;
        double samplesOff; // sox's count against the source's: whole blocks of coded samples
        bool soxReads; // sox has no MPEG Layer-3 in WAVE
        double loudness; // the coder's delay comes first and the end is cut at the source's count
    };
    const Case cases[] = {
        {"GSM 6.10", *formats.gsm610, "gsm_ms,22050,1", 640, true, 0.05},
        {"MPEG Layer-3", *formats.mpegLayer3, "mp3,22050,1", 0, false, 0.1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        Bytes coded;
        ASSERT_TRUE(ConvertWave(plain, c.format, coded, error)) << error;
        Bytes back;
        ASSERT_TRUE(ConvertWave(coded, *formats.plain, back, error)) << error;
        EXPECT_EQ(coded.size() % 2, 0u);
        if (haveFfprobe) {
            EXPECT_EQ(FfprobeStream(coded), c.ffprobe);
        }

        struct Step
        {
            const char *name;
            const Bytes &file;
            std::uint16_t tag;
        };
        for (const Step &step :
             {Step{"coded", coded, c.format.formatTag}, Step{"plain", back, 1}}) {
            SCOPED_TRACE(step.name);
            EXPECT_EQ(ChunkOrder(step.file), "DISP plst fmt  fact data");
            const WaveParse parse = ParseWave(step.file);
            ASSERT_EQ(parse.error, kWaveOk) << parse.problem;
            EXPECT_EQ(parse.info.format.formatTag, step.tag);
            EXPECT_EQ(parse.info.sampleCount, 22050u); // the source's count, through both steps
            EXPECT_NEAR(Rms(step.file), sourceRms, c.loudness * sourceRms);
            if (haveSox && (step.tag == 1 || c.soxReads)) {
                EXPECT_NEAR(double(SoxSamples(step.file)), 22050.0,
                            step.tag == 1 ? 0.0 : c.samplesOff);
            }
        }
    }
}

TEST(SoundConvert, AnotherRateAndChannelCountIsConvertedFirst)
{
    const Bytes cd = SineWave(44100, 2, 16, 0.5);
    SoundFormats formats;
    ASSERT_TRUE(FindSoundFormats(formats));
    Bytes plain;
    std::string error;
    ASSERT_TRUE(ConvertWave(cd, *formats.plain, plain, error)) << error;
    const WaveParse parse = ParseWave(plain);
    ASSERT_EQ(parse.error, kWaveOk);
    EXPECT_EQ(parse.info.format, PlainWaveFormat());
    EXPECT_NEAR(double(parse.info.dataSize), 11025.0, 2.0); // half a second, one byte a sample
    EXPECT_NEAR(Rms(plain), Rms(cd), 0.05 * Rms(cd));

    // The same tone read at the wrong rate would be an octave off.
    EXPECT_NEAR(test::ToneFrequency(plain), 440, 2);
}

TEST(SoundConvert, RefusesWhatItCannotReadOrWrite)
{
    SoundFormats formats;
    ASSERT_TRUE(FindSoundFormats(formats));
    const Bytes plain = SineWave(22050, 1, 8, 0.1);
    Bytes cut = plain;
    cut.resize(cut.size() / 2);
    WaveFormat mp3{kWaveFormatMpegLayer3, 1, 22050, 2000, 1, 0, Bytes(12, 0)};
    struct Case
    {
        const char *name;
        const Bytes &source;
        WaveFormat destination;
        const char *reason;
    };
    const Case cases[] = {{"damaged source", cut, *formats.plain, "\"data\" chunk"},
                          {"MPEG Layer-3", plain, mp3, "cannot write MPEG Layer-3"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Bytes out{1};
        std::string error;
        EXPECT_FALSE(ConvertWave(c.source, c.destination, out, error));
        EXPECT_TRUE(out.empty());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

} // namespace
} // namespace vmk
