#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vc::chat {

enum class LayoutKind : std::uint8_t { Text = 0, Emote = 1, Badge = 2, PlatformIcon = 3 };

// One thing the drawing places: a word or word fragment, an emote, a badge or the platform icon. Positions are
// logical pixels from the layout's top-left corner; which fields mean something depends on the kind.
struct LayoutItem {
    LayoutKind kind = LayoutKind::Text;
    // Text: 1 for the sender's name, 0 for content. Emote: 1 for a zero-width overlay. Badge: the BadgeKind.
    // Platform icon: the platform number.
    std::uint8_t sub = 0;
    bool highlighted_word = false;  // text only
    float x = 0.0f;
    float width = 0.0f;      // emote only: the drawn width
    std::size_t line = 0;    // badges and the icon always stand on line 0
    std::uint32_t slot = 0;  // text only: the font slot
    // The braces let designated initialisers leave the strings out without a missing-initialiser warning.
    std::string text{};      // text only
    std::string url{};       // emote only: the image cache key
    friend bool operator==(const LayoutItem&, const LayoutItem&) = default;
};

// A message laid out for one width, one text size and one layout generation, cached in the message with the keys
// it was made for; the drawing only follows it.
struct MessageLayout {
    std::vector<LayoutItem> items;  // icon, badges, name, then the content
    std::vector<float> line_tops;   // line 0 at 0; always at least one line
    std::vector<float> line_heights;
    std::uint32_t width_key = 0;  // the width rounded, saturating
    std::uint32_t size_key = 0;   // the text size x 10, truncated, saturating
    std::uint64_t generation = 0;
    float height = 0.0f;  // the sum of the line heights
};

}  // namespace vc::chat
