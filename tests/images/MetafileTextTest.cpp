// Text in played metafiles: where the glyphs land for each alignment (checked against Pillow's
// FreeType rendering of the same face), opaque cells and rectangles, clipping, font attributes,
// the enhanced records agreeing with the Windows ones, and damaged text records refused.

#include "PeerTools.h"
#include "images/CIDImage.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace vmk {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Colour = std::array<int, 3>;

// The grey a played picture starts from before anything is drawn; FindInk takes it as the paper
// colour by default, and PillowInk's picture uses the same grey, so the two ink boxes come from
// the same background.
constexpr Colour kGrey{128, 128, 128};
// Text-alignment bits as the 0x012E record carries them; a vertical and a horizontal value are
// ORed, so right baseline is 2 | 24 = 26, and top and left, both 0, add nothing.
constexpr int kAlignTop = 0, kAlignBottom = 8, kAlignBaseline = 24;
constexpr int kAlignLeft = 0, kAlignRight = 2, kAlignCentre = 6, kUpdatePosition = 1;

// Writes the low byte, then the high one; the casts keep 8 bits each, so -20 is written as EC FF,
// the 16-bit two's complement the records expect for negative heights.
void Le16(Bytes &b, int v)
{
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Takes a 64-bit value so that both -1 and 0x80000008 fit; each half is masked to 16 bits, so -1
// becomes FF FF FF FF.
void Le32(Bytes &b, std::int64_t v)
{
    Le16(b, static_cast<int>(v & 0xFFFF));
    Le16(b, static_cast<int>((v >> 16) & 0xFFFF));
}

// Parameters of a Windows metafile record: 16-bit words and byte strings padded to a word.
struct Words
{
    Bytes bytes;
    // Appends one 16-bit word and returns the builder, so parameters chain in record order, as in
    // Words()(y)(x).
    Words &operator()(int v)
    {
        Le16(bytes, v);
        return *this;
    }
    // Appends the raw bytes, then one zero if the total is odd; the words before are always even,
    // so "Hg" gets no pad and a single byte gets one. Record counts words as bytes.size() / 2,
    // which needs this even length.
    Words &Text(const std::string &text)
    {
        bytes.insert(bytes.end(), text.begin(), text.end());
        if (bytes.size() % 2)
            bytes.push_back(0);
        return *this;
    }
};

// A Windows metafile 200 x 100 units large, one unit a pixel, transparent text in red.
class Wmf
{
public:
    // The window extent takes the height before the width; with no origin record the window starts
    // at (0, 0), which gives the one unit a pixel the tests rely on.
    Wmf(int width = 200, int height = 100)
    {
        Record(0x020C, Words()(height)(width));
        Record(0x0102, Words()(1)); // transparent background
        // A colour spans two words: the low one holds red and green, the high one blue, so 0x00FF,
        // 0 is pure red.
        Record(0x0209, Words()(0x00FF)(0)); // red text
    }
    void Record(int function, const Words &words)
    {
        // The size is in 16-bit words: 2 for this size field, 1 for the function, then the
        // parameters.
        Le32(m_records, static_cast<std::int64_t>(3 + words.bytes.size() / 2));
        Le16(m_records, function);
        m_records.insert(m_records.end(), words.bytes.begin(), words.bytes.end());
    }
    // Makes a font (16-bit logical font, face name in the code page) and selects it.
    void Font(int height, const std::string &face = "DejaVu Sans", int escapement = 0,
              int weight = 400, int italic = 0, int underline = 0, int strikeOut = 0,
              int charset = 0)
    {
        Words font;
        // Fields of the 16-bit logical font in order: height, width 0, escapement given twice
        // (also as orientation), weight, then italic and underline packed as two bytes of one
        // word, strike-out and character set likewise, and two zero words for the precisions,
        // quality and pitch.
        font(height)(0)(escapement)(escapement)(weight)(italic | underline << 8)(
            strikeOut | charset << 8)(0)(0);
        std::string name = face;
        // The face name is a fixed 32-byte field, padded with zeros; a longer name would be cut.
        name.resize(32, '\0');
        font.Text(name);
        Record(0x02FB, font);
        // Objects take the lowest free index; only fonts are made through this class in the tests,
        // so m_objects matches the index each new font receives, starting at 0.
        Record(0x012D, Words()(m_objects++));
    }
    void TextOut(int x, int y, const std::string &text)
    {
        // TextOut stores the count, the padded string, then y before x.
        Record(0x0521, Words()(static_cast<int>(text.size())).Text(text)(y)(x));
    }
    // Writes the 9-word header (type 1, header size 9, version 0x300, total size, then 4, 100 and
    // 0 for the remaining header fields), the records, and an end record.
    Bytes Finish() const
    {
        Bytes out;
        for (int v : {1, 9, 0x300})
            Le16(out, v);
        // The total size is in words and includes the end record: with no records it is 9 + 0 + 3
        // = 12 words, 24 bytes.
        Le32(out, static_cast<std::int64_t>(9 + m_records.size() / 2 + 3));
        Le16(out, 4);
        Le32(out, 100);
        Le16(out, 0);
        out.insert(out.end(), m_records.begin(), m_records.end());
        // The end record, size 3 and function 0, is written here rather than into m_records, so
        // Finish stays const and can be called again.
        Le32(out, 3);
        Le16(out, 0);
        return out;
    }

private:
    Bytes m_records;
    int m_objects = 0;
};

// An enhanced metafile 200 x 100 pixels at 96 dpi, one logical unit a pixel.
class Emf
{
public:
    Emf()
    {
        // Header record: bounds 0..199 by 0..99, frame 52.92 x 26.46 mm in hundredths, signature
        // and version, then a 200 x 100 pixel device over 53 x 26 mm; Record writes its size as 8
        // + 4 * 20 = 88.
        Record(1, {0, 0, 199, 99, 0, 0, 5292, 2646, 0x464D4520, 0x10000,
                   0, 0, 3,   0,  0, 0, 200,  100,  53,         26});
        // Zeros fill bytes 88..99; the two micrometre fields then sit at 100..107, and byte 4 is
        // patched so the header's size reads 108.
        m_bytes.resize(100);
        Le32(m_bytes, 52920); // the reference device in micrometres: exactly 96 dpi
        Le32(m_bytes, 26460);
        m_bytes[4] = 108;
        Record(18, {1}); // transparent background
        Record(24, {0x000000FF}); // red text
    }
    void Record(std::uint32_t type, std::initializer_list<std::int64_t> values,
                const Bytes &tail = {})
    {
        Le32(m_bytes, type);
        // Size in bytes: 8 for type and size, 4 per value, plus the tail. Callers keep the tail a
        // multiple of 4 so the next record stays aligned.
        Le32(m_bytes, static_cast<std::int64_t>(8 + 4 * values.size() + tail.size()));
        for (std::int64_t v : values)
            Le32(m_bytes, v);
        m_bytes.insert(m_bytes.end(), tail.begin(), tail.end());
    }
    void Font(int height, const std::u16string &face = u"DejaVu Sans", int index = 1)
    {
        Bytes tail = {0, 0, 0, 0, 0, 0, 0, 0}; // italic .. charset, precisions .. family
        std::u16string name = face;
        name.resize(32, u'\0');
        for (char16_t c : name)
            Le16(tail, c);
        // A record of 8 + 24 + 72 = 104 bytes: index, height, width, escapement, orientation,
        // weight, the eight zero bytes, then 64 bytes of UTF-16 face. Record 37 then selects that
        // index.
        Record(82, {index, height, 0, 0, 0, 400}, tail);
        Record(37, {index});
    }
    // ExtTextOutW (or A) at (x, y) with no rectangle and optional advances.
    void Text(int x, int y, const std::u16string &text, const std::vector<int> &dx = {},
              bool wide = true)
    {
        const std::int64_t stringAt = 60; // just after the 13 fields
        // String bytes are rounded up to a multiple of 4, so both "Hg" in UTF-16 (4 bytes) and in
        // bytes ((2 + 3) / 4 * 4 = 4) take 4 bytes, and the advances after them stay aligned.
        const std::int64_t stringBytes =
            (static_cast<std::int64_t>(text.size()) * (wide ? 2 : 1) + 3) / 4 * 4;
        Bytes tail;
        for (char16_t c : text) {
            if (wide)
                Le16(tail, c);
            else
                tail.push_back(static_cast<std::uint8_t>(c));
        }
        tail.resize(static_cast<std::size_t>(stringBytes), 0);
        for (int d : dx)
            Le32(tail, d);
        // Offsets count from the record's start, header included; "HH" with two advances gives 60
        // + 4 = 64, and no advances gives 0.
        const std::int64_t dxAt = dx.empty() ? 0 : stringAt + stringBytes;
        // The values are bounds (0, 0, -1, -1), graphics mode 1, two zero scales, the reference
        // point, count, string offset, options 0x100 and the advances' offset; with 0x100 no
        // rectangle lies between options and offset, which is why the string starts at 60.
        Record(wide ? 84 : 83,
               {0, 0, -1, -1, 1, 0, 0, x, y, static_cast<std::int64_t>(text.size()), stringAt,
                0x100, dxAt},
               tail);
    }
    Bytes Finish()
    {
        Bytes out = m_bytes;
        for (std::int64_t v : {14, 20, 0, 16, 20})
            Le32(out, v);
        return out;
    }

private:
    Bytes m_bytes;
};

test::Rgb Play(const Bytes &bytes, ImageFormat format)
{
    CIDImage image;
    // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning
    // void; a failed load still returns the image's pixels, and the callers' size and pixel checks
    // then fail.
    EXPECT_EQ(image.LoadMemory(bytes.data(), bytes.size(), format), 0u);
    return test::ToRgb(image);
}

Colour PixelAt(const test::Rgb &image, int x, int y)
{
    // Rows of 3-byte RGB pixels, with no bounds check, so x and y must lie inside the image.
    const std::uint8_t *p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 3];
    return {p[0], p[1], p[2]};
}

