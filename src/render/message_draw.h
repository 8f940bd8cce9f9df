#pragma once

#include "chat/image_cache.h"
#include "chat/message_layout.h"
#include "net/chat_records.h"
#include "platform/canvas.h"
#include "render/font_set.h"
#include "settings/theme.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Drawing one chat message from its layout: box, tint, accent bar, emotes (animated by the frame clock), badges,
// platform icon and text with the name colour, outline and shadow. UI thread only.
namespace vc::render {

// What one drawing pass draws with; built by the caller, which owns everything it refers to.
struct RenderContext {
    platform::Canvas& canvas;
    FontSet& fonts;
    chat::ImageCache& images;
    const settings::Theme& theme;
    double time = 0.0;  // frame clock, seconds
    platform::Color highlight;
    float font_size = 18.0f;
    bool animate_emotes = true;
    // Raised per emote image drawn, and per drawn image with more than one frame.
    std::uint64_t& emotes_drawn;
    std::uint64_t& animated_drawn;
    // Emote URLs the cache no longer knows (evicted while their message stayed on screen), for the caller to
    // request again.
    std::vector<std::string>& missing_images;
    // When set, lowered to the frame-clock seconds at which the next animated emote drawn changes its frame.
    double* next_frame_change = nullptr;
};

inline constexpr std::size_t kNamePaletteSize = 10;

// The 32-bit djb2 variant h = (h x 33) XOR byte over the login, which picks a name colour for users without one.
std::uint32_t login_hash(std::string_view login);
platform::Color palette_colour(std::size_t index);

// The sender's name colour by the theme's name colour rule, with the contrast correction against the box.
platform::Color name_colour(const net::ChatMessage& message, const settings::Theme& theme, float box_lum);

// The frame of an animation shown at `time` seconds: walking the delays in order, the one the millisecond count
// modulo the total duration falls into; 0 when the time outlives them all.
std::uint32_t animation_frame(std::span<const std::uint32_t> delays, std::uint32_t total_ms, double time);

// The first frame-clock second after `time` at which animation_frame gives another frame (a shade past the
// millisecond it changes in, so a frame drawn then shows the new one); the end of the cycle when the time has
// outlived the delays.
double next_frame_change(std::span<const std::uint32_t> delays, std::uint32_t total_ms, double time);

// Draws the message with the top-left of its box at (x, y); the box is layout.height + 2 x padding high. alpha
// multiplies every colour's alpha.
void draw_message(const net::ChatMessage& message, const chat::MessageLayout& layout, float x, float y, float width,
                  float alpha, const RenderContext& context);

}  // namespace vc::render
