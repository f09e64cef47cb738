// Truncated, damaged and oversized BMP, PCX, TGA, PSD, GIF and WBMP files give a code and an
// empty image, never a crash, and a header claiming a huge picture is refused before any memory
// is taken for it.

#include "PeerTools.h"
#include "TempDir.h"
#include "images/CIDImage.h"

#include <random>

#include <gtest/gtest.h>

namespace vmk {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads one sample file from the corpus under the test data directory.
Bytes Seed(const char *name)
{
    return test::ReadFileBytes(std::filesystem::path(VMK_TEST_DATA_DIR) / "images/corpus" / name);
}

// A 13 x 6 test picture written by this layer at quality 90; a failed save is reported but still
// returns its bytes.
Bytes Encoded(ImageFormat format)
{
    CIDImage image;
    test::FromRgb(test::TestPicture(13, 6), image);
    Bytes bytes;
    EXPECT_EQ(image.SaveMemory(bytes, format, 90), 0u);
    return bytes;
}

struct Sample
{
    const char *name;
    ImageFormat format;
    Bytes bytes;
};

// Files this layer writes, named own., next to corpus files of less common variants; the name
// prefix matters in the truncation test.
std::vector<Sample> Samples()
{
    return {
        {"own.bmp", ImageFormat::Bmp, Encoded(ImageFormat::Bmp)},
        {"own.pcx", ImageFormat::Pcx, Encoded(ImageFormat::Pcx)},
        {"own.tga", ImageFormat::Tga, Encoded(ImageFormat::Tga)},
        {"own.psd", ImageFormat::Psd, Encoded(ImageFormat::Psd)},
        {"own.wmf", ImageFormat::Wmf, Encoded(ImageFormat::Wmf)},
        {"own.emf", ImageFormat::Emf, Encoded(ImageFormat::Emf)},
        {"shapes.wmf", ImageFormat::Wmf, Seed("shapes.wmf")},
        {"rle8.bmp", ImageFormat::Bmp, Seed("rle8.bmp")},
        {"rle4.bmp", ImageFormat::Bmp, Seed("rle4.bmp")},
        {"rgb565.bmp", ImageFormat::Bmp, Seed("rgb565.bmp")},
        {"os2-4bit.bmp", ImageFormat::Bmp, Seed("os2-4bit.bmp")},
        {"palette.pcx", ImageFormat::Pcx, Seed("palette.pcx")},
        {"planes.pcx", ImageFormat::Pcx, Seed("planes.pcx")},
        {"mapped-rle.tga", ImageFormat::Tga, Seed("mapped-rle.tga")},
        {"alpha-rle.tga", ImageFormat::Tga, Seed("alpha-rle.tga")},
        {"rgb-rle.psd", ImageFormat::Psd, Seed("rgb-rle.psd")},
        {"indexed.psd", ImageFormat::Psd, Seed("indexed.psd")},
        {"cmyk.psd", ImageFormat::Psd, Seed("cmyk.psd")},
        {"transparent.gif", ImageFormat::Gif, Seed("transparent.gif")},
        {"mono.wbmp", ImageFormat::Wbmp, Seed("mono.wbmp")},
    };
}

TEST(FormatDamageTest, EveryTruncationFailsCleanlyOrKeepsTheSize)
{
    for (const Sample &sample : Samples()) {
        ASSERT_FALSE(sample.bytes.empty()) << sample.name;
        CIDImage whole;
        // The whole file must load first, so any failure below comes from the cut, and its width
        // and height are the reference.
        ASSERT_EQ(whole.LoadMemory(sample.bytes.data(), sample.bytes.size(), sample.format), 0u)
            << sample.name;
        EXPECT_EQ(whole.Format(), sample.format);
        // Every prefix length from 0 up to one byte short of the whole file is tried.
        for (std::size_t length = 0; length < sample.bytes.size(); ++length) {
            CIDImage image;
            const CodecError code = image.LoadMemory(sample.bytes.data(), length, sample.format);
            EXPECT_EQ(code == 0, !image.IsEmpty()) << sample.name << " " << length;
            if (code == 0) {
                // Only coded pictures may lose their closing codes and still load.
                EXPECT_EQ(std::string(sample.name).find("own."), std::string::npos)
                    << sample.name << " " << length;
                EXPECT_EQ(image.Width(), whole.Width());
                EXPECT_EQ(image.Height(), whole.Height());
            }
        }
    }
}

TEST(FormatDamageTest, RandomlyDamagedFilesNeverBreakTheInvariants)
{
    // A fixed seed makes each failing round repeatable; every round sets 1 to 6 random bytes, 300
    // rounds per sample.
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> changes(1, 6);
    for (const Sample &sample : Samples()) {
        // The position range covers every byte of the sample and needs a nonempty sample.
        std::uniform_int_distribution<std::size_t> position(0, sample.bytes.size() - 1);
        for (int round = 0; round < 300; ++round) {
            Bytes bytes = sample.bytes;
            for (int n = changes(random); n > 0; --n)
                bytes[position(random)] = static_cast<std::uint8_t>(byte(random));
            CIDImage image;
            const CodecError code = image.LoadMemory(bytes.data(), bytes.size(), sample.format);
            EXPECT_EQ(code == 0, !image.IsEmpty()) << sample.name << " round " << round;
            if (code == 0) {
                // A loaded image always holds 3 bytes per pixel.
                EXPECT_EQ(image.PixelBytes(), std::size_t(image.Width()) * image.Height() * 3);
            }
        }
    }
}

// Writes the low size bytes of value at at, least significant first; the vector must already hold
// them. PutLe(b, 18, 60000, 4) writes 60 EA 00 00.
void PutLe(Bytes &b, std::size_t at, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        b[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The same, most significant first: 60000 over 4 bytes becomes 00 00 EA 60.
void PutBe(Bytes &b, std::size_t at, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        b[at + i] = static_cast<std::uint8_t>(value >> (8 * (size - 1 - i)));
}

TEST(FormatDamageTest, HugeDeclaredSizesAreRefusedBeforeAllocating)
{
    // With the pixel limit switched off, only the checks of the sizes against the data stand
    // between these headers and a 10-gigabyte allocation.
    struct Case
    {
        const char *name;
        ImageFormat format;
        Bytes bytes;
        CodecError expected;
    };
    std::vector<Case> cases;
    {
        Bytes bmp = Encoded(ImageFormat::Bmp);
        // Offsets 18 and 22 of a BMP hold the width and height in its info header.
        PutLe(bmp, 18, 60000, 4);
        PutLe(bmp, 22, 60000, 4);
        cases.push_back({"bmp", ImageFormat::Bmp, bmp, 6});
        Bytes pcx = Encoded(ImageFormat::Pcx);
        // PCX stores the inclusive last column and row, so 59999 gives 60000 from a zero origin;
        // offset 66, the bytes per line, is raised to match.
        PutLe(pcx, 8, 59999, 2);
        PutLe(pcx, 10, 59999, 2);
        PutLe(pcx, 66, 60000, 2);
        cases.push_back({"pcx", ImageFormat::Pcx, pcx, 22});
        Bytes tga = Encoded(ImageFormat::Tga);
        // TGA keeps width and height little-endian at 12 and 14; the run-length seed gets the same
        // values.
        PutLe(tga, 12, 60000, 2);
        PutLe(tga, 14, 60000, 2);
        cases.push_back({"tga", ImageFormat::Tga, tga, 32});
        Bytes tgaRle = Seed("alpha-rle.tga");
        PutLe(tgaRle, 12, 60000, 2);
        PutLe(tgaRle, 14, 60000, 2);
        cases.push_back({"tga rle", ImageFormat::Tga, tgaRle, 32});
        Bytes psd = Encoded(ImageFormat::Psd);
        // PSD is big-endian, with the height at 14 and the width at 18.
        PutBe(psd, 14, 60000, 4);
        PutBe(psd, 18, 60000, 4);
        cases.push_back({"psd", ImageFormat::Psd, psd, 3});
        Bytes psdRle = Seed("rgb-rle.psd");
        PutBe(psdRle, 14, 60000, 4);
        PutBe(psdRle, 18, 60000, 4);
        cases.push_back({"psd rle", ImageFormat::Psd, psdRle, 3});
        // A bare WBMP header claiming a huge picture, with almost no data behind it.
        const Bytes wbmp = {0, 0, 0x83, 0xD4, 0x60, 0x83, 0xD4, 0x60, 0xFF, 0xFF};
        cases.push_back({"wbmp", ImageFormat::Wbmp, wbmp, 3});
    }
    // Only EXPECTs run between the two SetPixelLimit calls, so the default limit is always
    // restored for the tests that follow.
    SetPixelLimit(0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CIDImage image;
        // Each format has its own refusal code, given in the case.
        EXPECT_EQ(image.LoadMemory(c.bytes.data(), c.bytes.size(), c.format), c.expected) << c.name;
        EXPECT_TRUE(image.IsEmpty());
    }
    SetPixelLimit(kDefaultPixelLimit);

    // Run-length BMP and GIF can code huge pictures in a few bytes; the pixel limit refuses them.
    Bytes rle = Seed("rle8.bmp");
    PutLe(rle, 18, 60000, 4);
    PutLe(rle, 22, 60000, 4);
    Bytes gif = Seed("transparent.gif");
    // GIF's logical screen width and height sit at 6 and 8, little-endian.
    PutLe(gif, 6, 60000, 2);
    PutLe(gif, 8, 60000, 2);
    for (const auto &[bytes, format] :
         {std::pair{rle, ImageFormat::Bmp}, std::pair{gif, ImageFormat::Gif}}) {
        CIDImage image;
        // With the default limit back, both are refused with code 1.
        EXPECT_EQ(image.LoadMemory(bytes.data(), bytes.size(), format), 1u) << FormatName(format);
        EXPECT_TRUE(image.IsEmpty());
    }
}

TEST(FormatDamageTest, TheSnifferKnowsEveryFormatByContent)
{
    const std::pair<const char *, ImageFormat> seeds[] = {
        {"rle8.bmp", ImageFormat::Bmp},       {"os2-4bit.bmp", ImageFormat::Bmp},
        {"palette.pcx", ImageFormat::Pcx},    {"rgb.pcx", ImageFormat::Pcx},
        {"mapped-rle.tga", ImageFormat::Tga}, {"grey-rle.tga", ImageFormat::Tga},
        {"cmyk.psd", ImageFormat::Psd},       {"transparent.gif", ImageFormat::Gif},
        {"mono.wbmp", ImageFormat::Wbmp},     {"plain.jpg", ImageFormat::Jpeg},
        {"plain.png", ImageFormat::Png},      {"plain.tif", ImageFormat::Tiff},
    };
    for (const auto &[name, format] : seeds) {
        // Sniffing from bytes and from a path must both give the expected format.
        EXPECT_EQ(FormatFromContent(Seed(name)), format) << name;
        EXPECT_EQ(
            FormatFromContent(std::filesystem::path(VMK_TEST_DATA_DIR) / "images/corpus" / name),
            format)
            << name;
    }
    // A WBMP header must be followed by exactly the rows it asks for.
    Bytes wbmp = Seed("mono.wbmp");
    wbmp.push_back(0);
    // A WBMP has no signature, so one stray byte after its rows makes the content unrecognised.
    EXPECT_EQ(FormatFromContent(wbmp), ImageFormat::None);
    // A bare header with no row byte is refused; one row byte more makes it a WBMP.
    EXPECT_EQ(FormatFromContent(Bytes{0, 0, 1, 1}), ImageFormat::None);
    EXPECT_EQ(FormatFromContent(Bytes{0, 0, 1, 1, 0x80}), ImageFormat::Wbmp);
}

TEST(FormatDamageTest, SavingAsGifAsksAndWritesPngOnlyOnYes)
{
    CIDImage image;
    test::FromRgb(test::TestPicture(9, 4), image);
    test::TempDir dir;
    std::vector<std::string> asked;
    Bytes bytes;
    // No one to ask: the answer is No.
    SetSaveQuestion({});
    // With no one to ask, the vector save fails with 14 and leaves the vector empty.
    EXPECT_EQ(image.SaveMemory(bytes, ImageFormat::Gif, 90), 14u);
    EXPECT_TRUE(bytes.empty());
    Bytes buffer(4096);
    // The buffer overload returns the number of bytes written, so the same refusal shows as 0.
    EXPECT_EQ(image.SaveMemory(buffer.data(), buffer.size(), ImageFormat::Gif, 90), 0u);
    SetSaveQuestion([&](const std::string &question) {
        asked.push_back(question);
        return false;
    });
    // The asker is called once per GIF save, and its question text is checked exactly.
    EXPECT_EQ(image.SaveMemory(bytes, ImageFormat::Gif, 90), 14u);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0],
              "Saving GIF files not supported because of licensing issues.\n Save as PNG file?");
    SetSaveQuestion([&](const std::string &question) {
        asked.push_back(question);
        return true;
    });
    // On yes, the bytes are PNG and the image's own format becomes Png.
    ASSERT_EQ(image.SaveMemory(bytes, ImageFormat::Gif, 90), 0u);
    EXPECT_EQ(FormatFromContent(bytes), ImageFormat::Png);
    EXPECT_EQ(image.Format(), ImageFormat::Png);
    const std::size_t written =
        image.SaveMemory(buffer.data(), buffer.size(), ImageFormat::Gif, 90);
    EXPECT_GT(written, 0u);
    EXPECT_EQ(FormatFromContent(std::span(buffer.data(), written)), ImageFormat::Png);
    ASSERT_EQ(image.SaveFile(dir / "picture.gif", ImageFormat::Gif, 90), 0u);
    EXPECT_EQ(FormatFromContent(dir / "picture.gif"), ImageFormat::Png);
    // Four questions in all: the refused one and the three accepted saves to vector, buffer and
    // file.
    EXPECT_EQ(asked.size(), 4u);
    SetSaveQuestion({});
    // With the asker cleared again, a file save fails with 14 and creates no file.
    EXPECT_EQ(image.SaveFile(dir / "other.gif", ImageFormat::Gif, 90), 14u);
    EXPECT_FALSE(std::filesystem::exists(dir / "other.gif"));
}

} // namespace
} // namespace vmk
