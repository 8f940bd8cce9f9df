#!/usr/bin/env python3
"""Writes src/unicode/unicode_tables.cpp from the Unicode Character Database.

Usage: gen_unicode_tables.py [UCD_FOLDER] [--output FILE] [--check]

UCD_FOLDER defaults to /usr/share/unicode (Debian's unicode-data package). With --check nothing is written; the
exit status is 1 when the committed file differs from what this UCD gives, so a stale table is caught.

The tables are kept small on purpose: property sets are sorted code point ranges, and simple case mappings are
packed into runs (a start, an end, a stride of 1 or 2 and one delta), which turns ~1400 mappings into a few hundred
entries that the C++ side binary-searches.
"""

import argparse
import pathlib
import re
import sys

DEFAULT_UCD = "/usr/share/unicode"
DEFAULT_OUTPUT = pathlib.Path(__file__).resolve().parent.parent / "src" / "unicode" / "unicode_tables.cpp"
GREEK_CAPITAL_SIGMA = 0x03A3
MAX_FULL_MAPPING = 3  # the longest full case mapping in the UCD, e.g. U+0390 upper-cases to three code points


def data_lines(path):
    """Yields the semicolon-separated fields of each data line, comments stripped."""
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                yield [field.strip() for field in line.split(";")]


def file_version(path):
    """Reads the version from a UCD file's first line, e.g. '# PropList-15.0.0.txt'."""
    with open(path, encoding="utf-8") as f:
        match = re.match(r"#\s*\w+-(\d+\.\d+\.\d+)\.txt", f.readline())
    if not match:
        sys.exit(f"{path}: no version in the first line")
    return match.group(1)


def parse_code_points(text):
    return [int(part, 16) for part in text.split()]


def property_set(path, name):
    """All code points that have the binary property `name` in a PropList-style file."""
    points = set()
    for fields in data_lines(path):
        if fields[1] != name:
            continue
        first, _, last = fields[0].partition("..")
        points.update(range(int(first, 16), int(last or first, 16) + 1))
    if not points:
        sys.exit(f"{path}: property {name} not found")
    return points


def to_ranges(points):
    ranges = []
    for cp in sorted(points):
        if ranges and ranges[-1][1] == cp - 1:
            ranges[-1][1] = cp
        else:
            ranges.append([cp, cp])
    return ranges


def general_category_set(path, categories):
    """All code points whose UnicodeData.txt general category is one of `categories`.

    Large blocks are listed as a "<..., First>" and "<..., Last>" pair; the pair stands for the whole range.
    """
    points = set()
    first = None
    for fields in data_lines(path):
        cp = int(fields[0], 16)
        if fields[1].endswith(", First>"):
            first = cp
            continue
        start = first if fields[1].endswith(", Last>") else cp
        first = None
        if fields[2] in categories:
            points.update(range(start, cp + 1))
    if not points:
        sys.exit(f"{path}: no code points in the categories {sorted(categories)}")
    return points


def simple_mappings(path):
    """Simple upper and lower mappings from UnicodeData.txt as {code point: mapped}."""
    upper, lower = {}, {}
    for fields in data_lines(path):
        cp = int(fields[0], 16)
        if fields[12]:
            upper[cp] = int(fields[12], 16)
        if fields[13]:
            lower[cp] = int(fields[13], 16)
    return upper, lower


def unconditional_special_casing(path):
    """Full mappings without a condition, as {code point: (lower, upper)} tuples of code points.

    Conditional entries (language-specific ones and Final_Sigma) are left out: the program is language-neutral,
    and Final_Sigma depends on context, so the C++ side decides it at run time.
    """
    special = {}
    for fields in data_lines(path):
        condition = fields[4] if len(fields) > 4 else ""
        if condition:
            continue
        cp = int(fields[0], 16)
        special[cp] = (tuple(parse_code_points(fields[1])), tuple(parse_code_points(fields[3])))
    return special


def full_mappings(simple, special, which):
    """Merges simple and unconditional full mappings; returns (single {cp: cp}, multi {cp: tuple})."""
    single = dict(simple)
    multi = {}
    for cp, mappings in special.items():
        mapped = mappings[which]
        single.pop(cp, None)
        if len(mapped) == 1:
            if mapped[0] != cp:
                single[cp] = mapped[0]
        elif len(mapped) > MAX_FULL_MAPPING:
            sys.exit(f"U+{cp:04X}: full mapping longer than {MAX_FULL_MAPPING} code points")
        elif mapped:
            multi[cp] = mapped
    return single, multi


