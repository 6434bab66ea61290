#!/usr/bin/env python3
"""Writes the fuzzers' seed corpora: small valid LOD, SND and VID archives."""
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
