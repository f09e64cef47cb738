#!/usr/bin/env bash
# Installs the build into a fresh prefix with "cmake --install", then uninstalls it with the
# installed uninstaller, as a user would:
#   1. everything the installation put there is gone, a catalogue of the user's own stays, and
#      the program's settings are removed;
#   2. a second run finds nothing, reports no error and succeeds;
#   3. a file that cannot be deleted gives one DELETE FAILED message with its list's suffix,
#      then the failure message, and the settings stay.
set -u
build_dir="$1"
work="$(mktemp -d)"
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
prefix="$work/prefix"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config"
mkdir -p "$XDG_CONFIG_HOME"

failures=0
check() { # description, then a command that must succeed
    local what="$1"; shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

install_fresh() {
    rm -rf "$prefix"
    cmake --install "$build_dir" --prefix "$prefix" >/dev/null || exit 1
    mkdir -p "$XDG_CONFIG_HOME/Vellumark"
    printf '[Vellumark]\nNumberOfMRUFiles=6\n' > "$XDG_CONFIG_HOME/Vellumark/VMK.conf"
}

# 1. A full removal.
install_fresh
echo "my photos" > "$prefix/share/vellumark/My Photos.vmk"
output="$("$prefix/bin/uninstall" --yes)"; status=$?
echo "$output"
check "first run succeeds" test "$status" -eq 0
check "confirmation and success are reported" test "$output" = \
"VMK: Confirm removal of VMK from your system
VMK: VMK has been removed from your system"
left="$(cd "$prefix" && find . -type f | sort)"
check "only the user's own catalogue is left (left: $left)" test "$left" = "./share/vellumark/My Photos.vmk"
check "desktop entry is gone" test ! -e "$prefix/share/applications/vellumark-albumeer.desktop"
check "file type is gone" test ! -e "$prefix/share/mime/packages/vellumark-catalogue.xml"
check "settings are gone" test ! -e "$XDG_CONFIG_HOME/Vellumark"

# 2. Running it again (a copy of the program, since the first run deleted its own file).
mkdir -p "$prefix/bin"
cmake --install "$build_dir" --prefix "$work/again" >/dev/null
cp "$work/again/bin/uninstall" "$prefix/bin/uninstall"
output="$("$prefix/bin/uninstall" --yes)"; status=$?
check "second run succeeds" test "$status" -eq 0
check "second run reports success and no error" test "$output" = \
"VMK: Confirm removal of VMK from your system
VMK: VMK has been removed from your system"

# 3. A file that cannot be deleted: vmktool replaced by a folder with something in it.
install_fresh
rm "$prefix/bin/vmktool"
mkdir -p "$prefix/bin/vmktool"
touch "$prefix/bin/vmktool/keep"
output="$("$prefix/bin/uninstall" --yes)"; status=$?
echo "$output"
check "failed run exits with 1" test "$status" -eq 1
check "one DELETE FAILED message with suffix -2, then the failure message" test "$output" = \
"VMK: Confirm removal of VMK from your system
DELETE FAILED: Unable to delete $prefix/bin/vmktool
Error number: 21-2
VMK: VMK cannot successfully uninstall.  Please make sure that all VMK applications are closed.  Then repeat the uninstall."
check "settings stay after a failed run" test -e "$XDG_CONFIG_HOME/Vellumark/VMK.conf"

# An uninstaller outside an installation deletes nothing.
mkdir -p "$work/loose/bin"
cp "$work/again/bin/uninstall" "$work/loose/bin/uninstall"
touch "$work/loose/bin/Albumeer"
output="$("$work/loose/bin/uninstall" 1 --yes)"; status=$?
check "no installation: exit 1, nothing deleted" test "$status" -eq 1 -a -e "$work/loose/bin/Albumeer"
check "no installation: the user is told why" grep -q "share/vellumark is missing" <<<"$output"

echo "$failures failed"
[ "$failures" -eq 0 ]
