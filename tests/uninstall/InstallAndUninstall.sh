#!/usr/bin/env bash
# Installs the build into a fresh prefix with "cmake --install", then uninstalls it with the
# installed uninstaller, as a user would:
#   1. everything the installation put there is gone, a catalogue of the user's own stays, and
#      the program's settings are removed;
#   2. a file that cannot be deleted gives one DELETE FAILED message with its list's suffix,
#      then the failure message, and the settings and the list of installed files stay, so that
#      a second run finds the rest, reports no error and succeeds;
#   3. nothing is deleted where "cmake --install" did not install: a removed installation, the
#      build tree, a loose copy, a list that names a place outside the prefix.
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
check "confirmation naming the folder, and success are reported" test "$output" = \
"VMK: Confirm removal of VMK from your system

The programs installed in $prefix will be deleted.
VMK: VMK has been removed from your system"
left="$(cd "$prefix" && find . -type f | sort)"
check "only the user's own catalogue is left (left: $left)" test "$left" = "./share/vellumark/My Photos.vmk"
check "desktop entry is gone" test ! -e "$prefix/share/applications/vellumark-albumeer.desktop"
check "file type is gone" test ! -e "$prefix/share/mime/packages/vellumark-catalogue.xml"
check "settings are gone" test ! -e "$XDG_CONFIG_HOME/Vellumark"

# 2. A file that cannot be deleted: vmktool replaced by a folder with something in it.
install_fresh
rm "$prefix/bin/vmktool"
mkdir -p "$prefix/bin/vmktool"
touch "$prefix/bin/vmktool/keep"
output="$("$prefix/bin/uninstall" --yes)"; status=$?
echo "$output"
check "failed run exits with 1" test "$status" -eq 1
check "one DELETE FAILED message with suffix -2, then the failure message" test "$output" = \
"VMK: Confirm removal of VMK from your system

The programs installed in $prefix will be deleted.
DELETE FAILED: Unable to delete $prefix/bin/vmktool
Error number: 21-2
VMK: VMK cannot successfully uninstall.  Please make sure that all VMK applications are closed.  Then repeat the uninstall."
check "settings stay after a failed run" test -e "$XDG_CONFIG_HOME/Vellumark/VMK.conf"

check "the list of installed files stays after a failed run" \
    test -e "$prefix/share/vellumark/install-manifest.txt"
# The second run (a copy of the program, since the first deleted its own file) finds the rest.
rm -rf "$prefix/bin/vmktool"
cmake --install "$build_dir" --prefix "$work/again" >/dev/null
mkdir -p "$prefix/bin"
cp "$work/again/bin/uninstall" "$prefix/bin/uninstall"
output="$("$prefix/bin/uninstall" 1 --yes)"; status=$?
check "second run succeeds" test "$status" -eq 0
check "second run reports success and no error" test "$output" = \
"VMK: VMK has been removed from your system"
left="$(cd "$prefix" && find . -type f | sort)"
check "second run leaves nothing (left: $left)" test -z "$left"

# 3. Where "cmake --install" did not install, nothing is deleted.
# After a complete removal the folder is no installation any more.
mkdir -p "$prefix/bin"
cp "$work/again/bin/uninstall" "$prefix/bin/uninstall"
touch "$prefix/bin/Albumeer"
output="$("$prefix/bin/uninstall" 1 --yes)"; status=$?
check "removed installation: exit 1, nothing deleted" test "$status" -eq 1 -a -e "$prefix/bin/Albumeer"
check "removed installation: the user is told why" \
    grep -q "is not an installation made by cmake --install" <<<"$output"

# The build tree holds programs and the sample catalogue, but is no installation.
output="$("$build_dir/bin/uninstall" --yes)"; status=$?
check "build tree: exit 1, nothing deleted" \
    test "$status" -eq 1 -a -e "$build_dir/bin/Albumeer" -a -e "$build_dir/bin/uninstall"
check "build tree: no question is asked" test "$(grep -c Confirm <<<"$output")" -eq 0

# A loose copy.
mkdir -p "$work/loose/bin"
cp "$work/again/bin/uninstall" "$work/loose/bin/uninstall"
touch "$work/loose/bin/Albumeer"
output="$("$work/loose/bin/uninstall" 1 --yes)"; status=$?
check "no installation: exit 1, nothing deleted" test "$status" -eq 1 -a -e "$work/loose/bin/Albumeer"
check "no installation: the user is told why" grep -q "not an installation" <<<"$output"

# A list that names a file outside the prefix is refused as a whole.
install_fresh
echo "keep me" > "$work/outside"
echo "../outside" >> "$prefix/share/vellumark/install-manifest.txt"
output="$("$prefix/bin/uninstall" --yes)"; status=$?
check "list naming ../outside: exit 1" test "$status" -eq 1
check "list naming ../outside: nothing deleted" test -e "$work/outside" -a -e "$prefix/bin/Albumeer"
check "list naming ../outside: the user is told why" grep -q "outside the installation" <<<"$output"

# --help prints the usage and touches nothing.
output="$("$prefix/bin/uninstall" --help)"; status=$?
check "--help exits 0 with the usage" test "$status" -eq 0 -a -e "$prefix/bin/Albumeer"
check "--help prints the usage" grep -q "^Usage: uninstall" <<<"$output"

echo "$failures failed"
[ "$failures" -eq 0 ]
