#pragma once

#include "platform/font_file.h"
#include "render/glyph_atlas.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The program's font table: the fixed font slots, the faces appended for characters the chosen face lacks, and the
// choice of a slot for every character of a text. UI thread only.
namespace vc::render {

// Fixed slots; 0 to 4 equal the theme's FontChoice values.
inline constexpr std::uint32_t kSlotRegular = 0;
inline constexpr std::uint32_t kSlotSemiBold = 1;
inline constexpr std::uint32_t kSlotBold = 2;
inline constexpr std::uint32_t kSlotBlackItalic = 3;
inline constexpr std::uint32_t kSlotSystem = 4;
inline constexpr std::uint32_t kSlotSystemBold = 5;
inline constexpr std::uint32_t kSlotWordmark = 6;
// Slots from here on are appended by the fallback search.
inline constexpr std::uint32_t kFirstFallbackSlot = 7;

enum class SlotState : std::uint8_t { Embedded, NotLoaded, LoadFailed, Loaded };

struct FontSlot {
    SlotState state = SlotState::LoadFailed;
    std::string file_name;                   // NotLoaded: the system font file read at the slot's first use
    std::optional<platform::FontFile> font;  // Embedded and Loaded; a Loaded face owns the bytes read

    bool usable() const { return state == SlotState::Embedded || state == SlotState::Loaded; }
};

// A system font file that the fallback search may still take characters from.
struct FallbackCandidate {
    std::string file_name;
    // The first read is kept, so a later search for another character looks at the face in memory instead of
    // reading the file from disk again on the UI thread.
    bool read = false;
    std::optional<platform::FontFile> font;  // nothing after a read: not a font we can use
};

// Consecutive characters of a text drawn with one slot.
struct TextRun {
    std::uint32_t slot = 0;
    std::string text;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

struct FontSet {
    std::vector<FontSlot> slots;
    std::vector<FallbackCandidate> candidates;  // in search order; shrinks as files are taken or prove unreadable
    std::unordered_map<char32_t, std::uint32_t> cp_cache;  // slot chosen for a character its run's face lacked
    float scale = 1;  // max(display scale, 0.5): multiplies text sizes into raster pixel sizes
    GlyphAtlas atlas;
};

// The seven fixed slots (Segoe UI and Segoe UI Bold read at first use), the fallback files and the scale. Ends the
// program when the embedded Regular face, which every unusable slot falls back to, cannot be read.
FontSet make_font_set(float display_scale);

// round(scale x size), halves away from zero, clamped to 4..400.
std::uint16_t raster_pixel_size(float scale, float size);

// Loads slot 4 or 5 on first use; gives the slot itself when usable, else 0 for 4 and 2 for 5. Other slots come
// back unchanged, usable or not.
std::uint32_t resolve_font(std::vector<FontSlot>& slots, std::uint32_t slot);

// The slot that draws and measures for a run's slot: itself when usable, else 0.
std::uint32_t drawing_slot(const FontSet& fonts, std::uint32_t slot);

// Control characters are never drawn or measured: no run receives them.
constexpr bool is_dropped_character(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

// The slot for a character that is not dropped, in a text whose base slot resolve_font gave as `base`. May read
// fallback files, append slots and fill cp_cache.
std::uint32_t character_slot(FontSet& fonts, char32_t cp, std::uint32_t base);

// The text cut into runs by slot, control characters dropped.
std::vector<TextRun> split_runs(FontSet& fonts, std::string_view text, std::uint32_t base);

// The width in logical pixels of a text drawn in one slot: the sum of its advances at the size, no kerning.
float run_width(const FontSet& fonts, std::uint32_t slot, std::string_view text, float size);

}  // namespace vc::render
