#!/usr/bin/python3
# make-lzw-gif.py OUT WIDTH HEIGHT [FRACTION]
# A GIF whose LZW table fills to its 4096 codes and then goes on without a clear code (legal: the
# decoder must go on without adding codes). With FRACTION the picture data is cut to that part of
# its length and the file ends there.
import random
import sys

def lzw_deferred(pixels, min_code=8):
    clear = 1 << min_code; eoi = clear + 1
    table = {bytes([i]): i for i in range(clear)}
    next_code = eoi + 1; size = min_code + 1
    out = []; bits = 0; nbits = 0
    def emit(code):
        nonlocal bits, nbits
        bits |= code << nbits; nbits += size
        while nbits >= 8:
            out.append(bits & 255); bits >>= 8; nbits -= 8
    emit(clear)
    w = b''
    for p in pixels:
        wc = w + bytes([p])
        if wc in table: w = wc; continue
        emit(table[w])
        if next_code < 4096:
            table[wc] = next_code; next_code += 1
            if next_code > (1 << size) and size < 12: size += 1
        w = bytes([p])
    if w: emit(table[w])
    emit(eoi)
    if nbits: out.append(bits & 255)
    return bytes(out)
W, H = int(sys.argv[2]), int(sys.argv[3])
random.seed(7)
pixels = [random.randrange(256) if (x*y) % 7 else (x+y) % 256 for y in range(H) for x in range(W)]
data = lzw_deferred(pixels)
if len(sys.argv) > 4: data = data[:int(len(data) * float(sys.argv[4]))]
pal = b''.join(bytes([i, (i*3) % 256, 255 - i]) for i in range(256))
g = b'GIF89a' + W.to_bytes(2,'little') + H.to_bytes(2,'little') + bytes([0xF7, 0, 0]) + pal
g += b',' + (0).to_bytes(2,'little')*2 + W.to_bytes(2,'little') + H.to_bytes(2,'little') + b'\0' + bytes([8])
for i in range(0, len(data), 255):
    chunk = data[i:i+255]; g += bytes([len(chunk)]) + chunk
g += b'\0' + (b';' if len(sys.argv) <= 4 else b'')
open(sys.argv[1], 'wb').write(g)
