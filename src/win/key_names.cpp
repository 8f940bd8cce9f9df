/*
 * Resolves a hotkey's key name to its virtual-key code by trying three forms in turn: a single
 * letter or digit, "F" with a number, and a table of named keys. A result of 0 means failure
 * throughout, also inside the function-key parser.
 */
#include "win/key_names.h"

#include "unicode/case.h"
#include "unicode/white_space.h"

#include <array>
#include <utility>

namespace vc::win {
namespace {

// The function keys' codes are consecutive, from 0x70 for F1 to 0x87 for F24.
constexpr std::uint32_t kVkF1 = 0x70;
constexpr std::uint32_t kFunctionKeys = 24;

// English and German key-cap names.
constexpr std::array<std::pair<std::string_view, std::uint32_t>, 8> kNamedKeys{{
    {"END", 0x23},
    {"ENDE", 0x23},
    {"HOME", 0x24},
    {"POS1", 0x24},
    {"PAUSE", 0x13},
    {"INSERT", 0x2D},
    {"EINFG", 0x2D},
    {"SCROLL", 0x91},
}};

// The number after "F": unsigned decimal, an optional '+' in front, leading zeros allowed.
std::uint32_t function_key_number(std::string_view digits) {
    if (digits.starts_with('+')) digits.remove_prefix(1);
    // Returning 0 for bad text works because the caller accepts only 1 to 24; "F0" is refused the
    // same way.
    if (digits.empty()) return 0;
    std::uint32_t n = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + static_cast<std::uint32_t>(c - '0');
        // For "F100", n goes 1, 10, then 100, which becomes 25 and is refused by the caller.
        if (n > kFunctionKeys) n = kFunctionKeys + 1;  // stays out of range without overflowing
    }
    return n;
}

}  // namespace

std::uint32_t vk_from_key_name(std::string_view name) {
    const std::string s = unicode::to_upper(unicode::trim(name));
    if (s.size() == 1) {
        const char c = s[0];
        // For these keys the virtual-key code equals the ASCII code of the upper-case character,
        // so "a" gives 0x41. A lone "F" is a letter and ends here.
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<std::uint32_t>(c);
    }
    if (s.size() > 1 && s[0] == 'F') {
        const std::uint32_t n = function_key_number(std::string_view(s).substr(1));
        // F5 gives 0x70 - 1 + 5 = 0x74. A longer name starting with "F" never reaches the table.
        return n >= 1 && n <= kFunctionKeys ? kVkF1 - 1 + n : 0;
    }
    for (const auto& [key_name, code] : kNamedKeys) {
        if (key_name == s) return code;
    }
    return 0;
}

}  // namespace vc::win