// The pixels that differ clearly from the paper colour, inside a region of the image.
struct Ink
{
    // Empty defaults: left and top start at INT_MAX and right and bottom at -1, so the first ink
    // pixel sets all four; meanX is a running sum until FindInk divides it.
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    int count = 0;
    double meanX = 0;
};

// Scans the half-open region x0 <= x < x1, y0 <= y < y1, cut to the image. A pixel is ink when any
// channel differs from paper by more than 40: red text (255, 0, 0) on grey differs by 127, and a
// faint edge of (150, 110, 110) by only 22, so it is left out.
Ink FindInk(const test::Rgb &image, Colour paper = kGrey, int x0 = 0, int y0 = 0, int x1 = INT_MAX,
            int y1 = INT_MAX)
{
    Ink ink;
    for (int y = y0; y < std::min(y1, image.height); ++y) {
        for (int x = x0; x < std::min(x1, image.width); ++x) {
            const Colour p = PixelAt(image, x, y);
            int difference = 0;
            for (int c = 0; c < 3; ++c)
                difference = std::max(difference, std::abs(p[c] - paper[c]));
            if (difference <= 40)
                continue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
            ink.meanX += x;
            ++ink.count;
        }
    }
    // With no ink, count stays 0 and meanX stays 0 instead of dividing by zero.
    if (ink.count > 0)
        ink.meanX /= ink.count;
    return ink;
}

