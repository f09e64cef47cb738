// The codecs against independent decoders and encoders: what this layer writes, ImageMagick and
// netpbm read back; what they write, this layer decodes as they do.

#include "PeerTools.h"
#include "TempDir.h"
#include "images/CIDImage.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

using test::Rgb;

// Each test gets a fresh temporary directory holding source.ppm, a 97 x 61 test picture, and keeps
// the same picture in memory as source, the reference every decode is compared with.
class CodecPeerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp stops the test when convert cannot run, so no case below runs without
        // the peer.
        ASSERT_EQ(test::Shell("convert -version"), 0) << "ImageMagick is needed";
        // 97 x 61 is also the size of the gradient in the alpha ramp below, so the ramp covers the
        // whole picture.
        source = test::TestPicture(97, 61);
        test::WritePpm(dir / "source.ppm", source);
    }

    test::TempDir dir;
    Rgb source;
};

// One lossless writer to check: the format to save in, the output file name, and the netpbm
// program whose PPM output on stdout is compared with the source.
struct LosslessCase
{
    ImageFormat format;
    const char *name;
    const char *netpbm; // the netpbm converter to PPM
};

// Both peers must read every pixel exactly, so the allowed maximum difference is 0.
TEST_F(CodecPeerTest, LosslessWritersAreReadBackExactlyByPeers)
{
    const LosslessCase cases[] = {
        {ImageFormat::Png, "out.png", "pngtopnm"},
        {ImageFormat::Tiff, "out.tif", "tifftopnm"},
    };
    CIDImage image;
    test::FromRgb(source, image);
    for (const LosslessCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Quality 75 is passed although both formats are lossless; the save also sets the image's
        // format, checked on the next line.
        ASSERT_EQ(image.SaveFile(dir / c.name, c.format, 75), 0u) << c.name;
        EXPECT_EQ(image.Format(), c.format);
        // PeerDecode has ImageMagick decode the file; MaxDifference gives the largest sample
        // difference, so 0 means every pixel is identical.
        EXPECT_EQ(test::MaxDifference(test::PeerDecode(dir / c.name, dir.path()), source), 0)
            << c.name << " read by ImageMagick";
        const auto ppm = dir / (std::string(c.name) + ".netpbm.ppm");
        // The converter's stdout is redirected into a second PPM, and a nonzero shell status fails
        // the case before that PPM is read.
        ASSERT_EQ(test::Shell(std::string(c.netpbm) + " " + test::Quote(dir / c.name) + " > "
                              + test::Quote(ppm)),
                  0);
        EXPECT_EQ(test::MaxDifference(test::ReadPpm(ppm), source), 0) << c.name << " by netpbm";
    }
}

// JPEG is lossy, so this layer's decode is compared with the peer's decode of the same file, and
// with the source only through a PSNR floor.
TEST_F(CodecPeerTest, JpegWriterOutputDecodesAsThePeerDecodesIt)
{
    CIDImage image;
    test::FromRgb(source, image);
    // Each quality is written to its own file, q1.jpg to q100.jpg, so the size checks after the
    // loop can compare them.
    for (int quality : {1, 50, 95, 100}) {
        const auto path = dir / ("q" + std::to_string(quality) + ".jpg");
        ASSERT_EQ(image.SaveFile(path, ImageFormat::Jpeg, quality), 0u);
        CIDImage back;
        ASSERT_EQ(back.LoadFile(path), 0u);
        const Rgb ours = test::ToRgb(back);
        EXPECT_EQ(test::MaxDifference(ours, test::PeerDecode(path, dir.path())), 0) << quality;
        const double psnr = test::Psnr(ours, source);
        // The floors step with quality: 95 and 100 must exceed 35 dB, 50 must exceed 28 dB, and 1
        // only 12 dB.
        EXPECT_GT(psnr, quality >= 95 ? 35.0 : quality >= 50 ? 28.0 : 12.0) << quality;
    }
    // Higher quality costs bytes.
    EXPECT_LT(std::filesystem::file_size(dir / "q50.jpg"),
              std::filesystem::file_size(dir / "q95.jpg"));
    // Together with the check above, file sizes must rise strictly from quality 1 to 50 to 95.
    EXPECT_LT(std::filesystem::file_size(dir / "q1.jpg"),
              std::filesystem::file_size(dir / "q50.jpg"));
}

