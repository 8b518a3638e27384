#!/usr/bin/env python3
"""Writes the three textures of the gauge's memory ball: green.png, yellow.png
and red.png, chosen by how full memory is, and each at twice the resolution
(green@2x.png, ...) for screens that draw everything twice as large.

Each image is 34 x 60, opaque RGBA, one colour per pixel row. The upper half
(rows 0-29) is a dark gradient, the empty part of the ball; the lower half
(rows 30-59) is a bright gradient, the liquid. The gauge cuts a 30-row window
out of the image starting at row percent*30/100, so an empty ball shows only
dark rows, a full one only bright rows, and in between the jump from row 29 to
row 30 is the liquid's surface.

The @2x images are 68 x 120: the same anchors at twice their rows, so that
row 2r is row r of the plain image and the rows between run half a step; the
last row of each half repeats the one above it.

Usage, from the repository root:
    python3 tools/maketextures.py [OUTPUT_DIR]
OUTPUT_DIR defaults to src/ui/resources, beside the forms that use them.
"""

import os
import struct
import sys
import tempfile
import zlib

WIDTH = 34
HEIGHT = 60

# Per image, the two halves as lists of (row, #rrggbb) anchors. Each channel
# runs linearly from one anchor to the next; two equal neighbouring anchors
# make a plateau. There is deliberately no run from row 29 to row 30: that is
# the jump at the liquid's surface.
TEXTURES = {
    "green.png": (
        [(0, "#187041"), (26, "#219a5a"), (29, "#219a5a")],
        [(30, "#2bec77"), (33, "#2bec77"), (59, "#1fb148")],
    ),
    "yellow.png": (
        [(0, "#532100"), (29, "#bd4c00")],
        [(30, "#ff9300"), (50, "#ff6600"), (59, "#ff6600")],
    ),
    "red.png": (
        [(0, "#5a0000"), (29, "#af0000")],
        [(30, "#ff2c2c"), (59, "#ff0e0e")],
    ),
}


def parse_colour(text):
    if len(text) != 7 or text[0] != "#":
        raise ValueError("colour %r is not #rrggbb" % text)
    value = int(text[1:], 16)
    return ((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF)


def lerp_round(a, b, step, steps):
    # Exact integer arithmetic, halves rounded up, so the result does not
    # depend on floating point or on Python's round-half-to-even.
    numerator = a * steps + (b - a) * step
    return (2 * numerator + steps) // (2 * steps)


def half_colours(anchors):
    """Colours of the consecutive rows from the first anchor to the last."""
    rows = [parse_colour(anchors[0][1])]
    for (row0, text0), (row1, text1) in zip(anchors, anchors[1:]):
        if row1 <= row0:
            raise ValueError("anchor rows must increase: %d then %d" % (row0, row1))
        c0, c1 = parse_colour(text0), parse_colour(text1)
        steps = row1 - row0
        for step in range(1, steps + 1):
            rows.append(tuple(lerp_round(c0[i], c1[i], step, steps) for i in range(3)))
    return rows


def texture_rows(halves, scale=1):
    top, bottom = halves
    if top[0][0] != 0 or top[-1][0] + 1 != bottom[0][0] or bottom[-1][0] != HEIGHT - 1:
        raise ValueError("halves must cover rows 0 to %d without a gap" % (HEIGHT - 1))
    rows = []
    for half in (top, bottom):
        colours = half_colours([(row * scale, colour) for row, colour in half])
        rows += colours + colours[-1:] * (scale - 1)
    return rows


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def encode_png(row_colours, width=WIDTH):
    """An 8-bit RGBA PNG whose pixel rows are the given (r, g, b) colours."""
    raw = bytearray()
    for r, g, b in row_colours:
        raw.append(0)  # filter type None
        raw += bytes((r, g, b, 255)) * width
    header = struct.pack(">IIBBBBB", width, len(row_colours), 8, 6, 0, 0, 0)  # colour type 6 = RGBA
    return (b"\x89PNG\r\n\x1a\n"
            + png_chunk(b"IHDR", header)
            + png_chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + png_chunk(b"IEND", b""))


def write_file(path, data):
    # Write beside the target and rename, so an interrupted run never leaves
    # a truncated image behind.
    directory = os.path.dirname(path) or "."
    fd, temp = tempfile.mkstemp(prefix=".tmp-", suffix=".png", dir=directory)
    try:
        with os.fdopen(fd, "wb") as out:
            out.write(data)
        os.chmod(temp, 0o644)
        os.replace(temp, path)
    except BaseException:
        os.unlink(temp)
        raise


def main(argv):
    if len(argv) > 2 or (len(argv) == 2 and argv[1] in ("-h", "--help")):
        sys.stderr.write("usage: %s [OUTPUT_DIR]\n" % os.path.basename(argv[0]))
        return 2
    if len(argv) == 2:
        out_dir = argv[1]
    else:
        out_dir = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "src", "ui", "resources")
    out_dir = os.path.normpath(out_dir)
    try:
        os.makedirs(out_dir, exist_ok=True)
        for name, halves in TEXTURES.items():
            for scale, suffix in ((1, ".png"), (2, "@2x.png")):
                path = os.path.join(out_dir, name[:-len(".png")] + suffix)
                write_file(path, encode_png(texture_rows(halves, scale), WIDTH * scale))
                print(path)
    except (OSError, ValueError) as error:
        sys.stderr.write("maketextures: %s\n" % error)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