// Pillow draws the text with the same face and size at an anchor on a grey 200 x 100 picture:
// the box of its ink, right and bottom included.
Ink PillowInk(int x, int y, int size, const std::string &anchor, const std::string &text)
{
    // The script applies the same rule as FindInk: each channel becomes 255 where it differs from
    // 128 by more than 40, and after conversion to grey any non-zero pixel counts, so one marked
    // channel is enough.
    const std::string script =
        "import sys\n"
        "from PIL import Image, ImageDraw, ImageFont\n"
        "x, y, size, anchor, text = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), "
        "sys.argv[4], sys.argv[5]\n"
        "im = Image.new('RGB', (200, 100), (128, 128, 128))\n"
        "ImageDraw.Draw(im).text((x, y), text, fill=(255, 0, 0), "
        "font=ImageFont.truetype('DejaVuSans.ttf', size), anchor=anchor)\n"
        "mask = im.point(lambda v: 255 if abs(v - 128) > 40 else 0).convert('L')\n"
        "mask = mask.point(lambda v: 255 if v > 0 else 0)\n"
        "print(*mask.getbbox())\n";
    // The anchor and text are appended unquoted, so each must be a single shell word without
    // special characters, such as Hg.
    std::istringstream out(test::ShellOutput("/usr/bin/python3 -c " + test::Quote(script) + " "
                                             + std::to_string(x) + " " + std::to_string(y) + " "
                                             + std::to_string(size) + " " + anchor + " " + text));
    Ink ink;
    out >> ink.left >> ink.top >> ink.right >> ink.bottom;
    // getbbox's right and bottom are exclusive; lowering them by one matches FindInk's inclusive
    // box.
    --ink.right;
    --ink.bottom;
    return ink;
}

