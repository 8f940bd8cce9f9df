#!/usr/bin/env python3
"""Draws the program's logo and writes assets/icon/icon-<edge>.png for every edge the program uses, and
assets/icon/icon.ico with all of them for the Windows program's resources.

Usage: gen_icon.py [--output-dir DIR] [--check]

The logo is a dark rounded tile, its lower left corner tighter like a message's, with a faint blue rim; on it a
flat-topped "V" of two slanted slabs, white on the left and brand blue on the right, the blue one running down to the
tip in front of the white one. Every size is drawn from the same shapes rather than scaled from one bitmap; the V's
corners sit on whole pixels and the gap and rim on half pixels, so the small sizes stay sharp.

Shapes are signed distance functions in pixel units; pixels that an edge crosses are supersampled, the rest are
filled outright. The output is 8-bit RGBA PNG, and the same input always gives the same bytes; the .ico holds the
same PNGs (PNG entries, Windows Vista and later). With --check nothing is written; the exit status is 1 when a
committed file differs from what this script draws.
"""

import argparse
import math
import pathlib
import struct
import sys
import zlib

EDGES = (16, 24, 32, 48, 64, 128, 256)
DEFAULT_OUTPUT = pathlib.Path(__file__).resolve().parent.parent / "assets" / "icon"

BLUE = (0x07, 0xA0, 0xF8)
BLUE_LIGHT = (0x4F, 0xC3, 0xFF)  # top of the blue stroke, for a little depth at large sizes
DARK = (0x08, 0x09, 0x0B)
DARK_TOP = (0x1A, 0x1E, 0x26)
WHITE = (0xFF, 0xFF, 0xFF)
WHITE_LOW = (0xCF, 0xD8, 0xE3)  # the white slab darkens a little where it passes behind

SUBSAMPLES = 8  # per axis, on pixels an edge passes through
EDGE_REACH = 0.71  # a pixel's half diagonal: beyond this distance from an edge a pixel is all in or all out


# --- shapes -------------------------------------------------------------------------------------------------------

def rounded_box(x0, y0, x1, y1, radius, bottom_left_radius):
    """A box with round corners; the lower left one may be tighter."""
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2, (y1 - y0) / 2

    def sd(x, y):
        r = bottom_left_radius if x < cx and y > cy else radius
        qx = abs(x - cx) - hx + r
        qy = abs(y - cy) - hy + r
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - r
    return sd


