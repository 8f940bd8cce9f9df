/*
 * Draws the overlay page section by section down the shared layout cursor, editing the settings in
 * place. Changes that only need saving come back merged in PageFlags. Those that touch the window
 * or a hotkey are pushed as actions and raise no flag, because their handlers see to marking the
 * settings. The call order in draw_overlay_page is the order on screen.
 */
#include "panel/overlay_page.h"

#include "panel/hotkey_row.h"
#include "ui/button.h"
#include "ui/slider.h"
#include "ui/text_blocks.h"
#include "ui/toggle.h"

namespace vc::panel {
namespace {

void section(PageContext& page, std::string_view key) { ui::section_header(page.ui, page.text(key)); }

PageFlags hiding(PageContext& page, settings::Settings& settings) {
    PageFlags flags;
    section(page, "h.hide");
    flags.general = ui::toggle(page.ui, page.text("hide.enable"), settings.hide_messages);
    // Tested after the toggle, so the sliders come and go in the frame of the press.
    if (settings.hide_messages) {
        // `|=` on bools does not short-circuit: both sliders are drawn even when the flag is
        // already set.
        flags.general |=
            ui::slider(page.ui, "hide.after", page.text("hide.after"), settings.hide_after, 3, 60, 1, " s");
        flags.general |=
            ui::slider(page.ui, "hide.dur", page.text("hide.duration"), settings.hide_duration, 0.2f, 2.0f, 0.1f, " s");
    }
    return flags;
}

// Click-through and topmost change the window itself, which the panel applies after drawing.
PageFlags overlay_behaviour(PageContext& page, settings::Settings& settings) {
    PageFlags flags;
    section(page, "h.overlay");
    flags.general = ui::toggle(page.ui, page.text("start.overlay"), settings.start_overlay);
    // No general flag here: the ApplyWindowStyles handler marks the settings changed after
    // applying the styles.
    if (ui::toggle(page.ui, page.text("overlay.click"), settings.overlay_click_through)) {
        page.push(PanelActionKind::ApplyWindowStyles);
    }
    if (ui::toggle(page.ui, page.text("overlay.top"), settings.always_on_top)) {
        page.push(PanelActionKind::ApplyWindowStyles);
    }
    return flags;
}

PageFlags game_tip(PageContext& page, settings::Settings& settings) {
    PageFlags flags;
    // Once closed, the section takes no space, header included, and it stays closed because the
    // choice is kept in the settings.
    if (settings.game_tip_closed) return flags;
    section(page, "h.tip");
    ui::paragraph(page.ui, page.text("tip.game"), true);
    if (ui::wide_button(page.ui, page.text("tip.ok"), false)) {
        settings.game_tip_closed = true;
        flags.general = true;
    }
    return flags;
}

PageFlags window_and_obs(PageContext& page, settings::Settings& settings) {
    PageFlags flags;
    section(page, "h.window");
    ui::paragraph(page.ui, page.text("window.info"), true);
    if (ui::wide_button(page.ui, page.text("window.reset"), false)) page.push(PanelActionKind::ResetWindow);
    section(page, "h.obs");
    ui::paragraph(page.ui, page.text("obs.info"), true);
    flags.general = ui::toggle(page.ui, page.text("obs.chroma"), settings.obs_chroma);
    return flags;
}

}  // namespace

PageFlags draw_overlay_page(PageContext& page) {
    settings::Settings& settings = page.app.settings;
    PageFlags flags = hiding(page, settings);
    flags |= overlay_behaviour(page, settings);
    section(page, "h.hotkeys");
    draw_hotkey_row(page, HotkeyRow::Settings);
    draw_hotkey_row(page, HotkeyRow::History);
    flags |= game_tip(page, settings);
    flags |= window_and_obs(page, settings);
    return flags;
}

}  // namespace vc::panel
