#include "app/front_layer.h"

#include "panel/dialog_draw.h"
#include "panel/whats_new_card.h"

namespace vc::app {

bool front_layer_waiting(const App& app) { return !app.dialogs.empty() || app.whats_new.has_value(); }

// Both take the unmasked input: the mask kept it from everything behind. A queued dialog goes first and the card
// waits behind it, neither drawn nor counting down.
void draw_front_layer(App& app, platform::Shell& shell) {
    if (!app.overlay_active && !app.dialogs.empty()) {
        panel::draw_dialog(app, shell, app.input);
        if (app.whats_new) app.whats_new->counted_at.reset();
    } else {
        panel::draw_whats_new_card(app, shell, app.input);
    }
}

}  // namespace vc::app
