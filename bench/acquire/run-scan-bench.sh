#!/usr/bin/env bash
# A 200 x 200 mm colour scan at 600 dpi (4724 x 4724) from SANE's test backend: stored as a new
# photo by vmktool scan (the default storage policy), against scanimage writing the same picture
# as a JPEG, side by side, RUNS times each. Prints wall time and peak memory of every run.
#
#   bench/acquire/run-scan-bench.sh [BUILD_DIR] [RUNS]      (default build/release, 5)
set -euo pipefail

build="${1:-build/release}"
runs="${2:-5}"
vmktool="$build/bin/vmktool"
[ -x "$vmktool" ] || { echo "no $vmktool: build the release preset first" >&2; exit 1; }
command -v scanimage >/dev/null || { echo "scanimage is missing (scripts/setup)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Only the test backend, so no scanner of the machine is asked.
mkdir "$work/sane"
echo test >"$work/sane/dll.conf"
export SANE_CONFIG_DIR="$work/sane"
settings=(--mode=Color --resolution=600 -x 200 -y 200 --test-picture="Color pattern")

measure() { # label, command...
    local label="$1"
    shift
    /usr/bin/time -f "$label %e s wall, %U+%S s processor, %M KB peak" "$@" >/dev/null
}

"$vmktool" new "$work/scan.vmk" >/dev/null
for run in $(seq "$runs"); do
    measure "scanimage --format=jpeg" scanimage -d test:0 --format=jpeg "${settings[@]}" \
        -o "$work/scan.jpg"
    options=()
    for setting in "${settings[@]}"; do
        case "$setting" in
            --mode=*) options+=(--mode "${setting#--mode=}") ;;
            --resolution=*) options+=(--resolution "${setting#--resolution=}") ;;
            --test-picture=*) options+=(--option "test-picture=${setting#--test-picture=}") ;;
        esac
    done
    measure "vmktool scan           " "$vmktool" scan "$work/scan.vmk" --device test:0 \
        "${options[@]}" --option tl-x=0 --option tl-y=0 --option br-x=200 --option br-y=200 \
        --name "Scan $run"
done
