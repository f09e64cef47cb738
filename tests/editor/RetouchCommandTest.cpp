/*
 * Runs the vmk tool's retouch command as a child process on a generated 160 x 120 PNG and checks
 * what it writes. It compares the edited pixels against undo, redo and replay, expects identical
 * files for one or two threads, and matches quarter turns, mirror and crop against ImageMagick. It
 * also checks that EXIF tags survive (via exiv2), that masked functions stay inside their mask,
 * that text stays inside its box, and that photos can be edited inside a catalogue. Refused input
 * must exit with 2 and write nothing; a failure while working exits with 1.
 */
#include "PeerTools.h"
#include "TempDir.h"
#include "VmkToolRun.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vmk::test {
namespace {

std::vector<char> FileBytes(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class RetouchCommand : public ::testing::Test
{
protected:
    // Each test gets a fresh temporary directory with the 160 x 120 test picture saved as p.png;
    // retouch results go to out.png beside it.
    void SetUp() override
    {
        CIDImage image;
        FromRgb(TestPicture(160, 120), image);
        ASSERT_EQ(image.SaveFile(m_picture, ImageFormat::Png, 0), codec::kOk);
    }

    ToolResult retouch(std::vector<std::string> tail)
    {
        // Arguments run in this order: the command, the input, the output, then the operations and
        // options as given.
        std::vector<std::string> args{"retouch", m_picture.string(), m_out.string()};
        args.insert(args.end(), tail.begin(), tail.end());
        return RunVmkTool(args);
    }

    TempDir m_dir;
    std::filesystem::path m_picture = m_dir / "p.png";
    std::filesystem::path m_out = m_dir / "out.png";
};

// A history that touches most single-picture functions, including a non-quarter rotate, a resize
// and sharpen in both directions, so replay and threading are checked over many kinds of step.
const std::vector<std::string> kMixedHistory = {
    "crop:10,5,150,115", "rotate:90",     "mirror",     "auto:10,-5",  "brightness:10,20,-30,40",
    "balance:5,-5,10",   "hsl:20,-30,10", "sharpen:50", "sharpen:-40", "resize:100,100",
    "rotate:-33",        "grey"};

TEST_F(RetouchCommand, UndoRedoAndReplayGiveTheEditedPixels)
{
    std::vector<std::string> args = kMixedHistory;
    args.push_back("--check-replay");
    const ToolResult result = retouch(args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // --check-replay must succeed, and the tool's report must include the hsl step followed by ":
    // ".
    EXPECT_NE(result.out.find("hsl:20,-30,10: "), std::string::npos);
}

TEST_F(RetouchCommand, OneThreadOrTwoWriteTheSameFile)
{
    std::vector<std::vector<char>> files;
    // Two runs of the same history that differ only in --threads; their output files must be equal
    // byte for byte.
    for (const char *threads : {"1", "2"}) {
        std::vector<std::string> args = kMixedHistory;
        args.insert(args.end(), {"--threads", threads});
        const ToolResult result = retouch(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        files.push_back(FileBytes(m_out));
    }
    EXPECT_EQ(files[0], files[1]);
}

TEST_F(RetouchCommand, QuarterTurnsMirrorAndCropMatchImageMagick)
{
    struct Case
    {
        const char *op;
        const char *peer;
    };
    // The crop takes left, top, right and bottom, with right and bottom exclusive: 10,20,110,70 is
    // 100 wide and 50 high from 10,20, which is ImageMagick's 100x50+10+20. +repage drops the page
    // offset the crop would otherwise leave in the PNG.
    const Case cases[] = {{"rotate:90", "-rotate 90"},
                          {"rotate:-90", "-rotate -90"},
                          {"rotate:180", "-rotate 180"},
                          {"mirror", "-flop"},
                          {"crop:10,20,110,70", "-crop 100x50+10+20 +repage"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.op);
        ASSERT_EQ(retouch({c.op}).exitCode, 0);
        const auto peer = m_dir / "peer.png";
        ASSERT_EQ(Shell("convert " + Quote(m_picture) + ' ' + c.peer + ' ' + Quote(peer)), 0);
        // compare -metric AE prints the count of differing pixels on its error stream, hence 2>&1;
        // 0 means identical, and null: discards the difference image.
        EXPECT_EQ(ShellOutput("{ compare -metric AE " + Quote(m_out) + ' ' + Quote(peer)
                              + " null: 2>&1; }"),
                  "0");
    }
}

TEST_F(RetouchCommand, AnEditedExifJpegKeepsItsTags)
{
    const auto camera = std::filesystem::path(VMK_TEST_DATA_DIR) / "images/exif/camera.jpg";
    const auto out = m_dir / "edited.jpg";
    const ToolResult result =
        RunVmkTool({"retouch", camera.string(), out.string(), "grey", "rotate:90", "hsl:10,0,0"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string tags = ShellOutput("exiv2 -pa " + Quote(camera));
    // First makes sure the camera file really has Exif tags; then the full tag listing of the
    // edited file must equal the camera file's.
    ASSERT_NE(tags.find("Exif.Image.Make"), std::string::npos);
    EXPECT_EQ(ShellOutput("exiv2 -pa " + Quote(out)), tags);
}

TEST_F(RetouchCommand, RefusesWrongOperationsWithUsage)
{
    // Each case holds one bad value or name: an amount past 100 or -100, a missing value, a turn
    // out of range, a zero size, an empty crop, an unknown function, an argument where none is
    // taken, or an out-of-range option.
    const std::vector<std::string> cases[] = {{"hsl:101,0,0"},
                                              {"brightness:1,2,3"},
                                              {"sharpen:-101"},
                                              {"rotate:400"},
                                              {"resize:0,10"},
                                              {"crop:5,5,5,9"},
                                              {"blur:3"},
                                              {"grey:1"},
                                              {"mirror", "--quality", "49"},
                                              {"grey", "--threads", "0"}};
    for (const auto &args : cases) {
        SCOPED_TRACE(args[0]);
        const ToolResult result = retouch(args);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_FALSE(std::filesystem::exists(m_out));
    }
}

// Each masked function: inside the rectangle the pixels of the whole-picture function, outside
// the input's; a mask that is its inverse twice is the same; the history replays.
TEST_F(RetouchCommand, MaskedFunctionsChangeOnlyTheMask)
{
    const std::pair<const char *, const char *> functions[] = {
        {"area-brightness:30,-20,10,40", "brightness:30,-20,10,40"},
        {"area-balance:40,-30,5", "balance:40,-30,5"},
        {"area-hsl:45,30,-20", "hsl:45,30,-20"},
        {"area-sharpen:-60", "sharpen:-60"}};
    // Loads a written file and turns it into packed RGB, three bytes a pixel.
    const auto load = [](const std::filesystem::path &path) {
        CIDImage image;
        EXPECT_EQ(image.LoadFile(path), codec::kOk);
        return ToRgb(image);
    };
    const Rgb input = load(m_picture);
    for (const auto &[area, whole] : functions) {
        SCOPED_TRACE(area);
        // Runs the whole-picture function first, to get the pixels the masked run must show inside
        // the rectangle.
        ASSERT_EQ(retouch({whole}).exitCode, 0);
        const Rgb everywhere = load(m_out);
        // A rectangle mask inverted twice must act as the plain rectangle, and the masked history
        // must also replay.
        const ToolResult result = retouch({area, "--mask", "add:rect:20,10,100,80", "--mask",
                                           "invert", "--mask", "invert", "--check-replay"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const Rgb masked = load(m_out);
        ASSERT_EQ(masked.pixels.size(), input.pixels.size());
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x) {
                // The rectangle 20,10,100,80 covers x 20 to 99 and y 10 to 79, so pixel (99,79)
                // takes the whole-picture value and (100,79) the input's.
                const bool inside = x >= 20 && x < 100 && y >= 10 && y < 80;
                // Row-major with three bytes a pixel: pixel (2,1) starts at (1 * 160 + 2) * 3 =
                // 486.
                const std::size_t at = (static_cast<std::size_t>(y) * 160 + x) * 3;
                for (std::size_t c = 0; c < 3; ++c)
                    ASSERT_EQ(masked.pixels[at + c], (inside ? everywhere : input).pixels[at + c])
                        << x << "," << y;
            }
    }
}

TEST_F(RetouchCommand, MasksShapesAndAmountsAreCheckedAndLongOutlinesCut)
{
    // Each of these is refused before any work: a masked function with no mask, an unknown shape
    // or mask mode, too few coordinates, a feather above 100, a left edge past the right, a short
    // colour, a missing or overlong text, or an empty face, among others.
    const std::vector<std::string> refused[] = {
        {"area-sharpen:20"}, // no mask
        {"area-sharpen:20", "--mask", "add:circle:1,2,3,4"},
        {"area-sharpen:20", "--mask", "and:rect:1,2,3,4"},
        {"area-sharpen:20", "--mask", "add:rect:1,2,3"},
        {"area-sharpen:20", "--mask", "add:poly:1,2;3"},
        {"area-sharpen:20", "--mask", "invert", "--feather", "101"},
        {"redeye:1,1,9,9,50,101"},
        {"defocus:star:10,10,50,50:8,8:40"},
        {"defocus:oval:10,10,50:8,8:40"},
        {"defocus:oval:10,10,50,50:8,8:40:hard"},
        {"defocus:oval:50,10,10,50:8,8:40"},
        {"fade:round:10,10,50,50:8,8:40:FFF"},
        {"fade:round:10,10,50,50:8,8:101:FFFFFF"},
        {"fade:round:10,10,50,50:8,8:40"},
        {"clone:0,5,3:1,1;5,5"},
        {"clone:0,0,3,3:1,1;5,5"},
        {"clone:0,5,3,3:1,1;5"},
        {"paint:101,FF0000,5:1,1"},
        {"paint:0,FF00,5:1,1"},
        {"text:10,10,50,50:Arial:400:0:24:FFFFFF"},
        {"text:10,10,5,50:Arial:400:0:24:FFFFFF:a"},
        {"text:10,10,50,50:Arial:400:2:24:FFFFFF:a"},
        {"text:10,10,50,50:Arial:400:0:0:FFFFFF:a"},
        {"text:10,10,50,50::400:0:24:FFFFFF:a"},
        {"text:10,10,50,50:Arial:400:0:24:FFFFFF:" + std::string(2001, 'x')}};
    for (const auto &args : refused) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const ToolResult result = retouch(args);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_FALSE(std::filesystem::exists(m_out));
    }
    // With no mask at all, the refusal names the function and says a mask must be made first.
    EXPECT_NE(
        retouch({"area-hsl:10,0,0"})
            .err.find("Edit mask must be created before using Hue, Saturation, Light in area"),
        std::string::npos);

    std::string points;
    // 1200 outline points zig-zag across the width at heights 0, 50 and 100; for example, i = 161
    // gives "1,100".
    for (int i = 0; i < 1200; ++i)
        points += (i ? ";" : "") + std::to_string(i % 160) + "," + std::to_string(i % 3 * 50);
    // The tool goes on with the first 1000 points and warns on its error stream, and the history,
    // redeye included, still replays.
    const ToolResult cut =
        retouch({"area-brightness:50,0,0,0", "--mask", "add:poly:" + points, "--feather", "5",
                 "redeye:10,10,40,30,50,75", "--check-replay"});
    EXPECT_EQ(cut.exitCode, 0) << cut.err;
    EXPECT_NE(cut.err.find("Freehand Mask contains too many points (>1000)\nOnly first 1000 are "
                           "being used"),
              std::string::npos);
}

// The text, colons and all, inside its box; the rest of the picture as it was.
TEST_F(RetouchCommand, TextIsDrawnInItsBoxAndReplays)
{
    // The text is the last field, so its colons stay part of the words; the box runs from 30,20 to
    // 130,100.
    const ToolResult result =
        retouch({"text:30,20,130,100:DejaVu Sans:700:1:14:FF00FF:Time: 10:30, wrapped words",
                 "--check-replay"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    CIDImage input, output;
    ASSERT_EQ(input.LoadFile(m_picture), codec::kOk);
    ASSERT_EQ(output.LoadFile(m_out), codec::kOk);
    int changed = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * 160 + x) * 3;
            // A pixel counts as changed when any of its three bytes differs. Each changed pixel
            // must lie in the box, and more than 200 must change, so the text was really drawn.
            if (std::memcmp(input.Pixels() + at, output.Pixels() + at, 3) == 0)
                continue;
            ++changed;
            EXPECT_TRUE(x >= 30 && x < 130 && y >= 20 && y < 100) << x << "," << y;
        }
    EXPECT_GT(changed, 200);
}

// Without any face the text cannot be drawn: the message, and nothing written.
TEST_F(RetouchCommand, TextWithoutFontsFailsAndWritesNothing)
{
    // A fontconfig file with no directories leaves no faces to draw with.
    const auto config = m_dir / "fonts.conf";
    {
        std::ofstream out(config);
        out << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    }
    // Runs through the shell so the environment variable reaches the tool; echo appends the exit
    // status to the captured output.
    const std::string output =
        ShellOutput("FONTCONFIG_FILE=" + Quote(config) + " " + Quote(VMK_TOOL) + " retouch "
                    + Quote(m_picture) + " " + Quote(m_out)
                    + " 'text:0,0,100,100:Arial:400:0:24:FFFFFF:Hi' " + "2>&1; echo \"exit $?\"");
    EXPECT_NE(output.find("Error in text processing,\nOperation aborted"), std::string::npos)
        << output;
    EXPECT_NE(output.find("exit 1"), std::string::npos) << output;
    EXPECT_FALSE(std::filesystem::exists(m_out));
}

TEST_F(RetouchCommand, ACropOutsideThePictureWritesNothing)
{
    // A right edge of 161 is past the 160-pixel width; unlike a refused argument, this is found
    // while working and exits with 1.
    const ToolResult result = retouch({"crop:0,0,161,120"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_FALSE(std::filesystem::exists(m_out));
}

TEST_F(RetouchCommand, AnUnreadablePictureFails)
{
    // Three bytes that are not an image.
    WriteBytes(m_picture, {'n', 'o', 't'});
    const ToolResult result = retouch({"grey"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("cannot read"), std::string::npos);
}

TEST_F(RetouchCommand, APhotoIsEditedFromItsCurrentCopyOrItsOriginal)
{
    const std::string catalogue = (m_dir / "c.vmk").string();
    const std::string jpeg = (m_dir / "pic.jpg").string();
    CIDImage image;
    ASSERT_EQ(image.LoadFile(m_picture), codec::kOk);
    ASSERT_EQ(image.SaveFile(jpeg, ImageFormat::Jpeg, 90), codec::kOk);
    // A new catalogue holding the JPEG, which becomes the photo named pic.
    ASSERT_EQ(RunVmkTool({"new", catalogue}).exitCode, 0);
    ASSERT_EQ(RunVmkTool({"import", catalogue, jpeg}).exitCode, 0);
    // In order, on a 160 x 120 photo: the high-resolution copy's size after each edit.
    struct Case
    {
        std::vector<std::string> args;
        const char *size;
    };
    // The cases run in order on the same photo. An edit without --original starts from the current
    // copy; one with it starts from the 160 x 120 original, which must itself never change.
    const Case cases[] = {
        {{"rotate:90"}, "120 x 160"},
        {{"rotate:90", "--check-replay"}, "160 x 120"}, // the current copy turned again
        {{"rotate:90", "--original"}, "120 x 160"},
        {{"crop:0,0,100,50", "--original"}, "100 x 50"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.back());
        std::vector<std::string> args{"retouch", catalogue, "pic", "--photo"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolResult result = RunVmkTool(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::string slots = RunVmkTool({"renditions", catalogue, "pic"}).out;
        // Returns the listing line that begins with start, up to its newline, or empty text when
        // there is none, so the size check then fails.
        const auto slotLine = [&](const std::string &start) {
            const std::size_t at = slots.find(start);
            return at == std::string::npos ? std::string()
                                           : slots.substr(at, slots.find('\n', at) - at);
        };
        EXPECT_NE(slotLine("1 Original: ").find("160 x 120"), std::string::npos) << slots;
        EXPECT_NE(slotLine("2 HighResolution: ").find(c.size), std::string::npos) << slots;
    }
    // An unknown photo name fails with 1.
    EXPECT_EQ(RunVmkTool({"retouch", catalogue, "nobody", "--photo", "grey"}).exitCode, 1);
}

} // namespace
} // namespace vmk::test