def to_runs(single):
    """Packs {cp: mapped} into runs [first, last, delta, stride].

    A run covers first, first + stride, ..., last, all mapped by the same delta. Code points skipped by a stride of
    2 have no mapping (the sorted walk guarantees it), so runs never overlap and a binary search finds at most one.
    """
    runs = []
    for cp in sorted(single):
        delta = single[cp] - cp
        if runs:
            run = runs[-1]
            step = cp - run[1]
            same_stride = run[3] == step or (run[0] == run[1] and step in (1, 2))
            if run[2] == delta and same_stride:
                run[1] = cp
                run[3] = step
                continue
        runs.append([cp, cp, delta, 1])
    return runs


def check_runs(runs, single):
    """Re-expands the runs and compares them with the mappings they came from."""
    expanded = {}
    for first, last, delta, stride in runs:
        for cp in range(first, last + 1, stride):
            expanded[cp] = cp + delta
    if expanded != single:
        sys.exit("internal error: case runs do not reproduce the mappings")


def format_ranges(name, ranges):
    lines = [f"constexpr Range {name}[] = {{"]
    lines += [f"    {{0x{first:04X}, 0x{last:04X}}}," for first, last in ranges]
    lines.append("};")
    return lines


def format_runs(name, runs):
    lines = [f"constexpr CaseRun {name}[] = {{"]
    lines += [f"    {{0x{first:04X}, 0x{last:04X}, {delta}, {stride}}}," for first, last, delta, stride in runs]
    lines.append("};")
    return lines


def format_multi(name, multi):
    lines = [f"constexpr FullCase {name}[] = {{"]
    for cp in sorted(multi):
        mapped = list(multi[cp]) + [0] * (MAX_FULL_MAPPING - len(multi[cp]))
        lines.append(f"    {{0x{cp:04X}, {{{', '.join(f'0x{m:04X}' for m in mapped)}}}}},")
    lines.append("};")
    return lines


