#!/usr/bin/env python3
"""Checks one screenshot of the program: its size and a few probe pixels of the page it shows.

Usage: check_screenshot.py <png> <page> <width> <height>

Reads the PNG with zlib alone (8-bit RGB or RGBA, not interlaced: what the program writes), so it needs nothing
beyond Python's standard library. Prints nothing and exits 0 when the picture passes; else one line per fault and
exit 1.
"""

import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, idat, header = 8, [], None
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
        pos += 12 + length
    if header is None:
        raise ValueError("no IHDR chunk")
    width, height, depth, colour, _, _, interlace = header
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace != 0:
        raise ValueError(f"unsupported PNG: depth {depth}, colour type {colour}, interlace {interlace}")
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + ((a + b) >> 1)) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, channels, rows


class Picture:
    def __init__(self, path):
        self.width, self.height, self.channels, self.rows = read_png(path)

    def pixel(self, x, y):
        """RGBA at (x, y); negative coordinates count from the right or bottom edge."""
        x = x % self.width
        y = y % self.height
        row, i = self.rows[y], x * self.channels
        rgba = tuple(row[i:i + self.channels])
        return rgba if self.channels == 4 else rgba + (255,)


def near(p, rgb, tolerance=6):
    return p[3] >= 250 and all(abs(p[i] - rgb[i]) <= tolerance for i in range(3))


def is_clear(p):
    return p[3] <= 10


PANEL_BACKGROUND = (0x08, 0x09, 0x0B)
ACCENT = (0x07, 0xA0, 0xF8)
# Screenshot runs draw the overlay over a dark gradient instead of the desktop, from this colour at the top to the
# panel background at the bottom, so that a picture shows the same on every machine.
BACKDROP_TOP = (0x1A, 0x22, 0x30)

PANEL_PAGES = {
    "chat", "info", "about", "help", "support", "design", "filter", "donate", "updates", "overlay-settings",
    "settings", "connection", "license", "privacy", "licenses", "changelog", "theme-editor", "highlights",
    "updates-available",
}
DIALOG_PAGES = {"crash", "update-failed", "updates-important", "updates-security"}
OVERLAY_PAGES = {"overlay", "overlay-hint", "highlights-chat"}
CARD_PAGES = {"whatsnew", "whatsnew-from-1.1"}


def probes(picture, page):
    """(description, passed) for every probe of the page."""
    w, h = picture.width, picture.height
    px = picture.pixel
    out = []
    if page in PANEL_PAGES or page in DIALOG_PAGES:
        out.append(("panel corner (0,0) transparent", is_clear(px(0, 0))))
        out.append(("panel corner bottom right transparent", is_clear(px(-1, -1))))
    if page in PANEL_PAGES:
        out.append((f"panel background at (6,{h // 2})", near(px(6, h // 2), PANEL_BACKGROUND, 4)))
        out.append((f"footer button in the accent colour at (20,{h - 28})", near(px(20, h - 28), ACCENT, 8)))
    if page in DIALOG_PAGES:
        # Behind the modal dialog the panel and its footer button are dimmed.
        side = px(6, h // 2)
        out.append((f"panel dimmed behind the dialog at (6,{h // 2})", side[3] >= 250 and max(side[:3]) <= 6))
        footer = px(20, h - 28)
        out.append((f"footer button dimmed at (20,{h - 28})",
                    footer[3] >= 250 and 40 <= footer[2] <= 160 and footer[2] > footer[0] + 30))
    if page in OVERLAY_PAGES:
        # No title bar and no frame: the backdrop shows at the top corners and the top edge.
        for x in (0, w // 2, -1):
            out.append((f"backdrop without window frame at ({x % w},0)", near(px(x, 0), BACKDROP_TOP, 6)))
    if page in CARD_PAGES:
        out.append((f"window title bar at ({w // 2},4)", near(px(w // 2, 4), PANEL_BACKGROUND, 6)))
        column = [px(w // 2, y) for y in range(34, min(h, 90))]
        out.append(("what's-new card frame in the accent colour", any(near(p, ACCENT, 40) for p in column)))
    return out


def main(argv):
    if len(argv) != 5:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    path, page, want_w, want_h = argv[1], argv[2], int(argv[3]), int(argv[4])
    try:
        picture = Picture(path)
    except (OSError, ValueError, zlib.error) as error:
        print(f"{path}: {error}")
        return 1
    faults = []
    if (picture.width, picture.height) != (want_w, want_h):
        faults.append(f"size {picture.width}x{picture.height}, expected {want_w}x{want_h}")
    faults += [name for name, passed in probes(picture, page) if not passed]
    for fault in faults:
        print(f"{path}: {fault}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
