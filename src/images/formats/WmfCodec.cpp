// Windows metafiles (with or without the placeable header): the player's record table, and a
// writer that wraps the picture in one stretched-bitmap record.

#include "images/formats/MetafilePlayer.h"

#include <cmath>

namespace vmk::codec {
namespace {

using namespace metafile;

// Placeable files start with this key, read as a little-endian 32-bit value.
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;

// One record being played; its parameters are read from just after the function number.
struct WmfRecord
{
    Player &player;
    // Reads that run past the record's end fail instead of reaching the next record.
    std::span<const std::uint8_t> data; // the file up to the record's end
    // Positioned just after the record's 4-byte size and 2-byte function number.
    ByteReader in;
    // Lets one handler serve several functions and pick the variant.
    unsigned function;
};

// Puts an object into the first free slot of the table, which grows when none is free.
bool AddObject(Player &player, const Object &object)
{
    for (Object &slot : player.objects) {
        if (slot.kind == Object::Empty) {
            slot = object;
            return true;
        }
    }
    // Once the table has 65535 entries and none is free, creating another object fails the record.
    if (player.objects.size() >= 65535)
        return false;
    player.objects.push_back(object);
    return true;
}

bool SetWindowOrg(WmfRecord &record)
{
    // WMF stores parameters in reverse order. y is read into a variable first because C++ leaves
    // the order of argument evaluation unspecified.
    const double y = S16(record.in);
    record.player.state.windowOrg = {static_cast<double>(S16(record.in)), y};
    return record.in.Ok();
}

bool SetWindowExt(WmfRecord &record)
{
    const double y = S16(record.in);
    const double x = S16(record.in);
    // A zero extent fails the record, and with it the whole decode.
    if (x == 0 || y == 0)
        return false;
    record.player.state.windowExt = {x, y};
    return record.in.Ok();
}

bool MoveTo(WmfRecord &record)
{
    const double y = S16(record.in);
    // y is read first, in its own statement, so that the two reads happen in file order.
    record.player.MoveTo(S16(record.in), y);
    return record.in.Ok();
}

// Arc, Chord and Pie.
bool ArcChordPie(WmfRecord &record)
{
    ByteReader &in = record.in;
    // The parameters run end point, start point, then the box's bottom, right, top and left.
    const double ye = S16(in), xe = S16(in), ys = S16(in), xs = S16(in);
    const double b = S16(in), r = S16(in), t = S16(in), l = S16(in);
    if (!in.Ok())
        return false;
    // Function 0x0817 gives kind 0 (Arc), 0x0830 gives 1 (Chord), and Pie gives 2.
    const int kind = record.function == 0x0817 ? 0 : record.function == 0x0830 ? 1 : 2;
    return record.player.Arc(kind, l, t, r, b, xs, ys, xe, ye);
}

bool LineTo(WmfRecord &record)
{
    const double y = S16(record.in);
    const double x = S16(record.in);
    if (!record.in.Ok())
        return false;
    return record.player.LineTo(x, y);
}

// Rectangle, Ellipse and RoundRect.
bool Box(WmfRecord &record)
{
    ByteReader &in = record.in;
    double cornerHeight = 0, cornerWidth = 0;
    // Only RoundRect carries the corner height and width, and they come before the box.
    if (record.function == 0x061C) {
        cornerHeight = S16(in);
        cornerWidth = S16(in);
    }
    const double b = S16(in), r = S16(in), t = S16(in), l = S16(in);
    if (!in.Ok())
        return false;
    if (record.function == 0x061C)
        return record.player.RoundRect(l, t, r, b, cornerWidth, cornerHeight);
    // 0x0418 is Ellipse; the other function left here is Rectangle.
    return record.function == 0x0418 ? record.player.Ellipse(l, t, r, b)
                                     : record.player.Rectangle(l, t, r, b);
}

bool IntersectClipRect(WmfRecord &record)
{
    ByteReader &in = record.in;
    const double b = S16(in), r = S16(in), t = S16(in), l = S16(in);
    return in.Ok() && record.player.IntersectClip(l, t, r, b);
}

// Polygon, Polyline and PolyPolygon.
bool Poly(WmfRecord &record)
{
    ByteReader &in = record.in;
    std::vector<unsigned> counts;
    // PolyPolygon holds a polygon count and each polygon's point count, then all the points. The
    // loops stop as soon as a read fails.
    if (record.function == 0x0538) {
        const unsigned polygons = in.Le16();
        for (unsigned i = 0; i < polygons && in.Ok(); ++i)
            counts.push_back(in.Le16());
    } else {
        counts.push_back(in.Le16());
    }
    std::vector<std::vector<PointF>> shapes;
    for (unsigned count : counts) {
        std::vector<PointF> points;
        for (unsigned i = 0; i < count && in.Ok(); ++i) {
            const double x = S16(in);
            // x is read in its own statement so that x comes before y.
            points.push_back({x, static_cast<double>(S16(in))});
        }
        shapes.push_back(std::move(points));
    }
    if (!in.Ok())
        return false;
    // Only Polyline (0x0325) is open; Polygon and PolyPolygon pass true.
    const bool closed = record.function != 0x0325;
    return record.player.Shape(shapes, closed, closed);
}

bool StretchDib(WmfRecord &record)
{
    ByteReader &in = record.in;
    const std::uint32_t rop = in.Le32();
    in.Skip(2); // colour usage
    // The source rectangle comes before the destination, each as height, width, y, x.
    const double sh = S16(in), sw = S16(in), sy = S16(in), sx = S16(in);
    const double dh = S16(in), dw = S16(in), dy = S16(in), dx = S16(in);
    if (!in.Ok())
        return false;
    // The packed bitmap starts at the reader's position within the record's data.
    return record.player.Bitmap(record.data, in.Position(), 0, rop, sx, sy, sw, sh, dx, dy, dw, dh);
}

// DIBBitBlt and DIBStretchBlt.
bool DibBlt(WmfRecord &record)
{
    ByteReader &in = record.in;
    // DIBBitBlt has no source size, so it takes the destination's width and height.
    const bool stretch = record.function == 0x0B41;
    const std::uint32_t rop = in.Le32();
    double sh = 0, sw = 0;
    if (stretch) {
        sh = S16(in);
        sw = S16(in);
    }
    const double sy = S16(in), sx = S16(in);
    const double dh = S16(in), dw = S16(in), dy = S16(in), dx = S16(in);
    if (!stretch) {
        sh = dh;
        sw = dw;
    }
    // 40 is the size of a bitmap info header; a record with less room after its parameters holds
    // no bitmap.
    if (!in.Ok() || in.Remaining() < 40)
        return false; // the form without a bitmap paints with the brush's pattern
    return record.player.Bitmap(record.data, in.Position(), 0, rop, sx, sy, sw, sh, dx, dy, dw, dh);
}

bool CreatePenIndirect(WmfRecord &record)
{
    ByteReader &in = record.in;
    const unsigned style = in.Le16();
    const double width = S16(in);
    // The pen width is stored as a point, and its unused second coordinate is skipped.
    in.Skip(2);
    const std::uint32_t colour = in.Le32();
    if (!in.Ok())
        return false;
    Object object;
    object.kind = Object::PenObject;
    object.pen = MakePen(style, width, colour);
    return AddObject(record.player, object);
}

bool CreateBrushIndirect(WmfRecord &record)
{
    ByteReader &in = record.in;
    const unsigned style = in.Le16();
    const std::uint32_t colour = in.Le32();
    // A brush record may end before the hatch; 0 is used then.
    const unsigned hatch = in.Remaining() >= 2 ? in.Le16() : 0;
    if (!in.Ok())
        return false;
    Object object;
    object.kind = Object::BrushObject;
    object.brush = MakeBrush(style, colour, hatch);
    return AddObject(record.player, object);
}

// DIBCreatePatternBrush and CreatePatternBrush: taken into the table, never drawn with.
bool CreatePatternBrush(WmfRecord &record)
{
    Object object;
    object.kind = Object::BrushObject;
    object.brush.drawable = false;
    return AddObject(record.player, object);
}

bool CreateFontIndirect(WmfRecord &record)
{
    Object object;
    object.kind = Object::FontObject;
    if (!ReadFont(record.in, false, object.font))
        return false;
    return AddObject(record.player, object);
}

bool TextOut(WmfRecord &record)
{
    ByteReader &in = record.in;
    const unsigned length = in.Le16();
    const auto bytes = in.Bytes(length);
    // The string is padded to an even byte count.
    in.Skip(length % 2);
    const double y = S16(in);
    const double x = S16(in);
    std::u32string text;
    if (!in.Ok() || !FromCharset(bytes, record.player.state.font.charset, text))
        return false;
    return record.player.Text(text, x, y, {}, 0, nullptr);
}

bool ExtTextOut(WmfRecord &record)
{
    ByteReader &in = record.in;
    const double y = S16(in);
    const double x = S16(in);
    // The byte count is signed, and a negative count is refused below.
    const int length = S16(in);
    const unsigned options = in.Le16();
    double rect[4] = {};
    // The clip or opaque rectangle is stored only when one of these options is set.
    const bool hasRect = options & (kTextOpaque | kTextClipped);
    if (hasRect) {
        for (double &v : rect)
            v = S16(in);
    }
    if (!in.Ok() || length < 0)
        return false;
    const auto bytes = in.Bytes(static_cast<unsigned>(length));
    in.Skip(static_cast<unsigned>(length) % 2);
    // The advances are there when the record has room for them.
    std::vector<double> dx;
    // One 16-bit advance per byte; when the record is too short for them all, none are read.
    if (in.Ok() && in.Remaining() >= 2 * static_cast<std::uint64_t>(length)) {
        for (int i = 0; i < length; ++i)
            dx.push_back(S16(in));
    }
    std::u32string text;
    if (!in.Ok() || !FromCharset(bytes, record.player.state.font.charset, text))
        return false;
    return record.player.Text(text, x, y, dx, options, hasRect ? rect : nullptr);
}

// SetTextColor and SetBkColor.
bool SetColour(WmfRecord &record)
{
    const std::uint32_t colour = record.in.Le32();
    DcState &s = record.player.state;
    (record.function == 0x0209 ? s.textColour : s.backColour) = FromColorRef(colour);
    return record.in.Ok();
}

bool SetBkMode(WmfRecord &record)
{
    // Mode 2 is opaque; any other value is transparent.
    record.player.state.opaqueBack = record.in.Le16() == 2;
    return record.in.Ok();
}

bool SetTextAlign(WmfRecord &record)
{
    record.player.state.textAlign = record.in.Le16();
    return record.in.Ok();
}

// CreatePalette and CreateRegion: they take a slot of the table.
bool CreateOther(WmfRecord &record)
{
    Object object;
    object.kind = Object::Other;
    return AddObject(record.player, object);
}

bool SelectObject(WmfRecord &record)
{
    return record.player.Select(record.in.Le16()) && record.in.Ok();
}

bool DeleteObject(WmfRecord &record)
{
    const unsigned index = record.in.Le16();
    if (!record.in.Ok() || index >= record.player.objects.size())
        return false;
    // An emptied slot is the first one AddObject can reuse.
    record.player.objects[index] = {};
    return record.in.Ok();
}

bool SetPolyFillMode(WmfRecord &record)
{
    // Mode 2 is winding; any other value is alternate.
    record.player.state.winding = record.in.Le16() == 2;
    return record.in.Ok();
}

bool SaveDc(WmfRecord &record)
{
    // At most 1000 saved states, so a file of endless SaveDc records fails instead of growing.
    if (record.player.saved.size() >= 1000)
        return false;
    record.player.saved.push_back(record.player.state);
    return record.in.Ok();
}

bool RestoreDc(WmfRecord &record)
{
    // The signed value is handed to Restore as read.
    record.player.Restore(S16(record.in));
    return record.in.Ok();
}

// Records that change nothing this player draws.
bool Ignore(WmfRecord &record)
{
    return record.in.Ok();
}

// Any other function (flood fills, regions, palette animations, ...) cannot be drawn.
constexpr RecordHandler<WmfRecord> kRecords[] = {
    {0x020B, SetWindowOrg},
    {0x020C, SetWindowExt},
    {0x0214, MoveTo},
    {0x0817, ArcChordPie}, // Arc
    {0x0830, ArcChordPie}, // Chord
    {0x081A, ArcChordPie}, // Pie
    {0x0213, LineTo},
    {0x041B, Box}, // Rectangle
    {0x0418, Box}, // Ellipse
    {0x061C, Box}, // RoundRect
    {0x0416, IntersectClipRect},
    {0x0324, Poly}, // Polygon
    {0x0325, Poly}, // Polyline
    {0x0538, Poly}, // PolyPolygon
    {0x0F43, StretchDib},
    {0x0B41, DibBlt}, // DIBStretchBlt
    {0x0940, DibBlt}, // DIBBitBlt
    {0x02FA, CreatePenIndirect},
    {0x02FC, CreateBrushIndirect},
    {0x0142, CreatePatternBrush}, // DIBCreatePatternBrush
    {0x01F9, CreatePatternBrush},
    {0x02FB, CreateFontIndirect},
    {0x0521, TextOut},
    {0x0A32, ExtTextOut},
    {0x0209, SetColour}, // SetTextColor
    {0x0201, SetColour}, // SetBkColor
    {0x0102, SetBkMode},
    {0x012E, SetTextAlign},
    {0x00F7, CreateOther}, // CreatePalette
    {0x06FF, CreateOther}, // CreateRegion
    {0x012D, SelectObject},
    {0x01F0, DeleteObject},
    {0x0106, SetPolyFillMode},
    {0x001E, SaveDc},
    {0x0127, RestoreDc},
    {0x020D, Ignore}, // SetViewportOrg: the canvas is the viewport
    {0x020E, Ignore}, // SetViewportExt
    {0x0103, Ignore}, // SetMapMode: the window is always mapped onto the canvas
    {0x0104, Ignore}, // SetROP2
    {0x0107, Ignore}, // SetStretchBltMode
    {0x0105, Ignore}, // SetRelAbs
    {0x0231, Ignore}, // SetMapperFlags
    {0x0626, Ignore}, // Escape
    {0x0108, Ignore}, // SetTextCharExtra
    {0x020A, Ignore}, // SetTextJustification
    {0x0035, Ignore}, // RealizePalette
    {0x0234, Ignore}, // SelectPalette
};

// One record of size bytes at start; false when it cannot be drawn or is damaged.
bool PlayWmfRecord(Player &player, std::span<const std::uint8_t> data, std::size_t start,
                   std::size_t size, unsigned function)
{
    // The lookup table is built once, on first use.
    static const RecordTable table(kRecords);
    const auto play = table.Find(function);
    if (!play)
        return false;
    const std::span<const std::uint8_t> upToEnd = data.first(start + size);
    // Parameters start 6 bytes in, after the size and function number.
    WmfRecord record{player, upToEnd, ByteReader(upToEnd, start + 6), function};
    return play(record);
}

} // namespace

CodecError DecodeWmf(std::span<const std::uint8_t> data, const DecodeOptions &options, Decoded &out)
{
    ByteReader in(data);
    std::size_t headerAt = 0;
    bool placeable = false;
    double left = 0, top = 0, right = 0, bottom = 0, inch = 0;
    // Placeable header: key, 2-byte handle, box, units per inch, 4 reserved bytes and checksum, 22
    // bytes in all.
    if (in.Le32() == kPlaceableKey) {
        placeable = true;
        in.Skip(2);
        left = S16(in);
        top = S16(in);
        right = S16(in);
        bottom = S16(in);
        inch = in.Le16();
        headerAt = 22;
    }
    in.Seek(headerAt);
    // Type 1 or 2 with a 9-word (18-byte) header is accepted; the remaining header fields are
    // skipped.
    const unsigned type = in.Le16();
    const unsigned headerWords = in.Le16();
    in.Skip(14);
    if (!in.Ok() || (type != 1 && type != 2) || headerWords != 9)
        return kBadMetafile;
    const std::size_t recordsAt = headerAt + 18;

    // The picture's size: the placeable header's box, else the first window extent (in pixels).
    double widthInches, heightInches, dpi;
    // With a placeable header, the window starts as the header's box.
    PointF windowOrg{left, top}, windowExt{right - left, bottom - top};
    if (placeable) {
        if (inch == 0 || right == left || bottom == top)
            return kBadMetafile;
        // Example: a box from 0 to 2880 at 1440 units per inch gives 2 inches.
        widthInches = std::abs(right - left) / inch;
        heightInches = std::abs(bottom - top) / inch;
        dpi = inch;
    } else {
        // Without a placeable header, the first valid SetWindowExt gives the size; the scan stops
        // at a damaged record or an end record.
        ByteReader scan(data, recordsAt);
        bool found = false;
        for (std::size_t guard = 0; guard < data.size() && scan.Remaining() >= 6 && !found;
             ++guard) {
            const std::size_t at = scan.Position();
            // Record sizes are counted in 16-bit words.
            const std::uint64_t size = std::uint64_t{scan.Le32()} * 2;
            const unsigned function = scan.Le16();
            if (size < 6 || size > data.size() - at || function == 0)
                break;
            if (function == 0x020C && size >= 10) {
                const double y = S16(scan);
                windowExt = {static_cast<double>(S16(scan)), y};
                found = windowExt.x != 0 && windowExt.y != 0;
            }
            scan.Seek(at + size);
        }
        if (!found)
            return kBadMetafile;
        // The extent is taken as pixels at 96 per inch: 960 gives 10 inches.
        widthInches = std::abs(windowExt.x) / 96;
        heightInches = std::abs(windowExt.y) / 96;
        dpi = 96;
        windowOrg = {0, 0};
    }
    if (const CodecError result = Canvas(widthInches, heightInches, dpi, options, out))
        return result;
    // The player draws straight into the canvas that Canvas allocated in out.
    Player player(BlockData(out.pixels), out.width, out.height, false);
    player.canvasWidth = out.width;
    player.canvasHeight = out.height;
    player.state.windowOrg = windowOrg;
    player.state.windowExt = windowExt;
    in.Seek(recordsAt);
    // guard bounds the loop; only an end record (function 0) finishes with success, so a file that
    // runs out without one is refused.
    for (std::size_t guard = 0; guard <= data.size(); ++guard) {
        const std::size_t at = in.Position();
        const std::uint64_t size = std::uint64_t{in.Le32()} * 2;
        const unsigned function = in.Le16();
        if (!in.Ok() || size < 6 || size > data.size() - at)
            return kBadMetafile;
        if (function == 0)
            return kOk;
        if (!PlayWmfRecord(player, data, at, static_cast<std::size_t>(size), function)) {
            // The player may give a more specific reason for text it could not draw.
            out.reason = player.TextFailure();
            return kBadMetafile;
        }
        in.Seek(at + size);
    }
    return kBadMetafile;
}

CodecError EncodeWmf(const EncodeInput &input, std::vector<std::uint8_t> &out)
{
    // Coordinates are 16-bit: larger pictures cannot be described.
    if (input.width > 0x7FFF || input.height > 0x7FFF)
        return kFileWrite;
    // DIB rows are padded to 4 bytes: width 5 gives 15 bytes, stored as 16.
    const std::size_t stride = (static_cast<std::size_t>(input.width) * 3 + 3) / 4 * 4;
    // A 40-byte info header, then the rows.
    const std::uint64_t dibBytes = 40 + std::uint64_t{stride} * input.height;
    // The record is 28 bytes before the bitmap (size, function, raster operation, colour usage and
    // eight coordinates), rounded up to whole words. Example: 5 x 2 gives 72 + 28 = 100 bytes, 50
    // words.
    const std::uint64_t bitmapWords = (28 + dibBytes + 1) / 2;
    // The reader doubles the word count, so it must still fit in 32 bits after doubling.
    if (bitmapWords > UINT32_MAX / 2)
        return kFileWrite;
    // Units per inch come from the horizontal resolution, clamped to 1 through 65535.
    const unsigned inch = std::clamp(input.resolutionX, 1u, 0xFFFFu);
    out.clear();
    PutLe32(out, kPlaceableKey);
    // Handle, then the box's left and top at 0; right and bottom are the width and height.
    PutLe16(out, 0);
    PutLe16(out, 0);
    PutLe16(out, 0);
    PutLe16(out, static_cast<unsigned>(input.width));
    PutLe16(out, static_cast<unsigned>(input.height));
    PutLe16(out, inch);
    PutLe32(out, 0);
    unsigned checksum = 0;
    // The checksum is the XOR of the ten words before it.
    for (std::size_t i = 0; i < 20; i += 2)
        checksum ^= out[i] | out[i + 1] << 8;
    PutLe16(out, checksum);
    // Header: memory metafile, 9 words, version 3.0, total size, no objects, largest record.
    const std::uint64_t totalWords = 9 + 5 + 5 + bitmapWords + 3;
    PutLe16(out, 1);
    PutLe16(out, 9);
    PutLe16(out, 0x0300);
    PutLe32(out, static_cast<std::uint32_t>(totalWords));
    PutLe16(out, 0);
    // The largest record is the bitmap record.
    PutLe32(out, static_cast<std::uint32_t>(bitmapWords));
    PutLe16(out, 0);
    // SetWindowOrg (0, 0), SetWindowExt (height, width).
    PutLe32(out, 5);
    PutLe16(out, 0x020B);
    PutLe16(out, 0);
    PutLe16(out, 0);
    PutLe32(out, 5);
    PutLe16(out, 0x020C);
    // Reversed order: the height comes before the width.
    PutLe16(out, static_cast<unsigned>(input.height));
    PutLe16(out, static_cast<unsigned>(input.width));
    // StretchDIB of the whole picture onto the whole window.
    PutLe32(out, static_cast<std::uint32_t>(bitmapWords));
    PutLe16(out, 0x0F43);
    PutLe32(out, kSrcCopy);
    PutLe16(out, 0); // colours are RGB values
    // Source height, width, y, x, then the destination's, in the record's reversed order.
    for (unsigned v : {input.height, input.width, 0, 0, input.height, input.width, 0, 0})
        PutLe16(out, v);
    AppendPackedDib(input, out);
    // Pads the DIB to a whole word so that the end record starts on a word boundary.
    if (out.size() % 2)
        out.push_back(0);
    // End record: 3 words, function 0.
    PutLe32(out, 3);
    PutLe16(out, 0);
    return kOk;
}

} // namespace vmk::codec
