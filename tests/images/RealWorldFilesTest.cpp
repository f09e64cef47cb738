// Files other programs write that this one must read as their peers do: tiled and odd-depth
// TIFFs, BigTIFF under any name, a GIF whose LZW table fills, and a layered-document picture with
// a saved selection. Each is made at test time and compared pixel for pixel with an independent
// reader (tiff2rgba, ImageMagick, Pillow).

#include "PeerTools.h"
#include "TempDir.h"
#include "images/CIDImage.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

using test::Quote;
using test::Shell;

class RealWorldFilesTest : public ::testing::Test
{
protected:
    // A 16-bit RGB source with smooth gradients and detail, as ImageMagick writes it.
    void SetUp() override
    {
        ASSERT_EQ(Shell("convert -size 150x100 gradient:red-blue \\( -size 150x100 plasma:fractal "
                        "-seed 3 \\) -compose blend -define compose:args=50 -composite -depth 16 "
                        + Quote(dir / "source16.tif")),
                  0);
        ASSERT_EQ(Shell("convert " + Quote(dir / "source16.tif") + " -depth 8 "
                        + Quote(dir / "source8.tif")),
                  0);
        ASSERT_EQ(
            Shell("convert " + Quote(dir / "source16.tif") + " " + Quote(dir / "source16.png")), 0);
    }

    test::Rgb Ours(const std::filesystem::path &file)
    {
        CIDImage image;
        const CodecError code = image.LoadFile(file);
        EXPECT_EQ(code, 0u) << file << ": " << ErrorText(code);
        return test::ToRgb(image);
    }

    // libtiff's own reading through its RGBA interface, as a PPM.
    test::Rgb Tiff2Rgba(const std::filesystem::path &file)
    {
        const auto rgba = dir / "peer-rgba.tif";
        if (Shell("tiff2rgba " + Quote(file) + " " + Quote(rgba)) != 0)
            return {};
        return test::PeerDecode(rgba, dir.path());
    }

    test::TempDir dir;
};

