// How long the show waits for a clip, on clips sox wrote and on ones the reader rejects.

#include "slideshow/ClipTime.h"

#include "TempDir.h"
#include "TestFiles.h"
#include "slideshow/Sequencer.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vmk {
namespace {

TEST(ClipTime, SoxClipsCountWholeSecondsPlusHalfASecond)
{
    if (std::system("sox --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "sox is not installed (scripts/setup installs it)";
    struct Case
    {
        const char *options;
        double seconds;
        std::uint32_t expectedMs;
    };
    const Case cases[] = {
        {"-r 11025 -b 16 -e signed-integer", 9, 9500},
        {"-r 8000 -b 8 -e unsigned-integer", 5, 5500},
        {"-r 8000 -e gsm-full-rate", 9, 9500}, // GSM 6.10: 1625 bytes a second
        {"-r 22050 -b 16 -e signed-integer", 0.4, 500},
    };
    test::TempDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options);
        const auto path = dir / "clip.wav";
        const std::string command = std::string("sox -n -c 1 ") + c.options + " '" + path.string()
            + "' synth " + std::to_string(c.seconds) + " sine 440";
        ASSERT_EQ(std::system(command.c_str()), 0);
        EXPECT_EQ(ShowClipMs(test::ReadFileBytes(path)), c.expectedMs);
    }
}

TEST(ClipTime, RejectedClipsAndZeroAverageCountHalfASecond)
{
    // A PCM format block whose average bytes per second is 0, then 4 s of data.
    std::vector<std::uint8_t> zeroAverage = {'R', 'I', 'F',  'F',  0,   0,   0,   0, 'W',  'A', 'V',
                                             'E', 'f', 'm',  't',  ' ', 16,  0,   0, 0,    1,   0,
                                             1,   0,   0x40, 0x1f, 0,   0,   0,   0, 0,    0,   1,
                                             0,   8,   0,    'd',  'a', 't', 'a', 0, 0x7d, 0,   0};
    zeroAverage.resize(zeroAverage.size() + 32000, 0x80);
    const auto riffSize = static_cast<std::uint32_t>(zeroAverage.size() - 8);
    for (int i = 0; i < 4; ++i)
        zeroAverage[4 + i] = static_cast<std::uint8_t>(riffSize >> (8 * i));
    const std::vector<std::uint8_t> notWave = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
    std::vector<std::uint8_t> truncated = zeroAverage;
    truncated[24] = 0x40; // now a sane average, but the data chunk overruns the file
    truncated[28] = 0x40;
    truncated.resize(60);
    for (const auto &[name, clip] :
         {std::pair{"zero average", zeroAverage}, std::pair{"not WAVE", notWave},
          std::pair{"empty", std::vector<std::uint8_t>{}}, std::pair{"truncated", truncated}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ShowClipMs(clip), 500u);
    }
}

TEST(ClipTime, PictureStaysForTheLongerOfDelayAndClipWhenWaiting)
{
    struct Case
    {
        int delaySeconds;
        bool wait;
        std::uint32_t clipMs;
        int expectedMs;
    };
    const Case cases[] = {
        {6, true, 5500, 6000}, // a 5 s clip keeps the 6 s delay
        {6, true, 9500, 9500}, // a 9 s clip keeps the photo 9.5 s
        {6, false, 9500, 6000}, {0, true, 0, 0}, {0, true, 500, 500},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.clipMs);
        EXPECT_EQ(PictureTimeMs(c.delaySeconds, c.wait, c.clipMs), c.expectedMs);
    }
}

} // namespace
} // namespace vmk
