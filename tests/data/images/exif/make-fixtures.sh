#!/usr/bin/env bash
# Rebuilds the small pictures of the golden listings (camera.jpg, scanner.tif). The listings
# themselves (*.txt) were checked by hand against the line formats; rebuild them only on purpose.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

printf 'ACME\0\1\2\3 maker bytes \377\376\375 end' > "$work/notes.bin"
/usr/bin/convert -size 8x6 gradient:red-blue -quality 50 "$work/thumb.jpg"

/usr/bin/convert -size 16x12 plasma:fractal -seed 7 -quality 50 -strip camera.jpg
exiftool -q -q -overwrite_original -n -ExifByteOrder=MM -Make=ACME '-Model=PowerShot S40' \
    '-ModifyDate=2003:07:14 16:05:09' '-DateTimeOriginal=2003:07:14 16:05:08' \
    '-CreateDate=2003:07:14 16:05:07' -SubSecTime=12 -SubSecTimeOriginal=34 -FNumber=4.9 \
    -ISO=100 -FocalLength=21.3 -ExposureProgram=2 -ExposureTime=0.004 \
    -ExposureCompensation=-0.67 -MeteringMode=5 -EXIF:Flash=1 -Orientation=6 \
    -XResolution=180 -YResolution=180 -ResolutionUnit=2 '-UserComment=Hello there' \
    '-ComponentsConfiguration=1 2 3 0' -InteropIndex=R98 "-MakerNoteUnknown<=$work/notes.bin" \
    "-ThumbnailImage<=$work/thumb.jpg" -XMP:all= camera.jpg

/usr/bin/convert -size 4x3 xc:gray -depth 8 -endian LSB -strip scanner.tif
exiftool -q -q -overwrite_original -n -Make=Scanmaster '-Software=Scan 2.0' \
    '-ModifyDate=2004:01:02 03:04:05' '-ImageDescription=A short description' \
    -ExposureTime=2 -FNumber=8 -XMP:all= scanner.tif
