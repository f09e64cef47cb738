// vmktool convert and identify.

#include "Command.h"
#include "PeerTools.h"
#include "TempDir.h"
#include "TestFiles.h"
#include "VmkToolRun.h"

#include <algorithm>
#include <csignal>
#include <functional>

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace vmk {
namespace {

using Result = vmk::test::ToolResult;

using vmk::test::RunVmkTool;

// Fitting 400 × 300 into 150 × 100 takes the smaller ratio, 100 / 300, giving 133.3 × 100, stored
// as 133 × 100.
TEST(ImageCommandsTest, ConvertFitsAndIdentifyDescribes)
{
    test::TempDir dir;
    CIDImage image;
    test::FromRgb(test::TestPicture(400, 300), image);
    image.SetResolution(72, 72);
    ASSERT_EQ(image.SaveFile(dir / "in.png", ImageFormat::Png, 0), 0u);

    const Result converted =
        RunVmkTool({"convert", (dir / "in.png").string(), (dir / "out.jpg").string(), "--quality",
                    "70", "--fit", "150x100", "--hq"});
    EXPECT_EQ(converted.exitCode, vmktool::kExitOk) << converted.err;
    EXPECT_EQ(converted.out, (dir / "out.jpg").string() + ": JPEG 133 x 100\n");

    const Result identified = RunVmkTool({"identify", (dir / "out.jpg").string()});
    EXPECT_EQ(identified.exitCode, vmktool::kExitOk);
    // The 72 dpi set on the PNG is carried into the JPEG and reported by identify.
    EXPECT_EQ(identified.out, "format: JPEG\nsize: 133 x 100\nresolution: 72 x 72 dpi\nexif: no\n");

    ASSERT_EQ(
        RunVmkTool({"convert", (dir / "out.jpg").string(), (dir / "out.tif").string()}).exitCode,
        vmktool::kExitOk);
    EXPECT_NE(RunVmkTool({"identify", (dir / "out.tif").string()}).out.find("format: TIFF"),
              std::string::npos);
}

// identify succeeds exactly when a whole decode does, with the decode's reason or description.
void ExpectIdentifyTellsWhatAWholeDecodeTells(const std::filesystem::path &path)
{
    CIDImage whole;
    // A decode counts only if LoadFile returns 0 and leaves pixels.
    const bool decodes = whole.LoadFile(path) == 0 && !whole.IsEmpty();
    const Result identified = RunVmkTool({"identify", path.string()});
    if (!decodes) {
        EXPECT_EQ(identified.exitCode, vmktool::kExitFailed);
        // The reason the whole decode gives must appear in identify's error output.
        EXPECT_NE(identified.err.find(whole.ErrorReason()), std::string::npos) << identified.err;
        return;
    }
    EXPECT_EQ(identified.exitCode, vmktool::kExitOk) << identified.err;
    // The format is written as JPEG because every file given here is a JPEG.
    EXPECT_EQ(identified.out,
              "format: JPEG\nsize: " + std::to_string(whole.Width()) + " x "
                  + std::to_string(whole.Height())
                  + "\nresolution: " + std::to_string(whole.ResolutionX()) + " x "
                  + std::to_string(whole.ResolutionY())
                  + " dpi\nexif: " + (whole.HasExif() ? "yes" : "no") + "\n");
}

TEST(ImageCommandsTest, IdentifyTellsOfJpegsWhatAWholeDecodeTells)
{
    const std::filesystem::path data = std::filesystem::path(VMK_TEST_DATA_DIR) / "images";
    for (const char *name :
         {"exif/camera.jpg", "corpus/plain.jpg", "corpus/cmyk.jpg", "corpus/progressive.jpg",
          "corpus/no-end-marker.jpg", "corpus/jpeg-tiny-claims-57-megapixels.jpg",
          "early-marker-huge.jpg"}) {
        SCOPED_TRACE(name);
        ExpectIdentifyTellsWhatAWholeDecodeTells(data / name);
    }
}

// The first byte of the segment after the first `marker` (FF xx) among the headers.
std::size_t SegmentStart(const std::vector<std::uint8_t> &jpeg, std::uint8_t marker)
{
    // The search starts at 2, past the start-of-image marker; each header segment is FF, its
    // marker byte, then a big-endian length that counts its own two bytes, so skipping 2 + length
    // reaches the next marker.
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != marker)
        at += 2 + (std::size_t{jpeg[at + 2]} << 8 | jpeg[at + 3]);
    // The test fails if the loop stopped at a non-FF byte or at the end without meeting the
    // marker.
    EXPECT_TRUE(at + 4 <= jpeg.size() && jpeg[at + 1] == marker) << int{marker};
    return at + 4;
}

// A file of one scan is told from its headers; these damages each make a whole decode refuse it,
// or not, in a way its headers alone do not show.
TEST(ImageCommandsTest, IdentifyTellsOfDamagedScansWhatAWholeDecodeTells)
{
    test::TempDir dir;
    CIDImage image;
    test::FromRgb(test::TestPicture(96, 64), image);
    ASSERT_EQ(image.SaveFile(dir / "clean.jpg", ImageFormat::Jpeg, 90), 0u);
    const std::vector<std::uint8_t> clean = test::ReadFileBytes(dir / "clean.jpg");
    const std::size_t frame = SegmentStart(clean, 0xC0);
    const std::size_t scan = SegmentStart(clean, 0xDA);
    // The scan header's length counts its own two bytes, so its payload ends, and the
    // entropy-coded data begins, at scan + length − 2.
    const std::size_t scanData = scan + (std::size_t{clean[scan - 2]} << 8 | clean[scan - 1]) - 2;
    const std::size_t middle = (scanData + clean.size()) / 2;

    struct Damage
    {
        const char *name;
        std::function<void(std::vector<std::uint8_t> &)> apply;
    };
    const Damage damages[] = {
        {"clean",
         [](auto &) {
         }},
        {"the scan names a Huffman table never defined",
         [&](auto &bytes) {
             // Byte scan + 2 is the first component's Huffman table selector in the scan header.
             bytes[scan + 2] = 0x33;
         }},
        {"the frame names a quantization table never defined",
         [&](auto &bytes) {
             // In the frame payload, offsets 0 to 5 hold the precision, height, width and
             // component count, so offset 8 is the first component's quantization table selector.
             bytes[frame + 8] = 3;
         }},
        {"the scan data is cut in the middle",
         [&](auto &bytes) {
             bytes.resize(middle);
         }},
        {"the end marker is missing",
         [&](auto &bytes) {
             // The two dropped bytes are the end-of-image marker.
             bytes.resize(bytes.size() - 2);
         }},
        {"stray bytes follow the end marker",
         [&](auto &bytes) {
             bytes.insert(bytes.end(), {0x00, 0x12, 0xFF, 0xFF});
         }},
        {"a table marker with no table stands in the scan data",
         [&](auto &bytes) {
             const std::uint8_t marker[] = {0xFF, 0xC4, 0x00, 0x05, 0x1F, 0x00, 0x00};
             bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(middle), std::begin(marker),
                          std::end(marker));
         }},
        {"a second scan follows the first",
         [&](auto &bytes) {
             // The copy runs from the scan marker itself (four bytes before its payload) up to the
             // end marker, and is inserted just before the end marker.
             const std::vector<std::uint8_t> again(
                 clean.begin() + static_cast<std::ptrdiff_t>(scan) - 4, clean.end() - 2);
             bytes.insert(bytes.end() - 2, again.begin(), again.end());
         }},
        {"the scan data is all zero",
         [&](auto &bytes) {
             // Everything from the start of the scan data up to the end marker becomes zero.
             std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(scanData), bytes.end() - 2, 0);
         }},
    };
    for (const Damage &damage : damages) {
        SCOPED_TRACE(damage.name);
        std::vector<std::uint8_t> bytes = clean;
        damage.apply(bytes);
        test::WriteBytes(dir / "damaged.jpg", bytes);
        ExpectIdentifyTellsWhatAWholeDecodeTells(dir / "damaged.jpg");
    }
}