def polygon(*points):
    """A simple polygon through the given corners, in either winding order."""
    def sd(x, y):
        d = (x - points[0][0]) ** 2 + (y - points[0][1]) ** 2
        sign = 1.0
        for (ax, ay), (bx, by) in zip(points, points[-1:] + points[:-1]):
            ex, ey = bx - ax, by - ay
            wx, wy = x - ax, y - ay
            t = min(max((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0), 1.0)
            d = min(d, (wx - ex * t) ** 2 + (wy - ey * t) ** 2)
            crosses = (y >= ay, y < by, ex * wy > ey * wx)
            if all(crosses) or not any(crosses):
                sign = -sign
        return sign * math.sqrt(d)
    return sd


def inset(shape, by):
    return lambda x, y: shape(x, y) + by


def minus(shape, cut):
    return lambda x, y: max(shape(x, y), -cut(x, y))


def crossing(p1, p2, q1, q2):
    """Where the line through p1 and p2 meets the line through q1 and q2."""
    dx1, dy1 = p2[0] - p1[0], p2[1] - p1[1]
    dx2, dy2 = q2[0] - q1[0], q2[1] - q1[1]
    t = ((q1[0] - p1[0]) * dy2 - (q1[1] - p1[1]) * dx2) / (dx1 * dy2 - dy1 * dx2)
    return p1[0] + dx1 * t, p1[1] + dy1 * t


def vertical(top, bottom, y0, y1):
    """A colour running from `top` at y0 to `bottom` at y1."""
    def colour(_x, y):
        t = min(max((y - y0) / (y1 - y0), 0.0), 1.0)
        return tuple(a + (b - a) * t for a, b in zip(top, bottom))
    return colour


def flat(rgb):
    return lambda _x, _y: rgb


# --- the logo -----------------------------------------------------------------------------------------------------

def layers(edge):
    """The logo for one edge length as (shape, colour, opacity) from the bottom up, in pixel coordinates."""
    small = edge <= 32
    margin = edge // 48  # the smallest sizes use the whole square, or the tile would shrink below legibility
    side = edge - 2 * margin
    tile = rounded_box(margin, margin, edge - margin, edge - margin, 0.22 * side, 0.07 * side)
    rim = max(round(0.014 * side * 2) / 2, 1.0)
    gap = max(round(0.03 * side * 2) / 2, 1.0)

    # The V's corners sit on whole pixels so that its tops and slant stay sharp at small sizes.
    mid = edge / 2
    top = margin + round(0.25 * side)
    tip = (mid, margin + round(0.8 * side))
    half_width = round(0.32 * side)
    weight = max(round(0.16 * side), 3)  # two pixels at 16 px read as a hairline
    left_out, left_in = (mid - half_width, top), (mid - half_width + weight, top)
    right_in, right_out = (mid + half_width - weight, top), (mid + half_width, top)
    # The blue slab runs all the way down to the tip, cut off by the V's left side; the white one stops at the
    # V's right side and is trimmed again where the blue one passes in front of it.
    blue_foot = crossing(right_in, (tip[0] - weight, tip[1]), left_out, tip)
    white_foot = crossing(left_in, (tip[0] + weight, tip[1]), right_out, tip)
    blue = polygon(right_in, right_out, tip, blue_foot)
    white = polygon(left_out, left_in, white_foot, tip)

    return [
        (tile, vertical(DARK_TOP, DARK, margin, edge - margin), 1.0),
        # The rim keeps the tile's outline on dark backgrounds; one pixel of it needs more strength to show.
        (minus(tile, inset(tile, rim)), flat(BLUE), 0.55 if small else 0.4),
        # The white slab keeps clear of the blue one by the gap.
        (minus(white, inset(blue, -gap)), flat(WHITE) if small else vertical(WHITE, WHITE_LOW, top, tip[1]), 1.0),
        (blue, flat(BLUE) if small else vertical(BLUE_LIGHT, BLUE, top, tip[1]), 1.0),
    ]


def coverage(shape, x, y):
    """How much of the pixel whose top-left corner is (x, y) the shape covers."""
    d = shape(x + 0.5, y + 0.5)
    if d >= EDGE_REACH:
        return 0.0
    if d <= -EDGE_REACH:
        return 1.0
    step = 1.0 / SUBSAMPLES
    offsets = [(i + 0.5) * step for i in range(SUBSAMPLES)]
    inside = sum(1 for sy in offsets for sx in offsets if shape(x + sx, y + sy) < 0.0)
    return inside / (SUBSAMPLES * SUBSAMPLES)


def render(edge):
    """The logo as straight-alpha RGBA bytes, rows from the top."""
    stack = layers(edge)
    out = bytearray()
    for y in range(edge):
        for x in range(edge):
            r = g = b = a = 0.0  # premultiplied
            for shape, colour, opacity in stack:
                cover = coverage(shape, x, y) * opacity
                if cover == 0.0:
                    continue
                cr, cg, cb = colour(x + 0.5, y + 0.5)
                keep = 1.0 - cover
                r, g, b, a = cr * cover + r * keep, cg * cover + g * keep, cb * cover + b * keep, cover + a * keep
            if a <= 0.0:
                out += b"\0\0\0\0"
                continue
            out += bytes(min(255, int(c / a + 0.5)) for c in (r, g, b)) + bytes([min(255, int(a * 255 + 0.5))])
    return bytes(out)


# --- PNG ----------------------------------------------------------------------------------------------------------

def paeth(left, up, up_left):
    p = left + up - up_left
    pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
    if pa <= pb and pa <= pc:
        return left
    return up if pb <= pc else up_left


def filtered_rows(rgba, edge):
    """Each row with the PNG filter that leaves the smallest sum of residues, the usual choice for compression."""
    stride = edge * 4
    previous = bytes(stride)
    for y in range(edge):
        row = rgba[y * stride:(y + 1) * stride]
        left = bytes(4) + row[:-4]
        up_left = bytes(4) + previous[:-4]
        candidates = [
            row,
            bytes((c - l) & 0xFF for c, l in zip(row, left)),
            bytes((c - u) & 0xFF for c, u in zip(row, previous)),
            bytes((c - ((l + u) >> 1)) & 0xFF for c, l, u in zip(row, left, previous)),
            bytes((c - paeth(l, u, ul)) & 0xFF for c, l, u, ul in zip(row, left, previous, up_left)),
        ]
        kind = min(range(5), key=lambda k: sum(v if v < 128 else 256 - v for v in candidates[k]))
        yield bytes([kind]) + candidates[kind]
        previous = row


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(rgba, edge):
    header = struct.pack(">IIBBBBB", edge, edge, 8, 6, 0, 0, 0)  # 8-bit RGBA, not interlaced
    data = zlib.compress(b"".join(filtered_rows(rgba, edge)), 9)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", data) + chunk(b"IEND", b"")


def ico(pngs):
    """An icon file of PNG entries: the directory (type 1), one 16-byte entry per image, then the images."""
    directory = struct.pack("<HHH", 0, 1, len(pngs))
    offset = len(directory) + 16 * len(pngs)
    entries, images = b"", b""
    for edge, data in pngs:
        side = edge if edge < 256 else 0  # a byte each; 0 stands for 256
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        images += data
        offset += len(data)
    return directory + entries + images


def main():
    parser = argparse.ArgumentParser(description="Draw the program icon at every size it is used.")
    parser.add_argument("--output-dir", type=pathlib.Path, default=DEFAULT_OUTPUT, help="folder for the PNGs")
    parser.add_argument("--check", action="store_true", help="only compare with the existing files")
    args = parser.parse_args()

    files = [(f"icon-{edge}.png", png(render(edge), edge)) for edge in EDGES]
    files.append(("icon.ico", ico([(edge, data) for edge, (_, data) in zip(EDGES, files)])))
    stale = []
    for name, data in files:
        path = args.output_dir / name
        if args.check:
            if not path.exists() or path.read_bytes() != data:
                stale.append(path.name)
            continue
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
        print(f"wrote {path} ({len(data)} bytes)")
    if stale:
        print(f"out of date: {', '.join(stale)}; run {pathlib.Path(__file__).name}")
        return 1
    if args.check:
        print(f"{args.output_dir}: all {len(files)} icon files are up to date")
    return 0


if __name__ == "__main__":
    sys.exit(main())
