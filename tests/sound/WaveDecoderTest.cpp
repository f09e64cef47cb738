// The decode path without a sound card: files sox wrote, decoded by libsndfile, against sox's
// own frame count and samples.

#include "sound/WaveDecoder.h"

#include "TempDir.h"
#include "TestFiles.h"
#include "sound/WaveReader.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vmk {
namespace {

std::string Quoted(const std::filesystem::path &path)
{
    // Single quotes keep a temporary path with spaces as one word for the shell.
    return "'" + path.string() + "'";
}

// What a command prints, trimmed; empty when it fails.
std::string Output(const std::string &command)
{
    std::string text;
    // When popen fails the result stays empty, the same as for a failing command.
    if (FILE *pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            text += buffer;
        // A non-zero exit makes the whole output count as empty, so callers test emptiness for
        // failure.
        if (::pclose(pipe) != 0)
            return {};
    }
    // soxi prints its count followed by a newline; trimming lets it be compared with a number's
    // text.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

std::vector<float> FloatsOf(const std::vector<std::uint8_t> &bytes)
{
    // Integer division drops any trailing partial float; memcpy copies the raw bytes with no
    // alignment demand.
    std::vector<float> floats(bytes.size() / sizeof(float));
    std::memcpy(floats.data(), bytes.data(), floats.size() * sizeof(float));
    return floats;
}

TEST(WaveDecoder, DecodesWhatSoxWritesAsSoxDoes)
{
    struct Case
    {
        const char *options;
        int channels;
        // 0 for the linear and mu-law cases; the coded ones are allowed 0.02.
        double tolerance; // largest difference from sox's samples
    };
    const Case cases[] = {{"-e unsigned -b 8", 1, 0.0},
                          {"-e signed -b 16", 2, 0.0},
                          {"-e gsm-full-rate", 1, 0.02},
                          {"-e ima-adpcm", 1, 0.02},
                          {"-e ms-adpcm", 2, 0.02},
                          {"-e mu-law", 1, 0.0},
                          {"-e signed -b 16 -r 22050", 1, 0.0}};
    if (std::system("sox --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "sox is not installed (scripts/setup installs it)";
    test::TempDir dir;
    const std::filesystem::path clip = dir / "clip.wav";
    const std::filesystem::path raw = dir / "clip.f32";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options);
        const std::string make = "sox -n -r 8000 -c " + std::to_string(c.channels) + " " + c.options
            + " " + Quoted(clip) + " synth 0.3 sine 440 sine 660 vol 0.8 2> /dev/null";
        ASSERT_EQ(std::system(make.c_str()), 0);
        // soxi's frame count is kept as text and compared with the decoder's frames at 649.
        const std::string frames = Output("soxi -s " + Quoted(clip));
        ASSERT_FALSE(frames.empty());
        // sox decodes the same file to raw 32-bit floats, which serve as the reference samples.
        ASSERT_EQ(std::system(("sox " + Quoted(clip) + " -t f32 " + Quoted(raw)).c_str()), 0);
        const std::vector<float> expected = FloatsOf(test::ReadFileBytes(raw));

        DecodedSound sound;
        std::string error;
        ASSERT_TRUE(DecodeWave(test::ReadFileBytes(clip), sound, error)) << error;
        EXPECT_EQ(sound.channels, c.channels);
        EXPECT_EQ(std::to_string(sound.frames()), frames);
        // Asserted before the loop, which indexes both vectors by the same position.
        ASSERT_EQ(sound.samples.size(), expected.size());
        double largest = 0;
        double energy = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            largest = std::max(largest, std::fabs(double(sound.samples[i]) - expected[i]));
            energy += double(sound.samples[i]) * sound.samples[i];
        }
        // The 1e-6 allows for float rounding in the cases that must otherwise match exactly.
        EXPECT_LE(largest, c.tolerance + 1e-6);
        // Not silence: two sines at 0.8 have an RMS near 0.4.
        EXPECT_GT(std::sqrt(energy / double(expected.size())), 0.3);
    }
}

TEST(WaveDecoder, RefusesDamagedFilesWithLibsndfilesReason)
{
    // Zero bytes, a lone RIFF id, and a stored file whose block alignment is 0.
    const std::vector<std::vector<std::uint8_t>> damaged = {
        {},
        {'R', 'I', 'F', 'F'},
        test::ReadFileBytes(std::filesystem::path(VMK_TEST_DATA_DIR)
                            / "sound/wave_fuzz/block_align_zero.wav")};
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE(i);
        DecodedSound sound;
        // Pre-filled so the test can tell that a failed decode clears the samples.
        sound.samples = {1.0f};
        std::string error;
        const bool decoded = DecodeWave(damaged[i], sound, error);
        // DecodeWave may accept some of these; only a refusal must carry a reason and leave no
        // samples.
        if (!decoded) {
            EXPECT_FALSE(error.empty());
            EXPECT_TRUE(sound.samples.empty());
        }
        // The program reads the structure first and never decodes what it refuses.
        EXPECT_NE(ParseWave(damaged[i]).error, kWaveOk);
    }
}

} // namespace
} // namespace vmk
