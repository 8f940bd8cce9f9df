/*
 * Checks the UTF-8 routines, white space trimming, case conversion and character classes in two
 * ways: tables of expected results, and properties that have to hold for random bytes or for long
 * stretches of code points. The random generators have fixed seeds, so a failure can be repeated.
 * units_forward and units_backward walk a whole string with decode_next and decode_prev, which
 * lets the tests compare the cuts of both directions. The last tests look at the lookup tables
 * themselves, whose order the searches depend on.
 */
#include "unicode/case.h"
#include "unicode/properties.h"
#include "unicode/unicode_tables.h"
#include "unicode/utf8.h"
#include "unicode/white_space.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vc::unicode {
namespace {

// Readable failure output for byte strings that are not valid UTF-8.
std::string hex(std::string_view s) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    // The loop variable is unsigned because a plain char may be negative for bytes from 0x80 on,
    // and the shift would then give a negative index. Byte 0xC3 becomes "C3".
    for (unsigned char byte : s) {
        if (!out.empty()) out += ' ';
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0xF];
    }
    return out;
}

// Splits s into units walking forward; each unit is its byte length and decoded value.
struct Unit {
    // Invalid input is recorded as length 1 with U+FFFD, while a real U+FFFD has length 3, so the
    // length tells the two apart.
    std::size_t length;
    char32_t cp;
    bool operator==(const Unit&) const = default;
};

std::vector<Unit> units_forward(std::string_view s) {
    std::vector<Unit> units;
    for (std::size_t pos = 0; pos < s.size();) {
        const std::size_t start = pos;
        // decode_next moves pos past what it read. The loop ends only because it moves by at least
        // one byte, for invalid input too.
        const char32_t cp = decode_next(s, pos);
        units.push_back({pos - start, cp});
    }
    return units;
}

std::vector<Unit> units_backward(std::string_view s) {
    std::vector<Unit> units;
    for (std::size_t pos = s.size(); pos > 0;) {
        const std::size_t end = pos;
        // decode_prev moves pos back to the start of the unit that ends there, so the unit's
        // length is end - pos.
        const char32_t cp = decode_prev(s, pos);
        // Units are found last to first; inserting at the front restores text order, so the result
        // compares directly with units_forward.
        units.insert(units.begin(), Unit{end - pos, cp});
    }
    return units;
}

// Deterministic byte soup weighted towards the bytes that make UTF-8 interesting.
std::string random_bytes(std::mt19937& rng, std::size_t length) {
    // The values sit at the edges of the UTF-8 rules: first and last continuation bytes, leads
    // such as E0, ED, F0 and F4 that narrow the range of the second byte, and bytes that can start
    // nothing. CE A3 and CE next to other bytes also bring in a capital sigma now and then.
    static constexpr unsigned char kInteresting[] = {0x41, 0x20, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0,
                                                     0xC2, 0xCE, 0xA3, 0xDF, 0xE0, 0xE2, 0xED, 0xEF, 0xF0,
                                                     0xF4, 0xF5, 0xFF, 0xC3, 0x9F, 0xE3, 0x80};
    std::string s;
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint32_t r = rng();
        // Bit 0 decides the source, so about half of the bytes come from the list. The index uses
        // the bits above it, and a plain random byte uses bits 8 to 15, so neither depends on the
        // deciding bit.
        s += static_cast<char>((r & 1) ? kInteresting[(r >> 1) % std::size(kInteresting)] : (r >> 8) & 0xFF);
    }
    return s;
}

