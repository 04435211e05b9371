#!/usr/bin/env python3
# Writes the binary property list seeds of the state target: one nested 80 arrays deep,
# one whose shared references decode to about 19 MB from a few hundred bytes. The leading
# 0x01 byte selects the target's state-file road.
import pathlib
import struct

def bplist(objects, top=0):
    out = bytearray(b"bplist00")
    offsets = []
    for o in objects:
        offsets.append(len(out))
        out += o
    table = len(out)
    for at in offsets:
        out += struct.pack(">H", at)
    out += bytes(6) + bytes([2, 1]) + struct.pack(">QQQ", len(objects), top, table)
    return bytes(out)

def array(refs):
    head = bytes([0xA0 | len(refs)]) if len(refs) < 15 else bytes([0xAF, 0x10, len(refs)])
    return head + bytes(refs)

here = pathlib.Path(__file__).resolve().parent / "corpus" / "state"
deep = [array([i + 1]) for i in range(79)] + [array([])]
(here / "bplist-deep").write_bytes(b"\x01" + bplist(deep))
# "data" -> [a2 x 64]; a2 = [a1 x 64]; a1 = [d x 64]; d = 64 bytes.
objects = [bytes([0xD1, 1, 2]), b"\x54data", array([3] * 64), array([4] * 64), array([5] * 64),
           bytes([0x4F, 0x10, 64]) + bytes(range(64))]
(here / "bplist-repeated").write_bytes(b"\x01" + bplist(objects))
