#include "render/message_layout.h"

#include "chat/message_list.h"
#include "render/text.h"
#include "unicode/case.h"
#include "unicode/utf8.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <variant>

namespace vc::render {
namespace {

using chat::LayoutItem;
using chat::LayoutKind;

std::uint32_t saturate_u32(float v) {
    // The largest float below 2^32; anything above would overflow the cast.
    constexpr float kMax = 4294967040.0f;
    // Written as a negation so that NaN, which is not greater than anything, also gives 0.
    if (!(v > 0.0f)) return 0;
    if (v > kMax) return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(v);
}

struct Slots {
    std::uint32_t text;
    std::uint32_t name;
};

// Names are set in Bold, or in System Bold for the system font. Only the system slots go through
// resolve_font, which may read their files here and gives Regular or Bold when they cannot be
// used.
Slots slots_for(settings::FontChoice choice, FontSet& fonts) {
    switch (choice) {
        case settings::FontChoice::SemiBold:
            return {kSlotSemiBold, kSlotBold};
        case settings::FontChoice::Bold:
            return {kSlotBold, kSlotBold};
        case settings::FontChoice::BlackItalic:
            return {kSlotBlackItalic, kSlotBold};
        case settings::FontChoice::System:
            return {resolve_font(fonts.slots, kSlotSystem), resolve_font(fonts.slots, kSlotSystemBold)};
        case settings::FontChoice::Regular:
            break;
    }
    return {kSlotRegular, kSlotBold};
}

struct Token {
    enum class Kind : std::uint8_t { Space, Word, Emote } kind;
    // The view points into the message, so its parts must stay unchanged while tokens are in use.
    std::string_view text;  // word: its characters; emote: its url
    bool zero_width = false;
};

// Blanks and line feeds both separate words; a line feed never forces a break.
void append_tokens(std::vector<Token>& out, const net::MessagePart& part, const chat::ImageCache& images) {
    if (const auto* emote = std::get_if<net::EmotePart>(&part)) {
        const chat::ImageEntry* entry = images.find(emote->url);
        // An emote whose image failed is laid out as its name, and is then measured, wrapped and
        // matched like any word.
        if (entry && std::holds_alternative<chat::ImageFailed>(*entry)) {
            out.push_back({Token::Kind::Word, emote->name});
        } else {
            out.push_back({Token::Kind::Emote, emote->url, emote->zero_width});
        }
        return;
    }
    const std::string_view text = std::get<net::TextPart>(part).text;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != ' ' && text[i] != '\n') continue;
        if (i > start) out.push_back({Token::Kind::Word, text.substr(start, i - start)});
        out.push_back({Token::Kind::Space, {}});
        start = i + 1;
    }
    if (start < text.size()) out.push_back({Token::Kind::Word, text.substr(start)});
}

// The drawn width of an emote before narrowing: the image's aspect at the emote height once loaded, else a square.
float emote_width(const chat::ImageCache& images, std::string_view url, float emote_h) {
    const chat::ImageEntry* entry = images.find(url);
    if (entry) {
        // The height test avoids a division by zero. A cell 56 by 28 at emote height 22 comes out
        // 44 wide.
        if (const auto* loaded = std::get_if<chat::ImageLoaded>(entry); loaded && loaded->cell_h > 0.0f) {
            return loaded->cell_w / loaded->cell_h * emote_h;
        }
    }
    return emote_h;
}

bool word_is_highlighted(const net::ChatMessage& message, std::string_view word, const LayoutParams& params) {
    if (!message.highlighted || params.terms.empty()) return false;
    const std::string lower = unicode::to_lower(word);
    return std::ranges::any_of(params.terms, [&](const std::string& t) { return chat::contains_word(lower, t); });
}

// The pen while a message is placed: g and line say where the next item goes. line_has_emote_
// starts with one entry and gains one per new line, so it holds line + 1 entries and an empty
// message still gets one line.
class Walk {
public:
    Walk(chat::MessageLayout& layout, float width) : layout_(layout), width_(width) {}

