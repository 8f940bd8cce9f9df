#pragma once

// Unicode data tables and their look-ups, for src/unicode/*.cpp only. The data lives in unicode_tables.cpp, which
// tools/gen_unicode_tables.py generates from the Unicode Character Database.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace vc::unicode::tables {

// Inclusive code point range; tables of them are sorted and disjoint.
struct Range {
    char32_t first;
    char32_t last;
};

// Code points first, first + stride, ..., last map to code point + delta. Code points a stride of 2 steps over
// have no mapping. Tables of runs are sorted and disjoint, so at most one run can cover a code point.
struct CaseRun {
    char32_t first;
    char32_t last;
    std::int32_t delta;
    std::uint32_t stride;
};

// A mapping to two or three code points; an unused last slot is 0.
struct FullCase {
    char32_t from;
    char32_t to[3];
};

extern const std::string_view ucd_version;
extern const std::span<const Range> white_space;
extern const std::span<const Range> cased;
extern const std::span<const Range> case_ignorable;
extern const std::span<const Range> alphanumeric;
extern const std::span<const CaseRun> lower_runs;
extern const std::span<const FullCase> lower_full;
extern const std::span<const CaseRun> upper_runs;
extern const std::span<const FullCase> upper_full;

// The last entry whose key is at most cp, or nullptr. Written out rather than std::upper_bound because these run
// for every non-ASCII code point and the unoptimised builds the tests use would otherwise be several times slower.
template <class Entry>
const Entry* last_at_or_before(std::span<const Entry> table, char32_t Entry::*key, char32_t cp) {
    const Entry* entries = table.data();
    std::size_t low = 0;
    std::size_t high = table.size();
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (entries[mid].*key <= cp) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return low == 0 ? nullptr : entries + (low - 1);
}

inline bool contains(std::span<const Range> ranges, char32_t cp) {
    const Range* range = last_at_or_before(ranges, &Range::first, cp);
    return range != nullptr && cp <= range->last;
}

// The single code point cp maps to, or cp itself when no run covers it.
inline char32_t map_simple(std::span<const CaseRun> runs, char32_t cp) {
    const CaseRun* run = last_at_or_before(runs, &CaseRun::first, cp);
    if (run == nullptr || cp > run->last || (cp - run->first) % run->stride != 0) return cp;
    return static_cast<char32_t>(static_cast<std::int32_t>(cp) + run->delta);
}

// The multi-code-point mapping of cp, or nullptr.
inline const FullCase* find_full(std::span<const FullCase> mappings, char32_t cp) {
    const FullCase* mapping = last_at_or_before(mappings, &FullCase::from, cp);
    return mapping != nullptr && mapping->from == cp ? mapping : nullptr;
}

}  // namespace vc::unicode::tables
