#!/usr/bin/env python3
"""Draws the small marks the about page shows beside the links to the maker's channels and writes
assets/logos/<name>.png: a video channel, a live-stream channel, a community server and a photo profile.

Usage: gen_service_logos.py [--output-dir DIR] [--check]

They are plain marks of our own in each service's usual colour, not the services' logos: a red disc with a play
triangle, a violet tile with two bars, a blue-violet disc with two eyes and a warm ring with a lens. Each is drawn
on a 64 x 64 canvas with a transparent margin (the program crops to the visible pixels), supersampled 4 x 4, as
8-bit RGBA PNG; the same input always gives the same bytes. With --check nothing is written; the exit status is 1
when a committed file differs from what this script draws.
"""

import argparse
import math
import pathlib
import struct
import sys
import zlib

SIZE = 64
SUBSAMPLES = 4
DEFAULT_OUTPUT = pathlib.Path(__file__).resolve().parent.parent / "assets" / "logos"

WHITE = (255, 255, 255)


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r_out, r_in):
    return lambda x, y: r_in * r_in <= (x - cx) ** 2 + (y - cy) ** 2 <= r_out * r_out


def rounded_box(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        qx = max(x0 + r - x, x - (x1 - r), 0.0)
        qy = max(y0 + r - y, y - (y1 - r), 0.0)
        return qx * qx + qy * qy <= r * r
    return inside


def box_outline(x0, y0, x1, y1, r, width):
    outer = rounded_box(x0, y0, x1, y1, r)
    inner = rounded_box(x0 + width, y0 + width, x1 - width, y1 - width, max(r - width, 0.0))
    return lambda x, y: outer(x, y) and not inner(x, y)


def triangle(a, b, c):
    def side(p, q, x, y):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])

    def inside(x, y):
        d1, d2, d3 = side(a, b, x, y), side(b, c, x, y), side(c, a, x, y)
        return (d1 >= 0 and d2 >= 0 and d3 >= 0) or (d1 <= 0 and d2 <= 0 and d3 <= 0)
    return inside


# Each mark is a list of (shape, colour) layers, later layers on top.
MARKS = {
    "video": [
        (disc(32, 32, 26), (0xE0, 0x2B, 0x2B)),
        (triangle((25, 19), (25, 45), (46, 32)), WHITE),
    ],
    "stream": [
        (rounded_box(8, 8, 56, 56, 11), (0x8A, 0x4B, 0xF0)),
        (rounded_box(23, 20, 29, 44, 2), WHITE),
        (rounded_box(35, 20, 41, 44, 2), WHITE),
    ],
    "community": [
        (disc(32, 32, 26), (0x58, 0x65, 0xF2)),
        (disc(23.5, 30, 5), WHITE),
        (disc(40.5, 30, 5), WHITE),
    ],
    "photo": [
        (box_outline(9, 9, 55, 55, 13, 5.5), (0xE4, 0x40, 0x6F)),
        (ring(32, 32, 11.5, 6.5), (0xF7, 0x7F, 0x3A)),
        (disc(44.5, 19.5, 3), (0xF7, 0x7F, 0x3A)),
    ],
}


def draw(layers):
    rgba = bytearray(SIZE * SIZE * 4)
    n = SUBSAMPLES * SUBSAMPLES
    for py in range(SIZE):
        for px in range(SIZE):
            r = g = b = a = 0.0
            for sy in range(SUBSAMPLES):
                for sx in range(SUBSAMPLES):
                    x = px + (sx + 0.5) / SUBSAMPLES
                    y = py + (sy + 0.5) / SUBSAMPLES
                    colour = None
                    for inside, c in layers:
                        if inside(x, y):
                            colour = c
                    if colour is not None:
                        r += colour[0]
                        g += colour[1]
                        b += colour[2]
                        a += 1
            i = (py * SIZE + px) * 4
            if a > 0:
                rgba[i:i + 4] = bytes((round(r / a), round(g / a), round(b / a), round(255 * a / n)))
    return bytes(rgba)


def png(rgba):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    rows = b"".join(b"\0" + rgba[y * SIZE * 4:(y + 1) * SIZE * 4] for y in range(SIZE))
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
            chunk(b"IEND", b""))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--output-dir", type=pathlib.Path, default=DEFAULT_OUTPUT)
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    stale = False
    for name, layers in MARKS.items():
        path = args.output_dir / f"{name}.png"
        data = png(draw(layers))
        if args.check:
            if not path.exists() or path.read_bytes() != data:
                print(f"{path} is out of date", file=sys.stderr)
                stale = True
        else:
            args.output_dir.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