TEST(Utf8, ValidationAcceptsExactlyTheWellFormedSequences) {
    struct Case {
        const char* name;
        std::string bytes;
        bool valid;
    };
    // Strings with a NUL inside need the explicit length, or they would end at the NUL. The
    // accepted and rejected rows meet at the limits: ED 9F BF is U+D7FF and passes, ED A0 80 would
    // be U+D800 and fails. The runs of 8 and 16 ASCII bytes put the bad byte right behind a full
    // block, where a check that reads several bytes at once could miss it.
    const Case cases[] = {
        {"empty", "", true},
        {"ascii including NUL", std::string("a\0b", 3), true},
        {"two-byte", "\xC3\xA4", true},
        {"three-byte", "\xE2\x82\xAC", true},
        {"four-byte", "\xF0\x9F\x98\x80", true},
        {"lowest of each length", "\xC2\x80\xE0\xA0\x80\xF0\x90\x80\x80", true},
        {"highest code point", "\xF4\x8F\xBF\xBF", true},
        {"last before surrogates", "\xED\x9F\xBF", true},
        {"first after surrogates", "\xEE\x80\x80", true},
        {"long mixed ascii run", "0123456789abcdef\xC3\xA4 0123456789", true},
        {"overlong two-byte NUL", "\xC0\x80", false},
        {"overlong two-byte slash", "\xC1\xAF", false},
        {"overlong three-byte", "\xE0\x9F\xBF", false},
        {"overlong four-byte", "\xF0\x8F\xBF\xBF", false},
        {"surrogate D800", "\xED\xA0\x80", false},
        {"surrogate DFFF", "\xED\xBF\xBF", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"lead F5", "\xF5\x80\x80\x80", false},
        {"byte FF", "\xFF", false},
        {"truncated two-byte", "\xC3", false},
        {"truncated three-byte", "\xE2\x82", false},
        {"truncated four-byte", "\xF0\x9F\x98", false},
        {"truncated then ascii", "\xE2\x82z", false},
        {"stray continuation", "a\x80", false},
        {"continuation after complete sequence", "\xC3\xA4\xA4", false},
        {"invalid after long ascii run", "0123456789abcdef\x80", false},
        {"invalid right after eight ascii", "01234567\x80", false},
        {"invalid right after sixteen ascii", "0123456789abcdef\xFF 0123456789", false},
        {"sequence across an eight-byte block", "0123456\xE2\x82\xAC 0123456", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.name << ": " << hex(c.bytes);
    }
}

TEST(Utf8, DecodingSplitsInvalidInputIntoSingleBytes) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<Unit> units;
    };
    constexpr char32_t kBad = kReplacementCharacter;
    // A broken sequence gives one unit per byte, not one for the whole: E2 82 z yields two
    // replacement units and then the z. After the bad lead F0 decoding resumes at the very next
    // byte, so the euro sign behind it is still found.
    const Case cases[] = {
        {"each length",
         "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80",
         {{1, U'a'}, {2, U'\u00E4'}, {3, U'\u20AC'}, {4, U'\U0001F600'}}},
        {"real U+FFFD", "\xEF\xBF\xBD", {{3, kBad}}},
        {"truncated sequence", "\xE2\x82z", {{1, kBad}, {1, kBad}, {1, U'z'}}},
        {"truncated at the end", "a\xF0\x9F\x98", {{1, U'a'}, {1, kBad}, {1, kBad}, {1, kBad}}},
        {"surrogate", "\xED\xA0\x80", {{1, kBad}, {1, kBad}, {1, kBad}}},
        {"overlong", "\xC0\xAF", {{1, kBad}, {1, kBad}}},
        {"bad lead before good sequence", "\xF0\xE2\x82\xAC", {{1, kBad}, {3, U'\u20AC'}}},
        {"stray continuations", "\x80\xC3\xA4\xBF", {{1, kBad}, {2, U'\u00E4'}, {1, kBad}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(units_forward(c.bytes), c.units) << c.name << ": " << hex(c.bytes);
        // The same expected list serves both directions, because a backward walk may not take the
        // tail of a broken sequence for a different cut.
        EXPECT_EQ(units_backward(c.bytes), c.units) << c.name << " (backward): " << hex(c.bytes);
    }
}

TEST(Utf8, RepairReplacesEachMaximalSubpartOnce) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string repaired;
    };
    const std::string bad = "\uFFFD", good = "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80\uFFFD";
    // Repair counts differently from decoding. E2 82 before z is the beginning of a possible
    // sequence and becomes a single U+FFFD, where decoding reports two units. In the fourth row E2
    // 82 is replaced once, the complete E2 82 AC is kept, and the trailing F0 9F is replaced once.
    const Case cases[] = {
        {"well-formed untouched", good, good},
        {"truncated sequence", "\xE2\x82z", bad + "z"},
        {"truncated at the end", "a\xF0\x9F\x98", "a" + bad},
        {"truncated sequences in a row", "\xE2\x82\xE2\x82\xAC\xF0\x9F", bad + "\xE2\x82\xAC" + bad},
        {"bad lead before good sequence", "\xF0\xE2\x82\xAC", bad + "\xE2\x82\xAC"},
        // The second byte is out of range for the lead, so neither begins a sequence that could be completed.
        {"surrogate", "\xED\xA0\x80", bad + bad + bad},
        {"overlong", "\xE0\x80\xAF", bad + bad + bad},
        {"above U+10FFFF", "\xF4\x90\x80\x80", bad + bad + bad + bad},
        {"bytes that start nothing", "\x80\xBF\xC0\xC1\xF5\xFF", bad + bad + bad + bad + bad + bad},
    };
    for (const Case& c : cases) EXPECT_EQ(to_valid_utf8(c.bytes), c.repaired) << c.name << ": " << hex(c.bytes);
    std::mt19937 rng(11);
    for (int i = 0; i < 2000; ++i) {
        // Random input has no expected text to compare with, so only the promise that holds for
        // any input is checked: the result is valid.
        const std::string repaired = to_valid_utf8(random_bytes(rng, 24));
        EXPECT_TRUE(is_valid_utf8(repaired)) << hex(repaired);
    }
}

