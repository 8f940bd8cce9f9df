/*
 * Starts from the default settings, overrides a few fields and writes the result as JSON into a
 * directory it creates under the given path.
 */
#include "bench_settings.h"

#include "settings/settings.h"
#include "settings/settings_json.h"
#include "support/temp_dir.h"
#include "texts/version.h"

namespace vc::bench {

void write_bench_settings(const std::filesystem::path& app_data, const std::string& twitch_channel) {
    settings::Settings s = settings::default_settings();
    s.twitch_channel = twitch_channel;
    s.start_overlay = true;
    s.auto_update = false;
    s.last_seen_version = std::string(texts::kProgramVersion);
    s.hide_messages = false;
    const std::filesystem::path dir = app_data / "VESKORA Chat";
    // An existing directory is fine here; one that cannot be created throws.
    std::filesystem::create_directories(dir);
    test::write_bytes(dir / "settings.json", settings::settings_to_json_text(s));
}

}  // namespace vc::bench
