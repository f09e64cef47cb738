// vmktool sound on a temporary catalogue: info, import, export and delete of a photo's clip.

#include "TempDir.h"
#include "TestFiles.h"
#include "VmkToolRun.h"
#include "sound/WaveReader.h"
#include "sound/WaveWriter.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vmk {
namespace {

using test::RunVmkTool;

// A fixture that gives each test a catalogue holding a photo named "beach" and a clip file beside
// it in the temporary directory.
class SoundToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every later vmktool call is made against this catalogue, so its creation must succeed
        // first.
        ASSERT_EQ(RunVmkTool({"new", catalogue}).exitCode, 0);
        std::string error;
        // Ten bytes of 1 are enough as the thumbnail for put to exit 0 here.
        ASSERT_TRUE(WritePrivateFile(dir / "thumb.jpg", std::vector<std::uint8_t>(10, 1), error));
        // Adds the photo "beach", the name every sound command in these tests uses to address the
        // clip.
        ASSERT_EQ(
            RunVmkTool({"put", catalogue, "beach", "4", (dir / "thumb.jpg").string()}).exitCode, 0);
        // One second of 22 050 Hz, 8 bit, mono, as the program records it.
        const std::vector<std::uint8_t> format = PlainWaveFormat().chunkBytes();
        // 0x80 is the midpoint of unsigned 8-bit samples, so the clip is silence; at one byte a
        // sample, 22050 bytes give 22050 samples.
        const std::vector<std::uint8_t> samples(22050, 0x80);
        // Only fmt and data, with no fact chunk, so the sample count has to come from the data
        // size.
        const RiffChunk chunks[] = {{"fmt ", format}, {"data", samples}};
        // The built bytes are kept so that an export can be compared with them byte for byte.
        clip = BuildWave(chunks);
        ASSERT_TRUE(WritePrivateFile(dir / "clip.wav", clip, error)) << error;
    }

    // Must stay declared before catalogue: members are set up in declaration order, and catalogue
    // is built from dir.
    test::TempDir dir;
    const std::string catalogue = (dir / "c.vmk").string();
    std::vector<std::uint8_t> clip;
};

TEST_F(SoundToolTest, ImportInfoExportDelete)
{
    const std::string in = (dir / "clip.wav").string();
    const std::string out = (dir / "out.wav").string();
    ASSERT_EQ(RunVmkTool({"sound", "import", catalogue, "beach", in}).exitCode, 0);

    // A second import onto a photo that already has a clip is refused with exit 1; the message is
    // matched as the tool prints it.
    const test::ToolResult second = RunVmkTool({"sound", "import", catalogue, "beach", in});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_NE(second.err.find("Sound file already exist"), std::string::npos) << second.err;

    // info is asked both of the stored clip and of the file on disk, and both must print the same
    // lines.
    for (const std::vector<std::string> &info :
         {std::vector<std::string>{"sound", "info", catalogue, "beach"},
          std::vector<std::string>{"sound", "info", in}}) {
        // The argument count tells the two forms apart in a failure: 4 for the catalogue form, 3
        // for the file form.
        SCOPED_TRACE(info.size());
        const test::ToolResult shown = RunVmkTool(info);
        ASSERT_EQ(shown.exitCode, 0) << shown.err;
        EXPECT_NE(shown.out.find("format: PCM (tag 1), 1 channel, 22050 Hz, 8 bit"),
                  std::string::npos)
            << shown.out;
        EXPECT_NE(shown.out.find("samples: 22050\n"), std::string::npos) << shown.out;
        // The length is whole seconds plus half a second, as ClipDurationMs is tested elsewhere,
        // so one second of samples shows as 1500 ms.
        EXPECT_NE(shown.out.find("length: 1500 ms\n"), std::string::npos) << shown.out;
    }

    ASSERT_EQ(RunVmkTool({"sound", "export", catalogue, "beach", out}).exitCode, 0);
    // Export must give back exactly the bytes that were imported.
    EXPECT_EQ(test::ReadFileBytes(out), clip);

    ASSERT_EQ(RunVmkTool({"sound", "delete", catalogue, "beach"}).exitCode, 0);
    // Removed so the existence check below sees only what the failing export leaves behind.
    std::filesystem::remove(out);
    const test::ToolResult none = RunVmkTool({"sound", "export", catalogue, "beach", out});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.err.find("has no sound clip"), std::string::npos) << none.err;
    EXPECT_FALSE(std::filesystem::exists(out));
    // After delete, info on the catalogue entry fails too.
    EXPECT_EQ(RunVmkTool({"sound", "info", catalogue, "beach"}).exitCode, 1);
}