TEST(ImageCommandsTest, ConvertPassesThroughEveryWritableFormat)
{
    test::TempDir dir;
    CIDImage image;
    const test::Rgb picture = test::TestPicture(21, 9);
    test::FromRgb(picture, image);
    ASSERT_EQ(image.SaveFile(dir / "in.png", ImageFormat::Png, 0), 0u);
    std::string previous = (dir / "in.png").string();
    // Each conversion reads the previous one's output, so one lossy step would show in the final
    // comparison.
    for (const char *name : {"a.bmp", "b.pcx", "c.tga", "d.psd", "e.tif", "f.png"}) {
        const std::string next = (dir / name).string();
        const Result converted = RunVmkTool({"convert", previous, next});
        ASSERT_EQ(converted.exitCode, vmktool::kExitOk) << name << converted.err;
        const Result identified = RunVmkTool({"identify", next});
        EXPECT_NE(identified.out.find("size: 21 x 9"), std::string::npos) << identified.out;
        previous = next;
    }
    EXPECT_NE(RunVmkTool({"identify", (dir / "c.tga").string()}).out.find("format: TGA"),
              std::string::npos);
    CIDImage back;
    ASSERT_EQ(back.LoadFile(previous), 0u);
    // An exact match after the whole chain shows that every format in it kept the pixels
    // unchanged.
    EXPECT_EQ(test::MaxDifference(test::ToRgb(back), picture), 0);
}