// Backward walks (used by trimming and the final sigma look-behind) must cut any bytes exactly where forward walks do.
TEST(Utf8, BackwardWalkMatchesForwardWalkOnArbitraryBytes) {
    std::mt19937 rng(20240611);
    for (int round = 0; round < 3000; ++round) {
        // Lengths run from 0 to 23, so the empty string is covered too.
        const std::string s = random_bytes(rng, rng() % 24);
        const std::vector<Unit> forward = units_forward(s);
        // ASSERT stops at the first mismatch, which keeps one fault from filling the log with
        // thousands of lines.
        ASSERT_EQ(units_backward(s), forward) << hex(s);
        // The lengths have to add up to the input: no byte is skipped or read twice.
        std::size_t total = 0;
        for (const Unit& unit : forward) total += unit.length;
        ASSERT_EQ(total, s.size()) << hex(s);
        // prefix_bytes has to count units the way decode_next does, invalid bytes included, so
        // asking for all of them returns the full size.
        ASSERT_EQ(prefix_bytes(s, forward.size()), s.size()) << hex(s);
    }
}

TEST(Utf8, AppendEncodesEveryLengthAndRefusesNonCharacters) {
    struct Case {
        char32_t cp;
        std::string bytes;
    };
    // The rows stand on both sides of each change in length: 7F and 80, 7FF and 800, FFFF and
    // 10000. Surrogates and values above 10FFFF are written as EF BF BD, the encoding of U+FFFD;
    // U+FFFF itself is encoded as it is.
    const Case cases[] = {
        {U'\0', std::string(1, '\0')},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0xD800, "\xEF\xBF\xBD"},
        {0xDFFF, "\xEF\xBF\xBD"},
        {0x110000, "\xEF\xBF\xBD"},
        {0xFFFFFFFF, "\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        // The "x" shows that append_utf8 adds to the string and leaves what was there.
        std::string out = "x";
        append_utf8(out, c.cp);
        EXPECT_EQ(out, "x" + c.bytes) << std::hex << static_cast<std::uint32_t>(c.cp);
    }
}

