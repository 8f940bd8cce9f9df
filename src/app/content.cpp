/*
 * Builds a mask from the overlay state, the dialog queue and the what's-new card's rectangle,
 * draws the panel or the overlay with the input filtered by it, and draws the front layer last so
 * that it lands on top.
 */
#include "app/content.h"

#include "app/front_layer.h"
#include "overlay/overlay_draw.h"
#include "panel/settings_panel.h"

namespace vc::app {

void draw_content(App& app, platform::Shell& shell) {
    InputMask mask;
    mask.overlay_active = app.overlay_active;
    mask.dialog_queued = !app.dialogs.empty();
    if (app.whats_new) {
        const update::WhatsNew& card = *app.whats_new;
        mask.whats_new_card = LogicalRect{card.card_x, card.card_y, card.card_w, card.card_h};
    }
    const UiInput input = masked_input(app.input, mask);
    if (app.panel_open) {
        panel::draw_settings_panel(app, shell, input);
    } else {
        overlay::draw_overlay(app, shell, input);
    }
    draw_front_layer(app, shell);
}

}  // namespace vc::app
