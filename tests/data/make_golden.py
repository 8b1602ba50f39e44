#!/usr/bin/env python3
"""Writes the golden track files under golden/: tiny source tracks of every layout and,
for each, the files the program must write for Mirroring (M), Reversing (R), both (MR)
and neither (only for tracks older than 0x105, which are upgraded: U).

Everything here is worked out from the track file layout and the rules of the two
transformations, independently of the program's own code: the cell map is expanded to
its 262144 cells, flipped cell by cell and run-length coded again from scratch. Run it
again after changing it (python3 tests/data/make_golden.py) and commit the .trk files;
`--check` only compares with what is committed.
"""

import struct
import sys
from pathlib import Path

SIDE = 512
HALF, FULL = 31415, 62830
SIGNATURE = b"\r\nedited with MarrowgateCircuiteer"
TRAILER = struct.pack("<7H", *[6000] * 7) + bytes(9611)


# ---- cell map ---------------------------------------------------------------------------

def cells_of(runs):
    """A 512 x 512 map in stream order (x fastest) from (start, length, value) runs on 0."""
    cells = [0] * (SIDE * SIDE)
    for start, length, value in runs:
        cells[start:start + length] = [value] * length
    return cells


def encode(cells):
    """Maximal runs of equal values in stream order, each cut into pieces of 4095 cells."""
    items, i = [], 0
    while i < len(cells):
        j = i
        while j < len(cells) and cells[j] == cells[i] and j - i < 4095:
            j += 1
        items.append(cells[i] + 16 * (j - i))
        i = j
    return items


def flip_x(cells):
    """Cell (x, y) takes the value of cell (511 - x, y)."""
    return [cells[y * SIDE + (SIDE - 1 - x)] for y in range(SIDE) for x in range(SIDE)]


def pos(x, y):
    return y * SIDE + x


CELLS = cells_of([
    (pos(0, 0), 10, 5),          # the first ten cells of row 0
    (pos(500, 3), 32, 7),        # from x 500 of row 3 across the row end to x 19 of row 4
    (pos(100, 10), 4096, 3),     # one run of 4096 cells: two items, 4095 and 1
    (pos(0, 200), 1, 1),         # a single cell at the left edge
    (pos(37, 300), 600, 12),     # crosses the end of row 300
    (pos(511, 511), 1, 15),      # the very last cell
])
assert CELLS[pos(19, 4)] == 7 and CELLS[pos(20, 4)] == 0
LMAP = encode(CELLS)
assert sum(item >> 4 for item in LMAP) == SIDE * SIDE and 4095 * 16 + 3 in LMAP
# The same cells coded differently, as a file may store them: the first run cut in two and
# an item of length 0. Copied as they stand unless the track is mirrored.
LMAP_UNCUT = [5 + 16 * 4, 5 + 16 * 6, 0x0009] + LMAP[1:]
assert LMAP[0] == 5 + 16 * 10


# ---- the track record -------------------------------------------------------------------

def track(version, attr4, comment):
    return dict(
        version=version,
        trailer_offset=0x11223344,              # stale: a written file gets its own
        attr1=0xA1, attr2=0xB2, attr3=0x0C03, attr4=attr4,
        attr5=0x07, attr6=0x09,                 # only in files from 0x105
        lmap=list(LMAP_UNCUT if version == 0x102 else LMAP),
        hmap=list(range(1, 11)),                # 10 bytes: three rows of three and one more
        placements=[  # tag, x, y, angle
            (0x0101, 0, 11, 0), (0x0202, 512, 22, 31415), (0x0303, 1024, 33, 62830),
            (0x0404, 1025, 44, 65535), (0x0505, 100, 55, 1), (0x0606, 900, 66, 15707),
            (0x0707, 333, 77, 31414),
        ],
        markers=[(0, 5, 0), (1024, 6, 31415), (1025, 7, 65535)],  # x, y, angle
        gates=[(10, 11, 12, 13), (20, 21, 22, 23), (30, 31, 32, 33), (40, 41, 42, 43),
               (50, 51, 52, 53)],                                  # x1, y1, x2, y2
        path_a=[(1, 101), (2, 102), (3, 103), (4, 104), (1000, 105)],
        path_b=[(7, 201), (8, 202), (9, 203), (1024, 204)],
        short_text=b"Golden".ljust(20, b"\0") + b"kept after zero"[:10],
        comment=comment,
        final_value=0x89ABCDEF,
    )


