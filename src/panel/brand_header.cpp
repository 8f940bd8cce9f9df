/*
 * Builds one line from left to right: logo if it fits, two title words, then the longest version
 * text that still fits. Widths are measured first and decide what gets drawn; `used` grows with
 * each part, is the x offset of the next one and becomes the return value. The measured version
 * widths live in the app between frames, and the probes are only ever set here, not cleared.
 */
#include "panel/brand_header.h"

#include "render/colour.h"
#include "render/text.h"
#include "texts/version.h"

#include <algorithm>
#include <cmath>

namespace vc::panel {

namespace {

constexpr std::string_view kProductWord = "VESKORA";
constexpr std::string_view kChatWord = " CHAT";
constexpr platform::Color kWhite{1, 1, 1, 1};
constexpr platform::Color kVersionColour{0.7f, 0.73f, 0.78f, 1};
constexpr float kLogoGap = 6.0f;

// Only the System choice goes through the font resolver. Any other choice uses its enum value as
// the slot number, so the two numberings must stay in step.
std::uint32_t title_slot(app::App& app, settings::FontChoice choice) {
    const auto slot = static_cast<std::uint32_t>(choice);
    return choice == settings::FontChoice::System ? render::resolve_font(app.fonts.slots, slot) : slot;
}

// Measured again only when the size or the display scale changed: the header is drawn every frame.
const app::VersionWidthCache& version_widths(app::App& app, float size) {
    // The key is size and scale alone; a version text or slot that could change at run time would
    // have to join it.
    app::VersionWidthCache& cache = app.version_widths;
    if (!cache.valid || cache.size != size || cache.scale != app.scale) {
        cache.long_width = render::text_width(app.fonts, texts::display_version(), render::kSlotWordmark, size);
        cache.short_width = render::text_width(app.fonts, texts::short_version(), render::kSlotWordmark, size);
        cache.size = size;
        cache.scale = app.scale;
        cache.valid = true;
    }
    return cache;
}

}  // namespace

float draw_brand_header(app::App& app, platform::Canvas& canvas, const settings::Theme& theme, float x, float y,
                        float size, float width, float reserve) {
    const std::uint32_t slot = title_slot(app, theme.title_font);
    const platform::Color accent = render::parse_colour_or(theme.accent, 0x07A0F8);
    const float logo = std::round(1.35f * size);
    const float natural = render::text_width(app.fonts, kProductWord, slot, size) +
                          render::text_width(app.fonts, kChatWord, slot, size);
    float used = 0.0f;
    // At size 20 the logo is 27 pixels, so words 150 wide need a width of at least 183.
    if (width >= kLogoGap + logo + natural) {
        // `y` is a baseline, so the logo is centred 0.36 of the text size above it: y 100 and size
        // 20 give a top of 79.
        ui::draw_logo(canvas, app.logos, x, std::round(y - 0.36f * size - 0.5f * logo), logo, app.scale);
        app.probes.logo_drawn = true;
        used = logo + kLogoGap;
    }
    // The ratio uses the whole width, not what the logo left.
    const float ratio = natural > 0.0f ? width / natural : 1.0f;
    // Words 200 wide in 150 pixels are drawn at 0.75 of the size; in 80 pixels the ratio 0.4 is
    // raised to 0.5. The upper limit stops spare width from enlarging them.
    const float text_size = std::clamp(ratio, 0.5f, 1.0f) * size;
    used += render::draw_runs(canvas, app.fonts, kProductWord, slot, x + used, y, text_size, kWhite);
    used += render::draw_runs(canvas, app.fonts, kChatWord, slot, x + used, y, text_size, accent);
    app.probes.word_mark_drawn = true;
    // Words that had to shrink already fill the width, so no version is tried.
    if (ratio < 1.0f) return used;

    const float version_size = std::round(0.72f * size);
    const float gap = std::round(0.45f * size);
    const app::VersionWidthCache& widths = version_widths(app, version_size);
    // Width 300, reserve 40, used 183 and gap 9 leave 68: a long text of 80 is refused, a short
    // one of 50 is taken.
    const float room = width - reserve - used - gap;
    const std::string* text = nullptr;
    float text_width = 0.0f;
    if (widths.long_width <= room) {
        text = &texts::display_version();
        text_width = widths.long_width;
    } else if (widths.short_width <= room) {
        text = &texts::short_version();
        text_width = widths.short_width;
    }
    if (text == nullptr) return used;
    render::draw_runs(canvas, app.fonts, *text, render::kSlotWordmark, x + used + gap, y, version_size, kVersionColour);
    app.probes.version_drawn = true;
    return used + gap + text_width;
}

}  // namespace vc::panel
