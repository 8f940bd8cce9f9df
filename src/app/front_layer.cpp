#include "app/pending.h"

#include "panel/dialog_draw.h"

namespace vc::app {

bool front_layer_waiting(const App& app) { return !app.dialogs.empty(); }

// The dialog takes the unmasked input: the mask kept it from everything behind.
void draw_front_layer(App& app, platform::Shell& shell) {
    if (!app.overlay_active && !app.dialogs.empty()) panel::draw_dialog(app, shell, app.input);
}

}  // namespace vc::app