TEST(MetafileTextTest, GlyphsLandWhereTheAlignmentPutsThemAsPillowDrawsThem)
{
    struct Case
    {
        const char *what;
        int align;
        int x, y;
        const char *anchor; // Pillow's name for the same point of the text
        const char *face;
    };
    const Case cases[] = {
        {"left top", kAlignLeft | kAlignTop, 20, 20, "la", "DejaVu Sans"},
        {"centre top", kAlignCentre | kAlignTop, 100, 20, "ma", "DejaVu Sans"},
        {"right baseline", kAlignRight | kAlignBaseline, 180, 60, "rs", "DejaVu Sans"},
        {"left bottom", kAlignLeft | kAlignBottom, 20, 90, "ld", "DejaVu Sans"},
        {"an unknown face falls back", kAlignLeft | kAlignTop, 20, 20, "la", "No Such Face Xq"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Wmf wmf;
        // Negative height -20 asks for a 20-pixel em, the same size Pillow's truetype is given.
        // The unknown face is still compared with Pillow's DejaVu Sans, so the player's fallback
        // must draw like that face.
        wmf.Font(-20, c.face);
        wmf.Record(0x012E, Words()(c.align));
        wmf.TextOut(c.x, c.y, "Hg");
        const test::Rgb image = Play(wmf.Finish(), ImageFormat::Wmf);
        ASSERT_EQ(image.width, 200);
        ASSERT_EQ(image.height, 100);
        const Ink ink = FindInk(image);
        const Ink peer = PillowInk(c.x, c.y, 20, c.anchor, "Hg");
        // At least 50 ink pixels, so an empty picture cannot pass with its INT_MAX and -1 box.
        ASSERT_GT(ink.count, 50);
        EXPECT_NEAR(ink.left, peer.left, 1);
        EXPECT_NEAR(ink.right, peer.right, 1);
        EXPECT_NEAR(ink.top, peer.top, 1);
        EXPECT_NEAR(ink.bottom, peer.bottom, 1);
        // The ink is the text colour where it covers a pixel fully.
        bool red = false;
        // Looks for one fully covered pixel of the exact text colour; smoothed glyph edges never
        // match, but the stems of H do.
        for (int y = ink.top; y <= ink.bottom; ++y) {
            for (int x = ink.left; x <= ink.right; ++x)
                red = red || PixelAt(image, x, y) == Colour{255, 0, 0};
        }
        EXPECT_TRUE(red);
    }
}

TEST(MetafileTextTest, OpaqueCellsRectanglesAndClipsAreHonoured)
{
    const Colour blue{0, 0, 255};
    // The default background mode is opaque: the text's cell (advance wide, ascent + descent
    // high: 27.8 x 23.3 pixels for "Hg" at 20 pixels) is painted in the background colour.
    Wmf cell;
    // The Wmf constructor made the background transparent; mode 2 makes it opaque again, and the
    // colour that follows, low word 0 and high word 0x00FF, is blue.
    cell.Record(0x0102, Words()(2));
    cell.Record(0x0201, Words()(0)(0x00FF));
    cell.Font(-20);
    cell.TextOut(20, 20, "Hg");
    test::Rgb image = Play(cell.Finish(), ImageFormat::Wmf);
    // The cell runs from (20, 20) to about (47.8, 43.3): 46, 42 lies inside, while columns 19 and
    // 49 and rows 19 and 44 lie outside.
    EXPECT_EQ(PixelAt(image, 20, 20), blue);
    EXPECT_EQ(PixelAt(image, 46, 42), blue);
    EXPECT_EQ(PixelAt(image, 19, 30), kGrey);
    EXPECT_EQ(PixelAt(image, 49, 30), kGrey);
    EXPECT_EQ(PixelAt(image, 30, 19), kGrey);
    EXPECT_EQ(PixelAt(image, 30, 44), kGrey);
    EXPECT_GT(FindInk(image, blue, 20, 20, 48, 43).count, 50);

    // ExtTextOut: an opaque rectangle, then a clipped one that keeps only the left of the text.
    Wmf opaque;
    opaque.Record(0x0201, Words()(0)(0x00FF));
    opaque.Font(-20);
    // y, x, count 2, options 2 (opaque), rectangle left 10, top 10, right 150, bottom 60, then the
    // text; the background stays transparent, so the blue comes from the option alone.
    opaque.Record(0x0A32, Words()(20)(20)(2)(2)(10)(10)(150)(60).Text("Hg"));
    image = Play(opaque.Finish(), ImageFormat::Wmf);
    EXPECT_EQ(PixelAt(image, 10, 10), blue);
    // The rectangle's right and bottom are exclusive: 149, 59 is painted, column 150 and row 60
    // are not.
    EXPECT_EQ(PixelAt(image, 149, 59), blue);
    EXPECT_EQ(PixelAt(image, 150, 30), kGrey);
    EXPECT_EQ(PixelAt(image, 30, 60), kGrey);
    EXPECT_GT(FindInk(image, blue, 10, 10, 150, 60).count, 50);

    struct Clip
    {
        const char *what;
        int function;
        Words words;
    };
    // Both cases clip at x = 30: ExtTextOut with option 4 and rectangle (0, 0)-(30, 100), and an
    // intersecting clip whose words, bottom, right, top, left, give the same rectangle.
    const Clip clips[] = {
        {"ETO_CLIPPED", 0x0A32, Words()(20)(20)(2)(4)(0)(0)(30)(100).Text("Hg")},
        {"a clip rectangle", 0x0416, Words()(100)(30)(0)(0)},
    };
    for (const Clip &c : clips) {
        SCOPED_TRACE(c.what);
        Wmf clipped;
        clipped.Font(-20);
        clipped.Record(c.function, c.words);
        // ExtTextOut draws its own text; the clip record needs a separate TextOut after it.
        if (c.function == 0x0416)
            clipped.TextOut(20, 20, "Hg");
        image = Play(clipped.Finish(), ImageFormat::Wmf);
        const Ink left = FindInk(image, kGrey, 0, 0, 30, 100);
        EXPECT_GT(left.count, 30);
        // Nothing may show from column 30 on, so the clip's right edge is exclusive, while the
        // left part must still show ink.
        EXPECT_EQ(FindInk(image, kGrey, 30, 0).count, 0);
    }
}

TEST(MetafileTextTest, EnhancedTextRecordsDrawAsTheWindowsOnesAndKeepTheirAdvances)
{
    Wmf wmf;
    wmf.Font(-20);
    wmf.TextOut(20, 20, "Hg");
    const test::Rgb reference = Play(wmf.Finish(), ImageFormat::Wmf);
    // ExtTextOutA writes each character as one byte; for "Hg" both forms must match the Windows
    // TextOut within 2 levels per channel.
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "ExtTextOutW" : "ExtTextOutA");
        Emf emf;
        emf.Font(-20);
        emf.Text(20, 20, u"Hg", {}, wide);
        const test::Rgb image = Play(emf.Finish(), ImageFormat::Emf);
        ASSERT_EQ(image.width, 200);
        EXPECT_LE(test::MaxDifference(image, reference), 2);
    }

    // Advances: the second character 60 pixels after the first, nothing between.
    Emf spaced;
    spaced.Font(-20);
    // Advances 60 and 15: the second H is drawn at 20 + 60 = 80, so x 40..77 must stay empty and
    // the two inks start 60 pixels apart.
    spaced.Text(20, 20, u"HH", {60, 15});
    const test::Rgb image = Play(spaced.Finish(), ImageFormat::Emf);
    const Ink first = FindInk(image, kGrey, 0, 0, 50);
    const Ink second = FindInk(image, kGrey, 50, 0);
    EXPECT_GT(first.count, 30);
    EXPECT_EQ(FindInk(image, kGrey, 40, 0, 78).count, 0);
    EXPECT_NEAR(second.left - first.left, 60, 1);

    // The euro sign from UTF-16 and from its Windows-1252 byte is the same glyph.
    Emf euro;
    euro.Font(-20);
    euro.Text(20, 20, u"\u20AC\u03A9");
    Wmf euro1252;
    euro1252.Font(-20);
    euro1252.TextOut(20, 20, "\x80");
    // FindInk stops before x = 32, so only the first glyph counts; the Windows text is the single
    // byte 0x80, the euro sign in Windows-1252.
    const Ink fromUtf16 = FindInk(Play(euro.Finish(), ImageFormat::Emf), kGrey, 0, 0, 32);
    const Ink fromCodePage = FindInk(Play(euro1252.Finish(), ImageFormat::Wmf), kGrey, 0, 0, 32);
    EXPECT_GT(fromUtf16.count, 30);
    EXPECT_EQ(fromUtf16.left, fromCodePage.left);
    EXPECT_EQ(fromUtf16.count, fromCodePage.count);
}