    float g = 0.0f;  // x on the current line
    std::size_t line = 0;

    void new_line() {
        ++line;
        g = 0.0f;
        line_has_emote_.push_back(false);
    }
    void mark_emote() { line_has_emote_[line] = true; }
    // At the start of a line nothing overflows, so an item too wide for any line does not leave an
    // empty one before it.
    bool overflows(float w) const { return g > 0.0f && g + w > width_; }
    const std::vector<bool>& emote_lines() const { return line_has_emote_; }

    void add_text(std::string_view text, std::uint32_t slot, bool highlighted) {
        layout_.items.push_back({.kind = LayoutKind::Text,
                                 .highlighted_word = highlighted,
                                 .x = g,
                                 .line = line,
                                 .slot = slot,
                                 .text = std::string(text)});
    }

private:
    chat::MessageLayout& layout_;
    float width_;
    std::vector<bool> line_has_emote_{false};
};

}  // namespace

std::uint32_t layout_width_key(float width) { return saturate_u32(std::round(width)); }

std::uint32_t layout_size_key(float font_size) { return saturate_u32(std::trunc(font_size * 10.0f)); }

chat::MessageLayout layout_message(const net::ChatMessage& message, float width, const LayoutParams& params,
                                   float line_spacing, settings::FontChoice chat_font, FontSet& fonts,
                                   const chat::ImageCache& images) {
    const float s = params.font_size;
    const Slots slot = slots_for(chat_font, fonts);
    const float emote_h = std::round(1.6f * s);
    const float edge = std::round(s);
    // At least a quarter of the size, so words stay apart even if the face gives the blank little
    // or no advance.
    const float space = std::max(run_width(fonts, slot.text, " ", s), 0.25f * s);
    const float plain_h = std::round(line_spacing * s);

    chat::MessageLayout layout;
    Walk walk(layout, width);

    if (params.show_platform && message.platform != net::kPlatformSystem) {
        layout.items.push_back({.kind = LayoutKind::PlatformIcon, .sub = message.platform});
        walk.g = 4.0f + edge;
    }
    if (params.show_badges) {
        for (const net::BadgeKind badge : message.badges) {
            layout.items.push_back({.kind = LayoutKind::Badge, .sub = static_cast<std::uint8_t>(badge), .x = walk.g});
            walk.g += edge + 3.0f;
        }
    }
    if (!message.name.empty()) {
        std::string name = message.name + (message.action ? " " : ": ");
        // At size 14 the icon leaves g at 18, one badge stands there and moves g to 35, and the
        // name starts at 36.
        const float x = walk.g > 0.0f ? walk.g + 1.0f : 0.0f;
        // Measured before the name is moved into the item. The name itself is not wrapped; what
        // follows it goes to the next line when it leaves no room.
        const float w = text_width(fonts, name, slot.name, s);
        layout.items.push_back(
            {.kind = LayoutKind::Text, .sub = 1, .x = x, .line = 0, .slot = slot.name, .text = std::move(name)});
        walk.g = x + w;
    }

    std::vector<Token> tokens;
    for (const net::MessagePart& part : message.parts) append_tokens(tokens, part, images);

    bool prev_emote = false;
    float base_x = 0.0f, base_w = 0.0f;  // the last emote placed, which a zero-width emote overlays
    for (const Token& token : tokens) {
        switch (token.kind) {
            case Token::Kind::Space:
                // A blank at the start of a line is dropped, so wrapped lines begin flush left.
                if (walk.g > 0.0f) walk.g += space;
                break;
            case Token::Kind::Emote: {
                const float v = std::min(emote_width(images, token.text, emote_h), width);
                // The overlay is centred on the last emote and leaves the pen alone. Blanks do not
                // clear prev_emote, so it still overlays after a space, and several can stack;
                // after a word, or with no emote before it, it is placed like any other. A base 22
                // wide at x 40 and an overlay 30 wide give x = 40 + (22 - 30) / 2 = 36.
                if (token.zero_width && prev_emote) {
                    layout.items.push_back({.kind = LayoutKind::Emote,
                                            .sub = 1,
                                            .x = base_x + (base_w - v) / 2.0f,
                                            .width = v,
                                            .line = walk.line,
                                            .url = std::string(token.text)});
                    break;
                }
                if (walk.overflows(v)) walk.new_line();
                layout.items.push_back({.kind = LayoutKind::Emote,
                                        .x = walk.g,
                                        .width = v,
                                        .line = walk.line,
                                        .url = std::string(token.text)});
                walk.mark_emote();
                base_x = walk.g;
                base_w = v;
                walk.g += v;
                prev_emote = true;
                break;
            }
            case Token::Kind::Word: {
                const bool highlighted = word_is_highlighted(message, token.text, params);
                const float ww = text_width(fonts, token.text, slot.text, s);
                if (walk.overflows(ww)) walk.new_line();
                if (ww <= width) {
                    walk.add_text(token.text, slot.text, highlighted);
                    walk.g += ww;
                } else {
                    // Too wide for any line: break it between characters. A fragment is always a run of the word's
                    // own bytes, so it is measured in place.
                    const std::string_view word = token.text;
                    std::size_t fragment = 0;
                    for (std::size_t pos = 0; pos < word.size();) {
                        const std::size_t start = pos;
                        unicode::decode_next(word, pos);
                        // A fragment's first character is always kept, so one wider than the line
                        // stands alone and no empty fragment is added. The word begins at x 0, as
                        // the overflow test above has already left a started line. With width 50
                        // and four characters of 20, the third would reach 60, so two go on this
                        // line and two on the next.
                        if (start > fragment &&
                            walk.g + text_width(fonts, word.substr(fragment, pos - fragment), slot.text, s) > width) {
                            walk.add_text(word.substr(fragment, start - fragment), slot.text, highlighted);
                            walk.new_line();
                            fragment = start;
                        }
                    }
                    walk.add_text(word.substr(fragment), slot.text, highlighted);
                    walk.g += text_width(fonts, word.substr(fragment), slot.text, s);
                }
                prev_emote = false;
                break;
            }
        }
    }

    float top = 0.0f;
    for (const bool has_emote : walk.emote_lines()) {
        // Spacing 1.4 at size 14 gives round(19.6) = 20 for a plain line and 22 + 2 = 24 for one
        // with an emote, so plain, emote, plain have tops 0, 20 and 44 and a height of 64.
        const float h = has_emote ? std::max(plain_h, emote_h + 2.0f) : plain_h;
        layout.line_tops.push_back(top);
        layout.line_heights.push_back(h);
        top += h;
    }
    layout.height = top;
    layout.width_key = layout_width_key(width);
    layout.size_key = layout_size_key(s);
    layout.generation = params.generation;
    return layout;
}

bool layout_is_current(const chat::MessageLayout& layout, float width, const LayoutParams& params) {
    // Line spacing, chat font, terms, the show flags and the state of the images are not compared,
    // so the generation has to change with them or the old layout stays in use. Widths are
    // compared rounded: 299.6 still matches 300.
    return layout.width_key == layout_width_key(width) && layout.size_key == layout_size_key(params.font_size) &&
           layout.generation == params.generation;
}

const chat::MessageLayout& ensure_layout(net::ChatMessage& message, float width, const LayoutParams& params,
                                         float line_spacing, settings::FontChoice chat_font, FontSet& fonts,
                                         const chat::ImageCache& images) {
    if (!message.layout || !layout_is_current(*message.layout, width, params)) {
        message.layout = layout_message(message, width, params, line_spacing, chat_font, fonts, images);
    }
    // The reference points into the message, so it lasts only while the message keeps this layout.
    return *message.layout;
}

}  // namespace vc::render
