#!/usr/bin/env bash
# vmktool called once per file, as scripts call it, beside exiv2 doing the same, over COUNT
# camera-like JPEGs with Exif dates: "vmktool identify" against "exiv2" (its summary: size, date,
# camera), and "vmktool exif --date" against "exiv2 -K Exif.Photo.DateTimeOriginal -Pv". Each
# loop runs three times; the best time of each is printed with the ratio, and --version alone
# shows the start of either program.
#
#   bench/images/exif/run-cli-bench.sh [BUILD_DIR] [COUNT]      (default build/release, 200)
#
# The pictures are made once with ImageMagick and exiftool into a cache folder outside the
# repository (VMK_BENCH_CACHE, default ~/.cache/vellumark-bench).
set -euo pipefail

build="${1:-build/release}"
count="${2:-200}"
cache="${VMK_BENCH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vellumark-bench}/exif-jpeg-$count"
vmktool="$build/bin/vmktool"
[ -x "$vmktool" ] || { echo "no $vmktool: build the release preset first" >&2; exit 1; }
for peer in exiv2 exiftool; do
    command -v "$peer" >/dev/null || { echo "$peer is missing (scripts/setup)" >&2; exit 1; }
done

mkdir -p "$cache"
if [ "$(find "$cache" -name 'photo-*.jpg' | wc -l)" -ne "$count" ]; then
    echo "making $count pictures of 1600 x 1200 with Exif in $cache (once)"
    /usr/bin/convert -seed 3 -size 400x300 plasma:fractal -resize '1600x1200!' "$cache/base.ppm"
    for i in $(seq -w 1 "$count"); do
        /usr/bin/convert "$cache/base.ppm" -roll "+$((10#$i * 7))+0" -quality 85 \
            "$cache/photo-$i.jpg"
    done
    rm -f "$cache/base.ppm"
    exiftool -q -overwrite_original -Make=Vellumark -Model=Bench \
        '-DateTimeOriginal=2024:05:17 10:11:12' "$cache"/photo-*.jpg
fi
cat "$cache"/photo-*.jpg >/dev/null

best() { # command with {} for the file; prints the best of three loops in ms
    local best=""
    for _ in 1 2 3; do
        local start end
        start=$(date +%s%N)
        for file in "$cache"/photo-*.jpg; do
            "${@/\{\}/$file}" >/dev/null 2>&1 || true
        done
        end=$(date +%s%N)
        local ms=$(((end - start) / 1000000))
        if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
    done
    echo "$best"
}

row() { # label, vmktool's ms, exiv2's ms
    awk -v l="$1" -v a="$2" -v b="$3" -v n="$count" \
        'BEGIN { printf "%-10s vmktool %6d ms (%.2f a file)  exiv2 %6d ms (%.2f a file)  ratio %.2f\n", l, a, a / n, b, b / n, a / b }'
}

row "--version" "$(best "$vmktool" --version)" "$(best exiv2 --version)"
row "identify" "$(best "$vmktool" identify {})" "$(best exiv2 {})"
row "date" "$(best "$vmktool" exif --date {})" "$(best exiv2 -K Exif.Photo.DateTimeOriginal -Pv {})"