TEST_F(RealWorldFilesTest, TiledTiffsReadAsLibtiffReadsThem)
{
    struct Case
    {
        const char *name;
        const char *source;
        const char *options;
    };
    const Case cases[] = {
        {"tiled, raw", "source8.tif", "-t -w 32 -l 48"},
        {"tiled, LZW", "source8.tif", "-t -c lzw"},
        {"tiled, deflate, planar", "source8.tif", "-t -c zip -p separate"},
        {"tiled, JPEG", "source8.tif", "-t -c jpeg"},
        {"tiled, 16 bits, LZW", "source16.tif", "-t -c lzw"},
        {"BigTIFF", "source8.tif", "-8 -c lzw"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir / "case.tif";
        ASSERT_EQ(Shell(std::string("tiffcp ") + c.options + " " + Quote(dir / c.source) + " "
                        + Quote(file)),
                  0);
        const test::Rgb peer = Tiff2Rgba(file);
        ASSERT_GT(peer.width, 0);
        EXPECT_EQ(test::MaxDifference(Ours(file), peer), 0);
    }
    // BigTIFF is known by its content whatever the file is called.
    ASSERT_EQ(Shell("tiffcp -8 " + Quote(dir / "source8.tif") + " " + Quote(dir / "big.dat")), 0);
    EXPECT_EQ(FormatFromContent(dir / "big.dat"), ImageFormat::Tiff);
    EXPECT_EQ(Ours(dir / "big.dat").width, 150);
}

TEST_F(RealWorldFilesTest, DepthsTheRgbaInterfaceRefusesAreRead)
{
    struct Case
    {
        const char *name;
        const char *options;
        int tolerance; // ImageMagick scales 16-bit quanta; ours round from the file's levels
    };
    const Case cases[] = {
        {"32-bit float", "-compress zip -define quantum:format=floating-point -depth 32", 1},
        {"16-bit half float", "-compress zip -define quantum:format=floating-point -depth 16", 1},
        {"64-bit float", "-compress zip -define quantum:format=floating-point -depth 64", 1},
        {"12-bit grey", "-colorspace Gray -depth 12", 1},
        {"4-bit RGB", "-depth 4", 0},
        {"2-bit RGB", "-depth 2", 0},
        {"float, tiled by libtiff", "-compress zip -define quantum:format=floating-point -depth 32",
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto file = dir / "case.tif";
        ASSERT_EQ(
            Shell("convert " + Quote(dir / "source16.png") + " " + c.options + " " + Quote(file)),
            0);
        const test::Rgb peer = test::PeerDecode(file, dir.path());
        ASSERT_GT(peer.width, 0);
        if (std::string(c.name).find("tiled") != std::string::npos) {
            ASSERT_EQ(Shell("tiffcp -t -c zip " + Quote(file) + " " + Quote(dir / "tiled.tif")), 0);
            file = dir / "tiled.tif";
        }
        const int difference = test::MaxDifference(Ours(file), peer);
        EXPECT_GE(difference, 0);
        EXPECT_LE(difference, c.tolerance);
    }
}

TEST_F(RealWorldFilesTest, AGifWhoseCodeTableFillsReadsAsPillowReadsIt)
{
    const auto script = std::filesystem::path(VMK_TEST_DATA_DIR) / "images" / "make-lzw-gif.py";
    const auto full = dir / "full.gif";
    const auto cut = dir / "cut.gif";
    ASSERT_EQ(Shell("/usr/bin/python3 " + Quote(script) + " " + Quote(full) + " 200 150"), 0);
    ASSERT_EQ(Shell("/usr/bin/python3 " + Quote(script) + " " + Quote(cut) + " 200 150 0.5"), 0);
    ASSERT_EQ(Shell("/usr/bin/python3 -c \"from PIL import Image; "
                    "Image.open('"
                    + full.string() + "').convert('RGB').save('" + (dir / "pillow.ppm").string()
                    + "')\""),
              0);
    const test::Rgb pillow = test::ReadPpm(dir / "pillow.ppm");
    EXPECT_EQ(test::MaxDifference(Ours(full), pillow), 0);

    // Cut in the middle of its data: the rows decoded before the cut, white below.
    const test::Rgb partial = Ours(cut);
    ASSERT_EQ(partial.width, 200);
    ASSERT_EQ(partial.height, 150);
    const std::size_t row = 200 * 3;
    EXPECT_TRUE(std::equal(partial.pixels.begin(), partial.pixels.begin() + row * 20,
                           pillow.pixels.begin()));
    EXPECT_TRUE(std::all_of(partial.pixels.end() - static_cast<std::ptrdiff_t>(row),
                            partial.pixels.end(), [](std::uint8_t v) { return v == 255; }));
}

// A flat layered-document picture of mid grey with a fourth channel that is all zero: without a
// negative layer count it is a saved selection and the grey shows; with one it is transparency and
// the picture is white.
std::vector<std::uint8_t> PsdWithExtraChannel(bool transparency)
{
    constexpr int kSide = 4;
    std::vector<std::uint8_t> psd = {'8', 'B', 'P', 'S', 0,     1, 0, 0, 0,     0, 0, 0, 0,
                                     4,   0,   0,   0,   kSide, 0, 0, 0, kSide, 0, 8, 0, 3};
    const auto be32 = [&psd](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            psd.push_back(static_cast<std::uint8_t>(v >> shift));
    };
    be32(0); // colour mode data
    be32(0); // resources
    if (transparency) {
        be32(6); // layers and masks: layer info of 2 bytes, layer count -1
        be32(2);
        psd.push_back(0xFF);
        psd.push_back(0xFF);
    } else {
        be32(0);
    }
    psd.push_back(0); // raw
    psd.push_back(0);
    for (int channel = 0; channel < 4; ++channel)
        psd.insert(psd.end(), kSide * kSide, channel < 3 ? 100 : 0);
    return psd;
}

TEST_F(RealWorldFilesTest, OnlyAChannelTheFileCallsTransparencyIsUsedAsIt)
{
    for (const bool transparency : {false, true}) {
        SCOPED_TRACE(transparency);
        const std::vector<std::uint8_t> psd = PsdWithExtraChannel(transparency);
        CIDImage image;
        ASSERT_EQ(image.LoadMemory(psd.data(), psd.size(), ImageFormat::Psd), 0u);
        EXPECT_EQ(image.Pixels()[0], transparency ? 255 : 100);
    }
}

TEST_F(RealWorldFilesTest, EachRefusalSaysWhyOnASecondLine)
{
    const auto bytesOf = [](std::string_view text) {
        return std::vector<std::uint8_t>(text.begin(), text.end());
    };
    std::vector<std::uint8_t> tiff = test::ReadFileBytes(dir / "source8.tif");
    tiff.resize(300);
    CIDImage png;
    test::FromRgb(test::TestPicture(40, 30), png);
    std::vector<std::uint8_t> pngBytes;
    ASSERT_EQ(png.SaveMemory(pngBytes, ImageFormat::Png, 0), 0u);
    pngBytes.resize(pngBytes.size() / 2);
    struct Case
    {
        const char *name;
        const char *file;
        std::vector<std::uint8_t> bytes;
        std::string message;
    };
    const Case cases[] = {
        {"WebP", "a.webp", bytesOf(std::string_view("RIFF\x20\0\0\0WEBPVP8 \0\0\0\0", 20)),
         "error on file open\nnot a picture format this program reads: WebP"},
        {"WebP named .jpg", "a.jpg",
         bytesOf(std::string_view("RIFF\x20\0\0\0WEBPVP8 \0\0\0\0", 20)),
         "bad JPG file\nnot a picture format this program reads: WebP"},
        {"HEIF", "a.heic",
         bytesOf(std::string_view("\0\0\0\x18"
                                  "ftypheic\0\0\0\0",
                                  16)),
         "error on file open\nnot a picture format this program reads: HEIF"},
        {"text", "a.txt", bytesOf("hello"),
         "error on file open\nnot a picture format this program recognises"},
        {"PNG cut short", "a.png", pngBytes, "bad PNG file\nthe file ends inside its picture data"},
        {"TIFF cut in its directory", "a.tif", tiff, "invalid TIFF file\n"},
        {"JPEG cut in its headers", "a.jpg",
         bytesOf(std::string_view("\xFF\xD8\xFF\xE0\x00\x10JFIF\0\x01\x01", 13)), "bad JPG file\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteBytes(dir / c.file, c.bytes);
        CIDImage image;
        const CodecError code = image.LoadFile(dir / c.file);
        ASSERT_NE(code, 0u);
        const std::string message = image.ErrorMessage(code);
        // The first line is the result number's text; a second line always says why.
        EXPECT_TRUE(message.starts_with(c.message)) << message;
        const std::size_t lineEnd = message.find('\n');
        ASSERT_NE(lineEnd, std::string::npos) << message;
        EXPECT_GT(message.size(), lineEnd + 1) << message;
    }
}

} // namespace
} // namespace vmk
