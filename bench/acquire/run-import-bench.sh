#!/usr/bin/env bash
# Imports COUNT 12-megapixel JPEGs into a new catalogue with vmktool (the default storage policy:
# originals byte for byte, 800 x 600 full-screen copies, thumbnails) and, in the same run on the
# same files, makes their 160 x 120 thumbnails with vipsthumbnail as one process and as two
# processes over the two halves of the files, their 800 x 600 copies with vipsthumbnail as two
# processes, and decodes each at 1/4 and at 1/8 scale with djpeg alone (the floors: Huffman
# decoding at the reduced scale the import's 800 x 600 copy and vipsthumbnail's 160 x 120 need).
# Prints the wall-clock time, processor time and peak memory of each (from /usr/bin/time -v)
# and, per round, vmktool's wall time over the two vipsthumbnail processes' (either size), its
# processor time over djpeg's at 1/4, and djpeg's at 1/4 over 1/8.
#
#   bench/acquire/run-import-bench.sh [BUILD_DIR] [COUNT] [ROUNDS]   (build/release, 200, 3)
#
# The pictures are made once with ImageMagick into a cache folder outside the repository
# (VMK_BENCH_CACHE, default ~/.cache/vellumark-bench) and reused by later runs.
set -euo pipefail

build="${1:-build/release}"
count="${2:-200}"
rounds="${3:-3}"
cache="${VMK_BENCH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vellumark-bench}/jpeg12mp-420-$count"
vmktool="$build/bin/vmktool"
[ -x "$vmktool" ] || { echo "no $vmktool: build the release preset first" >&2; exit 1; }
for peer in vipsthumbnail djpeg; do
    command -v "$peer" >/dev/null || { echo "$peer is missing (scripts/setup)" >&2; exit 1; }
done

mkdir -p "$cache"
if [ "$(find "$cache" -name 'photo-*.jpg' | wc -l)" -ne "$count" ]; then
    echo "making $count pictures of 4000 x 3000 in $cache (once)"
    base="$cache/base.ppm"
    # A photo-like base: soft shapes with grain, so each JPEG carries a camera's amount of detail.
    /usr/bin/convert -seed 7 -size 1000x750 plasma:fractal -blur 0x2 -resize '4000x3000!' \
        -attenuate 0.4 +noise Gaussian "$base"
    # Baseline with the chroma halved both ways (4:2:0), as cameras write; one per processor.
    seq -w 1 "$count" | xargs -P "$(nproc)" -I{} bash -c 'n=$((10#{}))
        /usr/bin/convert "$0" -roll "+$((n * 53))+$((n * 29))" -sampling-factor 2x2 \
            -quality 90 "JPG:$1/photo-{}.jpg.part" && mv "$1/photo-{}.jpg.part" "$1/photo-{}.jpg"' \
        "$base" "$cache"
    rm -f "$base"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat "$cache"/photo-*.jpg >/dev/null # both runs read from the page cache

measure() { # label, command...; leaves the wall and processor seconds in $wall_s and $cpu_s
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
    wall_s="$(echo "$wall" | awk -F: '{ s = 0; for (i = 1; i <= NF; ++i) s = s * 60 + $i; print s }')"
    cpu_s="$(echo "$user + $system" | bc)"
    printf '%-34s wall %8s  cpu %7.2f s (%5.1f ms a file)  peak %5d MB\n' "$label" "$wall" \
        "$cpu_s" "$(echo "1000 * $cpu_s / $count" | bc -l)" $((rss / 1024))
}

files=("$cache"/photo-*.jpg)
# vipsthumbnail as two processes, one over each half of the files, making pictures of $size.
vips_two='half=$(($# / 2))
vipsthumbnail --size "$size" -o "$0/%s.jpg" "${@:1:half}" & first=$!
vipsthumbnail --size "$size" -o "$0/%s.jpg" "${@:half + 1}" & second=$!
wait $first && wait $second'
# The floor: each file decoded at $scale, one after another (1/4 for the import's 800 x 600
# copy, 1/8 for vipsthumbnail's 160 x 120).
djpeg_scaled='for file; do djpeg -scale "$scale" "$file" >/dev/null || exit 1; done'
vips_two_at() { size="$1" measure "$2" bash -c "$vips_two" "$work/thumbs" "${files[@]}"; }
djpeg_at() { scale="$1" measure "djpeg -scale $1, one at a time" bash -c "$djpeg_scaled" - "${files[@]}"; }

echo "$count JPEGs of 12 megapixels, $(nproc) processors, load $(cut -d' ' -f1-3 /proc/loadavg)"
mkdir -p "$work/thumbs"
# Each round runs every tool once, in an order that turns each round, so a change in the
# machine's load shows in all of them.
for round in $(seq 1 "$rounds"); do
    echo "round $round"
    rm -f "$work/bench.vmk" "$work"/thumbs/*
    "$vmktool" new "$work/bench.vmk" >/dev/null
    for step in $(seq 0 5); do
        case $(((step + round) % 6)) in
        0)
            measure "vmktool import (default policy)" "$vmktool" import "$work/bench.vmk" "$cache"
            import_wall=$wall_s import_cpu=$cpu_s
            echo "  $(tail -n 1 "$work/out")"
            ;;
        1)
            measure "vipsthumbnail --size 160x120" \
                vipsthumbnail --size 160x120 -o "$work/thumbs/%s.jpg" "${files[@]}"
            ;;
        2) vips_two_at 160x120 "vipsthumbnail, two processes"; vips2_wall=$wall_s ;;
        3) djpeg_at 1/4; djpeg_cpu=$cpu_s ;;
        # The import's 800 x 600 copy made by vipsthumbnail: the same work for that copy.
        4) vips_two_at 800x600 "vipsthumbnail 800x600, two proc."; vips800_wall=$wall_s ;;
        5) djpeg_at 1/8; djpeg8_cpu=$cpu_s ;;
        esac
    done
    awk -v a="$import_wall" -v b="$vips2_wall" -v c="$import_cpu" -v d="$djpeg_cpu" \
        -v e="$vips800_wall" -v f="$djpeg8_cpu" 'BEGIN {
            printf "  import wall / vipsthumbnail two processes %.2f, import cpu / djpeg 1/4 cpu %.2f\n", a / b, c / d
            printf "  import wall / vipsthumbnail 800x600 two processes %.2f, djpeg 1/4 cpu / djpeg 1/8 cpu %.2f\n", a / e, d / f
        }'
done
"$vmktool" verify "$work/bench.vmk" >/dev/null && echo "catalogue verifies clean"
echo "catalogue: $(du -m "$work/bench.vmk" | cut -f1) MB"
