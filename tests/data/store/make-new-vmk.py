#!/usr/bin/python3
# Writes new.vmk, the exact bytes of a freshly created catalogue, from the file layout alone:
# block 0 header, block 1 allocation (first directory block 2, bitmap byte 0 = 7), block 2 the
# empty first directory block. Every other byte is zero.
import struct

BLOCK = 4096
header = bytearray(BLOCK)
header[0:4] = b"VMK\0"
allocation = bytearray(BLOCK)
allocation[0:4] = b"VMA\0"
struct.pack_into("<III", allocation, 4, 0, 0, 2)  # next, previous, first directory block
struct.pack_into("<I", allocation, 16, 0)  # last serial
allocation[20] = 0x07  # blocks 0, 1 and 2 in use
directory = bytearray(BLOCK)
directory[0:4] = b"Dir\0"
with open("new.vmk", "wb") as out:
    out.write(header + allocation + directory)
