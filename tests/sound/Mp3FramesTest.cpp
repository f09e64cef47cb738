// The frame check between the MPEG Layer-3 encoder and the WAVE file: tags left out, every frame
// of the declared layout, and a stream that breaks off or changes its layout refused.

#include "sound/Mp3Frames.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vmk {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr Mp3Layout kLayout{32000, 22050};

// A frame of MPEG-2 Layer III: bit-rate index 4 is 32 kbit/s, sample-rate index 0 22 050 Hz;
// 104 bytes, 105 when padded. fill marks the frame's body.
Bytes Frame(std::uint8_t fill, bool padded = false, std::uint8_t rateIndex = 4,
            std::uint8_t mode = 3)
{
    Bytes frame(104 + (padded ? 1 : 0), fill);
    frame[0] = 0xff;
    frame[1] = 0xf3; // MPEG-2, Layer III, no CRC
    frame[2] = static_cast<std::uint8_t>((rateIndex << 4) | (padded ? 0x02 : 0));
    frame[3] = static_cast<std::uint8_t>(mode << 6);
    return frame;
}

Bytes InfoFrame()
{
    Bytes frame = Frame(0);
    const std::string tag = "Info";
    std::copy(tag.begin(), tag.end(), frame.begin() + 13);
    return frame;
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(Mp3Frames, KeepsTheAudioFramesAndLeavesTagsOut)
{
    const Bytes id3v2 = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 5, 1, 2, 3, 4, 5};
    Bytes id3v1(128, ' ');
    id3v1[0] = 'T';
    id3v1[1] = 'A';
    id3v1[2] = 'G';
    const Bytes audio = Join({Frame(1), Frame(2, true), Frame(3)});
    Bytes frames;
    std::size_t count = 0;
    std::string error;
    ASSERT_TRUE(
        CollectMp3Frames(Join({id3v2, InfoFrame(), audio, id3v1}), kLayout, frames, count, error))
        << error;
    EXPECT_EQ(frames, audio);
    EXPECT_EQ(count, 3u);
}

TEST(Mp3Frames, RefusesStreamsThatBreakOffOrChangeLayout)
{
    Bytes cut = Join({Frame(1), Frame(2)});
    cut.resize(cut.size() - 1);
    struct Case
    {
        const char *name;
        Bytes stream;
        const char *reason;
    };
    const Case cases[] = {
        {"empty", {}, "without audio frames"},
        {"only the encoder's summary", InfoFrame(), "without audio frames"},
        {"last frame cut off", cut, "byte 104: the last frame is cut off"},
        {"header cut off", Join({Frame(1), Bytes{0xff, 0xf3}}), "byte 104: cut off in a frame"},
        {"another bit rate", Join({Frame(1), Frame(2, false, 5)}), "40 kbit/s"},
        {"stereo", Join({Frame(1, false, 4, 0)}), "in stereo"},
        {"free bit rate", Join({Frame(1, false, 0)}), "0 kbit/s"},
        {"MPEG-1 frame",
         [] {
             Bytes frame = Frame(1);
             frame[1] = 0xfb;
             return frame;
         }(),
         "byte 0: not an MPEG-2 Layer III frame header"},
        {"garbage between frames", Join({Frame(1), Bytes{0, 0, 0, 0}, Frame(2)}),
         "byte 104: not an MPEG-2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Bytes frames;
        std::size_t count = 0;
        std::string error;
        EXPECT_FALSE(CollectMp3Frames(c.stream, kLayout, frames, count, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

} // namespace
} // namespace vmk
