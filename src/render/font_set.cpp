/*
 * Keeps the fonts for drawing text and splits text into runs that each use one font slot. A run's
 * base slot is resolved first, then each character stays in it or moves to a fallback slot. System
 * fonts are read only when first needed. Slots are appended and never removed here, so slot
 * numbers held in runs and in the character cache stay valid.
 */
#include "render/font_set.h"

#include "assets/embedded.h"
#include "platform/system_fonts.h"
#include "unicode/utf8.h"
#include "unicode/white_space.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <utility>

namespace vc::render {
namespace {

FontSlot embedded(std::span<const unsigned char> bytes) {
    auto font = platform::FontFile::parse_borrowed(bytes);
    // A font that does not parse still yields a slot, so the slots after it keep their numbers.
    if (!font) return {};
    return {SlotState::Embedded, {}, std::move(font)};
}

FontSlot not_loaded(std::string file_name) { return {SlotState::NotLoaded, std::move(file_name), std::nullopt}; }

bool has_glyph(const FontSlot& slot, char32_t cp) { return slot.usable() && slot.font->has_glyph(cp); }

// Appended slots first, then the candidate files in order. A file without the character stays a candidate.
std::uint32_t search_fallback(FontSet& fonts, char32_t cp, std::uint32_t base) {
    for (std::size_t i = kFirstFallbackSlot; i < fonts.slots.size(); ++i) {
        if (has_glyph(fonts.slots[i], cp)) return static_cast<std::uint32_t>(i);
    }
    for (auto it = fonts.candidates.begin(); it != fonts.candidates.end();) {
        if (!it->read) {
            auto bytes = platform::read_system_font(it->file_name);
            if (!bytes) {
                // An unreadable file leaves the list and is not tried again. One that was read but
                // did not parse stays, with its read mark set and no font, and is passed over.
                it = fonts.candidates.erase(it);
                continue;
            }
            it->read = true;
            it->font = platform::FontFile::parse(std::move(*bytes));
        }
        if (it->font && it->font->has_glyph(cp)) {
            // The font moves into a new slot, where the first loop finds it for later characters.
            // The push may reallocate the slots, so references into them do not survive this call.
            fonts.slots.push_back({SlotState::Loaded, {}, std::move(it->font)});
            fonts.candidates.erase(it);
            return static_cast<std::uint32_t>(fonts.slots.size() - 1);
        }
        ++it;
    }
    return base;
}

}  // namespace

FontSet make_font_set(float display_scale) {
    FontSet fonts;
    // The order of these pushes fixes the slot numbers, which the kSlot constants have to match.
    fonts.slots.push_back(embedded(assets::montserrat_regular));
    fonts.slots.push_back(embedded(assets::montserrat_semibold));
    fonts.slots.push_back(embedded(assets::montserrat_bold));
    fonts.slots.push_back(embedded(assets::montserrat_black_italic));
    fonts.slots.push_back(not_loaded("segoeui.ttf"));
    fonts.slots.push_back(not_loaded("segoeuib.ttf"));
    fonts.slots.push_back(embedded(assets::montserrat_extrabold_italic));
    // Every unusable slot falls back to slot 0; without it no text can be drawn at all.
    if (!fonts.slots[kSlotRegular].usable()) std::abort();
    // The order is the search priority: the first file with the character wins. Nothing is read
    // yet.
    for (const char* file : {"segoeui.ttf", "seguisym.ttf", "seguiemj.ttf", "malgun.ttf", "msyh.ttc", "msgothic.ttc"}) {
        fonts.candidates.push_back({file, false, std::nullopt});
    }
    fonts.scale = std::max(display_scale, 0.5f);
    return fonts;
}

std::uint16_t raster_pixel_size(float scale, float size) {
    const float px = std::round(scale * size);
    // The limits are applied before the cast, as converting an out-of-range float is undefined.
    // Scale 1.5 and size 13 give 19.5, which rounds to 20.
    if (!(px > 4)) return 4;  // also NaN
    if (px > 400) return 400;
    return static_cast<std::uint16_t>(px);
}

std::uint32_t resolve_font(std::vector<FontSlot>& slots, std::uint32_t slot) {
    // Only the two system slots load on demand; other numbers come back unchanged, even unusable
    // ones, which drawing_slot handles later.
    if (slot != kSlotSystem && slot != kSlotSystemBold) return slot;
    if (slot < slots.size() && slots[slot].state == SlotState::NotLoaded) {
        FontSlot& s = slots[slot];
        auto bytes = platform::read_system_font(s.file_name);
        s.font = bytes ? platform::FontFile::parse(std::move(*bytes)) : std::nullopt;
        // The state leaves NotLoaded on success and on failure, so the file is read at most once.
        s.state = s.font ? SlotState::Loaded : SlotState::LoadFailed;
        s.file_name.clear();
    }
    if (slot < slots.size() && slots[slot].usable()) return slot;
    return slot == kSlotSystem ? kSlotRegular : kSlotBold;
}

std::uint32_t drawing_slot(const FontSet& fonts, std::uint32_t slot) {
    return slot < fonts.slots.size() && fonts.slots[slot].usable() ? slot : kSlotRegular;
}

std::uint32_t character_slot(FontSet& fonts, char32_t cp, std::uint32_t base) {
    // Latin and white space never touch a font file.
    if (cp <= 0x24F || unicode::is_white_space(cp)) return base;
    // The base is asked before the cache, so a character that another base had to find elsewhere
    // stays in this one if it has the glyph.
    if (base < fonts.slots.size() && has_glyph(fonts.slots[base], cp)) return base;
    if (auto cached = fonts.cp_cache.find(cp); cached != fonts.cp_cache.end()) return cached->second;
    const std::uint32_t found = search_fallback(fonts, cp, base);
    // A search that found nothing is cached too, as the base, which spares going through all the
    // fonts again for that character.
    fonts.cp_cache.emplace(cp, found);
    return found;
}

std::vector<TextRun> split_runs(FontSet& fonts, std::string_view text, std::uint32_t base) {
    const std::uint32_t b = resolve_font(fonts.slots, base);
    std::vector<TextRun> runs;
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t cp = unicode::decode_next(text, pos);
        // A dropped character does not end the run, so its neighbours can still share one.
        if (is_dropped_character(cp)) continue;
        const std::uint32_t slot = character_slot(fonts, cp, b);
        // With base 0, two Latin letters, a Chinese character found in slot 7 and another Latin
        // letter give three runs: 0, 7, 0.
        if (runs.empty() || runs.back().slot != slot) runs.push_back({slot, {}});
        unicode::append_utf8(runs.back().text, cp);
    }
    return runs;
}

float run_width(const FontSet& fonts, std::uint32_t slot, std::string_view text, float size) {
    // The dereference relies on make_font_set, which aborts without a usable regular slot, the one
    // drawing_slot falls back to. Advances are in ems: 0.6 at size 20 adds 12.
    const platform::FontFile& font = *fonts.slots[drawing_slot(fonts, slot)].font;
    float width = 0;
    for (std::size_t pos = 0; pos < text.size();) width += font.advance_em(unicode::decode_next(text, pos)) * size;
    return width;
}

}  // namespace vc::render
