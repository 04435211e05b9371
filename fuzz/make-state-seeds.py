#!/usr/bin/env python3
# Writes the binary property list seeds of the state target: one nested 80 arrays deep,
# one whose shared references decode to about 19 MB from a few hundred bytes. The leading
# 0x01 byte selects the target's state-file road. The state_file target takes the same files
# without it, XML files that use every construct the reader knows, and its one regression:
# a root key in UTF-16 holding U+0000, which made libplist's key getter abort.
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

# The state_file target: bare files.
road = here.parent / "state_file"
road.mkdir(exist_ok=True)
(road / "bplist-deep").write_bytes(bplist(deep))
(road / "bplist-repeated").write_bytes(bplist(objects))
state = (here / "plist-file").read_bytes()[1:]
(road / "written-by-the-host").write_bytes(state)
# "name" in UTF-16, "data" with 16 bytes, "version" 65536.
utf16 = [bytes([0xD3, 1, 2, 3, 4, 5, 6]), b"\x54name", b"\x54data", b"\x57version",
         bytes([0x63]) + "Ä✓😀".encode("utf-16-be")[:6], bytes([0x40 | 15, 0x10, 16]) + bytes(range(16)),
         bytes([0x12, 0, 1, 0, 0])]
(road / "bplist-utf16").write_bytes(bplist(utf16))
(road / "xml-every-construct").write_bytes(b"""<?xml version="1.0" encoding="UTF-8"?>
<?editor note="?> is no end here"?>
<!-- a comment with <dict> inside -->
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd" [
  <!ENTITY x "]> is no end here">
]>
<plist version="1.0">
<dict note="a > and a /> in quotes">
\t<key>name</key>
\t<string>A &amp; B &lt;&#x263A;&#9731;&gt;<!-- <array> --><![CDATA[<dict>]]></string>
\t<key>data</key>
\t<data>
\tAAECAwQFBgc=
\t</data>
\t<key>version</key><integer>65536</integer>
\t<key>nested</key><array><dict/><array/><true/><false/><real>1.5</real><date>2024-01-01T00:00:00Z</date></array>
\t<key>empty</key><string/>
</dict>
</plist>
""")
deepXml = b"<plist><dict><key>k</key>" + b"<array>" * 63 + b"</array>" * 63 + b"</dict></plist>"
(road / "xml-deep-64").write_bytes(deepXml)

regressions = here.parent.parent / "regressions" / "state_file"
regressions.mkdir(exist_ok=True)
nulKey = [bytes([0xD1, 1, 2]), bytes([0x62, 0, 0, 0, 0x41]), bytes([0x09])]
# One-byte offsets and references: 52 bytes.
one = b"bplist00" + b"".join(nulKey) + bytes([8, 11, 16]) + bytes(6) + bytes([1, 1]) + struct.pack(">QQQ", 3, 0, 17)
assert len(one) == 52
(regressions / "utf16-key-with-nul").write_bytes(one)
