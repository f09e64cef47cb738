#!/usr/bin/env bash
# Printing to PDF, timed beside ImageMagick.
#
# 1. A report of COUNT photos (1600 x 1200 JPEGs imported into a catalogue; photo size 0, the file
#    name as caption, Letter at 300 dpi) with vmktool print report, and ImageMagick's montage
#    building the same page grid (one column of six 1.33 x 1 inch boxes a page, the file name
#    under each) from the same files, as one process with -define jpeg:size at twice the box and
#    -thumbnail, writing a PDF.
# 2. A full-page print of one 24-megapixel photo at 600 dpi with vmktool print photos; its peak
#    memory beside the picture's own decoded size (6000 x 4000 x 3 bytes, 69 MB).
#
# Prints the wall-clock time and peak memory of each (from /usr/bin/time -v).
#
#   bench/print/run-print-bench.sh [BUILD_DIR] [COUNT]      (default build/release, 1000)
#
# The pictures are made once with ImageMagick into a cache folder outside the repository
# (VMK_BENCH_CACHE, default ~/.cache/vellumark-bench) and reused by later runs.
set -euo pipefail

build="${1:-build/release}"
count="${2:-1000}"
cache="${VMK_BENCH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vellumark-bench}"
photos="$cache/jpeg2mp-$count"
large="$cache/jpeg24mp/large.jpg"
vmktool="$build/bin/vmktool"
[ -x "$vmktool" ] || { echo "no $vmktool: build the release preset first" >&2; exit 1; }
[ -x /usr/bin/montage ] || { echo "ImageMagick's montage is missing (scripts/setup)" >&2; exit 1; }
command -v pdfinfo >/dev/null || { echo "pdfinfo is missing (scripts/setup)" >&2; exit 1; }

mkdir -p "$photos" "$(dirname "$large")"
if [ "$(find "$photos" -name 'photo-*.jpg' | wc -l)" -ne "$count" ]; then
    echo "making $count pictures of 1600 x 1200 in $photos (once)"
    base="$photos/base.ppm"
    /usr/bin/convert -seed 11 -size 400x300 plasma:fractal -blur 0x1 -resize '1600x1200!' \
        -attenuate 0.3 +noise Gaussian "$base"
    for i in $(seq -w 1 "$count"); do
        n=$((10#$i))
        /usr/bin/convert "$base" -roll "+$((n * 37))+$((n * 23))" -quality 88 \
            "$photos/photo-$i.jpg"
    done
    rm -f "$base"
fi
if [ ! -f "$large" ]; then
    echo "making a picture of 6000 x 4000 in $large (once)"
    /usr/bin/convert -seed 5 -size 1500x1000 plasma:fractal -blur 0x2 -resize '6000x4000!' \
        -attenuate 0.4 +noise Gaussian -quality 90 "$large"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat "$photos"/photo-*.jpg "$large" >/dev/null # every run reads from the page cache

measure() { # label, command...
    local label="$1"
    shift
    /usr/bin/time -v "$@" >"$work/out" 2>"$work/time" || {
        # ImageMagick stops at its resource policy's limits with many pictures open at once.
        printf '%-38s failed: %s\n' "$label" "$(grep -v '^\s' "$work/time" | head -n 1)"
        return 0
    }
    local wall rss user system
    wall="$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time")"
    rss="$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time")"
    user="$(sed -n 's/.*User time (seconds): //p' "$work/time")"
    system="$(sed -n 's/.*System time (seconds): //p' "$work/time")"
    printf '%-38s wall %8s  cpu %7.2f s  peak %5d MB\n' "$label" "$wall" \
        "$(echo "$user + $system" | bc)" $((rss / 1024))
}

pages() { # a PDF's pages, or a TIFF's
    case "$1" in
    *.pdf) pdfinfo "$1" 2>/dev/null | sed -n 's/^Pages: *//p' ;;
    *) /usr/bin/identify "$1" 2>/dev/null | wc -l ;;
    esac
}

echo "$count JPEGs of 1600 x 1200, $(nproc) processors"
"$vmktool" new "$work/bench.vmk" >/dev/null
"$vmktool" import "$work/bench.vmk" "$photos" >/dev/null
"$vmktool" new "$work/large.vmk" >/dev/null
"$vmktool" import "$work/large.vmk" "$large" >/dev/null

report() {
    measure "vmktool print report (300 dpi)" "$vmktool" print report "$work/bench.vmk" --all \
        --size 0 --filenames --paper letter --dpi 300 --pdf "$work/report.pdf"
}
montage() {
    # The same grid: a 399 x 299 box (1.33 x 1 inch at 300 dpi), six a page in one column. The
    # system's ImageMagick policy may refuse to write PDF: then the pages go into one
    # Deflate-compressed TIFF, the nearest lossless document it writes.
    local out="$work/montage.pdf"
    /usr/bin/convert -size 1x1 xc:white "$work/probe.pdf" 2>/dev/null || out="$work/montage.tif"
    measure "montage -thumbnail (one process)" /usr/bin/montage -define jpeg:size=798x598 \
        -label '%t' "$photos"/photo-*.jpg -thumbnail 399x299 -tile 1x6 -geometry +75+37 \
        -density 300 -units PixelsPerInch -compress zip "$out"
    montageOut="$out"
}
# Two rounds, each tool first once, so a change in the machine's load shows in both.
report
montage
montage
report
echo "pages: vmktool $(pages "$work/report.pdf"), montage $(pages "$montageOut")"

measure "vmktool print photos (full, 600 dpi)" "$vmktool" print photos "$work/large.vmk" \
    large --type full --dpi 600 --pdf "$work/large.pdf"
echo "the decoded picture alone: $((6000 * 4000 * 3 / 1048576)) MB"