def generate(ucd):
    files = {name: ucd / f"{name}.txt" for name in ("UnicodeData", "SpecialCasing", "PropList",
                                                     "DerivedCoreProperties")}
    versions = {file_version(files[name]) for name in ("SpecialCasing", "PropList", "DerivedCoreProperties")}
    if len(versions) != 1:
        sys.exit(f"{ucd}: files of different UCD versions: {sorted(versions)}")
    version = versions.pop()

    white_space = to_ranges(property_set(files["PropList"], "White_Space"))
    cased = to_ranges(property_set(files["DerivedCoreProperties"], "Cased"))
    case_ignorable = to_ranges(property_set(files["DerivedCoreProperties"], "Case_Ignorable"))
    alphanumeric = to_ranges(property_set(files["DerivedCoreProperties"], "Alphabetic")
                             | general_category_set(files["UnicodeData"], {"Nd", "Nl", "No"}))
    if [r for r in alphanumeric if r[0] < 0x80] != [[0x30, 0x39], [0x41, 0x5A], [0x61, 0x7A]]:
        sys.exit("the ASCII word characters are no longer 0-9, A-Z, a-z; the fast path in properties.cpp needs a look")

    simple_upper, simple_lower = simple_mappings(files["UnicodeData"])
    special = unconditional_special_casing(files["SpecialCasing"])
    lower_single, lower_multi = full_mappings(simple_lower, special, 0)
    upper_single, upper_multi = full_mappings(simple_upper, special, 1)
    ascii_lower = {cp: cp + 32 for cp in range(ord("A"), ord("Z") + 1)}
    if {cp: m for cp, m in lower_single.items() if cp < 0x80} != ascii_lower or \
            {cp: m for cp, m in upper_single.items() if cp < 0x80} != {m: cp for cp, m in ascii_lower.items()} or \
            any(cp < 0x80 for cp in list(lower_multi) + list(upper_multi)):
        sys.exit("ASCII case mappings are no longer just A-Z/a-z; the ASCII fast path in case.cpp needs a look")
    if simple_lower.get(GREEK_CAPITAL_SIGMA) != 0x03C3:
        sys.exit("U+03A3 no longer lower-cases to U+03C3; the Final_Sigma handling in case.cpp needs a look")

    lower_runs, upper_runs = to_runs(lower_single), to_runs(upper_single)
    check_runs(lower_runs, lower_single)
    check_runs(upper_runs, upper_single)

    out = [
        f"// Generated by tools/gen_unicode_tables.py from the Unicode Character Database, version {version}.",
        "// Do not edit by hand: change the script and run it again.",
        "// One entry a line, so a new UCD version shows as a readable diff.",
        "// clang-format off",
        "",
        '#include "unicode/unicode_tables.h"',
        "",
        "namespace vc::unicode::tables {",
        "",
        "namespace {",
        "",
        "// PropList.txt: White_Space.",
        *format_ranges("kWhiteSpace", white_space),
        "",
        "// DerivedCoreProperties.txt: Cased and Case_Ignorable, the context of Final_Sigma.",
        *format_ranges("kCased", cased),
        "",
        *format_ranges("kCaseIgnorable", case_ignorable),
        "",
        "// DerivedCoreProperties.txt Alphabetic and the UnicodeData.txt Numeric categories (Nd, Nl, No): the",
        "// characters of a word.",
        *format_ranges("kAlphanumeric", alphanumeric),
        "",
        "// UnicodeData.txt simple lower-case mappings, with single-code-point SpecialCasing.txt entries applied.",
        *format_runs("kLowerRuns", lower_runs),
        "",
        "// Unconditional multi-code-point lower-case mappings from SpecialCasing.txt.",
        *format_multi("kLowerFull", lower_multi),
        "",
        "// UnicodeData.txt simple upper-case mappings, with single-code-point SpecialCasing.txt entries applied.",
        *format_runs("kUpperRuns", upper_runs),
        "",
        "// Unconditional multi-code-point upper-case mappings from SpecialCasing.txt.",
        *format_multi("kUpperFull", upper_multi),
        "",
        "}  // namespace",
        "",
        f'constinit const std::string_view ucd_version = "{version}";',
        "constinit const std::span<const Range> white_space = kWhiteSpace;",
        "constinit const std::span<const Range> cased = kCased;",
        "constinit const std::span<const Range> case_ignorable = kCaseIgnorable;",
        "constinit const std::span<const Range> alphanumeric = kAlphanumeric;",
        "constinit const std::span<const CaseRun> lower_runs = kLowerRuns;",
        "constinit const std::span<const FullCase> lower_full = kLowerFull;",
        "constinit const std::span<const CaseRun> upper_runs = kUpperRuns;",
        "constinit const std::span<const FullCase> upper_full = kUpperFull;",
        "",
        "}  // namespace vc::unicode::tables",
        "",
    ]
    sizes = {
        "white_space ranges": len(white_space),
        "cased ranges": len(cased),
        "case_ignorable ranges": len(case_ignorable),
        "alphanumeric ranges": len(alphanumeric),
        "lower runs": len(lower_runs),
        "lower full": len(lower_multi),
        "upper runs": len(upper_runs),
        "upper full": len(upper_multi),
    }
    return "\n".join(out), version, sizes


def main():
    parser = argparse.ArgumentParser(description="Generate src/unicode/unicode_tables.cpp from the UCD.")
    parser.add_argument("ucd", nargs="?", default=DEFAULT_UCD, help=f"UCD folder (default {DEFAULT_UCD})")
    parser.add_argument("--output", type=pathlib.Path, default=DEFAULT_OUTPUT, help="file to write")
    parser.add_argument("--check", action="store_true", help="only compare with the existing file")
    args = parser.parse_args()

    text, version, sizes = generate(pathlib.Path(args.ucd))
    if args.check:
        current = args.output.read_text(encoding="utf-8") if args.output.exists() else ""
        if current != text:
            print(f"{args.output} is out of date for UCD {version}; run {pathlib.Path(__file__).name}")
            return 1
        print(f"{args.output} is up to date (UCD {version})")
        return 0
    args.output.write_text(text, encoding="utf-8")
    summary = ", ".join(f"{count} {name}" for name, count in sizes.items())
    print(f"wrote {args.output} from UCD {version}: {summary}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
