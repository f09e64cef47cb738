#!/usr/bin/python3
"""The editor's pixel operations against references written here from their definitions with
numpy: grey, sharpen, blur, the brightness/contrast and colour balance tables, and the automatic
adjustment's stretch. Each runs `vmktool retouch` on a small random picture (BMP in and out, so
nothing is lost on the way) and must give the reference's bytes exactly.

usage: numpy_reference.py VMKTOOL WORKDIR
"""

import math
import os
import struct
import subprocess
import sys

try:
    import numpy as np
except ImportError:
    print("numpy is missing (python3-numpy)")
    sys.exit(77)


def write_bmp(path, pixels):
    height, width, _ = pixels.shape
    row = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        line = pixels[y, :, ::-1].tobytes()  # BGR
        data += line + b"\0" * (row - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def read_bmp(path):
    with open(path, "rb") as f:
        b = f.read()
    offset = struct.unpack_from("<I", b, 10)[0]
    width, height = struct.unpack_from("<ii", b, 18)
    bits = struct.unpack_from("<H", b, 28)[0]
    assert bits == 24, f"{path}: {bits} bits a pixel"
    rows = abs(height)
    row = (width * 3 + 3) & ~3
    out = np.zeros((rows, width, 3), np.uint8)
    for r in range(rows):
        line = np.frombuffer(b, np.uint8, width * 3, offset + r * row).reshape(width, 3)[:, ::-1]
        out[rows - 1 - r if height > 0 else r] = line
    return out


# --- the tone tables -------------------------------------------------------------------------

V0 = 180.3122292025695
POINTS = 363


def U(k):
    return k - 181


def neutral():
    return [V0] * POINTS


def arc_curve(a, skew, reverse):
    if a == 0:
        return neutral()
    d = 5.5 - math.log10(abs(a))
    e = d ** d - 80.21179
    v = []
    for k in range(POINTS):
        u = U(k)
        g = skew * (0.8 * e - e * (u + 181) / 181) - e
        v.append(g + math.sqrt(abs((V0 - g) ** 2 + 32512.5 - u * u)))
    if a < 0:
        v = [2 * V0 - x for x in v]
    if reverse or skew == 0:
        v = v[::-1]
    return v


def s_curve(a):
    if a == 0:
        return neutral()
    d = 5.5 - math.log10(abs(a))
    e = 80.21179 - d ** d
    r2 = (V0 / 2 - e) ** 2 + 8128.125
    v = [0.0] * POINTS
    for u in range(-181, 1):
        x = math.sqrt(abs(r2 - (u + V0 / 2) ** 2)) + e + V0 / 2
        v[u + 181] = 2 * V0 - x if a > 0 else x
    for u in range(1, 182):
        v[u + 181] = 2 * V0 - v[-u + 181]
    return v


LO = [math.floor(255 - math.sqrt(255 * 255 - i * i)) for i in range(256)]
HI = [0] + [math.ceil(math.sqrt(255 * 255 - (255 - i) ** 2)) - 1 for i in range(1, 255)] + [255]


def curve_to_table(v):
    xs, ys = [], []
    for k in range(POINTS):
        u = U(k)
        r = math.sqrt(u * u + v[k] * v[k])
        theta = math.acos(u / r) - 0.785398163397448
        xs.append(255 - r * math.sin(theta))
        ys.append(r * math.cos(theta))

    def trunc(x):  # a nudge of 1e-9 against the frame's rounding, as the editor does
        return math.floor(x + 1e-9)

    table, j = [], 0
    for i in range(256):
        while i > xs[j] and j < POINTS - 1:
            j += 1
        if i == 0 or j == 0:
            value = 0
        elif i == 255:
            value = 255
        elif xs[j] == i:
            value = trunc(ys[j])
        else:
            value = trunc(ys[j] - (ys[j] - ys[j - 1]) * (xs[j] - i) / (xs[j] - xs[j - 1]))
        value = max(value, LO[i]) if value < i else min(value, HI[i])
        table.append(min(255, max(0, value)))
    return np.array(table, np.uint8)


def brightness_table(light, mid, dark, contrast):
    light_c = [(a + b) / 2 for a, b in zip(arc_curve(light, 0, True), s_curve(light))]
    A, P, Q = arc_curve(mid, 0, True), arc_curve(-mid, 1, False), arc_curve(-mid, 1, True)
    mid_c = [2 * A[k] + (P[k] if U(k) <= 0 else Q[k]) - 2 * V0 for k in range(POINTS)]
    dark_c = [(a + b) / 2 for a, b in zip(arc_curve(dark, 0, False), s_curve(-dark))]
    con_c = s_curve(contrast)
    final = [light_c[k] + mid_c[k] + dark_c[k] + con_c[k] - 4 * V0 + V0 for k in range(POINTS)]
    return curve_to_table(final)


# --- the pixel operations --------------------------------------------------------------------

def grey(p):
    f = p.astype(np.float64)
    g = np.floor(0.299 * f[..., 0] + 0.587 * f[..., 1] + 0.114 * f[..., 2]).astype(np.uint8)
    return np.repeat(g[..., None], 3, axis=2)


def sharpen(p, a):
    k = 0.005 * a
    f = p.astype(np.float64)
    out = p.copy()
    h, w, _ = p.shape
    centre = f[1:-1, 1:-1]
    around = sum(f[1 + dy:h - 1 + dy, 1 + dx:w - 1 + dx]
                 for dy in (-1, 0, 1) for dx in (-1, 0, 1) if dy or dx)
    out[1:-1, 1:-1] = np.floor(np.clip(centre - k * (around - 8 * centre), 0, 255))
    return out


def blur(p, s):
    h, w, _ = p.shape
    c = p.astype(np.int64)
    out = np.empty_like(p)
    for y in range(h):
        y0, y1 = max(0, y - 5), min(h, y + 6)
        for x in range(w):
            x0, x1 = max(0, x - 5), min(w, x + 6)
            window = c[y0:y1, x0:x1]
            n = window.shape[0] * window.shape[1]
            total = window.reshape(-1, 3).sum(axis=0)
            out[y, x] = c[y, x] * (100 - s) // 100 + s * total // (100 * n)
    return out


def stretch_grey(p):
    top = int(p[..., 0].max())  # the brightest grey pixel
    if 3 * top < 750:
        return p.copy()
    return (p.astype(np.int64) * 255 // top).astype(np.uint8)


def main():
    vmktool, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    rng = np.random.default_rng(20261213)
    colour = rng.integers(0, 256, (23, 37, 3), dtype=np.uint8)
    # Grey pictures whose lightness averages exactly 150, so the automatic adjustment's second
    # pass leaves them alone and only its stretch shows: brightest 250 (stretched) and 249 (not).
    greys = {}
    for top in (250, 249):
        values = np.array([top, 300 - top, 150, 150] * 207, np.uint8)  # 23 x 36 pixels
        rng.shuffle(values)
        greys[top] = np.repeat(values.reshape(23, 36)[..., None], 3, axis=2)

    tables = {}
    for args in [(20, 10, -10, 30), (100, 0, 0, 0), (0, -60, 0, 0), (0, 0, 45, -80)]:
        tables["brightness:%d,%d,%d,%d" % args] = brightness_table(*args)
    cases = [("grey", colour, grey(colour))]
    for a in (50, 100, 1):
        cases.append(("sharpen:%d" % a, colour, sharpen(colour, a)))
    for a in (-50, -100, -1):
        cases.append(("sharpen:%d" % a, colour, blur(colour, -a)))
    for op, table in tables.items():
        cases.append((op, colour, table[colour]))
    r, g, b = (curve_to_table(arc_curve(a, 0, True)) for a in (60, -35, 100))
    balanced = np.stack([r[colour[..., 0]], g[colour[..., 1]], b[colour[..., 2]]], axis=2)
    cases.append(("balance:60,-35,100", colour, balanced))
    for top, picture in greys.items():
        cases.append(("auto:0,0", picture, stretch_grey(picture)))

    failures = 0
    for n, (op, picture, expected) in enumerate(cases):
        source = os.path.join(work, "in%d.bmp" % n)
        result = os.path.join(work, "out%d.bmp" % n)
        write_bmp(source, picture)
        run = subprocess.run([vmktool, "retouch", source, result, op], capture_output=True,
                             text=True)
        if run.returncode != 0:
            print(f"FAIL {op}: vmktool exit {run.returncode}: {run.stderr.strip()}")
            failures += 1
            continue
        got = read_bmp(result)
        if got.shape != expected.shape or not np.array_equal(got, expected):
            diff = np.argwhere(got != expected) if got.shape == expected.shape else []
            where = tuple(diff[0]) if len(diff) else got.shape
            print(f"FAIL {op}: {len(diff)} bytes differ, first at {where}")
            failures += 1
        else:
            print(f"ok {op}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