// A picture ImageMagick writes from source.ppm: its name, whose extension picks the format, the
// options, the output prefix, and the largest difference allowed between the two decodes.
struct PeerCase
{
    const char *name;
    const char *arguments; // ImageMagick options; ALPHA adds an alpha ramp from 0 to opaque
    const char *prefix; // ImageMagick's output format prefix, e.g. "PNG8:"
    int tolerance;
};

TEST_F(CodecPeerTest, PicturesWrittenByThePeerDecodeAsThePeerDecodesThem)
{
    // Tolerance is 0 where both decoders must agree exactly; the cases with alpha, 16-bit samples,
    // JPEG compression inside TIFF or CMYK allow 1 to 3.
    const PeerCase cases[] = {
        {"palette.png", "-colors 64", "PNG8:", 0},
        {"palettealpha.png", "ALPHA -colors 64", "PNG8:", 1},
        {"deep.png", "-depth 16", "PNG48:", 1},
        {"greyalpha16.png", "-colorspace Gray ALPHA -define png:color-type=4", "", 1},
        {"greyalpha8.png", "-colorspace Gray ALPHA -depth 8", "", 1},
        {"rgba.png", "ALPHA -depth 8", "", 1},
        {"grey.png", "-colorspace Gray -depth 8", "", 0},
        {"interlaced.png", "-interlace PNG", "", 0},
        {"lzw.tif", "-compress LZW", "", 0},
        {"deflate.tif", "-compress Zip", "", 0},
        {"tiled.tif", "-define tiff:tile-geometry=32x32 -compress Zip", "", 0},
        {"jpeg.tif", "-compress JPEG -quality 90", "", 3},
        {"rgba.tif", "ALPHA -compress Zip", "", 1},
        {"grey.tif", "-colorspace Gray", "", 0},
        {"cmyk.jpg", "-colorspace CMYK", "", 2},
        {"grey.jpg", "-colorspace Gray", "", 0},
        {"progressive.jpg", "-interlace JPEG", "", 0},
        {"plain.jpg", "-quality 85", "", 0},
    };
    // The parentheses are escaped for the shell; the gradient is made at the source's 97 x 61 and
    // copied into the alpha channel with CopyOpacity.
    const std::string alphaRamp =
        "\\( -size 97x61 gradient: \\) -alpha off -compose CopyOpacity -composite";
    for (const PeerCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::string arguments = c.arguments;
        // ALPHA is 5 characters and is replaced where it stands, so "ALPHA -colors 64" becomes the
        // ramp followed by -colors 64.
        if (const auto at = arguments.find("ALPHA"); at != std::string::npos)
            arguments.replace(at, 5, alphaRamp);
        // The prefix sits right before the quoted output path, which makes ImageMagick write that
        // PNG flavour.
        ASSERT_EQ(test::Shell("convert " + test::Quote(dir / "source.ppm") + " " + arguments + " "
                              + c.prefix + test::Quote(dir / c.name)),
                  0)
            << c.name;
        CIDImage image;
        ASSERT_EQ(image.LoadFile(dir / c.name), 0u) << c.name;
        const Rgb peer = test::PeerDecode(dir / c.name, dir.path());
        // An empty peer decode would make the comparison below say nothing, so it stops the case.
        ASSERT_FALSE(peer.pixels.empty()) << c.name;
        const int difference = test::MaxDifference(test::ToRgb(image), peer);
        // A negative difference is read as a size mismatch, as the message says.
        EXPECT_GE(difference, 0) << c.name << ": sizes differ";
        EXPECT_LE(difference, c.tolerance) << c.name;
    }
}

