/*
 * Draws the controls from top to bottom, each bound to a field of the app's settings that it edits
 * in place. Whatever reports a change is gathered into the returned flags: `layout` for text size,
 * badges and platform marks, `general` for the rest.
 */
#include "panel/chat_page.h"

#include "ui/slider.h"
#include "ui/text_blocks.h"
#include "ui/toggle.h"

#include <cmath>
#include <cstdint>

namespace vc::panel {
namespace {

// The slider works on floats; the list keeps a whole number of messages.
bool max_messages_slider(PageContext& page) {
    std::uint64_t& kept = page.app.settings.max_messages;
    float shown = static_cast<float>(kept);
    // Leaving here without a change keeps the stored count exactly as it was, with no round trip
    // through float.
    if (!ui::slider(page.ui, "max", page.text("maxmsg"), shown, 20, 500, 10, "")) return false;
    kept = static_cast<std::uint64_t>(std::floor(shown));
    return true;
}

}  // namespace

PageFlags draw_chat_page(PageContext& page) {
    settings::Settings& settings = page.app.settings;
    ui::UiContext& ui = page.ui;
    PageFlags flags;

    ui::section_header(ui, page.text("h.text"));
    // `|=` evaluates its right side even when the flag is already set. A short-circuiting `||`
    // would skip drawing later controls after a change.
    flags.layout |= ui::slider(ui, "fs", page.text("fontsize"), settings.font_size, 10, 48, 1, " px");

    ui::section_header(ui, page.text("h.show"));
    flags.layout |= ui::toggle(ui, page.text("badges"), settings.show_badges);
    flags.layout |= ui::toggle(ui, page.text("platform"), settings.show_platform);
    flags.general |= max_messages_slider(page);

    ui::section_header(ui, page.text("h.emotes"));
    ui::paragraph(ui, page.text("emotes.twitch"), true);
    flags.general |= ui::toggle(ui, "BetterTTV (BTTV)", settings.emotes_bttv);
    flags.general |= ui::toggle(ui, "FrankerFaceZ (FFZ)", settings.emotes_ffz);
    flags.general |= ui::toggle(ui, "7TV", settings.emotes_7tv);
    flags.general |= ui::toggle(ui, page.text("animate"), settings.animate_emotes);
    return flags;
}

}  // namespace vc::panel
