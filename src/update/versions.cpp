/*
 * Turns dotted version text into three numbers that compare part by part, and compares them with
 * the running program's own version. Text that does not parse gives no version, and
 * is_newer_version counts that as not newer, so a malformed release name never reads as an update.
 */
#include "update/versions.h"

#include "texts/version.h"

#include <charconv>
#include <system_error>

namespace vc::update {
namespace {

std::optional<std::uint32_t> parse_number(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    for (const char c : digits) {
        // from_chars alone would take a leading sign.
        if (c < '0' || c > '9') return std::nullopt;
    }
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // A value too large for 32 bits, such as "4294967296", comes back as an error here instead of
    // wrapping.
    if (ec != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<Version> parse_version(std::string_view text) {
    // Without either sign the search gives npos, and substr then keeps the whole text.
    text = text.substr(0, text.find_first_of("-+"));
    std::uint32_t parts[3] = {};
    for (int i = 0; i < 3; ++i) {
        const std::size_t dot = text.find('.');
        if ((i < 2) != (dot != std::string_view::npos)) return std::nullopt;
        const auto number = parse_number(text.substr(0, dot));
        if (!number) return std::nullopt;
        parts[i] = *number;
        text = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    }
    return Version{parts[0], parts[1], parts[2]};
}

Version running_version() {
    // Parsed on the first call only; value() throws if the program's own version text does not
    // parse.
    static const Version version = parse_version(texts::kProgramVersion).value();
    return version;
}

bool is_newer_version(std::string_view text) {
    const auto version = parse_version(text);
    return version && *version > running_version();
}

}  // namespace vc::update
