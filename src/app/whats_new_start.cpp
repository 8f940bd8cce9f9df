#include "app/whats_new_start.h"

#include "texts/version.h"
#include "update/versions.h"
#include "update/whats_new.h"

namespace vc::app {

// The card is due once per update: a first installation (no settings file before this run), a downgrade and a
// repeated start show none, and every start records the running version as seen.
void prepare_whats_new(App& app) {
    std::string& seen = app.settings.last_seen_version;
    if (seen == texts::kProgramVersion) return;
    const std::optional<update::Version> previous = update::parse_version(seen);
    if (app.settings_existed && (!previous || *previous < update::running_version())) {
        const bool german = app.settings.language == "de";
        if (auto release = update::whats_new(seen, texts::kProgramVersion, german)) {
            update::WhatsNew card;
            card.release = std::move(*release);
            card.previous = seen;
            card.german = german;
            app.whats_new = std::move(card);
        }
    }
    seen = texts::kProgramVersion;
    mark_settings_changed(app);
}

}  // namespace vc::app
