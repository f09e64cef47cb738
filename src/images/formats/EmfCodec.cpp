// Enhanced metafiles: the player's record table, and a writer that wraps the picture in one
// stretched-bitmap record.

#include "images/formats/MetafilePlayer.h"

#include <cmath>
#include <cstring>

namespace vmk::codec {
namespace {

using namespace metafile;

// One record being played; its parameters are read from just after the type and size.
struct EmfRecord
{
    // Plays enhanced metafile records onto a Player, and writes a picture as a metafile holding
    // one bitmap. DecodeEmf checks the header, sizes the canvas from the frame and the reference
    // device, then walks the records in order. For each record, PlayEmfRecord looks the type up in
    // kRecords and runs its handler on an EmfRecord whose reader starts after the 8-byte type and
    // size. Handlers change the shared drawing state, the object table or the current path, or
    // draw through the Player; any false result ends decoding. EncodeEmf writes a header, one
    // StretchDIBits record holding AppendPackedDib's bitmap, and an end record.
    Player &player;
    std::span<const std::uint8_t> bytes; // the whole record
    // Starts at byte 8. Offsets stored inside records, such as those of bitmaps and strings, count
    // from byte 0 of bytes.
    ByteReader in;
    // Lets one handler serve several record types.
    std::uint32_t type;
};

// The slot of an object the record creates; the table grows to hold it. Null for slot 0, which
// is the metafile's own, and for indexes past any real table.
Object *ObjectAt(Player &player, std::uint32_t index)
{
    // Index 0 and indexes from 65536 on are refused. Below that limit, the table is resized to
    // reach the index.
    if (index == 0 || index >= 65536)
        return nullptr;
    if (index >= player.objects.size())
        player.objects.resize(index + 1);
    return &player.objects[index];
}

// Points of 32-bit (wide) or 16-bit coordinates; the reader fails when they are not all there.
std::vector<PointF> ReadPoints(ByteReader &in, std::uint64_t count, bool wide)
{
    std::vector<PointF> list;
    // A count larger than the remaining bytes can hold is refused before anything is allocated.
    // Skipping one byte past the end makes the reader's Ok() false, so callers see the failure.
    if (count > in.Remaining() / (wide ? 8 : 4)) {
        in.Skip(in.Remaining() + 1);
        return list;
    }
    for (std::uint64_t i = 0; i < count; ++i) {
        // x is read into its own variable first, so the two reads keep file order.
        const double x = wide ? S32(in) : S16(in);
        list.push_back({x, static_cast<double>(wide ? S32(in) : S16(in))});
    }
    return list;
}

// SetWindowExtEx and SetViewportExtEx.
bool SetExtent(EmfRecord &record)
{
    const double x = S32(record.in), y = S32(record.in);
    // Zero extents are refused and leave the state unchanged.
    if (x == 0 || y == 0)
        return false;
    DcState &s = record.player.state;
    (record.type == 9 ? s.windowExt : s.viewportExt) = {x, y};
    return record.in.Ok();
}

// SetWindowOrgEx and SetViewportOrgEx.
bool SetOrigin(EmfRecord &record)
{
    const double x = S32(record.in), y = S32(record.in);
    DcState &s = record.player.state;
    (record.type == 10 ? s.windowOrg : s.viewportOrg) = {x, y};
    return record.in.Ok();
}

bool SetMapMode(EmfRecord &record)
{
    DcState &s = record.player.state;
    s.mapMode = static_cast<int>(record.in.Le32());
    // Modes outside 1..8 are refused, which ends decoding.
    if (s.mapMode < 1 || s.mapMode > 8)
        return false;
    return record.in.Ok();
}

bool SetPolyFillMode(EmfRecord &record)
{
    // Mode 2 sets winding; any other value clears it.
    record.player.state.winding = record.in.Le32() == 2;
    return record.in.Ok();
}

bool SaveDc(EmfRecord &record)
{
    // At most 1000 states may be saved; a further SaveDC is refused.
    if (record.player.saved.size() >= 1000)
        return false;
    record.player.saved.push_back(record.player.state);
    return record.in.Ok();
}

bool RestoreDc(EmfRecord &record)
{
    // The signed level goes to Player::Restore unchanged.
    record.player.Restore(S32(record.in));
    return record.in.Ok();
}

// SetWorldTransform and ModifyWorldTransform.
bool WorldTransform(EmfRecord &record)
{
    ByteReader &in = record.in;
    double x[6];
    for (double &v : x) {
        // Each of the six values is a 32-bit float, copied bit for bit into a float and then
        // widened.
        const std::uint32_t bits = in.Le32();
        float f;
        std::memcpy(&f, &bits, 4);
        v = f;
    }
    // SetWorldTransform (35) has no mode field and always replaces the matrix, as mode 4 does.
    const std::uint32_t mode = record.type == 35 ? 4 : in.Le32();
    // Values that are not finite are refused before they can reach the matrix.
    if (!in.Ok()
        || !std::all_of(std::begin(x), std::end(x), [](double v) { return std::isfinite(v); }))
        return false;
    double *m = record.player.state.xform;
    // Multiplies two affine matrices laid out as eM11, eM12, eM21, eM22, eDx, eDy, with points as
    // row vectors, so a is applied first. The result goes through t because r may be m itself.
    // Translating by 5 and then scaling by 2 gives (2, 0, 0, 2, 10, 0), which takes (1, 1) to (12,
    // 2).
    auto multiply = [](const double *a, const double *b, double *r) {
        const double t[6] = {a[0] * b[0] + a[1] * b[2],        a[0] * b[1] + a[1] * b[3],
                             a[2] * b[0] + a[3] * b[2],        a[2] * b[1] + a[3] * b[3],
                             a[4] * b[0] + a[5] * b[2] + b[4], a[4] * b[1] + a[5] * b[3] + b[5]};
        std::copy(t, t + 6, r);
    };
    // Mode 1 resets the matrix to identity, 2 applies the record's matrix before the current one,
    // 3 applies it after, and 4 replaces the current one.
    if (mode == 1) {
        const double identity[6] = {1, 0, 0, 1, 0, 0};
        std::copy(identity, identity + 6, m);
    } else if (mode == 2) {
        multiply(x, m, m);
    } else if (mode == 3) {
        multiply(m, x, m);
    } else if (mode == 4) {
        std::copy(x, x + 6, m);
    } else {
        return false;
    }
    return in.Ok();
}

bool MoveToEx(EmfRecord &record)
{
    // x is read first because the order in which function arguments are evaluated is unspecified.
    const double x = S32(record.in);
    record.player.MoveTo(x, S32(record.in));
    return record.in.Ok();
}

// Arc, Chord and Pie.
bool ArcChordPie(EmfRecord &record)
{
    ByteReader &in = record.in;
    const double l = S32(in), t = S32(in), r = S32(in), b = S32(in);
    const double xs = S32(in), ys = S32(in), xe = S32(in), ye = S32(in);
    // type - 45 gives 0 for Arc, 1 for Chord and 2 for Pie.
    return in.Ok()
        && record.player.Arc(static_cast<int>(record.type) - 45, l, t, r, b, xs, ys, xe, ye);
}

// PolyBezier, PolyBezierTo and PolylineTo, with 32-bit or 16-bit points.
bool PolyTo(EmfRecord &record)
{
    ByteReader &in = record.in;
    const std::uint32_t type = record.type;
    // Skips the 16-byte bounds rectangle.
    in.Skip(16);
    const std::uint32_t count = in.Le32();
    // Types below 80 carry 32-bit points; the 16-bit variants 85, 88 and 89 carry 16-bit points.
    const auto list = ReadPoints(in, count, type < 80);
    if (!in.Ok())
        return false;
    // The polyline types draw lines. The rest are Beziers, with the flag set only for PolyBezierTo
    // and PolyBezierTo16.
    if (type == 6 || type == 89)
        return record.player.PolyTo(list);
    return record.player.Bezier(list, type == 5 || type == 88);
}

bool BeginPath(EmfRecord &record)
{
    record.player.BeginPath();
    return record.in.Ok();
}

bool EndPath(EmfRecord &record)
{
    record.player.EndPath();
    return record.in.Ok();
}

bool CloseFigure(EmfRecord &record)
{
    record.player.CloseFigure();
    return record.in.Ok();
}

bool AbortPath(EmfRecord &record)
{
    record.player.AbortPath();
    return record.in.Ok();
}

// FillPath, StrokePath and StrokeAndFillPath.
bool PaintPath(EmfRecord &record)
{
    // The first flag is set for types 62 and 64, the second for 63 and 64. No parameters are read.
    return record.player.PaintPath(record.type != 63, record.type != 62);
}

bool LineTo(EmfRecord &record)
{
    const double x = S32(record.in), y = S32(record.in);
    return record.in.Ok() && record.player.LineTo(x, y);
}

// Ellipse, Rectangle and RoundRect.
bool Box(EmfRecord &record)
{
    ByteReader &in = record.in;
    Player &player = record.player;
    const double l = S32(in), t = S32(in), r = S32(in), b = S32(in);
    // RoundRect carries two more values: the corner width and height.
    if (record.type == 44) {
        const double cornerWidth = S32(in), cornerHeight = S32(in);
        return in.Ok() && player.RoundRect(l, t, r, b, cornerWidth, cornerHeight);
    }
    if (!in.Ok())
        return false;
    return record.type == 42 ? player.Ellipse(l, t, r, b) : player.Rectangle(l, t, r, b);
}

bool IntersectClipRect(EmfRecord &record)
{
    ByteReader &in = record.in;
    const double l = S32(in), t = S32(in), r = S32(in), b = S32(in);
    return in.Ok() && record.player.IntersectClip(l, t, r, b);
}

// Only "no clip at all" (an empty region copied) is drawn.
bool ExtSelectClipRgn(EmfRecord &record)
{
    const std::uint32_t regionBytes = record.in.Le32();
    const std::uint32_t mode = record.in.Le32();
    // Only a region size of 0 with mode 5 is accepted, and it removes all clipping; any real
    // region is refused.
    if (!record.in.Ok() || regionBytes != 0 || mode != 5)
        return false;
    record.player.ResetClip();
    return record.in.Ok();
}

// Polygon and Polyline, with 32-bit or 16-bit points.
bool Poly(EmfRecord &record)
{
    ByteReader &in = record.in;
    const std::uint32_t type = record.type;
    in.Skip(16);
    const std::uint32_t count = in.Le32();
    const auto list = ReadPoints(in, count, type < 80);
    if (!in.Ok())
        return false;
    // Polygon (3) and Polygon16 (86) set both Shape flags; the polyline variants clear them.
    const bool closed = type == 3 || type == 86;
    return record.player.Shape({list}, closed, closed);
}

// PolyPolygon and PolyPolygon16.
bool PolyPolygon(EmfRecord &record)
{
    ByteReader &in = record.in;
    in.Skip(16);
    const std::uint32_t polygons = in.Le32();
    // Skips the total point count; only the per-polygon counts are used.
    in.Skip(4);
    // Each count takes 4 bytes, so a polygon count the record cannot hold is refused before
    // allocating.
    if (polygons > in.Remaining() / 4)
        return false;
    std::vector<std::uint32_t> counts(polygons);
    for (std::uint32_t &count : counts)
        count = in.Le32();
    std::vector<std::vector<PointF>> shapes;
    for (std::uint32_t count : counts)
        shapes.push_back(ReadPoints(in, count, record.type == 8));
    return in.Ok() && record.player.Shape(shapes, true, true);
}

bool StretchDibits(EmfRecord &record)
{
    ByteReader &in = record.in;
    const std::span<const std::uint8_t> bytes = record.bytes;
    in.Skip(16);
    // After the bounds come the destination x and y, then the source x, y, width and height, then
    // the offsets and size of the bitmap header and bits, counted from the record start.
    const double dx = S32(in), dy = S32(in), sx = S32(in), sy = S32(in);
    const double sw = S32(in), sh = S32(in);
    const std::uint32_t offBmi = in.Le32(), cbBmi = in.Le32(), offBits = in.Le32();
    in.Skip(8); // size of the bits, colour usage
    const std::uint32_t rop = in.Le32();
    const double dw = S32(in), dh = S32(in);
    // Header sizes below 12 bytes are refused, as are offsets past the record's end.
    if (!in.Ok() || cbBmi < 12 || offBmi > bytes.size() || offBits > bytes.size())
        return false;
    return record.player.Bitmap(bytes, offBmi, offBits, rop, sx, sy, sw, sh, dx, dy, dw, dh);
}

// BitBlt and StretchBlt.
bool Blt(EmfRecord &record)
{
    ByteReader &in = record.in;
    Player &player = record.player;
    DcState &s = player.state;
    const std::span<const std::uint8_t> bytes = record.bytes;
    in.Skip(16);
    const double dx = S32(in), dy = S32(in), dw = S32(in), dh = S32(in);
    const std::uint32_t rop = in.Le32();
    const double sx = S32(in), sy = S32(in);
    in.Skip(24 + 4 + 4); // transform, background colour, colour usage
    const std::uint32_t offBmi = in.Le32(), cbBmi = in.Le32(), offBits = in.Le32();
    in.Skip(4);
    double sw = dw, sh = dh;
    // BitBlt copies with the destination size; StretchBlt (77) stores its own source size after
    // the fixed fields.
    if (record.type == 77) {
        sw = S32(in);
        sh = S32(in);
    }
    if (!in.Ok())
        return false;
    // With no bitmap, only operation 0x00F00021 with a drawable, non-null brush paints. 0x00AA0029
    // is accepted without drawing, and any other operation is refused.
    if (cbBmi == 0) {
        // No bitmap: the rectangle is painted with the brush.
        if (rop != 0x00F00021 || s.brush.null || !s.brush.drawable)
            return rop == 0x00AA0029; // leaves the destination as it is
        // The pen is nulled for the fill so only the brush paints, and it is put back so later
        // records see the old pen.
        const Pen pen = s.pen;
        s.pen.null = true;
        const bool drawn = player.Rectangle(dx, dy, dx + dw, dy + dh);
        s.pen = pen;
        return drawn;
    }
    if (offBmi > bytes.size() || offBits > bytes.size())
        return false;
    return player.Bitmap(bytes, offBmi, offBits, rop, sx, sy, sw, sh, dx, dy, dw, dh);
}

bool CreatePen(EmfRecord &record)
{
    ByteReader &in = record.in;
    Object *object = ObjectAt(record.player, in.Le32());
    const std::uint32_t style = in.Le32();
    // The width is the x of a point; its y is skipped.
    const double width = S32(in);
    in.Skip(4);
    const std::uint32_t colour = in.Le32();
    if (!object || !in.Ok())
        return false;
    object->kind = Object::PenObject;
    object->pen = MakePen(style, width, colour);
    return in.Ok();
}

bool ExtCreatePen(EmfRecord &record)
{
    ByteReader &in = record.in;
    Object *object = ObjectAt(record.player, in.Le32());
    // Skips the offsets and sizes of the pattern bitmap.
    in.Skip(16);
    const std::uint32_t style = in.Le32();
    const std::uint32_t width = in.Le32();
    const std::uint32_t brushStyle = in.Le32();
    const std::uint32_t colour = in.Le32();
    // Only brush styles 0 and 1 are accepted. Style 1 turns the pen into style 5, whatever style
    // the record gives.
    if (!object || !in.Ok() || brushStyle > 1)
        return false;
    object->kind = Object::PenObject;
    object->pen = MakePen(brushStyle == 1 ? 5 : style, width, colour);
    return in.Ok();
}

bool CreateBrushIndirect(EmfRecord &record)
{
    ByteReader &in = record.in;
    Object *object = ObjectAt(record.player, in.Le32());
    const std::uint32_t style = in.Le32();
    const std::uint32_t colour = in.Le32();
    const std::uint32_t hatch = in.Le32();
    if (!object || !in.Ok())
        return false;
    object->kind = Object::BrushObject;
    object->brush = MakeBrush(style, colour, hatch);
    return in.Ok();
}

// CreateMonoBrush and CreateDIBPatternBrushPt: taken into the table, never drawn with.
bool CreatePatternBrush(EmfRecord &record)
{
    Object *object = ObjectAt(record.player, record.in.Le32());
    if (!object)
        return false;
    object->kind = Object::BrushObject;
    // With drawable false, Blt refuses brush fills made with this brush.
    object->brush.drawable = false;
    return record.in.Ok();
}

bool ExtCreateFontIndirectW(EmfRecord &record)
{
    Object *object = ObjectAt(record.player, record.in.Le32());
    Font font;
    if (!object || !ReadFont(record.in, true, font))
        return false;
    object->kind = Object::FontObject;
    object->font = font;
    return record.in.Ok();
}

// ExtTextOutA (bytes in the font's code page) and ExtTextOutW (UTF-16).
bool ExtTextOut(EmfRecord &record)
{
    ByteReader &in = record.in;
    const std::span<const std::uint8_t> bytes = record.bytes;
    const bool wide = record.type == 84;
    // Skips the bounds, the graphics mode and the two scale factors to reach the reference point.
    in.Skip(16 + 4 + 8); // bounds, graphics mode, scales
    const double x = S32(in), y = S32(in);
    const std::uint32_t count = in.Le32();
    const std::uint32_t stringAt = in.Le32();
    const std::uint32_t options = in.Le32();
    double rect[4] = {};
    const bool hasRect = !(options & 0x100); // no rectangle with ETO_NO_RECT
    if (hasRect) {
        for (double &v : rect)
            v = S32(in);
    }
    const std::uint32_t dxAt = in.Le32();
    const std::uint64_t unit = wide ? 2 : 1;
    // Offsets are checked against the record size, and dividing the remaining bytes keeps count *
    // unit from overflowing. For example, 3 wide characters need 6 bytes after stringAt.
    if (!in.Ok() || stringAt > bytes.size() || count > (bytes.size() - stringAt) / unit)
        return false;
    const auto characters = bytes.subspan(stringAt, count * unit);
    // Advances, or pairs of horizontal and vertical advances with ETO_PDY.
    const std::uint64_t perChar = (options & 0x2000) ? 2 : 1;
    std::vector<double> dx;
    // Advances are optional; when present, all count entries must fit in the record.
    if (dxAt != 0 && count > 0) {
        if (dxAt > bytes.size() || count * perChar > (bytes.size() - dxAt) / 4)
            return false;
        ByteReader advances(bytes, dxAt);
        for (std::uint32_t i = 0; i < count; ++i) {
            dx.push_back(S32(advances));
            // With pairs, the vertical advance is skipped, so dx holds only horizontal advances.
            advances.Skip((perChar - 1) * 4);
        }
    }
    std::u32string text;
    // Wide text is UTF-16. Narrow text is converted using the charset of the selected font, and a
    // failed conversion refuses the record.
    if (wide)
        text = FromUtf16(characters);
    else if (!FromCharset(characters, record.player.state.font.charset, text))
        return false;
    // The rectangle goes to Text only when the opaque or clipped option asks for it.
    const bool clipOrFill = hasRect && (options & (kTextOpaque | kTextClipped));
    return record.player.Text(text, x, y, dx, options, clipOrFill ? rect : nullptr);
}

// SetTextColor and SetBkColor.
bool SetColour(EmfRecord &record)
{
    // Type 24 sets the text colour and type 25 the background colour.
    const std::uint32_t colour = record.in.Le32();
    DcState &s = record.player.state;
    (record.type == 24 ? s.textColour : s.backColour) = FromColorRef(colour);
    return record.in.Ok();
}

bool SetBkMode(EmfRecord &record)
{
    // Mode 2 sets opaqueBack; any other value clears it.
    record.player.state.opaqueBack = record.in.Le32() == 2;
    return record.in.Ok();
}

bool SetTextAlign(EmfRecord &record)
{
    // The alignment flags are kept exactly as given.
    record.player.state.textAlign = record.in.Le32();
    return record.in.Ok();
}

// A palette takes a slot of the table.
bool CreatePalette(EmfRecord &record)
{
    Object *object = ObjectAt(record.player, record.in.Le32());
    if (!object)
        return false;
    // The palette is recorded as Other, so its index counts as used.
    object->kind = Object::Other;
    return record.in.Ok();
}

bool SelectObject(EmfRecord &record)
{
    return record.player.Select(record.in.Le32()) && record.in.Ok();
}

bool DeleteObject(EmfRecord &record)
{
    const std::uint32_t index = record.in.Le32();
    // Index 0 and indexes beyond the table are refused. A deleted slot is reset to a default
    // Object.
    if (!record.in.Ok() || index == 0 || index >= record.player.objects.size())
        return false;
    record.player.objects[index] = {};
    return record.in.Ok();
}

// Records that change nothing this player draws.
bool Ignore(EmfRecord &record)
{
    // Reads nothing, so it succeeds.
    return record.in.Ok();
}

// Any other type (clip paths and regions, poly-text, gradients, ...) cannot be drawn.
constexpr RecordHandler<EmfRecord> kRecords[] = {
    {9, SetExtent}, // SetWindowExtEx
    {11, SetExtent}, // SetViewportExtEx
    {10, SetOrigin}, // SetWindowOrgEx
    {12, SetOrigin}, // SetViewportOrgEx
    {17, SetMapMode},
    {19, SetPolyFillMode},
    {33, SaveDc},
    {34, RestoreDc},
    {35, WorldTransform}, // SetWorldTransform
    {36, WorldTransform}, // ModifyWorldTransform
    {27, MoveToEx},
    {45, ArcChordPie}, // Arc
    {46, ArcChordPie}, // Chord
    {47, ArcChordPie}, // Pie
    {2, PolyTo}, // PolyBezier
    {5, PolyTo}, // PolyBezierTo
    {6, PolyTo}, // PolylineTo
    {85, PolyTo}, // PolyBezier16
    {88, PolyTo}, // PolyBezierTo16
    {89, PolyTo}, // PolylineTo16
    {59, BeginPath},
    {60, EndPath},
    {61, CloseFigure},
    {68, AbortPath},
    {62, PaintPath}, // FillPath
    {63, PaintPath}, // StrokePath
    {64, PaintPath}, // StrokeAndFillPath
    {54, LineTo},
    {42, Box}, // Ellipse
    {43, Box}, // Rectangle
    {44, Box}, // RoundRect
    {30, IntersectClipRect},
    {75, ExtSelectClipRgn},
    {3, Poly}, // Polygon
    {4, Poly}, // Polyline
    {86, Poly}, // Polygon16
    {87, Poly}, // Polyline16
    {8, PolyPolygon},
    {91, PolyPolygon}, // PolyPolygon16
    {81, StretchDibits},
    {76, Blt}, // BitBlt
    {77, Blt}, // StretchBlt
    {38, CreatePen},
    {95, ExtCreatePen},
    {39, CreateBrushIndirect},
    {93, CreatePatternBrush}, // CreateMonoBrush
    {94, CreatePatternBrush}, // CreateDIBPatternBrushPt
    {82, ExtCreateFontIndirectW},
    {83, ExtTextOut}, // ExtTextOutA
    {84, ExtTextOut}, // ExtTextOutW
    {24, SetColour}, // SetTextColor
    {25, SetColour}, // SetBkColor
    {18, SetBkMode},
    {22, SetTextAlign},
    {49, CreatePalette},
    {37, SelectObject},
    {40, DeleteObject},
    {13, Ignore}, // SetBrushOrgEx
    {16, Ignore}, // SetMapperFlags
    {20, Ignore}, // SetROP2
    {21, Ignore}, // SetStretchBltMode
    {48, Ignore}, // SelectPalette
    {52, Ignore}, // RealizePalette
    {58, Ignore}, // SetMiterLimit
    {70, Ignore}, // GdiComment
    {98, Ignore}, // SetIcmMode
    {115, Ignore}, // SetLayout
};

// One whole record; false when it cannot be drawn or is damaged.
bool PlayEmfRecord(Player &player, std::span<const std::uint8_t> bytes, std::uint32_t type)
{
    // The lookup table is built once, on the first call.
    static const RecordTable table(kRecords);
    const auto play = table.Find(type);
    if (!play)
        return false;
    EmfRecord record{player, bytes, ByteReader(bytes, 8), type};
    return play(record);
}

} // namespace

CodecError DecodeEmf(std::span<const std::uint8_t> data, const DecodeOptions &options, Decoded &out)
{
    ByteReader in(data);
    const std::uint32_t type = in.Le32();
    const std::uint32_t headerSize = in.Le32();
    in.Skip(16); // bounds
    // The frame is in hundredths of a millimetre and must have positive width and height.
    const double frameLeft = S32(in), frameTop = S32(in), frameRight = S32(in),
                 frameBottom = S32(in);
    const std::uint32_t signature = in.Le32();
    // Skips the version, the file size and the record count.
    in.Skip(12);
    // The handle count sizes the object table, capped at 65535.
    const unsigned handles = in.Le16();
    // Skips the reserved field, the description's length and offset, and the palette count.
    in.Skip(14);
    const double deviceX = S32(in), deviceY = S32(in);
    double millimetresX = S32(in), millimetresY = S32(in);
    if (!in.Ok() || type != 1 || signature != 0x464D4520 || headerSize < 88
        || headerSize > data.size() || deviceX <= 0 || deviceY <= 0 || millimetresX <= 0
        || millimetresY <= 0 || frameRight <= frameLeft || frameBottom <= frameTop)
        return kBadMetafile;
    if (headerSize >= 108) {
        // The reference device's size in micrometres, when given, is the more precise.
        in.Seek(100);
        const double microX = S32(in), microY = S32(in);
        if (microX > 0 && microY > 0) {
            millimetresX = microX / 1000;
            millimetresY = microY / 1000;
        }
    }
    // A device 1920 pixels and 508 mm wide gives about 3.78 pixels per millimetre, or 96 dots per
    // inch.
    const double pixelsPerMmX = deviceX / millimetresX;
    const double pixelsPerMmY = deviceY / millimetresY;
    // 2540 hundredths of a millimetre make an inch.
    const double widthInches = (frameRight - frameLeft) / 2540;
    const double heightInches = (frameBottom - frameTop) / 2540;
    if (const CodecError result =
            Canvas(widthInches, heightInches, pixelsPerMmX * 25.4, options, out))
        return result;
    Player player(BlockData(out.pixels), out.width, out.height, true);
    player.canvasWidth = out.width;
    player.canvasHeight = out.height;
    player.objects.resize(std::min<unsigned>(handles, 65535));
    player.pixelsPerMm = pixelsPerMmX;
    // The frame's corner and size, converted to reference-device pixels, place the drawing on the
    // canvas. The scale is the canvas width over the frame width in those pixels.
    player.deviceLeft = frameLeft / 100 * pixelsPerMmX;
    player.deviceTop = frameTop / 100 * pixelsPerMmY;
    player.deviceScaleX = out.width / ((frameRight - frameLeft) / 100 * pixelsPerMmX);
    player.deviceScaleY = out.height / ((frameBottom - frameTop) / 100 * pixelsPerMmY);
    std::size_t at = headerSize;
    // Every record is at least 8 bytes, so the guard only bounds the loop. Reaching the end of the
    // data without an end record fails at the size check.
    for (std::size_t guard = 0; guard <= data.size(); ++guard) {
        ByteReader record(data, at);
        const std::uint32_t recordType = record.Le32();
        const std::uint32_t size = record.Le32();
        // A record must be at least 8 bytes, a multiple of 4, and lie wholly inside the data.
        if (!record.Ok() || size < 8 || size % 4 != 0 || size > data.size() - at)
            return kBadMetafile;
        // Type 14 ends the metafile; anything after it is ignored.
        if (recordType == 14)
            return kOk;
        if (!PlayEmfRecord(player, data.subspan(at, size), recordType)) {
            out.reason = player.TextFailure();
            return kBadMetafile;
        }
        at += size;
    }
    return kBadMetafile;
}

CodecError EncodeEmf(const EncodeInput &input, std::vector<std::uint8_t> &out)
{
    // These are the same padded 24-bit rows that AppendPackedDib writes.
    const std::size_t stride = (static_cast<std::size_t>(input.width) * 3 + 3) / 4 * 4;
    const std::uint64_t bits = std::uint64_t{stride} * input.height;
    // The StretchDIBits record holds 80 bytes of fields, a 40-byte bitmap header and the bits. The
    // file adds the 108-byte header and a 20-byte end record. For width 2 and height 1, the stride
    // is 8, the record 128 and the total 256.
    const std::uint64_t recordSize = 80 + 40 + bits;
    const std::uint64_t total = 108 + recordSize + 20;
    if (total > UINT32_MAX)
        return kFileWrite;
    // A resolution of 0 is treated as 1, which keeps the divisions below finite.
    const double dpiX = std::max(1u, input.resolutionX);
    const double dpiY = std::max(1u, input.resolutionY);
    out.clear();
    // Header: the reference device is the picture itself at its resolution.
    PutLe32(out, 1);
    PutLe32(out, 108);
    // The bounds are in device pixels and inclusive, so a 10-pixel width ends at 9.
    for (std::int64_t v : {std::int64_t{0}, std::int64_t{0}, std::int64_t{input.width} - 1,
                           std::int64_t{input.height} - 1})
        PutLe32(out, static_cast<std::uint32_t>(v));
    PutLe32(out, 0);
    PutLe32(out, 0);
    // The frame is in hundredths of a millimetre: 96 pixels at 96 dpi give 2540.
    PutLe32(out, static_cast<std::uint32_t>(std::lround(input.width * 2540 / dpiX)));
    PutLe32(out, static_cast<std::uint32_t>(std::lround(input.height * 2540 / dpiY)));
    PutLe32(out, 0x464D4520);
    PutLe32(out, 0x10000);
    PutLe32(out, static_cast<std::uint32_t>(total));
    PutLe32(out, 3); // records
    PutLe16(out, 1); // handles: the reserved one
    PutLe16(out, 0);
    PutLe32(out, 0); // no description
    PutLe32(out, 0);
    PutLe32(out, 0); // no palette
    // The reference device is the picture itself: its size in pixels, then in millimetres (at
    // least 1). This lets DecodeEmf derive the same resolution back.
    PutLe32(out, static_cast<std::uint32_t>(input.width));
    PutLe32(out, static_cast<std::uint32_t>(input.height));
    PutLe32(out, static_cast<std::uint32_t>(std::max(1L, std::lround(input.width * 25.4 / dpiX))));
    PutLe32(out, static_cast<std::uint32_t>(std::max(1L, std::lround(input.height * 25.4 / dpiY))));
    PutLe32(out, 0); // no pixel format
    PutLe32(out, 0);
    PutLe32(out, 0); // not OpenGL
    // The micrometre size at offset 100 completes the 108-byte header.
    PutLe32(out, static_cast<std::uint32_t>(std::lround(input.width * 25400 / dpiX)));
    PutLe32(out, static_cast<std::uint32_t>(std::lround(input.height * 25400 / dpiY)));
    // StretchDIBits of the whole picture.
    PutLe32(out, 81);
    PutLe32(out, static_cast<std::uint32_t>(recordSize));
    for (std::int64_t v : {std::int64_t{0}, std::int64_t{0}, std::int64_t{input.width} - 1,
                           std::int64_t{input.height} - 1})
        PutLe32(out, static_cast<std::uint32_t>(v));
    // The fields are: destination and source origin 0, the source size, the bitmap header at
    // offset 80 with 40 bytes, the bits at 120, usage 0, a source copy, and the destination size,
    // in the order StretchDibits reads them.
    for (std::uint32_t v :
         {0u, 0u, 0u, 0u, static_cast<std::uint32_t>(input.width),
          static_cast<std::uint32_t>(input.height), 80u, 40u, 120u,
          static_cast<std::uint32_t>(bits), 0u, kSrcCopy, static_cast<std::uint32_t>(input.width),
          static_cast<std::uint32_t>(input.height)})
        PutLe32(out, v);
    // The packed bitmap supplies the header and rows the offsets point at. It is followed by the
    // end record: type 14, size 20, no palette entries, their offset 16, and the size repeated in
    // the last field.
    AppendPackedDib(input, out);
    // End of file: no palette.
    for (std::uint32_t v : {14u, 20u, 0u, 16u, 20u})
        PutLe32(out, v);
    return kOk;
}

} // namespace vmk::codec