def text(prefix, length):
    return (prefix * 500)[:length]


COMMENTS = {  # only files from 0x102 hold a comment
    0x102: (b"Signed before" + SIGNATURE + b"\0").ljust(480, b"\0") + b"junk" + bytes(16),
    0x104: text(b"465 bytes of text. ", 465).ljust(500, b"\0"),
    0x105: text(b"no zero byte at all ", 500),
    0x106: b"Oval in the hills\0".ljust(300, b"\0") + b"x" + bytes(199),
}
for c in COMMENTS.values():
    assert len(c) == 500

# name, header version (None: no header), Attr4
SOURCES = [
    ("v100.trk", None, -32768),
    ("v101.trk", 0x101, 1234),
    ("v102.trk", 0x102, -32768),
    ("v104.trk", 0x104, 1234),
    ("v105.trk", 0x105, -32768),
    ("v106 track.bak", 0x106, 1234),
]


# ---- the file layout --------------------------------------------------------------------

def u8(v): return struct.pack("<B", v)
def u16(v): return struct.pack("<H", v & 0xFFFF)
def u32(v): return struct.pack("<I", v)


def lists(t, wide_counts):
    small = u16 if wide_counts else u8
    out = u16(len(t["hmap"])) + bytes(t["hmap"])
    out += small(len(t["placements"])) + b"".join(struct.pack("<4H", *p) for p in t["placements"])
    out += u8(len(t["markers"])) + b"".join(struct.pack("<3H", *m) for m in t["markers"])
    out += u8(len(t["gates"])) + b"".join(struct.pack("<4H", *g) for g in t["gates"])
    out += small(len(t["path_a"])) + b"".join(struct.pack("<2H", *p) for p in t["path_a"])
    out += u8(len(t["path_b"])) + b"".join(struct.pack("<2H", *p) for p in t["path_b"])
    return out


def source_file(t, header):
    """A file as the game stores it in the layout of its version (None: no header)."""
    v = header or 0x100
    out = (u16(header) + b"GR") if header else b""
    out += u32(t["trailer_offset"]) + u8(t["attr1"]) + u8(t["attr2"]) + u16(t["attr3"]) + u16(t["attr4"])
    if v >= 0x105:
        out += u8(t["attr5"]) + u8(t["attr6"])
    out += (u32 if v >= 0x103 else u16)(len(t["lmap"])) + b"".join(u16(i) for i in t["lmap"])
    out += lists(t, v >= 0x102)
    if v >= 0x102:
        out += u16(0x1234) + t["short_text"] + t["comment"] + u16(0x5678) + u32(t["final_value"])
    else:
        out += u16(t["final_value"])
    return out + b"old trailer and more"  # never read


def signed(comment):
    end = comment.find(b"\0")
    body = comment if end < 0 else comment[:end]
    if SIGNATURE in body or len(body) >= 466:
        return comment
    new = body + SIGNATURE + b"\0"
    return new + comment[len(new):]


def written_file(t):
    """A file as the program writes it: always version 0x105, fresh reserved words and trailer."""
    body = u8(t["attr1"]) + u8(t["attr2"]) + u16(t["attr3"]) + u16(t["attr4"])
    body += u8(t["attr5"]) + u8(t["attr6"])
    body += u32(len(t["lmap"])) + b"".join(u16(i) for i in t["lmap"])
    body += lists(t, True)
    body += u16(0xFFFF) + t["short_text"] + signed(t["comment"]) + u16(0xFFFF) + u32(t["final_value"])
    offset = 8 + len(body)
    return u16(0x105) + b"GR" + u32(offset) + body + TRAILER


def loaded(t, header):
    """What a reader keeps of a file of that version: older files lack some fields."""
    v = header or 0x100
    t = dict(t)
    if v < 0x105:
        t["attr5"], t["attr6"] = 105, 1
    if v < 0x102:
        t["short_text"], t["comment"] = bytes(30), bytes(500)
        t["final_value"] &= 0xFFFF
    return t


