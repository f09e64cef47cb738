#!/bin/sh
# Runs a command on a private X display (Xvfb, no window manager) with Qt's xcb platform, so
# that it meets real X11 peers such as xclip and xdotool. Without Xvfb or xclip the command is not
# run and the test is skipped (77).
set -eu
for tool in Xvfb xclip; do
    if ! command -v $tool >/dev/null 2>&1; then
        echo "$tool is not installed: skipped" >&2
        exit 77
    fi
done
dir=$(mktemp -d)
# -displayfd writes the number of a free display once the server accepts clients.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
server=$!
trap 'kill $server 2>/dev/null || true; wait $server 2>/dev/null || true; rm -rf "$dir"' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
tries=0
until [ -s "$dir/display" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 200 ] || ! kill -0 $server 2>/dev/null; then
        echo "the X server did not start:" >&2
        cat "$dir/log" >&2
        exit 1
    fi
    sleep 0.05
done
DISPLAY=:$(cat "$dir/display")
QT_QPA_PLATFORM=xcb
export DISPLAY QT_QPA_PLATFORM
# Under the address sanitizer: libxkbcommon-x11 passes strndup a length past the end of a name
# that is terminated within its buffer, which only the strict string check calls an overflow.
if [ -n "${ASAN_OPTIONS:-}" ]; then
    ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
    export ASAN_OPTIONS
fi
"$@" &
command=$!
trap 'kill $command $server 2>/dev/null || true; wait $server 2>/dev/null || true; rm -rf "$dir"' EXIT
# Waiting in the background lets a stop from outside (a test time-out) reach the traps at once.
wait $command
