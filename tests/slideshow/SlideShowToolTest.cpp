// vmktool slideshow: the change between two photos as PNG frames.

#include "SlideShowFixtures.h"

#include <filesystem>

#include <gtest/gtest.h>

namespace vmk {
namespace {

namespace fs = std::filesystem;

// Loads a PNG and packs the pixel at (x, y) as 0xffRRGGBB from three bytes a pixel. A picture that
// fails to load is empty, and the function then returns 0, which no Near check with a nonzero
// colour can match.
std::uint32_t pixelOf(const fs::path &png, int x, int y)
{
    CIDImage image;
    EXPECT_EQ(image.LoadFile(png), 0u) << png;
    if (image.IsEmpty())
        return 0;
    // The cast to size_t is made before multiplying, so y times width is computed without int
    // overflow. For example, (20, 5) on a 64-wide picture is byte (20 × 64 + 5) × 3 = 3855.
    const std::uint8_t *p = image.Pixels() + (static_cast<std::size_t>(y) * image.Width() + x) * 3;
    return 0xff000000u | p[0] << 16 | p[1] << 8 | p[2];
}

std::size_t frameCount(const fs::path &folder)
{
    // Counts every entry in the folder, so the folder must hold only the frames the tool wrote.
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
}

TEST(SlideShowTool, WritesTheFramesOfAWipe)
{
    test::TempDir dir;
    const std::string catalogue = test::MakeColouredCatalogue(
        dir, {{"red", 255, 0, 0, 160, 120}, {"green", 0, 255, 0, 160, 120}});
    const fs::path out = dir / "frames";
    // 64 x 48, Wipe Right fast: 64 steps of a column, 18 ms apart; at 10 frames a second.
    const test::ToolResult result =
        test::RunVmkTool({"slideshow", catalogue, out.string(), "--from", "red", "--to", "green",
                          "--effect", "1", "--speed", "2", "--size", "64x48", "--fps", "10"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The summary pairs 64 steps × 18 ms = 1152 ms with 13 frames at 10 a second, that is 100 ms
    // apart.
    EXPECT_EQ(result.out, "effect 1, 1152 ms, 13 frames of 64 x 48\n");
    EXPECT_EQ(frameCount(out), 13u);
    // The pictures are 64 x 48 (4:3 fits exactly). Frame 1 at 100 ms: steps 0..2, columns 0..5.
    EXPECT_TRUE(test::Near(pixelOf(out / "frame-0001.png", 5, 20), 0, 255, 0));
    EXPECT_TRUE(test::Near(pixelOf(out / "frame-0001.png", 6, 20), 255, 0, 0));
    // Frame 12 is the last one written, and its bottom-right corner is already green.
    EXPECT_TRUE(test::Near(pixelOf(out / "frame-0012.png", 63, 47), 0, 255, 0));
}

TEST(SlideShowTool, AlternatingEffectsGiveTheirFirstChangeAndBadPhotosShowTheBackground)
{
    test::TempDir dir;
    const std::string catalogue =
        test::MakeColouredCatalogue(dir, {{"red", 255, 0, 0, 160, 120}, {"bad", 0, 0, 0, 0, 0}});
    const fs::path out = dir / "frames";
    const test::ToolResult result =
        test::RunVmkTool({"slideshow", catalogue, out.string(), "--from", "red", "--to", "bad",
                          "--effect", "22", "--size", "32x24", "--fps", "1"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(result.out.starts_with("effect 2, ")) << result.out; // Wipe Left first
    // The undecodable photo is reported on stderr, but the exit code stays 0.
    EXPECT_NE(result.err.find("\"bad\" has no picture"), std::string::npos);
    // The name is built as "frame-000" plus the index, which matches the four-digit names only
    // while the last index is below 10. At 1 frame a second this test keeps it there.
    const fs::path last = out / ("frame-000" + std::to_string(frameCount(out) - 1) + ".png");
    // The unusable picture leaves the show background, near Rgb(0, 0, 64), on the final frame.
    EXPECT_TRUE(test::Near(pixelOf(last, 0, 0), 0, 0, 64));
}

TEST(SlideShowTool, RefusesWrongValues)
{
    test::TempDir dir;
    const std::string catalogue =
        test::MakeColouredCatalogue(dir, {{"red", 255, 0, 0, 16, 12}, {"blue", 0, 0, 255, 16, 12}});
    const std::string out = (dir / "frames").string();
    const std::vector<std::string> base = {"slideshow", catalogue, out, "--from", "red"};
    // Each case is appended to the base arguments. Rejected values and an unknown photo give exit
    // code 1. Speed 3 and a missing --to give 2.
    const std::pair<std::vector<std::string>, int> cases[] = {
        {{"--to", "blue", "--effect", "26"}, 1},
        {{"--to", "blue", "--size", "0x10"}, 1},
        {{"--to", "blue", "--size", "640"}, 1},
        {{"--to", "blue", "--fps", "0"}, 1},
        {{"--to", "blue", "--speed", "3"}, 2},
        {{"--to", "nobody"}, 1},
        {{}, 2}, // --to is required
    };
    for (const auto &[extra, code] : cases) {
        std::vector<std::string> args = base;
        args.insert(args.end(), extra.begin(), extra.end());
        // For the empty case the last argument is "red", the --from value.
        SCOPED_TRACE(args.back());
        EXPECT_EQ(test::RunVmkTool(args).exitCode, code);
    }
}

} // namespace
} // namespace vmk
