// The BMP, PCX, TGA, PSD, GIF and WBMP codecs against independent decoders and encoders: what
// this layer writes, netpbm, ImageMagick and Pillow read back exactly; what they write, in every
// variant they offer, this layer decodes as they do. Widths 1, 3 and 5 cover the row padding.

#include "PeerTools.h"
#include "TempDir.h"
#include "images/CIDImage.h"

#include <cstring>
#include <functional>

#include <gtest/gtest.h>

namespace vmk {
namespace {

using test::Rgb;
using Bytes = std::vector<std::uint8_t>;

// ImageMagick's decode onto white. It keeps a TGA's rows in stored order and only records the
// origin, so the picture is turned upright explicitly.
Rgb MagickDecode(const std::filesystem::path &path, const std::filesystem::path &scratch)
{
    const std::filesystem::path out = scratch / (path.filename().string() + ".im.ppm");
    if (test::Shell("convert " + test::Quote(path.string() + "[0]")
                    + " -auto-orient -background white -alpha remove -alpha off -colorspace sRGB"
                      " -depth 8 "
                    + test::Quote(out))
        != 0)
        return {};
    return test::ReadPpm(out);
}

// Pillow's decode of a picture's first frame, composited onto white.
Rgb PillowDecode(const std::filesystem::path &path, const std::filesystem::path &scratch)
{
    const std::filesystem::path out = scratch / (path.filename().string() + ".pil.ppm");
    const std::string script =
        "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\n"
        "im = im.convert('RGBA')\nbg = Image.new('RGBA', im.size, (255, 255, 255, 255))\n"
        "bg.alpha_composite(im)\nbg.convert('RGB').save(sys.argv[2], 'PPM')\n";
    if (test::Shell("/usr/bin/python3 -c " + test::Quote(script) + " " + test::Quote(path) + " "
                    + test::Quote(out))
        != 0)
        return {};
    return test::ReadPpm(out);
}

std::uint32_t Le32(const Bytes &b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

void SetLe32(Bytes &b, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// An uncompressed 40-byte-header bitmap turned top-down: rows reversed, height negated.
Bytes BmpTopDown(Bytes b)
{
    const std::uint32_t offset = Le32(b, 10);
    const auto width = static_cast<std::int32_t>(Le32(b, 18));
    const auto height = static_cast<std::int32_t>(Le32(b, 22));
    const unsigned bits = b[28];
    const std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
    Bytes flipped(b.begin(), b.begin() + offset);
    for (int y = height - 1; y >= 0; --y)
        flipped.insert(flipped.end(), b.begin() + offset + y * stride,
                       b.begin() + offset + (y + 1) * stride);
    SetLe32(flipped, 22, static_cast<std::uint32_t>(-height));
    return flipped;
}

// A bitmap with a 124-byte header and colour masks turned into the 40-byte header followed by
// the three masks.
Bytes BmpMasksAfterHeader(Bytes b)
{
    const std::uint32_t offset = Le32(b, 10);
    Bytes out(b.begin(), b.begin() + 14 + 40);
    out.insert(out.end(), b.begin() + 14 + 40, b.begin() + 14 + 52);
    SetLe32(out, 14, 40);
    SetLe32(out, 10, static_cast<std::uint32_t>(out.size()));
    out.insert(out.end(), b.begin() + offset, b.end());
    SetLe32(out, 2, static_cast<std::uint32_t>(out.size()));
    return out;
}

// A bitmap with a 124-byte header cut to the 108-byte version (the last 16 bytes hold only
// colour profile fields).
Bytes BmpVersion4(Bytes b)
{
    const std::uint32_t offset = Le32(b, 10);
    Bytes out(b.begin(), b.begin() + 14 + 108);
    SetLe32(out, 14, 108);
    SetLe32(out, 10, offset - 16);
    out.insert(out.end(), b.begin() + 14 + 124, b.end());
    SetLe32(out, 2, static_cast<std::uint32_t>(out.size()));
    return out;
}

// A 4-bit uncompressed bitmap coded as RLE4: runs of equal pixels, a short absolute run at the
// start of every row, end-of-line and end-of-bitmap codes.
Bytes BmpToRle4(Bytes b)
{
    const std::uint32_t offset = Le32(b, 10);
    const auto width = static_cast<std::int32_t>(Le32(b, 18));
    const auto height = static_cast<std::int32_t>(Le32(b, 22));
    const std::size_t stride = (static_cast<std::size_t>(width) * 4 + 31) / 32 * 4;
    Bytes coded;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t *row = b.data() + offset + y * stride;
        auto index = [&](int x) {
            return x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
        };
        int x = 0;
        if (width >= 3) { // absolute: 3 pixels in 2 bytes, padded to a 16-bit boundary
            coded.insert(coded.end(),
                         {0, 3, static_cast<std::uint8_t>(index(0) << 4 | index(1)),
                          static_cast<std::uint8_t>(index(2) << 4), 0, 0});
            coded.resize(coded.size() - 2);
            x = 3;
        }
        while (x < width) {
            int run = 1;
            while (x + run < width && run < 255 && index(x + run) == index(x))
                ++run;
            coded.push_back(static_cast<std::uint8_t>(run));
            coded.push_back(static_cast<std::uint8_t>(index(x) << 4 | index(x)));
            x += run;
        }
        coded.insert(coded.end(), {0, 0});
    }
    coded.insert(coded.end(), {0, 1});
    b.resize(offset);
    b.insert(b.end(), coded.begin(), coded.end());
    SetLe32(b, 30, 2);
    SetLe32(b, 34, static_cast<std::uint32_t>(coded.size()));
    SetLe32(b, 2, static_cast<std::uint32_t>(b.size()));
    return b;
}

// A 24-bit uncompressed TGA turned into 15 or 16 bits a pixel (5 bits a channel).
Bytes TgaFiveBits(Bytes b, unsigned depth)
{
    const std::size_t start = 18 + b[0];
    Bytes out(b.begin(), b.begin() + start);
    out[16] = static_cast<std::uint8_t>(depth);
    out[17] &= 0xF0;
    for (std::size_t at = start; at + 2 < b.size(); at += 3) {
        const unsigned value = 0x8000 | (b[at + 2] >> 3) << 10 | (b[at + 1] >> 3) << 5 | b[at] >> 3;
        out.push_back(static_cast<std::uint8_t>(value));
        out.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    return out;
}

enum class Reference { ImageMagick, Pillow };

struct PeerFileCase
{
    const char *name; // also the output file's name, whose extension the tool follows
    std::string command; // {in} is the source PPM, {out} the file to make
    ImageFormat format;
    Reference reference;
    int tolerance;
    std::function<Bytes(Bytes)> edit = {};
};

std::string Fill(std::string command, const std::string &in, const std::string &out)
{
    for (std::size_t at; (at = command.find("{in}")) != std::string::npos;)
        command.replace(at, 4, in);
    for (std::size_t at; (at = command.find("{out}")) != std::string::npos;)
        command.replace(at, 5, out);
    return command;
}

const std::string kPil = "/usr/bin/python3 -c \"import sys; from PIL import Image; ";

class FormatPeerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(test::Shell("convert -version"), 0) << "ImageMagick is needed";
        ASSERT_EQ(test::Shell("/usr/bin/python3 -c 'import PIL'"), 0) << "Pillow is needed";
        ASSERT_EQ(test::Shell("pnmtopng -version"), 0) << "netpbm is needed";
    }

    test::TempDir dir;
};

TEST_F(FormatPeerTest, PicturesThePeersWroteDecodeAsThePeersDecodeThem)
{
    const std::string pilSave = kPil + "Image.open(sys.argv[1])";
    const PeerFileCase cases[] = {
        // BMP: every depth and header version the peers write, both row orders, both RLEs.
        {"bmp24.bmp", "convert {in} BMP3:{out}", ImageFormat::Bmp, Reference::ImageMagick, 0},
        {"bmp8.bmp", "convert {in} -colors 40 -type Palette -compress None BMP3:{out}",
         ImageFormat::Bmp, Reference::ImageMagick, 0},
        {"bmp4.bmp", "ppmquant 12 {in} | ppmtobmp -bpp 4 > {out}", ImageFormat::Bmp,
         Reference::ImageMagick, 0},
        {"bmp1.bmp", "convert {in} -monochrome BMP3:{out}", ImageFormat::Bmp,
         Reference::ImageMagick, 0},
        {"bmp-os2.bmp", "ppmtobmp -os2 {in} > {out}", ImageFormat::Bmp, Reference::ImageMagick, 0},
        {"bmp-os2-8.bmp", "ppmquant 30 {in} | ppmtobmp -os2 -bpp 8 > {out}", ImageFormat::Bmp,
         Reference::ImageMagick, 0},
        {"bmp-v5-32.bmp", "convert {in} -alpha on -channel A -evaluate set 100% BMP:{out}",
         ImageFormat::Bmp, Reference::ImageMagick, 0},
        {"bmp-v5-24.bmp", "convert {in} BMP:{out}", ImageFormat::Bmp, Reference::ImageMagick, 0},
        {"bmp-565.bmp", "convert {in} -define bmp:subtype=RGB565 BMP:{out}", ImageFormat::Bmp,
         Reference::ImageMagick, 4},
        {"bmp-v4.bmp", "convert {in} -alpha on -channel A -evaluate set 100% BMP:{out}",
         ImageFormat::Bmp, Reference::ImageMagick, 0, BmpVersion4},
        {"bmp-565-v3.bmp", "convert {in} -define bmp:subtype=RGB565 BMP:{out}", ImageFormat::Bmp,
         Reference::Pillow, 4, BmpMasksAfterHeader},
        {"bmp-555.bmp", "convert {in} -define bmp:subtype=RGB555 BMP:{out}", ImageFormat::Bmp,
         Reference::ImageMagick, 4},
        // ImageMagick misreads the padding pixels its own RLE8 writer adds for widths 1 and 2.
        {"bmp-rle8.bmp", "convert {in} -colors 40 -type Palette -compress RLE BMP3:{out}",
         ImageFormat::Bmp, Reference::Pillow, 0},
        {"bmp-rle4.bmp", "ppmquant 12 {in} | ppmtobmp -bpp 4 > {out}", ImageFormat::Bmp,
         Reference::ImageMagick, 0, BmpToRle4},
        {"bmp-topdown24.bmp", "convert {in} BMP3:{out}", ImageFormat::Bmp, Reference::Pillow, 0,
         BmpTopDown},
        {"bmp-topdown8.bmp", "convert {in} -colors 40 -type Palette -compress None BMP3:{out}",
         ImageFormat::Bmp, Reference::Pillow, 0, BmpTopDown},
        {"bmp-pil-p.bmp", (pilSave + ".quantize(20).save(sys.argv[2])\" {in} {out}"),
         ImageFormat::Bmp, Reference::Pillow, 0},
        // PCX: true colour, 256-colour palette, 16-colour planes, monochrome.
        {"pcx24.pcx", "convert {in} {out}", ImageFormat::Pcx, Reference::ImageMagick, 0},
        {"pcx8.pcx", "convert {in} -colors 50 -type Palette {out}", ImageFormat::Pcx,
         Reference::ImageMagick, 0},
        {"pcx-ega.pcx", "ppmquant 10 {in} | ppmtopcx -planes 4 > {out}", ImageFormat::Pcx,
         Reference::ImageMagick, 0},
        {"pcx-4bit.pcx", "ppmquant 10 {in} | ppmtopcx -packed > {out}", ImageFormat::Pcx,
         Reference::ImageMagick, 0},
        {"pcx1.pcx", "convert {in} -monochrome {out}", ImageFormat::Pcx, Reference::ImageMagick, 0},
        {"pcx-pil24.pcx", (pilSave + ".save(sys.argv[2])\" {in} {out}"), ImageFormat::Pcx,
         Reference::ImageMagick, 0},
        {"pcx-pil8.pcx", (pilSave + ".quantize(30).save(sys.argv[2])\" {in} {out}"),
         ImageFormat::Pcx, Reference::Pillow, 0},
        // TGA: types 1, 2, 3, 9, 10, 11, both origins, 8/15/16/24/32 bits. ImageMagick writes
        // the rows top first under a bottom-left origin; Pillow and netpbm read such files as
        // the header says, and so does this layer.
        {"tga2.tga", "convert {in} -compress None {out}", ImageFormat::Tga, Reference::Pillow, 0},
        {"tga10.tga", "convert {in} -compress RLE {out}", ImageFormat::Tga, Reference::Pillow, 0},
        {"tga1.tga", "convert {in} -colors 40 -type Palette -compress None {out}", ImageFormat::Tga,
         Reference::Pillow, 0},
        {"tga9.tga", "convert {in} -colors 40 -type Palette -compress RLE {out}", ImageFormat::Tga,
         Reference::Pillow, 0},
        {"tga3.tga", "convert {in} -colorspace Gray -compress None {out}", ImageFormat::Tga,
         Reference::Pillow, 0},
        {"tga11.tga", "convert {in} -colorspace Gray -compress RLE {out}", ImageFormat::Tga,
         Reference::Pillow, 0},
        {"tga32.tga", "convert {in} -alpha on -channel A -fx 'i/w' -compress RLE {out}",
         ImageFormat::Tga, Reference::Pillow, 1},
        {"tga-top.tga", (pilSave + ".save(sys.argv[2], orientation=1)\" {in} {out}"),
         ImageFormat::Tga, Reference::Pillow, 0},
        {"tga-pil-rle.tga", (pilSave + ".save(sys.argv[2], compression='tga_rle')\" {in} {out}"),
         ImageFormat::Tga, Reference::Pillow, 0},
        {"tga-pil-p.tga",
         (pilSave + ".quantize(30).save(sys.argv[2], compression='tga_rle')\" {in} {out}"),
         ImageFormat::Tga, Reference::Pillow, 0},
        {"tga-pil-l.tga", (pilSave + ".convert('L').save(sys.argv[2])\" {in} {out}"),
         ImageFormat::Tga, Reference::Pillow, 0},
        {"tga-netpbm.tga", "ppmtotga -rgb {in} > {out}", ImageFormat::Tga, Reference::Pillow, 0},
        {"tga16.tga", "convert {in} -compress None {out}", ImageFormat::Tga, Reference::Pillow, 1,
         [](Bytes b) {
             return TgaFiveBits(std::move(b), 16);
         }},
        {"tga15.tga", "convert {in} -compress None {out}", ImageFormat::Tga, Reference::ImageMagick,
         1,
         [](Bytes b) {
             return TgaFiveBits(std::move(b), 15);
         }},
        // PSD: raw and PackBits; RGB, grey, indexed, CMYK.
        {"psd-rle.psd", "convert {in} {out}", ImageFormat::Psd, Reference::ImageMagick, 0},
        {"psd-raw.psd", "convert {in} -compress None {out}", ImageFormat::Psd,
         Reference::ImageMagick, 0},
        {"psd-grey.psd", "convert {in} -colorspace Gray {out}", ImageFormat::Psd,
         Reference::ImageMagick, 0},
        {"psd-indexed.psd", "convert {in} -colors 40 -type Palette {out}", ImageFormat::Psd,
         Reference::Pillow, 0},
        {"psd-cmyk.psd", "convert {in} -colorspace CMYK {out}", ImageFormat::Psd, Reference::Pillow,
         2},
        // GIF: plain, interlaced, transparent.
        {"plain.gif", "convert {in} -colors 64 {out}", ImageFormat::Gif, Reference::ImageMagick, 0},
        {"interlaced.gif", "convert {in} -colors 64 -interlace GIF {out}", ImageFormat::Gif,
         Reference::Pillow, 0},
        {"transparent.gif",
         (pilSave + ".quantize(16).save(sys.argv[2], transparency=0)\" {in} {out}"),
         ImageFormat::Gif, Reference::Pillow, 0},
        // WBMP.
        {"mono.wbmp", "convert {in} -monochrome WBMP:{out}", ImageFormat::Wbmp,
         Reference::ImageMagick, 0},
        {"netpbm.wbmp", "ppmtopgm {in} | pgmtopbm | pbmtowbmp > {out}", ImageFormat::Wbmp,
         Reference::ImageMagick, 0},
    };
    for (int width : {1, 3, 5, 29}) {
        const Rgb source = test::TestPicture(width, 7);
        const auto sourcePath = dir / ("source" + std::to_string(width) + ".ppm");
        test::WritePpm(sourcePath, source);
        for (const PeerFileCase &c : cases) {
            // Pillow writes one-pixel-wide PCX files short by a line that no reader accepts.
            if (width == 1 && std::string_view(c.name).starts_with("pcx-pil"))
                continue;
            const auto path = dir / (std::to_string(width) + "-" + c.name);
            SCOPED_TRACE(path.filename().string());
            ASSERT_EQ(test::Shell(Fill(c.command, test::Quote(sourcePath), test::Quote(path))), 0);
            if (c.edit)
                test::WriteBytes(path, c.edit(test::ReadFileBytes(path)));
            const Rgb expected = c.reference == Reference::Pillow ? PillowDecode(path, dir.path())
                                                                  : MagickDecode(path, dir.path());
            ASSERT_EQ(expected.width, width);
            CIDImage image;
            // Named .dat: the content alone decides.
            const auto unnamed = dir / "unnamed.dat";
            std::filesystem::copy_file(path, unnamed,
                                       std::filesystem::copy_options::overwrite_existing);
            ASSERT_EQ(image.LoadFile(unnamed), 0u);
            EXPECT_EQ(image.Format(), c.format);
            EXPECT_LE(test::MaxDifference(test::ToRgb(image), expected), c.tolerance);
        }
    }
}

struct WriterCase
{
    ImageFormat format;
    const char *name;
    const char *netpbm; // converter to PPM, or empty when netpbm has none
};

TEST_F(FormatPeerTest, WritersAreReadBackExactlyByEveryPeer)
{
    const WriterCase cases[] = {
        {ImageFormat::Bmp, "out.bmp", "bmptoppm"},
        {ImageFormat::Pcx, "out.pcx", "pcxtoppm"},
        {ImageFormat::Tga, "out.tga", "tgatoppm"},
        {ImageFormat::Psd, "out.psd", ""},
    };
    for (int width : {1, 3, 5, 96}) {
        const Rgb source = test::TestPicture(width, 13);
        CIDImage image;
        test::FromRgb(source, image);
        image.SetResolution(300, 150);
        for (const WriterCase &c : cases) {
            const auto path = dir / (std::to_string(width) + c.name);
            SCOPED_TRACE(path.filename().string());
            ASSERT_EQ(image.SaveFile(path, c.format, 75), 0u);
            EXPECT_EQ(image.Format(), c.format);
            EXPECT_EQ(test::MaxDifference(MagickDecode(path, dir.path()), source), 0)
                << "ImageMagick";
            // Pillow misreads true-colour PCX whose lines are padded to an even length (as the
            // format asks), its own output included.
            if (c.format != ImageFormat::Pcx || width % 2 == 0) {
                EXPECT_EQ(test::MaxDifference(PillowDecode(path, dir.path()), source), 0)
                    << "Pillow";
            }
            if (*c.netpbm) {
                const auto ppm = dir / (path.filename().string() + ".netpbm.ppm");
                ASSERT_EQ(test::Shell(std::string(c.netpbm) + " " + test::Quote(path) + " > "
                                      + test::Quote(ppm)),
                          0);
                EXPECT_EQ(test::MaxDifference(test::ReadPpm(ppm), source), 0) << "netpbm";
            }
            CIDImage back;
            ASSERT_EQ(back.LoadFile(path), 0u);
            EXPECT_EQ(test::MaxDifference(test::ToRgb(back), source), 0);
            if (c.format != ImageFormat::Tga) {
                EXPECT_EQ(back.ResolutionX(), 300u);
                EXPECT_EQ(back.ResolutionY(), 150u);
            }
        }
    }
}

} // namespace
} // namespace vmk
