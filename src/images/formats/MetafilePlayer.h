#pragma once

// The player both kinds of metafile share: the device context (mapping, pens, brushes, fonts,
// clip, current position), the object table, paths, and drawing in logical units (lines,
// rectangles, ellipses, arcs, chords, pies, polygons, Bézier curves, bitmaps, text) onto a grey
// canvas within a budget of work. The Windows and the enhanced record tables (WmfCodec.cpp,
// EmfCodec.cpp) read each record into calls of this player. Whatever it cannot draw (clip
// regions and paths, raster operations other than a plain copy, bitmap brushes) makes the whole
// file fail with 27, rather than showing an incomplete picture.

#include "images/Codec.h"
#include "images/formats/Bytes.h"
#include "images/formats/Raster.h"
#include "images/formats/TextPainter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vmk::codec::metafile {

// The raster operation of a plain copy, the only one bitmaps are drawn with.
inline constexpr std::uint32_t kSrcCopy = 0x00CC0020;
// Text output options of the records: fill the rectangle, clip to it.
inline constexpr unsigned kTextOpaque = 0x02;
inline constexpr unsigned kTextClipped = 0x04;

inline Rgb8 FromColorRef(std::uint32_t c)
{
    return {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
            static_cast<std::uint8_t>(c >> 16)};
}

struct Pen
{
    bool null = false;
    double width = 0;
    Rgb8 colour{0, 0, 0};
};

struct Brush
{
    bool null = false;
    bool drawable = true;
    Rgb8 colour{255, 255, 255};
    int hatch = -1; // the hatch style of a hatched brush, else -1
};

struct Font
{
    std::string family; // UTF-8
    double height = 0; // logical units: negative the character height, positive the cell's
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    double escapement = 0; // tenths of a degree, counter-clockwise
    unsigned charset = 0;
};

struct Object
{
    enum Kind { Empty, PenObject, BrushObject, FontObject, Other } kind = Empty;
    Pen pen;
    Brush brush;
    Font font;
};

inline constexpr double kUnbounded = 1e12;

struct DcState
{
    Pen pen;
    Brush brush;
    bool winding = false;
    PointF position;
    int mapMode = 1;
    PointF windowOrg{0, 0}, windowExt{1, 1}, viewportOrg{0, 0}, viewportExt{1, 1};
    double xform[6] = {1, 0, 0, 1, 0, 0}; // eM11, eM12, eM21, eM22, eDx, eDy
    // The clip rectangle in canvas pixels: left, top, right, bottom; unbounded until one is set.
    double clip[4] = {-kUnbounded, -kUnbounded, kUnbounded, kUnbounded};
    Font font;
    Rgb8 textColour{0, 0, 0};
    Rgb8 backColour{255, 255, 255};
    bool opaqueBack = true;
    unsigned textAlign = 0;
};

class Player
{
public:
    Player(std::uint8_t *pixels, int width, int height, bool enhanced)
        : m_raster(pixels, width, height)
        , m_enhanced(enhanced)
    { }

    DcState state;
    std::vector<DcState> saved;
    std::vector<Object> objects;
    // Enhanced metafiles: device units to canvas pixels. Windows metafiles: window to canvas.
    double deviceLeft = 0, deviceTop = 0, deviceScaleX = 1, deviceScaleY = 1;
    double pixelsPerMm = 96 / 25.4;
    double canvasWidth = 1, canvasHeight = 1;

    // Logical units to canvas pixels.
    PointF Map(double x, double y) const;
    // The pen's width in canvas pixels, at least one.
    double PenWidth() const;

    // Fills (brush) and outlines (pen) shapes given in logical units, or adds them to the path
    // being recorded.
    bool Shape(const std::vector<std::vector<PointF>> &logical, bool closed, bool fill);

    // Fills and/or outlines shapes in canvas pixels.
    bool Paint(const std::vector<std::vector<PointF>> &mapped, const std::vector<bool> &closed,
               bool fill, bool stroke);

    // Paths: figures recorded in canvas pixels between BeginPath and EndPath, then filled
    // and/or outlined as one shape.
    void BeginPath();
    void EndPath() { m_inPath = false; }
    void AbortPath();
    bool InPath() const { return m_inPath; }
    void CloseFigure();
    // Where the current position moves without drawing, a new figure begins.
    void MoveTo(double x, double y);
    bool PaintPath(bool fill, bool stroke);

    // Lines from the current position through the points (logical units), which it ends at.
    bool PolyTo(const std::vector<PointF> &logical);

    // Bézier segments from the current position (to) or from the first point; false when the
    // count of points does not make whole segments.
    bool Bezier(const std::vector<PointF> &logical, bool to);

    // Arc (0), chord (1) or pie (2) of the ellipse in a box, from the radial through the start
    // point counter-clockwise (as seen on the canvas) to the radial through the end point.
    bool Arc(int kind, double l, double t, double r, double b, double xs, double ys, double xe,
             double ye);

