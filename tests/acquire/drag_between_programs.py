#!/usr/bin/python3
"""A photo dragged from one running Albumeer onto another arrives with its values and its stored
files, byte for byte, in the slots a copy between catalogues gives them; a drop on the window it
came from adds nothing. Runs on a private X display (with-x-display.sh) without a window manager,
the mouse driven by xdotool.

Usage: drag_between_programs.py ALBUMEER VMKTOOL WORKDIR"""

import hashlib
import os
import shutil
import signal
import subprocess
import sys
import time

albumeer, vmktool, work = sys.argv[1:4]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
home = os.path.join(work, "home")
os.makedirs(os.path.join(home, "runtime"), mode=0o700)
env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
           XDG_RUNTIME_DIR=os.path.join(home, "runtime"))
for tool in ("xdotool", "/usr/bin/convert"):
    if shutil.which(tool) is None:
        print(tool, "is not installed: skipped")
        sys.exit(77)


def run(*args):
    return subprocess.run(args, check=True, capture_output=True, text=True, env=env).stdout


def tool(*args):
    return run(vmktool, *args)


def wait_for(what, test, seconds=60):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = test()
        if value:
            return value
        time.sleep(0.1)
    sys.exit("timed out waiting for " + what)


def window_of(catalogue):
    def find():
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", catalogue],
                               capture_output=True, text=True)
        return found.stdout.split()[0] if found.returncode == 0 and found.stdout else None
    return wait_for("the window of " + catalogue, find)


def stored(catalogue, name):
    """SHA-256 of every slot a photo has stored, with its values."""
    slots = {}
    for slot in range(1, 6):
        out = os.path.join(work, "slot.bin")
        if subprocess.run([vmktool, "get", catalogue, name, str(slot), out], env=env,
                          capture_output=True).returncode == 0:
            with open(out, "rb") as f:
                slots[slot] = hashlib.sha256(f.read()).hexdigest()
    return slots, tool("show", catalogue, name)


def drag(start, end):
    subprocess.run(["xdotool", "mousemove", str(start[0]), str(start[1]), "mousedown", "1"],
                   check=True)
    steps = 12
    for i in range(1, steps + 1):
        x = start[0] + (end[0] - start[0]) * i // steps
        y = start[1] + (end[1] - start[1]) * i // steps
        subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=True)
        time.sleep(0.15)
    time.sleep(1.5)  # the drop target answers the drag's position before the release
    subprocess.run(["xdotool", "mouseup", "1"], check=True)


source = os.path.join(work, "source.vmk")
target = os.path.join(work, "target.vmk")
pictures = []
for name, gradient in (("Bay", "red-blue"), ("Field", "green-yellow")):
    picture = os.path.join(work, name + ".jpg")
    run("/usr/bin/convert", "-size", "640x480", "gradient:" + gradient, picture)
    pictures.append(picture)
tool("new", source)
tool("new", target)
tool("import", source, *pictures)
tool("set", source, "Bay", "Notes", "Sunset over the bay")
tool("set", source, "Bay", "Persons", "Anna;Ben")
before = stored(source, "Bay")

programs = []
try:
    # Each window takes half of the 1280 x 800 screen; its photo list is its right half, with the
    # first (current) photo's row just below the column titles.
    for catalogue, left in ((source, 0), (target, 640)):
        programs.append(subprocess.Popen([albumeer, catalogue], env=env,
                                         stdout=subprocess.DEVNULL))
        window = window_of(os.path.basename(catalogue))
        subprocess.run(["xdotool", "windowsize", window, "640", "760"], check=True)
        subprocess.run(["xdotool", "windowmove", window, str(left), "0"], check=True)
    time.sleep(2)  # both windows laid out and painted
    first_row = (400, 115)

    drag(first_row, (160, 400))  # onto the source's own preview
    drag(first_row, (1100, 300))  # onto the other program's list

    def arrived():
        listing = subprocess.run([vmktool, "list", target], env=env, capture_output=True,
                                 text=True).stdout
        return listing if "\tBay\t" in listing else None
    listing = wait_for("the dropped photo in the target", arrived)
    lines = [line for line in listing.splitlines() if line.startswith("photo")]
    assert len(lines) == 1, listing
    assert len([l for l in tool("list", source).splitlines() if l.startswith("photo")]) == 2
finally:
    for program in programs:
        program.send_signal(signal.SIGTERM)
    for program in programs:
        try:
            program.wait(timeout=60)
        except subprocess.TimeoutExpired:
            program.kill()
            sys.exit("a program did not end on the termination signal")

assert [program.returncode for program in programs] == [0, 0], [p.returncode for p in programs]

# A photo with an original and a full-screen copy, every rendition wanted: the original and the
# thumbnail are copied as they are, and the full-screen file becomes the high-resolution copy.
slots, values = before
after = stored(target, "Bay")
empty = hashlib.sha256(b"").hexdigest()
expected = {1: slots[1], 2: slots[3], 3: empty, 4: slots[4], 5: empty}
assert after == (expected, values), (before, after)
assert stored(source, "Bay") == before
tool("verify", source)
tool("verify", target)
print("the photo arrived whole:", sorted(after[0]), after[1].splitlines()[-1])
