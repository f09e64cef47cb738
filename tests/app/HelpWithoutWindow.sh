#!/usr/bin/env bash
# "Albumeer --help" and "--version" print on standard output and end with status 0 before the
# program starts anything: no display is opened (an unusable platform plugin does not matter),
# and no settings or lock file is written.
set -u
program="$1"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime"
failed=0

# run NAME PLATFORM ARGUMENT EXPECTED-FIRST-LINE
run() {
    local out status
    out="$(QT_QPA_PLATFORM="$2" timeout 10 "$program" "$3" 2>"$home/stderr")"
    status=$?
    if [ "$status" -ne 0 ]; then
        echo "FAIL $1: exit status $status"; cat "$home/stderr"; failed=1
    elif [ "$(printf '%s\n' "$out" | head -n 1)" != "$4" ]; then
        echo "FAIL $1: first line of standard output is \"$(printf '%s\n' "$out" | head -n 1)\""
        failed=1
    elif [ -s "$home/stderr" ]; then
        echo "FAIL $1: wrote to standard error:"; cat "$home/stderr"; failed=1
    else
        echo "ok   $1"
    fi
}

run "--help, offscreen" offscreen --help "Usage: Albumeer [CATALOGUE] [/t] [/s [x]]"
run "-h, no usable platform" no-such-platform -h "Usage: Albumeer [CATALOGUE] [/t] [/s [x]]"
run "--version, no usable platform" no-such-platform --version "Albumeer $2"

left="$(find "$home" -mindepth 1 ! -name stderr)"
if [ -n "$left" ]; then
    echo "FAIL: the run left files behind:"; echo "$left"; failed=1
fi
exit "$failed"
