// The WAVE reader on files laid out chunk by chunk, damaged ones included, and on files sox wrote.

#include "sound/WaveReader.h"

#include "TempDir.h"
#include "TestFiles.h"
#include "platform/UserPrompt.h"
#include "sound/RiffBytes.h"
#include "sound/WaveWriter.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vmk {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Mono, 22050 Hz fmt contents; only PCM gets 16 bits a sample, other tags get 0.
Bytes FormatBytes(std::uint16_t tag, std::uint16_t blockAlign, std::uint32_t avg = 22050)
{
    WaveFormat format{tag, 1,          22050,
                      avg, blockAlign, static_cast<std::uint16_t>(tag == kWaveFormatPcm ? 16 : 0),
                      {}};
    if (tag == kWaveFormatGsm610)
        format.extra = {0x40, 0x01}; // 320 samples a block
    return format.chunkBytes();
}

// The value as the four little-endian bytes RIFF uses, for fact contents and for patching size
// fields.
Bytes Count(std::uint32_t value)
{
    Bytes bytes;
    riff::PutU32(bytes, value);
    return bytes;
}

struct Case
{
    const char *name;
    Bytes file;
    // The result expected from ReadWaveInfo; samples and tag are checked only when it is kWaveOk.
    int error;
    std::uint32_t samples;
    std::uint16_t tag;
    std::size_t messages; // shown by the prompting reader when every question is answered No
};

std::vector<Case> Cases()
{
    // 16-bit mono: 2 bytes a block and 44100 bytes a second, so 1000 data bytes are 500 samples.
    const Bytes pcm = FormatBytes(kWaveFormatPcm, 2, 44100);
    const Bytes gsm = FormatBytes(kWaveFormatGsm610, 65, 4489);
    const Bytes ima = FormatBytes(17, 256, 11100);
    const Bytes data(1000, 0x80);
    // Three bytes: an odd chunk that needs a pad byte, and too short to be a fact count.
    const Bytes oddList = {'a', 'b', 'c'};
    const Bytes fact = Count(1600);

    std::vector<Case> cases;
    const auto add = [&](const char *name, std::vector<RiffChunk> chunks, int error,
                         std::uint32_t samples, std::uint16_t tag, std::size_t messages) {
        cases.push_back({name, BuildWave(chunks), error, samples, tag, messages});
    };
    add("PCM without fact", {{"fmt ", pcm}, {"data", data}}, kWaveOk, 500, 1, 0);
    // The count comes from fact (1600), not from the 1000 data bytes.
    add("GSM with fact", {{"fmt ", gsm}, {"fact", fact}, {"data", data}}, kWaveOk, 1600, 49, 0);
    // A compressed format with no fact makes the prompting reader ask once; the scripted prompt
    // answers No, so it is declined.
    add("IMA without fact, declined", {{"fmt ", ima}, {"data", data}}, kWaveDeclined, 0, 17, 1);
    add("no fmt", {{"data", data}}, kWaveNoFormat, 0, 0, 0);
    // The second fmt is ignored, so the tag is GSM's 49 and the count is fact's.
    add("two fmt, the first wins", {{"fmt ", gsm}, {"fmt ", pcm}, {"fact", fact}, {"data", data}},
        kWaveOk, 1600, 49, 0);
    // Chunk order does not matter: data before fmt still gives 500 samples.
    add("data before fmt", {{"data", data}, {"fmt ", pcm}}, kWaveOk, 500, 1, 0);
    // LIST holds 3 bytes and is padded to 4; without skipping the pad byte the reader would miss
    // fmt.
    add("odd chunk padded", {{"LIST", oddList}, {"fmt ", pcm}, {"data", data}}, kWaveOk, 500, 1, 0);
    add("block alignment 0", {{"fmt ", FormatBytes(1, 0)}, {"data", data}}, kWaveReadFailed, 0, 0,
        1);
    // A zero in the bytes-a-second field is refused like a zero block alignment.
    add("no bytes a second", {{"fmt ", FormatBytes(1, 1, 0)}, {"data", data}}, kWaveReadFailed, 0,
        0, 1);
    add("fact too short", {{"fmt ", gsm}, {"fact", oddList}, {"data", data}}, kWaveReadFailed, 0, 0,
        1);

    // A chunk past the RIFF end: the form's size is cut so that "data" reaches past it.
    Bytes shortForm = BuildWave(std::vector<RiffChunk>{{"fmt ", pcm}, {"data", data}});
    // The form size is normally the file size less 8; 10 fewer leaves the last 10 data bytes
    // outside the form.
    const std::uint32_t cut = static_cast<std::uint32_t>(shortForm.size() - 8 - 10);
    // Bytes 4 to 7 hold the RIFF form size.
    std::copy_n(Count(cut).begin(), 4, shortForm.begin() + 4);
    cases.push_back({"chunk past the RIFF end", shortForm, kWaveReadFailed, 0, 0, 1});
    // A file cut short: the form's size is right, the bytes are missing.
    Bytes truncated = BuildWave(std::vector<RiffChunk>{{"fmt ", pcm}, {"data", data}});
    // data still declares 1000 bytes but only 900 remain.
    truncated.resize(truncated.size() - 100);
    cases.push_back({"file cut short", truncated, kWaveReadFailed, 0, 0, 1});
    // A chunk size of 4 GB must not be trusted.
    Bytes huge = BuildWave(std::vector<RiffChunk>{{"fmt ", pcm}, {"data", data}});
    // data is the last chunk with an even size, so its size field sits just before the final 1000
    // bytes.
    std::copy_n(Count(0xFFFFFFF0u).begin(), 4, huge.end() - 1000 - 4);
    cases.push_back({"chunk of 4 GB", huge, kWaveReadFailed, 0, 0, 1});
    // A RIFX id is refused even though WAVE follows.
    cases.push_back({"not RIFF", Bytes{'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'},
                     kWaveReadFailed, 0, 0, 1});
    cases.push_back({"empty", {}, kWaveReadFailed, 0, 0, 1});
    return cases;
}

