#!/usr/bin/env python3
"""Writes assets/docs/notices.txt, the licence notices the about page shows: the font licence and the copyright
and licence texts of every library linked into the Linux or the Windows build.

Usage: gen_licence_notices.py [--output FILE] [--check]

The texts come from where the libraries' packagers keep them on a Debian 12 machine: each package's
/usr/share/doc/<package>/copyright, the full licence texts those files refer to from /usr/share/common-licenses,
and the OFL shipped with the font package in .deps/montserrat (scripts/setup). Stanzas about Debian's own
packaging files (debian/*) are left out; everything else of a copyright file is kept. The result is plain text for
the program's document layout: "=" framed headings, "-" rules between a library's parts, no tab, form feed or
carriage return. With --check nothing is written; the exit status is 1 when the committed file differs.
"""

import argparse
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
DEFAULT_OUTPUT = ROOT / "assets" / "docs" / "notices.txt"
DOC = pathlib.Path("/usr/share/doc")
COMMON = pathlib.Path("/usr/share/common-licenses")
HEAVY = "=" * 60
LIGHT = "-" * 60

PREAMBLE = """\
VESKORA Chat is built with fonts and program libraries that others wrote and allow everyone to use under the
licences below. This page repeats their copyright notices and licence texts, as those licences ask.

The Windows program is linked statically: the libraries marked "Windows" are part of the program file itself.
The Linux build uses the libraries marked "Linux" as shared libraries of the system."""

LGPL_OFFER = """\
The Windows program contains libgcrypt and libgpg-error, which are licensed under the GNU Lesser General Public
License, version 2.1 or later, and are linked statically into the program file. You may change these libraries
and link the program with your changed versions. On request the maker provides, for at least three years after the
last release that contained them, the complete source code of the versions used and the object files of the program
needed to link it again with a changed library, for no more than the cost of sending them. Ask at the support
address named on the help page. The versions used are the Debian 12 packages libgcrypt-mingw-w64-dev and
libgpg-error-mingw-w64-dev, whose source code is also available from the Debian archive."""

# title, builds, copyright file, full licences from common-licenses, only these stanzas (None: all)
COMPONENTS = [
    ("GLFW", "Linux", "libglfw3", [], None),
    ("libcurl", "Linux", "libcurl4", [], None),
    ("OpenSSL", "Linux", "libssl3", ["Apache-2.0"], None),
    ("fontconfig", "Linux", "libfontconfig1", [], None),
    ("FreeType", "Linux", "libfreetype6", [], None),
    ("libpng", "Linux and Windows", "libpng16-16", [], None),
    ("zlib", "Linux and Windows", "zlib1g", [], None),
    ("libjpeg-turbo", "Linux and Windows", "libjpeg62-turbo", [], None),
    ("giflib", "Linux and Windows", "libgif7", [], None),
    ("libwebp", "Linux and Windows", "libwebp7", [], None),
    ("nlohmann-json", "Linux and Windows", "nlohmann-json3-dev", [], None),
    ("stb", "Linux and Windows", "libstb-dev", [], None),
    ("libgcrypt", "Windows", "libgcrypt-mingw-w64-dev", ["LGPL-2.1"], None),
    ("libgpg-error", "Windows", "libgpg-error-mingw-w64-dev", [], None),
    ("winpthreads (mingw-w64)", "Windows", "mingw-w64-common", [], r"mingw-w64-libraries/winpthreads/(\*|include/|src/libgcc/)"),
]


def clean(text):
    text = text.replace("\r\n", "\n").replace("\f", "").expandtabs(8)
    text = "\n".join(line.rstrip() for line in text.split("\n"))
    bad = [c for c in text if ord(c) < 32 and c != "\n"]
    if bad:
        raise SystemExit(f"control characters left: {bad!r}")
    return text.strip("\n")


def stanzas(text):
    return [s for s in re.split(r"\n[ \t]*\n", text.strip("\n")) if s.strip()]


def field(stanza, name):
    m = re.match(rf"(?ms)^{name}:(.*?)(?=^\S|\Z)", stanza) or re.search(rf"(?ms)^{name}:(.*?)(?=^\S|\Z)", stanza)
    return m.group(1).strip() if m else None


def render_stanza(stanza):
    """A machine-readable stanza as plain lines: continuation lines lose their indent, "." lines become blank."""
    lines = []
    for line in stanza.split("\n"):
        if line[:1] in (" ", "\t"):
            body = line.strip()
            lines.append("" if body == "." else body)
        else:
            lines.append(line.strip())
    return "\n".join(lines)


def copyright_text(package, only):
    text = (DOC / package / "copyright").read_text(encoding="utf-8")
    if not text.startswith("Format:"):
        return text
    parts = stanzas(text)
    kept = []
    wanted_licences = set()
    for stanza in parts[1:]:
        files = field(stanza, "Files")
        if files is None:
            continue
        if files.split()[0].startswith("debian/"):
            continue
        if only and not re.search(only, files):
            continue
        kept.append(stanza)
        licence = field(stanza, "License")
        if licence:
            wanted_licences.update(re.split(r"\s+(?:or|and)\s+", licence.split("\n")[0].strip()))
    # A licence's text stands in a paragraph of its own or inline under the first Files stanza that uses it.
    texts = {}
    for stanza in parts[1:]:
        m = re.search(r"(?ms)^License:[ \t]*(\S[^\n]*)\n((?:[ \t][^\n]*(?:\n|$))+)", stanza)
        if m:
            texts.setdefault(m.group(1).strip(), f"License: {m.group(1).strip()}\n{m.group(2).rstrip()}")
    for stanza in parts[1:]:
        if field(stanza, "Files") is None and stanza.startswith("License:"):
            name = stanza.split("\n")[0][len("License:"):].strip()
            if not only or name in wanted_licences:
                kept.append(stanza)
    if only:
        shown = "\n\n".join(kept)
        for name in sorted(wanted_licences):
            if name in texts and texts[name] not in shown:
                kept.append(texts[name])
    header = render_stanza(parts[0])
    return header + "\n\n" + "\n\n".join(render_stanza(s) for s in kept)


def heading(title):
    return f"{HEAVY}\n{title}\n{HEAVY}"


def build():
    out = ["VESKORA Chat \u2013 licence notices", "", PREAMBLE, ""]
    ofl = (ROOT / ".deps" / "montserrat" / "OFL.txt").read_text(encoding="utf-8")
    out += [heading("Montserrat fonts (Linux and Windows)"), "", clean(ofl), ""]
    for title, builds, package, licences, only in COMPONENTS:
        out += [heading(f"{title} ({builds})"), ""]
        if package == "libgcrypt-mingw-w64-dev":
            out += [LGPL_OFFER, "", LIGHT]
        out += [clean(copyright_text(package, only)), ""]
        for licence in licences:
            out += [LIGHT, f"Full text of {licence} (/usr/share/common-licenses/{licence}):", "",
                    clean((COMMON / licence).read_text(encoding="utf-8")), ""]
    return clean("\n".join(out)) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--output", type=pathlib.Path, default=DEFAULT_OUTPUT)
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    text = build().encode("utf-8")
    if args.check:
        if not args.output.exists() or args.output.read_bytes() != text:
            print(f"{args.output} is out of date", file=sys.stderr)
            return 1
        return 0
    args.output.parent.mkdir(parents=True, exist_ok=True)
    args.output.write_bytes(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