TEST(Utf8, PrefixBytesCountsCodePointsNotBytes) {
    struct Case {
        std::string text;
        std::size_t code_points;
        std::size_t bytes;
    };
    // The four characters take 2, 3, 4 and 1 bytes, so three of them end at byte 9 and all four at
    // 10. Asking for more than there are gives the whole length. Each byte of a broken sequence
    // counts as one: two units of E2 82 z are 2 bytes.
    const Case cases[] = {
        {"", 3, 0},
        {"abc", 0, 0},
        {"abc", 2, 2},
        {"abc", 10, 3},
        {"\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80!", 1, 2},
        {"\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80!", 3, 9},
        {"\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80!", 4, 10},
        {"\xE2\x82z", 2, 2},
        {"\xE2\x82z", 3, 3},
        {"\xF0\x9F\x98", 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(prefix_bytes(c.text, c.code_points), c.bytes) << hex(c.text) << " / " << c.code_points;
    }
}

TEST(WhiteSpace, ClassifiesTheUnicodeProperty) {
    // U+2000 and U+200A are the two ends of a run, and the second list holds close neighbours such
    // as 84 and 86 around 85, so a range that is off by one fails.
    const char32_t white[] = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,
                              0x1680, 0x2000, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    // Zero-width and formatting characters look blank but are not White_Space; U+180E stopped being in 6.3.
    const char32_t not_white[] = {0x00,    0x08,   0x0E,   0x1C,   0x1F,   0x21,
                                  0x84,    0x86,   0x9F,   0xA1,   0x180E, 0x200B,
                                  0x200C,  0x200D, 0x2060, 0xFEFF, 0x3001, kReplacementCharacter,
                                  0x10FFFF};
    for (char32_t cp : white) EXPECT_TRUE(is_white_space(cp)) << std::hex << static_cast<std::uint32_t>(cp);
    for (char32_t cp : not_white) EXPECT_FALSE(is_white_space(cp)) << std::hex << static_cast<std::uint32_t>(cp);
}

TEST(WhiteSpace, TrimsUnicodeWhiteSpaceAtEachEnd) {
    struct Case {
        const char* name;
        std::string text;
        std::string start;  // trim_start
        std::string end;    // trim_end
        std::string both;   // trim
    };
    // A lone A0 is not a no-break space, which is C2 A0 in UTF-8. It decodes as an invalid byte,
    // counts as U+FFFD and so ends the trimming; the spaces outside it still go. A C2 before an
    // ordinary space stops it in the same way.
    const Case cases[] = {
        {"empty", "", "", "", ""},
        {"only white space", " \t\n", "", "", ""},
        {"ascii", " \ta b\r\n", "a b\r\n", " \ta b", "a b"},
        {"no-break space", "\u00A0x\u00A0", "x\u00A0", "\u00A0x", "x"},
        {"ideographic space", "\u3000\u65E5\u672C\u3000", "\u65E5\u672C\u3000", "\u3000\u65E5\u672C", "\u65E5\u672C"},
        {"line and paragraph separators", "\u2028a\u2029", "a\u2029", "\u2028a", "a"},
        {"mixed run", " \u00A0\u2003\u3000a\u205F\u202F ", "a\u205F\u202F ", " \u00A0\u2003\u3000a", "a"},
        {"inner white space kept", "a \u3000 b", "a \u3000 b", "a \u3000 b", "a \u3000 b"},
        {"zero-width space kept", "\u200Ba\u200B", "\u200Ba\u200B", "\u200Ba\u200B", "\u200Ba\u200B"},
        {"byte-order mark kept", "\uFEFF a", "\uFEFF a", "\uFEFF a", "\uFEFF a"},
        {"invalid byte stops trimming", " \xA0 ", "\xA0 ", " \xA0", "\xA0"},
        {"truncated NBSP stops trimming", "\xC2 a \xC2", "\xC2 a \xC2", "\xC2 a \xC2", "\xC2 a \xC2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trim_start(c.text), c.start) << c.name;
        EXPECT_EQ(trim_end(c.text), c.end) << c.name;
        EXPECT_EQ(trim(c.text), c.both) << c.name;
    }
}

TEST(CaseConversion, LowerUsesFullMappings) {
    struct Case {
        const char* name;
        std::string text;
        std::string lower;
    };
    const Case cases[] = {
        {"ascii", "Hello, WORLD 123 @[`{", "hello, world 123 @[`{"},
        {"latin-1", "ÄÖÜ ÀÉÎ Þ", "äöü àéî þ"},
        {"already lower", "äöü ß ς", "äöü ß ς"},
        {"alternating block", "ĀāĂăĄą", "āāăăąą"},
        {"dotted capital I grows", "İstanbul", "i\u0307stanbul"},
        {"dotless small i kept", "ı", "ı"},
        {"kelvin sign", "\u212A", "k"},
        {"ohm sign", "\u2126", "ω"},
        {"capital sharp s", "\u1E9E", "ß"},
        {"two bytes to three", "\u023A", "\u2C65"},
        {"titlecase digraph", "ǅ", "ǆ"},
        {"cyrillic", "ПРИВЕТ", "привет"},
        {"armenian", "ԲԱՐԵՎ", "բարեվ"},
        {"four-byte deseret", "\U00010400\U00010427", "\U00010428\U0001044F"},
        {"uncased untouched", "\u65E5\u672C \U0001F600 \uFFFD", "\u65E5\u672C \U0001F600 \uFFFD"},
    };
    for (const Case& c : cases) EXPECT_EQ(to_lower(c.text), c.lower) << c.name;
}

TEST(CaseConversion, LowerChoosesFinalSigmaByContext) {
    struct Case {
        const char* text;
        const char* lower;
    };
    // A sigma becomes final when a cased letter stands before it and none follows, with
    // case-ignorable characters skipped on both sides. In ΑΣΣ the first sigma is followed by a
    // letter and stays σ, while the second has one before it and none after and becomes ς. A digit
    // is not skipped, so in ΑΣ1Β it ends the look-ahead before the Β is reached.
    const Case cases[] = {
        {"ΟΔΟΣ", "οδος"},
        {"Σ", "σ"},
        {"ΑΣ Β", "ας β"},
        {"ΑΣΒ", "ασβ"},
        {"ΟΔΟΣ.", "οδος."},
        {"ΑΣΣ", "ασς"},
        {"Α'Σ", "α'ς"},            // apostrophe is case-ignorable before the sigma
        {"ΑΣ'Β", "ασ'β"},          // and after it
        {"ΑΣ\u0301", "ας\u0301"},  // a combining accent does not start a word
        {"ΑΣ\u00AD", "ας\u00AD"},  // nor does a soft hyphen
        {"1Σ", "1σ"},
        {" Σ ", " σ "},
        {"'Σ", "'σ"},
        {"ΣΑ", "σα"},
        {"ΑΣ1Β", "ας1β"},
        {"aΣ", "aς"},  // any cased letter counts, not only Greek
        {"ΑΣa", "ασa"},
        {"\u02B0Σ", "\u02B0ς"},    // cased and case-ignorable at once: it is the cased letter before the sigma
        {"ΑΣ\u0345", "ασ\u0345"},  // ... and the cased letter after it
        {"ΑΣ\xFF", "ας\xFF"},      // an invalid byte is neither cased nor case-ignorable
        {"\xFFΣ", "\xFFσ"},
        {"ΑΣ\xCC", "ας\xCC"},  // a truncated combining accent is just an invalid byte
    };
    for (const Case& c : cases) EXPECT_EQ(to_lower(c.text), c.lower) << c.text;
}

TEST(CaseConversion, UpperUsesFullMappings) {
    struct Case {
        const char* name;
        std::string text;
        std::string upper;
    };
    // One code point can become up to three, as U+0390 does, so a mapping cannot be held as a
    // single value. The titlecase digraph is neither capital nor small and changes in both
    // conversions.
    const Case cases[] = {
        {"ascii", "Hello, world 123 @[`{", "HELLO, WORLD 123 @[`{"},
        {"latin-1", "äöü àéî þ ÿ", "ÄÖÜ ÀÉÎ Þ Ÿ"},
        {"sharp s doubles", "straße", "STRASSE"},
        {"ligature ff", "\uFB00", "FF"},
        {"ligature ffi", "\uFB03", "FFI"},
        {"dotless i", "ı", "I"},
        {"long s", "ſ", "S"},
        {"n preceded by apostrophe", "ŉ", "ʼN"},
        {"three code points", "\u0390", "\u0399\u0308\u0301"},
        {"iota subscript", "\u1FB3", "\u0391\u0399"},
        {"final sigma", "οδος", "ΟΔΟΣ"},
        {"micro sign", "µ", "Μ"},
        {"titlecase digraph", "ǅ", "Ǆ"},
        {"alternating block", "ĀāĂăĄą", "ĀĀĂĂĄĄ"},
        {"three bytes to two", "\u2C65", "\u023A"},
        {"four-byte deseret", "\U00010428\U0001044F", "\U00010400\U00010427"},
        {"uncased untouched", "\u65E5\u672C \U0001F600 \uFFFD", "\u65E5\u672C \U0001F600 \uFFFD"},
    };
    for (const Case& c : cases) EXPECT_EQ(to_upper(c.text), c.upper) << c.name;
}

TEST(CaseConversion, InvalidBytesPassThroughBothConversions) {
    struct Case {
        const char* name;
        std::string text;
        std::string lower;
        std::string upper;
    };
    // Valid text behind broken bytes is still converted: E2 82 is copied, then C3 84 becomes C3 A4
    // in lower case and x becomes X in upper case. The overlong form C1 81 would spell an A if it
    // were decoded loosely, and it has to stay unchanged.
    const Case cases[] = {
        {"lone lead byte", "Z\xC3z", "z\xC3z", "Z\xC3Z"},
        {"truncated before letters", "\xE2\x82\xC3\x84x", "\xE2\x82\xC3\xA4x", "\xE2\x82\xC3\x84X"},
        {"surrogate", "\xED\xA0\x80Q", "\xED\xA0\x80q", "\xED\xA0\x80Q"},
        {"overlong A", "\xC1\x81", "\xC1\x81", "\xC1\x81"},
        {"above U+10FFFF", "\xF4\x90\x80\x80z", "\xF4\x90\x80\x80z", "\xF4\x90\x80\x80Z"},
        {"stray continuations", "\x80\xBF\xFF", "\x80\xBF\xFF", "\x80\xBF\xFF"},
        {"NUL", std::string("A\0B", 3), std::string("a\0b", 3), std::string("A\0B", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(to_lower(c.text), c.lower) << c.name << ": " << hex(to_lower(c.text));
        EXPECT_EQ(to_upper(c.text), c.upper) << c.name << ": " << hex(to_upper(c.text));
    }
}

// Whole alphabets, each a run of capitals at a fixed distance from their small letters, checked in both
// directions: these are the runs the table generator packs, so a wrong start, end, stride or delta shows here.
TEST(CaseConversion, WholeAlphabetsMapBothWays) {
    struct Case {
        const char* name;
        char32_t first_capital;
        char32_t last_capital;
        // Added to a capital to get its small letter: 0x10400 + 40 = 0x10428 for Deseret.
        std::int32_t to_small;
        // With a stride of 2 capitals and small letters alternate, so the loop visits every other
        // code point and the distance is 1.
        char32_t stride;
        char32_t skip;  // a code point inside the run that is not a capital, or 0
    };
    // Some runs stop early on purpose of the data: Latin Extended-A ends at 0x12E because 0x130,
    // the dotted I, lowers to two code points and does not fit a fixed distance. The skipped D7 is
    // the multiplication sign, and 3A2 is unassigned.
    const Case cases[] = {
        {"latin", U'A', U'Z', 32, 1, 0},
        {"latin-1", 0xC0, 0xDE, 32, 1, 0xD7},
        {"latin extended-a", 0x100, 0x12E, 1, 2, 0},
        {"greek", 0x391, 0x3A9, 32, 1, 0x3A2},
        {"cyrillic", 0x410, 0x42F, 32, 1, 0},
        {"cyrillic extensions", 0x400, 0x40F, 80, 1, 0},
        {"cyrillic supplement", 0x460, 0x480, 1, 2, 0},
        {"armenian", 0x531, 0x556, 48, 1, 0},
        {"georgian", 0x10A0, 0x10C5, 0x2D00 - 0x10A0, 1, 0},
        {"cherokee", 0x13A0, 0x13EF, 0xAB70 - 0x13A0, 1, 0},
        {"latin extended additional", 0x1E00, 0x1E94, 1, 2, 0},
        {"roman numerals", 0x2160, 0x216F, 16, 1, 0},
        {"circled letters", 0x24B6, 0x24CF, 26, 1, 0},
        {"glagolitic", 0x2C00, 0x2C2F, 48, 1, 0},
        {"fullwidth", 0xFF21, 0xFF3A, 32, 1, 0},
        {"deseret", 0x10400, 0x10427, 40, 1, 0},
        {"adlam", 0x1E900, 0x1E921, 34, 1, 0},
    };
    for (const Case& c : cases) {
        for (char32_t capital = c.first_capital; capital <= c.last_capital; capital += c.stride) {
            if (capital == c.skip) continue;
            std::string upper;
            std::string lower;
            append_utf8(upper, capital);
            // The sum is made in signed arithmetic because to_small is signed, then turned back
            // into a code point.
            append_utf8(lower, static_cast<char32_t>(static_cast<std::int32_t>(capital) + c.to_small));
            EXPECT_EQ(to_lower(upper), lower) << c.name << " " << std::hex << static_cast<std::uint32_t>(capital);
            EXPECT_EQ(to_upper(lower), upper) << c.name << " " << std::hex << static_cast<std::uint32_t>(capital);
            // A capital has to survive to_upper unchanged; this catches an entry that maps it
            // onward.
            EXPECT_EQ(to_upper(upper), upper) << c.name << " " << std::hex << static_cast<std::uint32_t>(capital);
        }
    }
}

// Every code point converts to well-formed text that converting again leaves alone, which catches a mapping to
// a character of the wrong case anywhere in the tables. Every cased character is in the first two planes. Code points
// go in blocks to keep the test fast; only the sigma's mapping depends on its neighbours, and either result stays
// stable.
TEST(CaseConversion, EveryCodePointConvertsToStableWellFormedText) {
    constexpr char32_t kBlock = 0x1000;
    // The range gives 32 blocks of 4096 code points each, converted as one string per block.
    for (char32_t first = 0; first < 0x20000; first += kBlock) {
        std::string text;
        for (char32_t cp = first; cp < first + kBlock; ++cp) {
            // Surrogates are left out because append_utf8 would write U+FFFD in their place, which
            // would test nothing about them.
            if (cp < 0xD800 || cp > 0xDFFF) append_utf8(text, cp);
        }
        const std::string lower = to_lower(text);
        const std::string upper = to_upper(text);
        ASSERT_TRUE(is_valid_utf8(lower)) << std::hex << static_cast<std::uint32_t>(first);
        ASSERT_TRUE(is_valid_utf8(upper)) << std::hex << static_cast<std::uint32_t>(first);
        // Converting the result a second time needs no expected values, yet fails if any mapping
        // lands on a character that has a further mapping.
        ASSERT_EQ(to_lower(lower), lower) << std::hex << static_cast<std::uint32_t>(first);
        ASSERT_EQ(to_upper(upper), upper) << std::hex << static_cast<std::uint32_t>(first);
    }
}

// The bytes that are not UTF-8, in order.
std::string invalid_bytes(std::string_view s) {
    std::string bytes;
    for (std::size_t pos = 0; pos < s.size();) {
        const std::size_t start = pos;
        // The length check is needed because a genuine U+FFFD in the text decodes to the same
        // value, but from three bytes.
        if (decode_next(s, pos) == kReplacementCharacter && pos - start == 1) bytes += s[start];
    }
    return bytes;
}

TEST(CaseConversion, ArbitraryBytesKeepTheirInvalidBytes) {
    std::mt19937 rng(77);
    for (int round = 0; round < 3000; ++round) {
        const std::string s = random_bytes(rng, rng() % 24);
        const std::string invalid = invalid_bytes(s);
        // The braced list keeps both converted strings alive for the whole loop, so the reference
        // stays valid.
        for (const std::string& converted : {to_lower(s), to_upper(s)}) {
            // Conversion may change the number of valid bytes, so the strings cannot be compared
            // by position; the sequence of invalid bytes is what has to stay equal. It is compared
            // as hex to keep a failure readable.
            ASSERT_EQ(hex(invalid_bytes(converted)), hex(invalid)) << hex(s) << " -> " << hex(converted);
        }
    }
}

TEST(Alphanumeric, CoversLettersAndEveryNumericCategory) {
    // Letters of several scripts, vowel signs (Alphabetic marks), and one of each of Nd, Nl, No.
    const char32_t word[] = {'0',    '9',    'A',   'Z',   'a',    'z',    0xAA,   0xC0,    0xE9,    0xFF,
                             0x3A3,  0x3C2,  0x416, 0x5D0, 0x627,  0x663,  0x93F,  0x966,   0x1100,  0x3042,
                             0x4E00, 0xAC00, 0xB2,  0xBD,  0x2460, 0x216B, 0x3007, 0x1D7CE, 0x20000, 0x1F100};
    // Punctuation, symbols, white space, combining accents, emoji and the stand-in for invalid bytes.
    const char32_t not_word[] = {0x00,   ' ',    '!',    '(',    '/',    ':',    '@',     '_',     '`',
                                 '~',    0x7F,   0xA0,   0xA9,   0xD7,   0x301,  0x2028,  0x3000,  0x3001,
                                 0x20AC, 0x2764, 0xFF01, 0xFE0F, 0x200D, 0xFFFD, 0x1F600, 0x10FFFF};
    // The code point is streamed in hex as an integer, so a failure names the character even where
    // a terminal cannot show it.
    for (char32_t cp : word) EXPECT_TRUE(is_alphanumeric(cp)) << std::hex << static_cast<std::uint32_t>(cp);
    for (char32_t cp : not_word) EXPECT_FALSE(is_alphanumeric(cp)) << std::hex << static_cast<std::uint32_t>(cp);
}

// The ASCII fast path must agree with the table it stands in for.
TEST(Alphanumeric, AsciiFastPathMatchesTheTable) {
    // The loop covers the full ASCII range, control characters included, so the shortcut is
    // compared with the table at each value it can answer for.
    for (char32_t cp = 0; cp < 0x80; ++cp) {
        EXPECT_EQ(is_alphanumeric(cp), tables::contains(tables::alphanumeric, cp)) << static_cast<std::uint32_t>(cp);
    }
}

// The look-ups binary-search these tables, which only works while the generator keeps them sorted and disjoint.
TEST(UnicodeTables, AreSortedAndDisjoint) {
    for (std::span<const tables::Range> ranges :
         {tables::white_space, tables::cased, tables::case_ignorable, tables::alphanumeric}) {
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            ASSERT_LE(ranges[i].first, ranges[i].last) << i;
            if (i > 0) {
                // Strictly less, after adding 1, asks for a gap of at least one code point: 10-20
                // followed by 21-30 fails, followed by 22-30 passes.
                ASSERT_LT(ranges[i - 1].last + 1, ranges[i].first) << i;  // adjacent ranges would be merged
            }
        }
    }
    for (std::span<const tables::CaseRun> runs : {tables::lower_runs, tables::upper_runs}) {
        for (std::size_t i = 0; i < runs.size(); ++i) {
            ASSERT_TRUE(runs[i].stride == 1 || runs[i].stride == 2) << i;
            // The last code point has to be one that the stride reaches: from 0x100 with stride 2,
            // 0x12E is reached and 0x12F is not.
            ASSERT_EQ((runs[i].last - runs[i].first) % runs[i].stride, 0u) << i;
            if (i > 0) {
                // Unlike the ranges above, runs may touch, since neighbours can differ in stride
                // or distance. They may not overlap, or a code point would have two mappings.
                ASSERT_LT(runs[i - 1].last, runs[i].first) << i;
            }
        }
    }
    for (std::span<const tables::FullCase> full : {tables::lower_full, tables::upper_full}) {
        // Starting at 1 lets each entry look back at the one before it, and the strict order also
        // rules out two entries for one code point.
        for (std::size_t i = 1; i < full.size(); ++i) ASSERT_LT(full[i - 1].from, full[i].from) << i;
    }
    EXPECT_FALSE(tables::ucd_version.empty());
}

}  // namespace
}  // namespace vc::unicode

namespace vc::unicode {
namespace {

// lowers_to answers whether a text lowers to a given string. Its answers are checked against the
// table and against to_lower, so the two cannot drift apart on these rows.
TEST(CaseConversion, LowersToMatchesToLowerWithoutACopy) {
    struct Case {
        std::string text;
        std::string lower;
        bool equal;
    };
    // Both strings have to be used up together: "someuse" ends too early and "someuserx" has a
    // letter left over, and either makes the answer false. The literal with FF is split in two
    // because the A would otherwise be read as a further digit of the hex escape.
    const Case cases[] = {
        {"SomeUser", "someuser", true},         {"someuser", "someuser", true},
        {"SomeUser", "someuse", false},         {"SomeUser", "someuserx", false},
        {"\xC3\x84RGER", "\xC3\xA4rger", true},  // Ärger
        {"\xC4\xB0", "i\xCC\x87", true},        // İ lowers to two code points
        {"\xFF" "A", "\xFF" "a", true},          // invalid bytes stay as they are
        {"", "", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lowers_to(c.text, c.lower), c.equal) << c.text;
        // This compares with a real conversion, so it also exposes a row whose expected answer is
        // itself wrong.
        EXPECT_EQ(lowers_to(c.text, c.lower), to_lower(c.text) == c.lower) << c.text;
    }
}

}  // namespace
}  // namespace vc::unicode
