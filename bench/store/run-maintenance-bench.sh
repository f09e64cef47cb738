#!/usr/bin/env bash
# "vmktool verify" and "vmktool compact" on a catalogue file beside "cat FILE > /dev/null", side by
# side in each round: first with the file in the system's cache, then (when the script may drop
# the cache, as root) with the cache dropped before each command; cat and the command take turns
# going first. Compaction runs on a copy made beside the file, which is removed at the end.
# Prints each time and the speed of each command as a percentage of cat's (cat's time / the
# command's time).
#
#   bench/store/run-maintenance-bench.sh CATALOGUE [BUILD_DIR] [ROUNDS]   (build/release, 3)
#
# The million-photo catalogue comes from the views benchmark:
#   VMK_BENCH_PHOTOS=1000000 VMK_BENCH_VIEWS_CATALOGUE=/big/photos.vmk build/release/bin/views_bench
set -euo pipefail

file="${1:?usage: $0 CATALOGUE [BUILD_DIR] [ROUNDS]}"
build="${2:-build/release}"
rounds="${3:-3}"
vmktool="$build/bin/vmktool"
[ -x "$vmktool" ] || { echo "no $vmktool: build the release preset first" >&2; exit 1; }
[ -f "$file" ] || { echo "no catalogue $file" >&2; exit 1; }
copy="$file.compact-bench"
trap 'rm -f "$copy"' EXIT
cp "$file" "$copy"

seconds() { # command...; prints its wall time in seconds
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    echo "$end - $start" | bc -l
}
read_file() { cat "$1" >/dev/null; }
drop() { sync; echo 3 >/proc/sys/vm/drop_caches; }
percent() { echo "scale=0; 100 * $1 / $2" | bc -l; }

run() { # cold (yes/no)
    local prepare=true
    [ "$1" = yes ] && prepare=drop
    for round in $(seq 1 "$rounds"); do
        # On a virtual machine's disk the first read after the cache is dropped can be the
        # fastest, so cat and the command take turns going first.
        local cat_file verify cat_copy compact
        if [ $((round % 2)) = 1 ]; then
            $prepare; cat_file=$(seconds read_file "$file")
            $prepare; verify=$(seconds "$vmktool" verify "$file")
            $prepare; cat_copy=$(seconds read_file "$copy")
            $prepare; compact=$(seconds "$vmktool" compact "$copy")
        else
            $prepare; verify=$(seconds "$vmktool" verify "$file")
            $prepare; cat_file=$(seconds read_file "$file")
            $prepare; compact=$(seconds "$vmktool" compact "$copy")
            $prepare; cat_copy=$(seconds read_file "$copy")
        fi
        printf '%-6s round %d: cat %.2f s, verify %.2f s (%s %%); cat %.2f s, compact %.2f s (%s %%)\n' \
            "$([ "$1" = yes ] && echo cold || echo cached)" "$round" "$cat_file" "$verify" \
            "$(percent "$cat_file" "$verify")" "$cat_copy" "$compact" "$(percent "$cat_copy" "$compact")"
    done
}

"$vmktool" verify "$file" >/dev/null || { echo "$file does not verify" >&2; exit 1; }
read_file "$file"; read_file "$copy"
run no
if [ -w /proc/sys/vm/drop_caches ]; then
    run yes
else
    echo "(not root: the cold rounds need to drop the system's cache)"
fi
