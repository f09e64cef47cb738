#!/usr/bin/env bash
# Albumeer starts, shows its window and, asked by the system to end (SIGTERM), leaves through its
# normal close path with exit status 0.
set -u
program="$1"
export QT_QPA_PLATFORM=offscreen
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"

"$program" &
pid=$!
# Wait (at most 20 s) until the program has installed its SIGTERM handler: bit 15 of SigCgt.
for _ in $(seq 200); do
    mask="$(awk '/^SigCgt:/ {print $2}' "/proc/$pid/status" 2>/dev/null)"
    if [ -n "$mask" ] && (( (16#$mask >> 14) & 1 )); then
        break
    fi
    sleep 0.1
done
kill -TERM "$pid"
wait "$pid"
status=$?
echo "Albumeer exited with status $status"
[ "$status" -eq 0 ]
