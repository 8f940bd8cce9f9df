/*
 * Helpers for the chat records: they keep badge lists unique and ordered, convert name colours,
 * and check an emote strip before its pixels are used.
 */
#include "net/chat_records.h"

#include "texts/color.h"

#include <algorithm>

namespace vc::net {

void add_badge(std::vector<BadgeKind>& badges, BadgeKind kind) {
    if (std::find(badges.begin(), badges.end(), kind) == badges.end()) badges.push_back(kind);
}

// The order is that of the numeric values of BadgeKind, so renumbering the enum changes it.
void sort_badges(std::vector<BadgeKind>& badges) { std::sort(badges.begin(), badges.end()); }

std::optional<Rgba> colour_from_hex(std::string_view hex) {
    const auto rgb = texts::parse_hex_color(hex);
    if (!rgb) return std::nullopt;
    return Rgba{rgb->r / 255.0f, rgb->g / 255.0f, rgb->b / 255.0f, 1.0f};
}

bool strip_is_usable(const EmoteStrip& strip) {
    if (!strip.delays || strip.frames == 0 || strip.delays->size() != strip.frames) return false;
    if (strip.cell_w == 0 || strip.cell_h == 0) return false;
    // Bounded first, so the product below cannot wrap.
    if (strip.frames > (1u << 16) || strip.cell_w > (1u << 16) || strip.cell_h > (1u << 16)) return false;
    // At the limits this is 2^16 * 2^16 * 2^16 * 4 = 2^50; the widened first factor keeps the
    // whole chain in 64 bits.
    const std::uint64_t expected = std::uint64_t{strip.frames} * strip.cell_w * strip.cell_h * 4;
    return strip.rgba.size() == expected;
}

}  // namespace vc::net
