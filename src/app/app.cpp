/*
 * Marks settings as changed, drops cached message layouts and saves settings for an App.
 */
#include "app/app.h"

#include "app/autosave.h"

namespace vc::app {

void mark_settings_changed(App& app) { mark_dirty(app.settings_dirty, app.dirty_since, app.frame_time); }

void relayout_all(App& app) {
    ++app.layout_generation;
    for (net::ChatMessage& message : app.messages) message.layout.reset();
}

std::expected<void, platform::IoError> save_settings_if_path(App& app) {
    // Cleared even if the save fails; the result alone reports that.
    app.settings_dirty = false;
    if (!app.settings_path) return {};
    return app.settings.save(*app.settings_path);
}

}  // namespace vc::app
