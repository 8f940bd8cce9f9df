#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vc::update {

struct Version {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t patch = 0;
    friend auto operator<=>(const Version&, const Version&) = default;
};

// "major.minor.patch", each a run of ASCII digits that fits in 32 bits; a '-' or '+' and all after it are ignored,
// so "1.2.0-beta" reads as 1.2.0.
std::optional<Version> parse_version(std::string_view text);

// The version of the running program.
Version running_version();

// True when the text is a version above the running one.
bool is_newer_version(std::string_view text);

}  // namespace vc::update
