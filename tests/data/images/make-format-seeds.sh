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
