#pragma once

#include "chat/image_cache.h"
#include "chat/message_layout.h"
#include "net/chat_records.h"
#include "render/font_set.h"
#include "settings/theme.h"

#include <cstdint>
#include <string>
#include <vector>

// Where the parts of a chat message stand for a given width, and the cache of that answer in the message. UI
// thread only; the image cache is read, never changed.
namespace vc::render {

// What one drawing pass lays out with.
struct LayoutParams {
    std::vector<std::string> terms;  // highlight terms, lower case
    std::uint64_t generation = 0;    // the application's layout generation
    float font_size = 14.0f;         // chat text size, logical pixels
    bool show_badges = true;
    bool show_platform = true;
};

// round(width) and trunc(font_size x 10) as u32: negative (and NaN) gives 0, above 4294967040 gives the maximum.
std::uint32_t layout_width_key(float width);
std::uint32_t layout_size_key(float font_size);

// Lays the message out in the inner width (logical pixels) with the theme's line spacing and chat font. Nothing is
// cut to the width: a wide name, badges beyond it or a single character wider than it stand as placed.
chat::MessageLayout layout_message(const net::ChatMessage& message, float width, const LayoutParams& params,
                                   float line_spacing, settings::FontChoice chat_font, FontSet& fonts,
                                   const chat::ImageCache& images);

// Whether a cached layout was made for this width, size and generation.
bool layout_is_current(const chat::MessageLayout& layout, float width, const LayoutParams& params);

// The message's cached layout when current, else a new one, which replaces the cache.
const chat::MessageLayout& ensure_layout(net::ChatMessage& message, float width, const LayoutParams& params,
                                         float line_spacing, settings::FontChoice chat_font, FontSet& fonts,
                                         const chat::ImageCache& images);

}  // namespace vc::render