TEST_F(SoundToolTest, ConvertWritesOutOnlyWhenItCan)
{
    const std::string in = (dir / "clip.wav").string();
    const std::string out = (dir / "out.wav").string();
    // Each name given to --to, with the format tag the output must then carry.
    const std::pair<const char *, std::uint16_t> formats[] = {{"gsm", kWaveFormatGsm610},
                                                              {"mp3", kWaveFormatMpegLayer3}};
    for (const auto &[name, tag] : formats) {
        SCOPED_TRACE(name);
        // Cleared each round so a file left by the previous format cannot pass this one.
        std::filesystem::remove(out);
        const test::ToolResult converted = RunVmkTool({"sound", "convert", in, out, "--to", name});
        ASSERT_EQ(converted.exitCode, 0) << converted.err;
        const WaveParse parse = ParseWave(test::ReadFileBytes(out));
        ASSERT_EQ(parse.error, kWaveOk) << parse.problem;
        EXPECT_EQ(parse.info.format.formatTag, tag);
        // The source's count of 22050 must survive coding into either format.
        EXPECT_EQ(parse.info.sampleCount, 22050u);
        // No file named out.part may remain after a successful conversion.
        EXPECT_FALSE(std::filesystem::exists(out + ".part"));
    }

    // A source it cannot read leaves no output.
    std::filesystem::remove(out);
    const test::ToolResult unreadable =
        RunVmkTool({"sound", "convert", (dir / "missing.wav").string(), out, "--to", "mp3"});
    EXPECT_EQ(unreadable.exitCode, 1);
    EXPECT_FALSE(std::filesystem::exists(out));

    // A missing --to or an unknown format name is a command-line error, exit 2, unlike the exit 1
    // of a failure at run time.
    EXPECT_EQ(RunVmkTool({"sound", "convert", in, out}).exitCode, 2);
    EXPECT_EQ(RunVmkTool({"sound", "convert", in, out, "--to", "ogg"}).exitCode, 2);
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(SoundToolTest, RefusesDamagedFilesAndWrongCommandLines)
{
    std::vector<std::uint8_t> damaged = clip;
    // Halving the file leaves the data chunk declaring more bytes than remain, which info must
    // report.
    damaged.resize(damaged.size() / 2);
    std::string error;
    ASSERT_TRUE(WritePrivateFile(dir / "cut.wav", damaged, error));
    const test::ToolResult cut = RunVmkTool({"sound", "info", (dir / "cut.wav").string()});
    EXPECT_EQ(cut.exitCode, 1);
    EXPECT_NE(cut.err.find("\"data\" chunk"), std::string::npos) << cut.err;

    struct Case
    {
        std::vector<std::string> args;
        int exitCode;
    };
    // Too few arguments give 2; an unknown photo or a missing file gives 1.
    const Case cases[] = {{{"sound", "play", catalogue}, 2},
                          {{"sound", "export", catalogue, "beach"}, 2},
                          {{"sound", "delete", catalogue}, 2},
                          {{"sound", "delete", catalogue, "nobody"}, 1},
                          {{"sound", "info", (dir / "none.wav").string()}, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args[1] + " " + std::to_string(c.args.size()));
        EXPECT_EQ(RunVmkTool(c.args).exitCode, c.exitCode);
    }
}

} // namespace
} // namespace vmk
