#!/bin/sh
# Runs a command beside a private PulseAudio server whose one sink, "vmk", plays nowhere; the
# sink's monitor, as the source "vmkin", is the default source, so what is played can be
# recorded. Without pulseaudio the command runs without a server and the tests that need one
# skip.
set -eu
if ! command -v pulseaudio >/dev/null 2>&1; then
    exec "$@"
fi
dir=$(mktemp -d)
HOME=$dir XDG_RUNTIME_DIR=$dir pulseaudio -n --daemonize=no --exit-idle-time=-1 \
    --use-pid-file=no --system=no \
    -L "module-native-protocol-unix socket=$dir/native auth-anonymous=1" \
    -L "module-null-sink sink_name=vmk" \
    -L "module-remap-source source_name=vmkin master=vmk.monitor" >"$dir/log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true; wait $server 2>/dev/null || true; rm -rf "$dir"' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
export PULSE_SERVER="unix:$dir/native"
tries=0
until pactl info >/dev/null 2>&1; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ]; then
        echo "the sound server did not start:" >&2
        cat "$dir/log" >&2
        exit 1
    fi
    sleep 0.05
done
pactl set-default-sink vmk
pactl set-default-source vmkin
"$@" &
command=$!
trap 'kill $command $server 2>/dev/null || true; wait $server 2>/dev/null || true; rm -rf "$dir"' EXIT
# Waiting in the background lets a stop from outside (a test time-out) reach the traps at once.
wait $command
