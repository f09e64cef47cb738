#!/usr/bin/env bash
# Imports COUNT 12-megapixel JPEGs into a new catalogue with vmktool (the default storage policy:
# originals byte for byte, 800 x 600 full-screen copies, thumbnails) and, in the same run on the
# same files, makes their 160 x 120 thumbnails with vipsthumbnail as one process. Prints the
# wall-clock time and peak memory of both (from /usr/bin/time -v).
#
#   bench/acquire/run-import-bench.sh [BUILD_DIR] [COUNT]      (default build/release, 200)
#
# The pictures are made once with ImageMagick into a cache folder outside the repository
# (VMK_BENCH_CACHE, default ~/.cache/vellumark-bench) and reused by later runs.
set -euo pipefail

build="${1:-build/release}"
count="${2:-200}"
cache="${VMK_BENCH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vellumark-bench}/jpeg12mp-$count"
vmktool="$build/bin/vmktool"
[ -x "$vmktool" ] || { echo "no $vmktool: build the release preset first" >&2; exit 1; }
command -v vipsthumbnail >/dev/null || { echo "vipsthumbnail is missing (scripts/setup)" >&2; exit 1; }

mkdir -p "$cache"
if [ "$(find "$cache" -name 'photo-*.jpg' | wc -l)" -ne "$count" ]; then
    echo "making $count pictures of 4000 x 3000 in $cache (once)"
    base="$cache/base.ppm"
    # A photo-like base: soft shapes with grain, so each JPEG carries a camera's amount of detail.
    /usr/bin/convert -seed 7 -size 1000x750 plasma:fractal -blur 0x2 -resize '4000x3000!' \
        -attenuate 0.4 +noise Gaussian "$base"
    for i in $(seq -w 1 "$count"); do
        n=$((10#$i))
        /usr/bin/convert "$base" -roll "+$((n * 53))+$((n * 29))" -quality 90 \
            "$cache/photo-$i.jpg"
    done
    rm -f "$base"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat "$cache"/photo-*.jpg >/dev/null # both runs read from the page cache

measure() { # label, command...
    local label="$1"
    shift
    /usr/bin/time -v "$@" >"$work/out" 2>"$work/time" || {
        cat "$work/out" "$work/time" >&2
        return 1
    }
    local wall rss user system
    wall="$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time")"
    rss="$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time")"
    user="$(sed -n 's/.*User time (seconds): //p' "$work/time")"
    system="$(sed -n 's/.*System time (seconds): //p' "$work/time")"
    printf '%-34s wall %8s  cpu %7.2f s  peak %5d MB\n' "$label" "$wall" \
        "$(echo "$user + $system" | bc)" $((rss / 1024))
}

echo "$count JPEGs of 12 megapixels, $(nproc) processors"
mkdir -p "$work/thumbs"
# Two rounds, each tool first once, so a change in the machine's load shows in both.
for round in 1 2; do
    rm -f "$work/bench.vmk" "$work"/thumbs/*
    "$vmktool" new "$work/bench.vmk"
    if [ "$round" = 1 ]; then
        measure "vipsthumbnail --size 160x120" \
            vipsthumbnail --size 160x120 -o "$work/thumbs/%s.jpg" "$cache"/photo-*.jpg
        measure "vmktool import (default policy)" "$vmktool" import "$work/bench.vmk" "$cache"
    else
        measure "vmktool import (default policy)" "$vmktool" import "$work/bench.vmk" "$cache"
        tail -n 1 "$work/out"
        measure "vipsthumbnail --size 160x120" \
            vipsthumbnail --size 160x120 -o "$work/thumbs/%s.jpg" "$cache"/photo-*.jpg
    fi
done
"$vmktool" verify "$work/bench.vmk" >/dev/null && echo "catalogue verifies clean"
echo "catalogue: $(du -m "$work/bench.vmk" | cut -f1) MB"