TEST(MetafileTextTest, TextBytesAreReadInTheCodePageOfTheFontsCharacterSet)
{
    struct Case
    {
        const char *what;
        int charset;
        std::string bytes;
        std::u16string text;
    };
    // Each case pairs bytes in the font's character set with the UTF-16 they must decode to; a
    // Shift-JIS lead byte with nothing after it must become U+FFFD. The enhanced font has
    // character set 0, since UTF-16 needs none.
    const Case cases[] = {
        {"Cyrillic", 204, "\xC0\xE1", u"\u0410\u0431"},
        {"Greek", 161, "\xC1\xE2", u"\u0391\u03B2"},
        {"Central European", 238, "\x8A\xB9", u"\u0160\u0105"},
        {"Shift-JIS", 128, "A\x82\xA0", u"A\u3042"},
        {"Shift-JIS cut after a lead byte", 128, "A\x82", u"A\uFFFD"},
        {"ANSI", 0, "\x80\xE9", u"\u20AC\u00E9"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Wmf wmf;
        wmf.Font(-20, "DejaVu Sans", 0, 400, 0, 0, 0, c.charset);
        wmf.TextOut(20, 20, c.bytes);
        Emf emf;
        emf.Font(-20);
        emf.Text(20, 20, c.text);
        const test::Rgb fromBytes = Play(wmf.Finish(), ImageFormat::Wmf);
        // Ink must show, so two blank pictures cannot agree by being equally empty.
        EXPECT_GT(FindInk(fromBytes).count, 40);
        EXPECT_LE(test::MaxDifference(fromBytes, Play(emf.Finish(), ImageFormat::Emf)), 2);
    }
}

TEST(MetafileTextTest, FontAttributesChangeTheGlyphsAsTheySay)
{
    const auto draw = [](int height, int escapement, int weight, int italic, int underline,
                         int strikeOut, const std::string &text, int align = 0) {
        Wmf wmf;
        wmf.Font(height, "DejaVu Sans", escapement, weight, italic, underline, strikeOut);
        wmf.Record(0x012E, Words()(align));
        wmf.TextOut(20, 50, text);
        return Play(wmf.Finish(), ImageFormat::Wmf);
    };
    // "H H" at 20 pixels: the baseline is at 50 + 18.6; the space spans x 35.1 .. 41.4.
    const Ink plain = FindInk(draw(-20, 0, 400, 0, 0, 0, "H H"));
    // Columns 36..40 lie inside the space, so plain text leaves them empty while underline and
    // strike-out run across it.
    EXPECT_EQ(FindInk(draw(-20, 0, 400, 0, 0, 0, "H H"), kGrey, 36, 0, 41).count, 0);
    const Ink underline = FindInk(draw(-20, 0, 400, 0, 1, 0, "H H"), kGrey, 36, 0, 41);
    EXPECT_GT(underline.count, 0);
    // Underline at rows 69..73, just under the baseline at 68.6; strike-out at 60..66, above it.
    EXPECT_GE(underline.top, 69);
    EXPECT_LE(underline.bottom, 73);
    const Ink strikeOut = FindInk(draw(-20, 0, 400, 0, 0, 1, "H H"), kGrey, 36, 0, 41);
    EXPECT_GT(strikeOut.count, 0);
    EXPECT_GE(strikeOut.top, 60);
    EXPECT_LE(strikeOut.bottom, 66);

    const Ink bold = FindInk(draw(-20, 0, 700, 0, 0, 0, "H H"));
    // Bold must add over a fifth more ink; plain.count * 6 / 5 rounds down in integers.
    EXPECT_GT(bold.count, plain.count * 6 / 5);
    // Italic leans right: the top of the H lies further right than its foot.
    const test::Rgb italic = draw(-20, 0, 400, 1, 0, 0, "H");
    // Rows above 58 against rows from 64 down: the mean column of the upper stems must lie more
    // than 2 pixels right of the lower.
    const Ink italicTop = FindInk(italic, kGrey, 0, 0, INT_MAX, 58);
    const Ink italicFoot = FindInk(italic, kGrey, 0, 64);
    EXPECT_GT(italicTop.meanX, italicFoot.meanX + 2);

    // Positive heights are the cell (ascent + descent = 1.164 em), negative ones the em.
    const Ink cell = FindInk(draw(40, 0, 400, 0, 0, 0, "H"));
    const Ink em = FindInk(draw(-40, 0, 400, 0, 0, 0, "H"));
    const double ratio = static_cast<double>(cell.bottom - cell.top + 1) / (em.bottom - em.top + 1);
    // Height 40 is the cell and -40 the em, so the cell's H is 2048 / 2384, about 0.86, of the
    // em's.
    EXPECT_NEAR(ratio, 2048.0 / 2384, 0.05);

    // Escapement 90 degrees: the text climbs from (20, 50); its top (the cell's) faces left, so
    // with top alignment the baseline runs 18.6 pixels right of the reference point.
    const Ink flat = FindInk(draw(-20, 0, 400, 0, 0, 0, "HH"));
    // Escapement is in tenths of a degree: 900 turns the text a quarter. The turned box must be
    // the flat one transposed, its bottom as far above y = 50 as the flat ink starts right of x =
    // 20, and its right as far right of 20 as the flat ink reaches below 50.
    const Ink turned = FindInk(draw(-20, 900, 400, 0, 0, 0, "HH"));
    EXPECT_NEAR(turned.bottom - turned.top, flat.right - flat.left, 1);
    EXPECT_NEAR(turned.right - turned.left, flat.bottom - flat.top, 1);
    EXPECT_NEAR(turned.bottom, 50 - (flat.left - 20), 1);
    EXPECT_NEAR(turned.right, 20 + (flat.bottom - 50), 1);
}

TEST(MetafileTextTest, TheCurrentPositionMovesOnWithUpdatingAlignment)
{
    Wmf once;
    once.Font(-20);
    once.TextOut(20, 20, "HgH");
    Wmf stepped;
    stepped.Font(-20);
    // MoveTo takes y before x. With the update flag, the (0, 0) given to each TextOut is ignored:
    // the text starts at the current position, which then moves past it, so "Hg" then "H" must
    // match "HgH" drawn at once.
    stepped.Record(0x0214, Words()(20)(20)); // move to (20, 20)
    stepped.Record(0x012E, Words()(kUpdatePosition));
    stepped.TextOut(0, 0, "Hg");
    stepped.TextOut(0, 0, "H");
    EXPECT_LE(test::MaxDifference(Play(stepped.Finish(), ImageFormat::Wmf),
                                  Play(once.Finish(), ImageFormat::Wmf)),
              2);
}

TEST(MetafileTextTest, PlayersOnSeveralThreadsDrawTheSameText)
{
    Wmf wmf;
    wmf.Font(-20, "DejaVu Serif", 0, 700, 1);
    wmf.TextOut(20, 20, "Vellumark");
    const Bytes bytes = wmf.Finish();
    const test::Rgb reference = Play(bytes, ImageFormat::Wmf);
    // Each slot starts at -2, so a thread that returns early on a failed load leaves -2 and fails
    // the comparison; each thread writes only its own slot.
    std::vector<int> differences(4, -2);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 5; ++i) {
                CIDImage image;
                if (image.LoadMemory(bytes.data(), bytes.size(), ImageFormat::Wmf) != 0)
                    return;
                differences[t] = test::MaxDifference(test::ToRgb(image), reference);
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(differences, std::vector<int>(4, 0));
}

TEST(MetafileTextTest, DamagedTextRecordsGiveCode27)
{
    struct WmfCase
    {
        const char *what;
        int font; // the font's height; 0 for none
        int function;
        Words words;
    };
    // Text length 200 with 2 bytes present; length 0xFFFF; the opaque option without the rest of
    // its rectangle; a font of only 3 words; and a 30000-pixel em for a 200 x 100 picture.
    const WmfCase wmfCases[] = {
        {"text longer than its record", -20, 0x0521, Words()(200).Text("Hg")(20)(20)},
        {"a negative length", -20, 0x0A32, Words()(20)(20)(0xFFFF)(0).Text("Hg")},
        {"a rectangle cut off", -20, 0x0A32, Words()(20)(20)(2)(2)(0)},
        {"a font record cut off", 0, 0x02FB, Words()(20)(0)(0)},
        {"a font far larger than the picture", -30000, 0x0521, Words()(2).Text("Hg")(9)(9)},
    };
    for (const WmfCase &c : wmfCases) {
        SCOPED_TRACE(c.what);
        Wmf wmf;
        // With font 0 no font is made first, so the cut-off font record is the only font.
        if (c.font != 0)
            wmf.Font(c.font);
        wmf.Record(c.function, c.words);
        const Bytes bytes = wmf.Finish();
        CIDImage image;
        EXPECT_EQ(image.LoadMemory(bytes.data(), bytes.size(), ImageFormat::Wmf), 27u);
        // A refused load must leave no picture behind.
        EXPECT_TRUE(image.IsEmpty());
    }

    struct EmfCase
    {
        const char *what;
        std::initializer_list<std::int64_t> values;
    };
    // ExtTextOutW: bounds, mode, scales, reference, count, string offset, options, offset of dx.
    const EmfCase emfCases[] = {
        {"a huge character count", {0, 0, 0, 0, 1, 0, 0, 5, 5, 0x40000000, 60, 0x100, 0, 0}},
        {"a string past the record", {0, 0, 0, 0, 1, 0, 0, 5, 5, 2, 400, 0x100, 0, 0}},
        {"advances past the record", {0, 0, 0, 0, 1, 0, 0, 5, 5, 2, 60, 0x100, 64, 0x670048}},
        {"pairs of advances cut off", {0, 0, 0, 0, 1, 0, 0, 5, 5, 1, 60, 0x2100, 64, 0x48, 9}},
        {"a record cut before the options", {0, 0, 0, 0, 1, 0, 0, 5, 5}},
    };
    // Record 84 with: a count of 0x40000000 characters; string offset 400 in a 64-byte record; two
    // advances at offset 64, the record's end; option 0x2000 added, which makes the advances x and
    // y pairs, with only one value present; and a record ending after the reference point. Each
    // must fail the whole load with 27.
    for (const EmfCase &c : emfCases) {
        SCOPED_TRACE(c.what);
        Emf emf;
        emf.Font(-20);
        emf.Record(84, c.values);
        const Bytes bytes = emf.Finish();
        CIDImage image;
        EXPECT_EQ(image.LoadMemory(bytes.data(), bytes.size(), ImageFormat::Emf), 27u);
    }
    // The font itself is well formed but asks for index 0, and the load must still fail with 27.
    Emf noSlot;
    noSlot.Font(-20, u"DejaVu Sans", 0); // font object 0 is reserved
    const Bytes bytes = noSlot.Finish();
    CIDImage image;
    EXPECT_EQ(image.LoadMemory(bytes.data(), bytes.size(), ImageFormat::Emf), 27u);
}

} // namespace
} // namespace vmk
