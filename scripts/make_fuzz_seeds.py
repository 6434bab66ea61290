#!/usr/bin/env python3
"""Writes the fuzzers' seed corpora: small valid LOD, SND and VID archives and BMP files."""
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fuzz", "corpus")


def field(name, width):
    return name.ljust(width, b"\0")[:width]


def lod(entries, kind=b"\xc8\0\0\0", extra=bytes(80)):
    """entries: (name, data, compressed)"""
    stored = [zlib.compress(d, 6) if c else d for _, d, c in entries]
    table, offset = b"", 92 + 32 * len(entries)
    for (name, data, c), s in zip(entries, stored):
        table += field(name, 16) + struct.pack("<iiii", offset, len(data), 0, len(s) if c else 0)
        offset += len(s)
    return b"LOD\0" + kind + struct.pack("<i", len(entries)) + extra + table + b"".join(stored)


def snd(entries):
    table, offset = b"", 4 + 48 * len(entries)
    for name, data in entries:
        table += field(name, 40) + struct.pack("<ii", offset, len(data))
        offset += len(data)
    return struct.pack("<i", len(entries)) + table + b"".join(d for _, d in entries)


def vid(entries):
    table, offset = b"", 4 + 44 * len(entries)
    for name, data in entries:
        table += field(name, 40) + struct.pack("<i", offset)
        offset += len(data)
    return struct.pack("<i", len(entries)) + table + b"".join(d for _, d in entries)


def bmp(width, height, bits, rows, colours=0, compression=0, info=40, masks=b""):
    """rows: the pixel data as stored; colours: entries of a grey colour table"""
    table = b"".join(bytes((i, i, i)) + (b"" if info == 12 else b"\0") for i in range(colours))
    if info == 12:
        header = struct.pack("<IhhHH", 12, width, height, 1, bits)
    else:
        header = struct.pack("<IiiHHIIiiII", info, width, height, 1, bits, compression, len(rows), 2835, 2835,
                             colours, 0)
        header += bytes(info - 40)
    offset = 14 + len(header) + len(masks) + len(table)
    return b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset) + header + masks + table + rows


RLE8 = bytes([3, 7, 0, 0, 0, 3, 1, 2, 3, 0, 2, 9, 0, 0, 0, 2, 2, 0, 1, 4, 0, 1])
RLE4 = bytes([3, 0x7A, 0, 0, 0, 3, 0x12, 0x30, 2, 0x99, 0, 0, 0, 2, 2, 0, 1, 0x40, 0, 1])
MASKS555 = struct.pack("<III", 0x7C00, 0x03E0, 0x001F)

SEEDS = {
    "lod": {
        "empty": lod([]),
        "plain_and_packed": lod([(b"a.def", b"hello", False), (b"b.msk", b"abc" * 40, True), (b"zero.msg", b"", False)]),
        "names": lod([(b"ab.defgXYZ\0tail", b"x", False), (b"ABCDEFGHIJKLMNOP", b"y" * 10, True)]),
    },
    "snd": {
        "empty": snd([]),
        "three": snd([(b"a\0wav", b"0123456789"), (b"b\0wav", b""), (b"c", b"abcde")]),
        "long_name": snd([(b"x" * 40, b"data")]),
    },
    "bmp": {
        "24bit_3x2": bmp(3, 2, 24, bytes(range(24))),
        "8bit_5x3": bmp(5, 3, 8, bytes(i % 4 for i in range(24)), colours=4),
        "1bit_9x2": bmp(9, 2, 1, bytes([0xA5, 0x80, 0, 0, 0x5A, 0, 0, 0]), colours=2),
        "4bit_3x3_topdown": bmp(3, -3, 4, bytes([0x12, 0x30, 0, 0, 0x45, 0x60, 0, 0, 0x78, 0x90, 0, 0]), colours=16),
        "16bit_bitfields": bmp(2, 2, 16, bytes(range(8)), compression=3, masks=MASKS555),
        "32bit_v5": bmp(2, 1, 32, bytes(range(8)), info=124),
        "rle8_5x3": bmp(5, 3, 8, RLE8, colours=256, compression=1),
        "rle4_5x3": bmp(5, 3, 4, RLE4, colours=16, compression=2),
        "old_header_24bit": bmp(2, 2, 24, bytes(range(16)), info=12),
    },
    "vid": {
        "empty": vid([]),
        "three": vid([(b"a.bik", b"0123456789"), (b"b.smk", b""), (b"c.bik", b"abcde")]),
        "one": vid([(b"only.smk", b"\1\2\3\4" * 8)]),
    },
}

for kind, seeds in SEEDS.items():
    folder = os.path.join(ROOT, kind)
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