// A write that fails part way (past a limit on the size of files, as on a full disk) leaves the
// file it would have replaced as it was, and nothing beside it.
TEST(ImageCommandsTest, AFailedConvertLeavesTheFileItWouldReplace)
{
    // The write must fail part way through, so the target already exists with known contents.
    test::TempDir dir;
    CIDImage image;
    test::FromRgb(test::TestPicture(300, 200), image);
    ASSERT_EQ(image.SaveFile(dir / "in.png", ImageFormat::Png, 0), 0u);
    const std::vector<std::uint8_t> before(100, 7);
    test::WriteBytes(dir / "out.bmp", before);

    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    rlimit small = limit;
    // The soft limit alone is lowered, so setrlimit can later put the saved limits back.
    small.rlim_cur = 4096; // the picture takes 180,054 bytes as a BMP
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const Result converted =
        RunVmkTool({"convert", (dir / "in.png").string(), (dir / "out.bmp").string()});
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // Limit and handler are restored before any check, so a failed assertion cannot leave them in
    // place.
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(converted.exitCode, vmktool::kExitFailed);
    EXPECT_NE(converted.err.find("cannot write"), std::string::npos) << converted.err;
    EXPECT_EQ(test::ReadFileBytes(dir / "out.bmp"), before);
    const auto names = [&] {
        std::vector<std::string> found;
        for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    };
    // No temporary or partial file may remain beside the target.
    EXPECT_EQ(names(), (std::vector<std::string>{"in.png", "out.bmp"}));

    ASSERT_EQ(
        RunVmkTool({"convert", (dir / "in.png").string(), (dir / "out.bmp").string()}).exitCode,
        vmktool::kExitOk);
    // 300 × 200 × 3 = 180,000 pixel bytes, with 900-byte rows needing no padding, plus a 54-byte
    // header.
    EXPECT_EQ(std::filesystem::file_size(dir / "out.bmp"), 180'054u);
    EXPECT_EQ(names(), (std::vector<std::string>{"in.png", "out.bmp"}));
}

TEST(ImageCommandsTest, WrongUsageAndUnreadableFiles)
{
    test::TempDir dir;
    // These four bytes start like a JPEG but cannot be decoded.
    test::WriteBytes(dir / "junk.jpg", {0xFF, 0xD8, 0xFF, 0x00});
    struct Case
    {
        std::vector<std::string> args;
        int exitCode;
        const char *message;
    };
    const std::string junk = (dir / "junk.jpg").string();
    const std::string out = (dir / "out.png").string();
    // Usage errors exit with kExitUsage, while files that cannot be read or decoded exit with
    // kExitFailed; each case's message must appear in the error output.
    const Case cases[] = {
        {{"convert", junk}, vmktool::kExitUsage, "OUT is required"},
        {{"convert", junk, out, "--quality", "0"}, vmktool::kExitUsage, "1 to 100"},
        {{"convert", junk, out, "--fit", "10by10"}, vmktool::kExitUsage, "WIDTHxHEIGHT"},
        {{"convert", junk, out, "--fit"}, vmktool::kExitUsage, "--fit: 1 required WxH missing"},
        {{"convert", junk, out, "--sharpen"}, vmktool::kExitUsage, "not expected: --sharpen"},
        {{"convert", junk, (dir / "out.gif").string()}, vmktool::kExitUsage, "cannot write"},
        {{"convert", junk, out}, vmktool::kExitFailed, "bad JPG file"},
        {{"identify"}, vmktool::kExitUsage, "FILE is required"},
        {{"identify", (dir / "missing.png").string()}, vmktool::kExitFailed, "error on file open"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        const Result result = RunVmkTool(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
    // None of the failing cases may leave an output file.
    EXPECT_FALSE(std::filesystem::exists(out));
}

} // namespace
} // namespace vmk
