#!/usr/bin/env bash
# Remakes the small BMP, PCX, TGA, PSD, GIF and WBMP seeds of the decoder fuzz corpus with
# ImageMagick, netpbm and Pillow. Run from anywhere; writes into corpus/ beside this script.
set -euo pipefail
out="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/corpus"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
convert -size 7x5 plasma:fractal -seed 7 -depth 8 "$tmp/src.ppm"
convert "$tmp/src.ppm" -colors 12 -type Palette -compress RLE BMP3:"$out/rle8.bmp"
convert "$tmp/src.ppm" -define bmp:subtype=RGB565 BMP:"$out/rgb565.bmp"
ppmquant 12 "$tmp/src.ppm" 2>/dev/null | ppmtobmp -os2 -bpp 4 > "$out/os2-4bit.bmp"
convert "$tmp/src.ppm" -monochrome BMP3:"$out/mono.bmp"
convert "$tmp/src.ppm" "$out/rgb.pcx"
convert "$tmp/src.ppm" -colors 12 -type Palette "$out/palette.pcx"
ppmquant 10 "$tmp/src.ppm" 2>/dev/null | ppmtopcx -planes 4 > "$out/planes.pcx" 2>/dev/null
convert "$tmp/src.ppm" -colors 12 -type Palette -compress RLE "$out/mapped-rle.tga"
convert "$tmp/src.ppm" -colorspace Gray -compress RLE "$out/grey-rle.tga"
convert "$tmp/src.ppm" -alpha on -channel A -fx 'i/w' -compress RLE "$out/alpha-rle.tga"
convert "$tmp/src.ppm" "$out/rgb-rle.psd"
convert "$tmp/src.ppm" -colorspace CMYK -compress None "$out/cmyk.psd"
convert "$tmp/src.ppm" -colors 12 -type Palette "$out/indexed.psd"
/usr/bin/python3 -c "import sys; from PIL import Image; Image.open(sys.argv[1]).quantize(8).save(sys.argv[2], transparency=0, interlace=1)" "$tmp/src.ppm" "$out/transparent.gif"
convert "$tmp/src.ppm" -monochrome WBMP:"$out/mono.wbmp"
# RLE4: two runs, an absolute run, a delta, end of line and end of bitmap on a 5 x 2 bitmap.
/usr/bin/python3 - "$out/rle4.bmp" <<'PY'
import struct, sys
palette = bytes([0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0] + [0] * 48)
data = bytes([2, 0x12, 0, 3, 0x31, 0x20, 0, 0, 0, 2, 1, 0, 5, 0x23, 0, 1])
header = struct.pack('<IiiHHIIiiII', 40, 5, 2, 1, 4, 2, len(data), 2835, 2835, 16, 0)
offset = 14 + len(header) + len(palette)
with open(sys.argv[1], 'wb') as f:
    f.write(b'BM' + struct.pack('<IHHI', offset + len(data), 0, 0, offset) + header + palette + data)
PY
# A Windows metafile of shapes: window, brushes, pens, rectangle, ellipse, polygon, line.
/usr/bin/python3 - "$out/shapes.wmf" <<'PY'
import struct, sys
records = [(0x020B, [0, 0]), (0x020C, [30, 40]), (0x02FC, [0, 0x00FF, 0, 0]), (0x02FA, [5, 0, 0, 0, 0]),
           (0x012D, [0]), (0x012D, [1]), (0x041B, [20, 20, 2, 2]), (0x0418, [28, 38, 10, 22]),
           (0x0324, [3, 5, 25, 15, 25, 10, 29]), (0x02FA, [0, 2, 0, 0, 0]), (0x012D, [2]),
           (0x0214, [1, 0]), (0x0213, [29, 39]), (0x0000, [])]