TEST(WaveReader, ReadsEveryCaseOfTheTable)
{
    for (const Case &c : Cases()) {
        SCOPED_TRACE(c.name);
        const WaveParse parse = ParseWave(c.file);
        // ParseWave reports kWaveOk with needsFact where the prompting reader, answered No, gives
        // kWaveDeclined, so that case is mapped before comparing.
        EXPECT_EQ(parse.error == kWaveOk && parse.needsFact ? kWaveDeclined : parse.error, c.error);
        // corrupt is set exactly for the read failures.
        EXPECT_EQ(parse.corrupt, c.error == kWaveReadFailed);
        // A problem text is given only when the file is refused as damaged or malformed.
        EXPECT_EQ(parse.problem.empty(), c.error == kWaveOk || c.error == kWaveDeclined)
            << parse.problem;

        // Nothing is queued, which the messages field counts as every question answered No.
        ScriptedUserPrompt prompt;
        WaveInfo info;
        EXPECT_EQ(ReadWaveInfo(info, c.file, prompt), c.error);
        ASSERT_EQ(prompt.shown().size(), c.messages);
        if (c.messages == 1 && c.error == kWaveReadFailed) {
            EXPECT_EQ(prompt.shown()[0].text, "Wave file is corrupt");
            EXPECT_EQ(prompt.shown()[0].icon, PromptIcon::Warning);
        }
        if (c.error != kWaveOk)
            continue;
        EXPECT_EQ(info.sampleCount, c.samples);
        EXPECT_EQ(info.format.formatTag, c.tag);
        EXPECT_EQ(info.dataSize, 1000u);
        // The data size and the 0x80 at dataOffset show the offset points at the data contents,
        // not at the chunk header.
        EXPECT_EQ(c.file[info.dataOffset], 0x80);
    }
}

TEST(WaveReader, CompressedWithoutFactAsksAndYesLoadsWithoutSampleCount)
{
    const Bytes ima = FormatBytes(17, 256, 11100);
    const Bytes data(512, 0);
    const Bytes file = BuildWave(std::vector<RiffChunk>{{"fmt ", ima}, {"data", data}});
    ScriptedUserPrompt prompt;
    prompt.queue(PromptAnswer::Yes);
    WaveInfo info;
    // A stale value that must be replaced: with no fact the count becomes 0.
    info.sampleCount = 77;
    ASSERT_EQ(ReadWaveInfo(info, file, prompt), kWaveOk);
    EXPECT_EQ(info.sampleCount, 0u);
    EXPECT_EQ(info.format.blockAlign, 256);
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].caption, "wioFileOpen");
    EXPECT_EQ(prompt.shown()[0].buttons, PromptButtons::YesNo);
    EXPECT_NE(prompt.shown()[0].text.find("'fact' chunk"), std::string::npos);
}

