// Metafiles: the writers' output plays back exactly and other readers agree on its frame; the
// player draws the records real metafiles use onto grey and refuses what it cannot draw.

#include "PeerTools.h"
#include "TempDir.h"
#include "images/CIDImage.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

using Bytes = std::vector<std::uint8_t>;

void Le16(Bytes &b, int v)
{
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Le32(Bytes &b, std::uint32_t v)
{
    Le16(b, static_cast<int>(v & 0xFFFF));
    Le16(b, static_cast<int>(v >> 16));
}

// A Windows metafile without the placeable header, from records of 16-bit parameters.
class WmfBuilder
{
public:
    void Record(int function, std::initializer_list<int> words)
    {
        Le32(m_records, static_cast<std::uint32_t>(3 + words.size()));
        Le16(m_records, function);
        for (int w : words)
            Le16(m_records, w);
    }
    Bytes Finish()
    {
        Record(0, {});
        Bytes out;
        Le16(out, 1);
        Le16(out, 9);
        Le16(out, 0x300);
        Le32(out, static_cast<std::uint32_t>(9 + m_records.size() / 2));
        Le16(out, 4);
        Le32(out, 10);
        Le16(out, 0);
        out.insert(out.end(), m_records.begin(), m_records.end());
        return out;
    }

private:
    Bytes m_records;
};

std::array<int, 3> PixelAt(const CIDImage &image, int x, int y)
{
    const std::uint8_t *p = image.Pixels() + (static_cast<std::size_t>(y) * image.Width() + x) * 3;
    return {p[0], p[1], p[2]};
}

TEST(MetafileTest, WrittenMetafilesPlayBackExactlyAndPeersReadTheirFrame)
{
    test::TempDir dir;
    for (int width : {1, 3, 5, 64}) {
        const test::Rgb picture = test::TestPicture(width, 11);
        CIDImage image;
        test::FromRgb(picture, image);
        for (ImageFormat format : {ImageFormat::Wmf, ImageFormat::Emf}) {
            const auto path =
                dir / (std::to_string(width) + (format == ImageFormat::Wmf ? ".wmf" : ".emf"));
            SCOPED_TRACE(path.filename().string());
            ASSERT_EQ(image.SaveFile(path, format, 0), 0u);
            EXPECT_EQ(FormatFromContent(path), format);
            Bytes bytes = test::ReadFileBytes(path);
            CIDImage back;
            ASSERT_EQ(back.LoadMemory(bytes.data(), bytes.size(), format), 0u);
            EXPECT_EQ(back.Format(), format);
            EXPECT_EQ(test::MaxDifference(test::ToRgb(back), picture), 0);
            // Pillow reads the frame from the header: the placeable box, resp. the bounds. (It
            // refuses pictures narrower than 2 pixels at its fixed 72 dpi.)
            if (width == 1)
                continue;
            const std::string box =
                test::ShellOutput("/usr/bin/python3 -c \"import sys; from PIL import Image; "
                                  "print(Image.open(sys.argv[1]).info['wmf_bbox'])\" "
                                  + test::Quote(path));
            const int last = format == ImageFormat::Wmf ? 0 : 1;
            EXPECT_EQ(box,
                      "(0, 0, " + std::to_string(width - last) + ", " + std::to_string(11 - last)
                          + ")\n");
        }
    }
}

TEST(MetafileTest, LibwmfRendersTheWrittenWindowsMetafile)
{
    // libwmf smooths the bitmap as it scales (and rounds colours by up to 1), so a picture of two
    // flat halves is compared away from the seam.
    ASSERT_EQ(test::Shell("command -v wmf2gd"), 0) << "wmf2gd (libwmf-bin) is needed";
    test::TempDir dir;
    test::Rgb picture = test::Flat(40, 20, 17, 200, 90);
    for (int y = 0; y < 20; ++y) {
        for (int x = 20; x < 40; ++x) {
            std::uint8_t *p = &picture.pixels[(static_cast<std::size_t>(y) * 40 + x) * 3];
            p[0] = 230;
            p[1] = 30;
            p[2] = 140;
        }
    }
    CIDImage image;
    test::FromRgb(picture, image);
    ASSERT_EQ(image.SaveFile(dir / "halves.wmf", ImageFormat::Wmf, 0), 0u);
    ASSERT_EQ(test::Shell("wmf2gd -t png --maxwidth=40 --maxheight=20 --maxsize -o "
                          + test::Quote(dir / "halves.png") + " "
                          + test::Quote(dir / "halves.wmf")),
              0);
    const test::Rgb rendered = test::PeerDecode(dir / "halves.png", dir.path());
    ASSERT_EQ(rendered.width, 40);
    ASSERT_EQ(rendered.height, 20);
    for (int y = 0; y < 20; ++y) {
        for (int x : {0, 5, 17, 22, 30, 39}) {
            const std::size_t at = (static_cast<std::size_t>(y) * 40 + x) * 3;
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(rendered.pixels[at + c], picture.pixels[at + c], 1) << x << "," << y;
        }
    }
}

TEST(MetafileTest, ThePlayerDrawsShapesWithPensAndBrushesThroughTheWindow)
{
    WmfBuilder wmf;
    wmf.Record(0x020B, {0, 0}); // window origin (0, 0)
    wmf.Record(0x020C, {100, 200}); // window 200 x 100 logical units, played at 200 x 100
    wmf.Record(0x02FC, {0, 0x00FF, 0x0000, 0}); // solid red brush (object 0)
    wmf.Record(0x02FA, {5, 0, 0, 0, 0}); // null pen (object 1)
    wmf.Record(0x012D, {0});
    wmf.Record(0x012D, {1});
    wmf.Record(0x041B, {40, 60, 10, 10}); // rectangle (10,10)-(60,40)
    wmf.Record(0x02FC, {0, 0xFF00, 0x0000, 0}); // solid green brush (object 2)
    wmf.Record(0x012D, {2});
    wmf.Record(0x0418, {90, 190, 50, 110}); // ellipse in (110,50)-(190,90)
    wmf.Record(0x02FC, {0, 0x0000, 0x00FF, 0}); // solid blue brush (object 3)
    wmf.Record(0x012D, {3});
    wmf.Record(0x0324, {3, 100, 5, 140, 5, 120, 40}); // triangle
    wmf.Record(0x02FA, {0, 3, 0, 0, 0}); // black pen 3 units wide (object 4)
    wmf.Record(0x012D, {4});
    wmf.Record(0x0214, {95, 0}); // move to (0, 95)
    wmf.Record(0x0213, {95, 199}); // line to (199, 95)
    const Bytes bytes = wmf.Finish();
    CIDImage image;
    ASSERT_EQ(image.LoadMemory(bytes.data(), bytes.size(), ImageFormat::Wmf), 0u);
    ASSERT_EQ(image.Width(), 200);
    ASSERT_EQ(image.Height(), 100);
    using P = std::array<int, 3>;
    EXPECT_EQ(PixelAt(image, 5, 5), (P{128, 128, 128})); // background
    EXPECT_EQ(PixelAt(image, 30, 25), (P{255, 0, 0})); // inside the rectangle
    EXPECT_EQ(PixelAt(image, 61, 25), (P{128, 128, 128})); // just right of it
    EXPECT_EQ(PixelAt(image, 150, 70), (P{0, 255, 0})); // the ellipse's centre
    EXPECT_EQ(PixelAt(image, 112, 52), (P{128, 128, 128})); // outside its curve, in its box
    EXPECT_EQ(PixelAt(image, 120, 20), (P{0, 0, 255})); // inside the triangle
    EXPECT_EQ(PixelAt(image, 102, 30), (P{128, 128, 128})); // beside it
    EXPECT_EQ(PixelAt(image, 100, 95), (P{0, 0, 0})); // on the line
    EXPECT_EQ(PixelAt(image, 100, 99), (P{128, 128, 128}));

    // The same picture from an enhanced metafile whose window is mapped onto a viewport.
    Bytes emf;
    auto record = [&emf](std::uint32_t type, std::initializer_list<std::uint32_t> values) {
        Le32(emf, type);
        Le32(emf, static_cast<std::uint32_t>(8 + 4 * values.size()));
        for (std::uint32_t v : values)
            Le32(emf, v);
    };
    record(1, {0, 0, 99, 49, 0, 0, 2646, 1323, 0x464D4520, 0x10000,
               0, 0, 3,  0,  0, 0, 100,  50,   26,         13});
    // 100 x 50 device pixels over 26.46 x 13.23 mm: 96 dpi, given exactly in micrometres.
    emf.resize(100);
    Le32(emf, 26458);
    Le32(emf, 13229);
    emf[4] = 108;
    record(17, {8}); // anisotropic
    record(9, {1000, 500}); // window extent
    record(11, {100, 50}); // viewport extent
    record(39, {1, 0, 0x0000FFFF, 0}); // yellow brush as object 1
    record(37, {1});
    record(37, {0x80000008}); // stock null pen
    record(43, {200, 100, 600, 300}); // rectangle in window units: (20,10)-(60,30) pixels
    record(14, {0, 16, 20});
    CIDImage enhanced;
    ASSERT_EQ(enhanced.LoadMemory(emf.data(), emf.size(), ImageFormat::Emf), 0u);
    ASSERT_EQ(enhanced.Width(), 100);
    ASSERT_EQ(enhanced.Height(), 50);
    EXPECT_EQ(PixelAt(enhanced, 40, 20), (P{255, 255, 0}));
    EXPECT_EQ(PixelAt(enhanced, 10, 20), (P{128, 128, 128}));
    EXPECT_EQ(PixelAt(enhanced, 61, 20), (P{128, 128, 128}));
}

TEST(MetafileTest, ClipRectanglesAndRoundedCornersAreDrawnAsTheySay)
{
    WmfBuilder wmf;
    wmf.Record(0x020B, {0, 0});
    wmf.Record(0x020C, {100, 200}); // 200 x 100
    wmf.Record(0x02FC, {0, 0x00FF, 0x0000, 0}); // solid red brush (object 0)
    wmf.Record(0x02FA, {5, 0, 0, 0, 0}); // null pen (object 1)
    wmf.Record(0x012D, {0});
    wmf.Record(0x012D, {1});
    wmf.Record(0x001E, {}); // save the state, no clip yet
    wmf.Record(0x0416, {50, 50, 0, 0}); // clip to (0,0)-(50,50)
    wmf.Record(0x041B, {90, 90, 10, 10}); // rectangle (10,10)-(90,90), clipped
    wmf.Record(0x0127, {0xFFFF}); // restore: the clip is gone again
    wmf.Record(0x061C, {40, 40, 90, 190, 10, 110}); // (110,10)-(190,90), 40 x 40 corners
    const Bytes bytes = wmf.Finish();
    CIDImage image;
    ASSERT_EQ(image.LoadMemory(bytes.data(), bytes.size(), ImageFormat::Wmf), 0u);
    using P = std::array<int, 3>;
    const P red{255, 0, 0};
    const P grey{128, 128, 128};
    EXPECT_EQ(PixelAt(image, 30, 30), red); // inside rectangle and clip
    EXPECT_EQ(PixelAt(image, 49, 49), red); // last pixel inside the clip
    EXPECT_EQ(PixelAt(image, 50, 30), grey); // rectangle, but right of the clip
    EXPECT_EQ(PixelAt(image, 30, 70), grey); // rectangle, but below the clip
    EXPECT_EQ(PixelAt(image, 150, 50), red); // middle of the rounded rectangle
    EXPECT_EQ(PixelAt(image, 150, 11), red); // its top edge between the corners
    EXPECT_EQ(PixelAt(image, 111, 11), grey); // cut away by the rounded corner
    EXPECT_EQ(PixelAt(image, 188, 88), grey);
}

TEST(MetafileTest, ArcsChordsAndPiesSweepCounterClockwiseOnTheCanvas)
{
    using P = std::array<int, 3>;
    const P red{255, 0, 0}, grey{128, 128, 128}, black{0, 0, 0};
    struct Case
    {
        const char *what;
        int function;
        bool mirrored; // the window's y axis points up
        std::vector<std::pair<std::array<int, 2>, P>> pixels;
    };
    // The ellipse is the circle in (10,10)-(90,90); the radials run right and up (on the canvas)
    // from its centre: the top right quarter.
    const Case cases[] = {
        {"pie",
         0x081A,
         false,
         {{{70, 30}, red}, {{30, 30}, grey}, {{70, 70}, grey}, {{30, 70}, grey}}},
        {"pie, mirrored window",
         0x081A,
         true,
         {{{70, 30}, red}, {{30, 30}, grey}, {{70, 70}, grey}}},
        {"chord", 0x0830, false, {{{78, 28}, red}, {{55, 40}, grey}, {{30, 70}, grey}}},
        {"arc",
         0x0817,
         false,
         {{{50, 10}, black},
          {{90, 45}, black},
          {{10, 50}, grey},
          {{50, 90}, grey},
          {{70, 30}, grey}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WmfBuilder wmf;
        wmf.Record(0x020B, {0, 0});
        wmf.Record(0x020C, {100, 200});
        if (c.mirrored) {
            wmf.Record(0x020B, {100, 0}); // origin at the bottom
            wmf.Record(0x020C, {-100, 200});
        }
        wmf.Record(0x02FC, {0, 0x00FF, 0x0000, 0}); // red brush
        wmf.Record(0x02FA, {c.function == 0x0817 ? 0 : 5, 1, 0, 0, 0}); // black or null pen
        wmf.Record(0x012D, {0});
        wmf.Record(0x012D, {1});
        const int up = c.mirrored ? 90 : 10; // logical y of the top of the circle
        const int top = c.mirrored ? 100 : 10, bottom = c.mirrored ? 20 : 90;
        wmf.Record(c.function, {up, 50, 50, 90, bottom, 90, top, 10});
        const Bytes bytes = wmf.Finish();
        CIDImage image;
        ASSERT_EQ(image.LoadMemory(bytes.data(), bytes.size(), ImageFormat::Wmf), 0u);
        for (const auto &[at, colour] : c.pixels)
            EXPECT_EQ(PixelAt(image, at[0], at[1]), colour) << at[0] << "," << at[1];
    }
}

// An enhanced metafile of 200 x 100 pixels at 96 dpi, one logical unit a pixel, with a red
// brush and a black pen of one pixel selected.
class EmfBuilder
{
public:
    EmfBuilder()
    {
        Record(1, {0, 0, 199, 99, 0, 0, 5292, 2646, 0x464D4520, 0x10000,
                   0, 0, 4,   0,  0, 0, 200,  100,  53,         26});
        m_bytes.resize(100);
        Le32(m_bytes, 52920);
        Le32(m_bytes, 26460);
        m_bytes[4] = 108;
        Record(39, {1, 0, 0x000000FF, 0});
        Record(37, {1});
        Record(38, {2, 0, 1, 0, 0});
        Record(37, {2});
    }
    void Record(std::uint32_t type, std::initializer_list<std::uint32_t> values)
    {
        Le32(m_bytes, type);
        Le32(m_bytes, static_cast<std::uint32_t>(8 + 4 * values.size()));
        for (std::uint32_t v : values)
            Le32(m_bytes, v);
    }
    Bytes Finish() const
    {
        Bytes out = m_bytes;
        for (std::uint32_t v : {14u, 20u, 0u, 16u, 20u})
            Le32(out, v);
        return out;
    }

private:
    Bytes m_bytes;
};

TEST(MetafileTest, BezierCurvesAndPathsAreFilledAndOutlined)
{
    using P = std::array<int, 3>;
    const P red{255, 0, 0}, grey{128, 128, 128}, black{0, 0, 0};
    // An arch: a Bézier curve from (20,80) up to a height of 35 and down to (100,80), closed.
    EmfBuilder arch;
    arch.Record(59, {}); // BeginPath
    arch.Record(27, {20, 80}); // MoveToEx
    arch.Record(5, {0, 0, 0, 0, 3, 20, 20, 100, 20, 100, 80}); // PolyBezierTo
    arch.Record(61, {}); // CloseFigure
    arch.Record(60, {}); // EndPath
    arch.Record(62, {0, 0, 0, 0}); // FillPath
    // A rectangle in a path, outlined only, and an open Bézier curve of 16-bit points.
    arch.Record(59, {});
    arch.Record(43, {120, 10, 180, 50});
    arch.Record(60, {});
    arch.Record(63, {0, 0, 0, 0}); // StrokePath
    arch.Record(85,
                {0, 0, 0, 0, 4, 120 | 90 << 16, 120 | 50 << 16, 180 | 50 << 16, 180 | 90 << 16});
    Bytes bytes = arch.Finish();
    CIDImage image;
    ASSERT_EQ(image.LoadMemory(bytes.data(), bytes.size(), ImageFormat::Emf), 0u);
    EXPECT_EQ(PixelAt(image, 60, 60), red);
    EXPECT_EQ(PixelAt(image, 60, 40), red); // just below the top of the arch
    EXPECT_EQ(PixelAt(image, 60, 30), grey); // above it
    EXPECT_EQ(PixelAt(image, 15, 50), grey);
    EXPECT_EQ(PixelAt(image, 60, 85), grey);
    EXPECT_EQ(PixelAt(image, 150, 30), grey); // inside the outlined rectangle
    EXPECT_EQ(PixelAt(image, 120, 30), black);
    EXPECT_EQ(PixelAt(image, 150, 10), black);
    EXPECT_EQ(PixelAt(image, 150, 60), black); // the curve's top: 90 - 0.75 * 40
    EXPECT_EQ(PixelAt(image, 150, 75), grey); // below it: not filled

    // Text inside a path, painting a path still being recorded, a curve of a wrong count.
    struct Record
    {
        std::uint32_t type;
        std::vector<std::uint32_t> values;
    };
    const std::vector<std::vector<Record>> damaged = {
        {{59, {}}, {84, {0, 0, 0, 0, 1, 0, 0, 5, 5, 1, 60, 0x100, 0, 0x48}}},
        {{59, {}}, {27, {1, 1}}, {54, {5, 5}}, {62, {0, 0, 0, 0}}},
        {{2, {0, 0, 0, 0, 3, 1, 2, 3, 4, 5, 6}}},
    };
    const char *const labels[] = {"text inside a path", "painting a path still being recorded",
                                  "a curve of a wrong count"};
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE(labels[i]);
        const std::vector<Record> &records = damaged[i];
        Bytes emf = EmfBuilder().Finish();
        emf.resize(emf.size() - 20);
        for (const Record &record : records) {
            Le32(emf, record.type);
            Le32(emf, static_cast<std::uint32_t>(8 + 4 * record.values.size()));
            for (std::uint32_t v : record.values)
                Le32(emf, v);
        }
        for (std::uint32_t v : {14u, 20u, 0u, 16u, 20u})
            Le32(emf, v);
        EXPECT_EQ(image.LoadMemory(emf.data(), emf.size(), ImageFormat::Emf), 27u)
            << records[0].type << " " << records.size();
    }
}

TEST(MetafileTest, HatchedBrushesRepeatTheirPatternOverTheBackground)
{
    using P = std::array<int, 3>;
    for (bool opaque : {false, true}) {
        SCOPED_TRACE(opaque ? "opaque" : "transparent");
        WmfBuilder wmf;
        wmf.Record(0x020B, {0, 0});
        wmf.Record(0x020C, {100, 200});
        wmf.Record(0x0102, {opaque ? 2 : 1});
        wmf.Record(0x0201, {0xFFFF, 0x00FF}); // white background
        wmf.Record(0x02FC, {2, 0x0000, 0x00FF, 0}); // blue horizontal hatch
        wmf.Record(0x02FC, {2, 0x0000, 0x00FF, 4}); // blue cross hatch
        wmf.Record(0x02FA, {5, 0, 0, 0, 0});
        wmf.Record(0x012D, {2});
        wmf.Record(0x012D, {0});
        wmf.Record(0x041B, {90, 90, 10, 10});
        wmf.Record(0x012D, {1});
        wmf.Record(0x041B, {90, 190, 10, 110});
        const Bytes bytes = wmf.Finish();
        CIDImage image;
        ASSERT_EQ(image.LoadMemory(bytes.data(), bytes.size(), ImageFormat::Wmf), 0u);
        const P blue{0, 0, 255};
        const P gap = opaque ? P{255, 255, 255} : P{128, 128, 128};
        // Horizontal lines on every eighth row; the cross adds every eighth column.
        for (int y = 16; y < 24; ++y) {
            EXPECT_EQ(PixelAt(image, 40, y), y % 8 == 4 ? blue : gap) << y;
            EXPECT_EQ(PixelAt(image, 131, y), y % 8 == 4 ? blue : gap) << y;
            EXPECT_EQ(PixelAt(image, 132, y), blue) << y;
        }
        EXPECT_EQ(PixelAt(image, 5, 20), (P{128, 128, 128}));
    }
}

TEST(MetafileTest, WhatThePlayerCannotDrawGivesCode27)
{
    struct Case
    {
        const char *what;
        int function;
        std::initializer_list<int> words;
    };
    const Case cases[] = {
        {"a region fill", 0x0228, {0, 0}},       {"a region frame", 0x0429, {0, 0, 1, 1}},
        {"a flood fill", 0x0419, {0, 0, 5, 5}},  {"a clip with a hole", 0x0415, {40, 40, 10, 10}},
        {"a moved clip region", 0x0220, {5, 5}}, {"a clip region object", 0x012C, {0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WmfBuilder wmf;
        wmf.Record(0x020C, {50, 50});
        wmf.Record(c.function, c.words);
        const Bytes bytes = wmf.Finish();
        CIDImage image;
        EXPECT_EQ(image.LoadMemory(bytes.data(), bytes.size(), ImageFormat::Wmf), 27u) << c.what;
        EXPECT_TRUE(image.IsEmpty());
    }
    // No size anywhere, no end record, and a record running past the end.
    WmfBuilder sizeless;
    sizeless.Record(0x0201, {0, 0});
    Bytes bytes = sizeless.Finish();
    CIDImage image;
    EXPECT_EQ(image.LoadMemory(bytes.data(), bytes.size(), ImageFormat::Wmf), 27u);
    WmfBuilder unended;
    unended.Record(0x020C, {50, 50});
    bytes = unended.Finish();
    bytes.resize(bytes.size() - 6);
    EXPECT_EQ(image.LoadMemory(bytes.data(), bytes.size(), ImageFormat::Wmf), 27u);
    bytes.push_back(0xFF);
    bytes.insert(bytes.end(), {0xFF, 0, 0, 0x13, 0x02});
    EXPECT_EQ(image.LoadMemory(bytes.data(), bytes.size(), ImageFormat::Wmf), 27u);
    EXPECT_EQ(ErrorText(27), "invalid windows metafile");
}

} // namespace
} // namespace vmk
