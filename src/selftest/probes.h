#pragma once

#include <cstdint>

namespace vc::selftest {

// What the drawing did in the frame just drawn, for the self-test to read afterwards; the frame clears it before
// it draws.
struct SelfTestProbes {
    std::uint64_t messages_drawn = 0;
    std::uint64_t names_drawn = 0;
    std::uint64_t words_drawn = 0;
    std::uint64_t badges_drawn = 0;
    std::uint64_t platform_icons_drawn = 0;
    std::uint64_t emote_images_drawn = 0;
    std::uint64_t about_items_drawn = 0;
    std::uint64_t card_items_drawn = 0;
    bool title_bar_drawn = false;
    bool word_mark_drawn = false;
    bool logo_drawn = false;
    bool version_drawn = false;
    bool panel_drawn = false;
    bool hint_drawn = false;
};

}  // namespace vc::selftest