TEST(WaveReader, FormatExtraIsClampedToItsChunk)
{
    Bytes format = FormatBytes(kWaveFormatGsm610, 65, 4489);
    // Bytes 16 and 17 of the fmt contents hold the declared length of the extra bytes.
    format[16] = 0xFF; // declares 255 extra bytes; the chunk holds 2
    format[17] = 0x00;
    const Bytes fact = Count(320);
    const Bytes file = BuildWave(std::vector<RiffChunk>{{"fmt ", format}, {"fact", fact}});
    const WaveParse parse = ParseWave(file);
    ASSERT_EQ(parse.error, kWaveOk) << parse.problem;
    EXPECT_EQ(parse.info.format.extra, (Bytes{0x40, 0x01}));
    // With no data chunk the file still parses, with hasData false.
    EXPECT_FALSE(parse.info.hasData);
}

TEST(WaveReader, EmptyPlainWaveEqualsTheGoldenFile)
{
    test::TempDir dir;
    ScriptedUserPrompt prompt;
    // An older, larger file at the place is cut to the new one.
    ASSERT_TRUE(test::ReadFileBytes(dir / "a.wav").empty());
    std::string error;
    // A 500-byte file is put in the way, so the 56-byte result shows it was cut, not added to.
    ASSERT_TRUE(WritePrivateFile(dir / "a.wav", Bytes(500, 1), error)) << error;
    ASSERT_TRUE(CreateEmptyWave(dir / "a.wav", PlainWaveFormat(), prompt));
    const Bytes written = test::ReadFileBytes(dir / "a.wav");
    EXPECT_EQ(written.size(), 56u);
    EXPECT_EQ(
        written,
        test::ReadFileBytes(std::filesystem::path(VMK_TEST_DATA_DIR) / "sound/empty_plain.wav"));
    // Only the owner may read and write the new file.
    EXPECT_EQ(std::filesystem::status(dir / "a.wav").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_TRUE(prompt.shown().empty());

    // A directory that does not exist makes creation fail with one message and no exception.
    ASSERT_FALSE(CreateEmptyWave(dir / "missing/a.wav", PlainWaveFormat(), prompt));
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].text, "Error - AcmAppFileNew() cannot create file !");
}

// sox's own files: the sample count and format the reader finds are what sox wrote.
TEST(WaveReader, ReadsWhatSoxWrites)
{
    struct SoxCase
    {
        const char *options;
        std::uint16_t tag;
        std::uint32_t samples; // 0.5 s at 8000 Hz
    };
    // For the ADPCM cases, 0 means the count is only required to be at least 4000.
    const SoxCase cases[] = {{"-e unsigned -b 8", 1, 4000},  {"-e signed -b 16", 1, 4000},
                             {"-e gsm-full-rate", 49, 4000}, {"-e ima-adpcm", 17, 0},
                             {"-e ms-adpcm", 2, 0},          {"-e mu-law", 7, 4000}};
    if (std::system("sox --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "sox is not installed (scripts/setup installs it)";
    test::TempDir dir;
    for (const SoxCase &c : cases) {
        SCOPED_TRACE(c.options);
        const std::filesystem::path path = dir / "clip.wav";
        const std::string command = std::string("sox -n -r 8000 -c 1 ") + c.options + " '"
            + path.string() + "' synth 0.5 sine 440 2> /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const WaveParse parse = ParseWave(test::ReadFileBytes(path));
        ASSERT_EQ(parse.error, kWaveOk) << parse.problem;
        EXPECT_EQ(parse.info.format.formatTag, c.tag);
        EXPECT_EQ(parse.info.format.samplesPerSec, 8000u);
        // ADPCM files carry a fact count of whole blocks; sox pads the last one.
        if (c.samples != 0)
            EXPECT_EQ(parse.info.sampleCount, c.samples);
        else
            EXPECT_GE(parse.info.sampleCount, 4000u);
        // sox writes data last, so the file ends at the data plus its pad byte when the size is
        // odd.
        EXPECT_EQ(std::filesystem::file_size(path),
                  parse.info.dataOffset + parse.info.dataSize + (parse.info.dataSize & 1));
    }
}

TEST(WaveReader, ClipDurationIsWholeSecondsAndAHalf)
{
    WaveFormat format = PlainWaveFormat();
    // Nine whole seconds of bytes become 9000 ms plus the half second, 9500; the extra 56 bytes
    // fall under a second and do not count.
    EXPECT_EQ(ClipDurationMs(22050 * 9 + 56, format), 9500u);
    // 100 bytes are under one second, so only the half second remains: 500.
    EXPECT_EQ(ClipDurationMs(100, format), 500u);
    format.avgBytesPerSec = 0;
    // With no bytes a second the result is the half second alone rather than a division by zero.
    EXPECT_EQ(ClipDurationMs(22050 * 9, format), 500u);
}

} // namespace
} // namespace vmk