    // Narrows the clip rectangle by a logical rectangle. False when the mapping turns it, as the
    // clip would then no longer be a rectangle on the canvas.
    bool IntersectClip(double l, double t, double r, double b);

    void ResetClip() { std::copy_n(DcState().clip, 4, state.clip); }

    bool RoundRect(double l, double t, double r, double b, double cornerWidth, double cornerHeight);

    bool Rectangle(double l, double t, double r, double b);

    bool Ellipse(double l, double t, double r, double b);

    bool LineTo(double x, double y);

    // A packed bitmap drawn into a logical rectangle; only a plain copy is drawn.
    bool Bitmap(std::span<const std::uint8_t> data, std::size_t dibStart, std::uint64_t bitsAt,
                std::uint32_t rop, double sx, double sy, double sw, double sh, double dx, double dy,
                double dw, double dh);

    // Makes an object (or, in enhanced metafiles, a stock object) current; false for an empty
    // or missing slot.
    bool Select(std::uint32_t index);
    // Goes back to a saved state and drops it and the ones saved after it.
    void Restore(std::int32_t which);

    // Text at a logical reference point (the current position when the alignment says so), with
    // optional advances per character and an optional logical rectangle (left, top, right,
    // bottom) to fill and/or clip to.
    bool Text(const std::u32string &text, double x, double y, const std::vector<double> &dx,
              unsigned options, const double *rect);
    // Why text could not be drawn when FreeType or fontconfig could not be loaded; empty otherwise.
    std::string TextFailure() const { return m_painter ? m_painter->LoadError() : std::string(); }

private:
    // Counts what painting shapes will cost against the budget: filling visits every edge on
    // every row of their extent and paints up to every pixel of it; each outline segment is a
    // band of the pen's width. False when the budget is spent.
    bool Afford(const std::vector<std::vector<PointF>> &mapped, bool fill, double penWidth);

    struct Figure
    {
        std::vector<PointF> points; // canvas pixels
        bool closed = false;
    };

    // Appends points to the open figure, or begins a new one with them.
    bool AddToPath(const std::vector<PointF> &points, bool newFigure);

    // A pixel is inside when its centre is.
    void ApplyClip();

    Raster m_raster;
    bool m_enhanced;
    double m_work = 0;
    std::unique_ptr<TextPainter> m_painter; // made when the first text is drawn
    std::vector<Figure> m_path;
    std::size_t m_pathPoints = 0;
    bool m_inPath = false;
    bool m_figureOpen = false;
};

// Objects from the style fields of the records.
Brush MakeBrush(std::uint32_t style, std::uint32_t colour, std::uint32_t hatch);
Pen MakePen(std::uint32_t style, double width, std::uint32_t colour);

// The canvas of a picture of the given size, filled grey.
CodecError Canvas(double widthInches, double heightInches, double dpi, const DecodeOptions &options,
                  Decoded &out);

inline std::int16_t S16(ByteReader &in)
{
    return static_cast<std::int16_t>(in.Le16());
}

inline std::int32_t S32(ByteReader &in)
{
    return static_cast<std::int32_t>(in.Le32());
}

// A logical font: 16-bit fields and a face name in the code page (Windows metafiles), or 32-bit
// fields and a UTF-16 face name (enhanced metafiles). The face name may be cut short by the
// record's end.
bool ReadFont(ByteReader &in, bool enhanced, Font &font);

// Text in the code page of a font's character set. Bytes the code page does not define become
// U+FFFD. False when the code page is not available at all.
bool FromCharset(std::span<const std::uint8_t> bytes, unsigned charset, std::u32string &text);
// UTF-16LE text; unpaired surrogates become U+FFFD.
std::u32string FromUtf16(std::span<const std::uint8_t> bytes);

// A record type and the function that plays it: false when the record cannot be drawn or is
// damaged.
template<typename Record> struct RecordHandler
{
    std::uint32_t type;
    bool (*play)(Record &record);
};

// The record table of one kind of metafile, sorted by type for lookups.
template<typename Record, std::size_t N> class RecordTable
{
public:
    explicit RecordTable(const RecordHandler<Record> (&handlers)[N])
    {
        std::copy(std::begin(handlers), std::end(handlers), m_sorted.begin());
        std::sort(m_sorted.begin(), m_sorted.end(),
                  [](const auto &a, const auto &b) { return a.type < b.type; });
    }

    // Null for a type the player does not know.
    auto Find(std::uint32_t type) const -> bool (*)(Record &)
    {
        const auto found =
            std::lower_bound(m_sorted.begin(), m_sorted.end(), type,
                             [](const auto &entry, std::uint32_t t) { return entry.type < t; });
        return found != m_sorted.end() && found->type == type ? found->play : nullptr;
    }

private:
    std::array<RecordHandler<Record>, N> m_sorted{};
};

} // namespace vmk::codec::metafile