struct DensityCase
{
    const char *name;
    const char *arguments;
    unsigned expected;
};

// Resolution is reported in pixels per inch: centimetre units are converted, and a file without
// units gives 96.
TEST_F(CodecPeerTest, ResolutionComesFromTheHeaderOr96)
{
    // Worked numbers: 118 per cm times 2.54 is 299.72, rounded to 300; 100 per cm gives 254;
    // undefined units fall back to 96.
    const DensityCase cases[] = {
        {"inch.jpg", "-density 300 -units PixelsPerInch", 300},
        {"cm.jpg", "-density 118 -units PixelsPerCentimeter", 300},
        {"none.jpg", "-units Undefined -density 1", 96},
        {"inch.png", "-density 300 -units PixelsPerInch", 300},
        {"inch.tif", "-density 240 -units PixelsPerInch", 240},
        {"cm.tif", "-density 100 -units PixelsPerCentimeter", 254},
    };
    for (const DensityCase &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(test::Shell("convert " + test::Quote(dir / "source.ppm") + " " + c.arguments + " "
                              + test::Quote(dir / c.name)),
                  0);
        CIDImage image;
        ASSERT_EQ(image.LoadFile(dir / c.name), 0u) << c.name;
        EXPECT_EQ(image.ResolutionX(), c.expected) << c.name;
        EXPECT_EQ(image.ResolutionY(), c.expected) << c.name;
    }
    // Every writer keeps the resolution.
    CIDImage image;
    test::FromRgb(source, image);
    // X and Y differ, 200 and 150, so a writer that swapped or merged the axes would fail.
    image.SetResolution(200, 150);
    for (const char *name : {"res.jpg", "res.png", "res.tif"}) {
        // FormatFromExtension picks each writer from the name's extension.
        ASSERT_EQ(image.SaveFile(dir / name, FormatFromExtension(name), 90), 0u);
        CIDImage back;
        ASSERT_EQ(back.LoadFile(dir / name), 0u);
        EXPECT_EQ(back.ResolutionX(), 200u) << name;
        EXPECT_EQ(back.ResolutionY(), 150u) << name;
    }
}

// The format comes from the bytes: a mixed-case extension, an unknown extension, a misleading one
// or none at all does not decide it.
TEST_F(CodecPeerTest, ContentDecidesWhenTheExtensionIsWrongOrMissing)
{
    CIDImage image;
    test::FromRgb(source, image);
    ASSERT_EQ(image.SaveFile(dir / "photo.JPeG", ImageFormat::Jpeg, 90), 0u);
    ASSERT_EQ(image.SaveFile(dir / "photo.dat", ImageFormat::Jpeg, 90), 0u);
    // A PNG under a .jpg name: the loader must still report Png.
    ASSERT_EQ(image.SaveFile(dir / "really-png.jpg", ImageFormat::Png, 90), 0u);
    test::WriteBytes(dir / "noextension", {'h', 'e', 'l', 'l', 'o'});
    struct Case
    {
        const char *name;
        CodecError code;
        ImageFormat format;
    };
    // Failures, an unrecognised file or a missing one, give code 2 and format None; successes keep
    // the detected format and the source width.
    const Case cases[] = {
        {"photo.JPeG", 0, ImageFormat::Jpeg},    {"photo.dat", 0, ImageFormat::Jpeg},
        {"really-png.jpg", 0, ImageFormat::Png}, {"noextension", 2, ImageFormat::None},
        {"missing.png", 2, ImageFormat::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CIDImage loaded;
        EXPECT_EQ(loaded.LoadFile(dir / c.name), c.code) << c.name;
        EXPECT_EQ(loaded.Format(), c.format) << c.name;
        // An image is empty exactly when its load failed.
        EXPECT_EQ(loaded.IsEmpty(), c.code != 0) << c.name;
        if (c.code == 0) {
            EXPECT_EQ(loaded.Width(), source.width) << c.name;
        }
    }
}

} // namespace
} // namespace vmk