# ---- the transformations ----------------------------------------------------------------

def reflect(a):
    return HALF - a if a < HALF else FULL - (a - HALF)


def turn(a):
    return (a + HALF) % FULL


def mirror_x(x):
    return (1024 - x) & 0xFFFF


def mirrored(t):
    t = dict(t)
    t["attr4"] = -t["attr4"] if t["attr4"] != -32768 else -32768
    t["lmap"] = encode(flip_x(cells_of_items(t["lmap"])))
    n = int(len(t["hmap"]) ** 0.5)
    h = t["hmap"]
    t["hmap"] = [b for r in range(n) for b in reversed(h[r * n:(r + 1) * n])] + h[n * n:]
    t["placements"] = [(tag, mirror_x(x), y, reflect(a)) for tag, x, y, a in t["placements"]]
    t["markers"] = [(mirror_x(x), y, reflect(a)) for x, y, a in t["markers"]]
    t["gates"] = [(mirror_x(x1), y1, mirror_x(x2), y2) for x1, y1, x2, y2 in t["gates"]]
    t["path_a"] = [(mirror_x(x), y) for x, y in t["path_a"]]
    t["path_b"] = [(mirror_x(x), y) for x, y in t["path_b"]]
    return t


def cells_of_items(items):
    cells = []
    for item in items:
        cells += [item & 15] * (item >> 4)
    assert len(cells) == SIDE * SIDE
    return cells


def reversed_track(t):
    t = dict(t)
    t["path_a"] = t["path_a"][::-1]
    t["path_b"] = t["path_b"][::-1]
    t["markers"] = [(x, y, turn(a)) for x, y, a in t["markers"]]
    six = [(tag, x, y, turn(a)) for tag, x, y, a in t["placements"][:6]]
    t["placements"] = six[::-1] + t["placements"][6:]
    g = t["gates"]
    t["gates"] = g[:-1][::-1] + g[-1:]
    return t


# A few values worked out by hand, so that a slip in the helpers above cannot pass unseen.
assert [reflect(a) for a in (0, 31415, 62830, 65535)] == [31415, 62830, 31415, 28710]
assert [turn(a) for a in (0, 31415, 62830, 65535)] == [31415, 0, 31415, 34120]
assert mirror_x(1025) == 0xFFFF and mirror_x(0) == 1024 and mirror_x(512) == 512
assert mirrored(track(0x105, 1, b""))["hmap"] == [3, 2, 1, 6, 5, 4, 9, 8, 7, 10]
assert [g[0] for g in reversed_track(track(0x105, 1, b""))["gates"]] == [40, 30, 20, 10, 50]
assert flip_x(CELLS)[pos(511, 0)] == 5 and flip_x(CELLS)[pos(0, 511)] == 15
assert encode([0] * 5 + [3] + [0] * (SIDE * SIDE - 8) + [2, 2]) == \
    [0x0050, 0x0013] + [0xFFF0] * 64 + [0x0380, 0x0022]
assert signed(b"\0" * 500) == SIGNATURE + b"\0" * 466


def golden_files():
    files = {}
    for name, header, attr4 in SOURCES:
        t = track(header or 0x100, attr4, COMMENTS.get(header, bytes(500)))
        files["source/" + name] = source_file(t, header)
        t = loaded(t, header)
        stem = name[:-4] + " "
        upgrade = "U" if (header or 0x100) < 0x105 else ""
        files[f"expected/{stem}M{upgrade}.trk"] = written_file(mirrored(t))
        files[f"expected/{stem}R{upgrade}.trk"] = written_file(reversed_track(t))
        files[f"expected/{stem}MR{upgrade}.trk"] = written_file(reversed_track(mirrored(t)))
        if upgrade:
            files[f"expected/{stem}U.trk"] = written_file(t)
    return files


def main():
    root = Path(__file__).resolve().parent / "golden"
    check = "--check" in sys.argv[1:]
    differ = []
    for rel, data in golden_files().items():
        path = root / rel
        if check:
            if not path.is_file() or path.read_bytes() != data:
                differ.append(rel)
        else:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
    for rel in differ:
        print(f"{root / rel}: differs from what make_golden.py writes", file=sys.stderr)
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