body = b''.join(struct.pack('<IH', 3 + len(w), f) + struct.pack('<%dh' % len(w), *w) for f, w in records)
header = struct.pack('<HHHIHIH', 1, 9, 0x300, 9 + len(body) // 2, 3, 10, 0)
open(sys.argv[1], 'wb').write(header + body)
PY
# Text in both kinds of metafile: fonts, colours, alignment, opaque and clipped rectangles, advances.
/usr/bin/python3 - "$out/text.wmf" "$out/text.emf" <<'PY'
import struct, sys
def font16(height, escapement, weight, face):
    return struct.pack('<5h8B', height, 0, escapement, escapement, weight, 1, 1, 0, 0, 0, 0, 0, 0) + face.ljust(32, b'\0')
def text16(s):
    return s + b'\0' * (len(s) % 2)
records = [(0x020C, struct.pack('<2h', 30, 40)), (0x02FB, font16(-9, 0, 700, b'DejaVu Serif')),
           (0x012D, struct.pack('<h', 0)), (0x0209, struct.pack('<I', 0xFF)), (0x0201, struct.pack('<I', 0xFF0000)),
           (0x0102, struct.pack('<h', 2)), (0x012E, struct.pack('<h', 24)), (0x0521, struct.pack('<h', 3) + text16(b'Ab\xe9') + struct.pack('<2h', 20, 2)),
           (0x02FB, font16(12, 900, 400, b'No Such Face')), (0x012D, struct.pack('<h', 1)), (0x012E, struct.pack('<h', 7)),
           (0x0A32, struct.pack('<4h', 25, 30, 2, 6) + struct.pack('<4h', 0, 0, 39, 29) + text16(b'Hg') + struct.pack('<2h', 8, 6)),
           (0x0000, b'')]
body = b''.join(struct.pack('<IH', 3 + len(d) // 2, f) + d for f, d in records)
open(sys.argv[1], 'wb').write(struct.pack('<HHHIHIH', 1, 9, 0x300, 9 + len(body) // 2, 2, 30, 0) + body)
def record(kind, data):
    return struct.pack('<2I', kind, 8 + len(data)) + data
face = 'DejaVu Sans'.encode('utf-16-le').ljust(64, b'\0')
text = 'H\u20acg'.encode('utf-16-le') + b'\0\0'
emf = [record(82, struct.pack('<I5i8B', 1, -10, 0, 300, 300, 400, 0, 1, 1, 0, 0, 0, 0, 0) + face),
       record(37, struct.pack('<I', 1)), record(24, struct.pack('<I', 0xFF00)), record(22, struct.pack('<I', 6)),
       record(84, struct.pack('<4iI2f2i3I4iI', 0, 0, 39, 29, 1, 1, 1, 20, 15, 3, 76, 6, 0, 0, 39, 29, 84) + text + struct.pack('<3i', 7, 7, 7)),
       record(14, struct.pack('<3I', 0, 16, 20))]
header = struct.pack('<2I4i4i4IHH3I2i2i', 1, 88, 0, 0, 39, 29, 0, 0, 1058, 794, 0x464D4520, 0x10000,
                     88 + sum(len(r) for r in emf), len(emf) + 1, 2, 0, 0, 0, 0, 40, 30, 11, 8)
open(sys.argv[2], 'wb').write(header + b''.join(emf))
PY
# Curves in an enhanced metafile: hatched brush, arc, chord, pie, a Bézier path stroked and filled.
/usr/bin/python3 - "$out/curves.emf" <<'PY'
import struct, sys
def record(kind, *vals, tail=b''):
    data = struct.pack('<%di' % len(vals), *vals) + tail
    return struct.pack('<2I', kind, 8 + len(data)) + data
emf = [record(39, 1, 2, 0xFF, 5), record(37, 1), record(38, 2, 0, 1, 0, 0), record(37, 2),
       record(45, 2, 2, 30, 20, 30, 10, 16, 2), record(46, 5, 5, 20, 25, 2, 15, 16, 25),
       record(47, 10, 2, 38, 28, 38, 15, 24, 2),
       record(59), record(27, 2, 26), record(5, 0, 0, 0, 0, 3, 2, 10, 20, 10, 20, 26), record(61), record(60),
       record(64, 0, 0, 0, 0),
       record(85, 0, 0, 0, 0, 4, 1 | 1 << 16, 10 | 1 << 16, 20 | 28 << 16, 38 | 28 << 16),
       record(14, 0, 16, 20)]
header = struct.pack('<2I4i4i4IHH3I2i2i', 1, 88, 0, 0, 39, 29, 0, 0, 1058, 794, 0x464D4520, 0x10000,
                     88 + sum(len(r) for r in emf), len(emf) + 1, 3, 0, 0, 0, 0, 40, 30, 11, 8)
open(sys.argv[1], 'wb').write(header + b''.join(emf))
PY
# The writers' own metafiles, when vmktool is given (VMKTOOL=build/dev/bin/vmktool).
if [ -n "${VMKTOOL:-}" ]; then
    convert "$tmp/src.ppm" -crop 6x4+0+0 +repage "$tmp/small.png"
    "$VMKTOOL" convert "$tmp/small.png" "$out/own.wmf" >/dev/null
    "$VMKTOOL" convert "$tmp/small.png" "$out/own.emf" >/dev/null
fi
