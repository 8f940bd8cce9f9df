#include "json/parse.h"
#include "settings/settings.h"
#include "settings/settings_json.h"
#include "unicode/utf8.h"

namespace vc::settings {
namespace {

// Keeps every member of a damaged document that can be read: starting from the defaults as the writer writes
// them, members are taken one at a time in ascending key order, and each is undone when the whole record can no
// longer be read with it.
Settings salvage(const nlohmann::json& doc) {
    const auto defaults_doc = jsonio::parse_json(settings_to_json_text(default_settings()));
    if (!defaults_doc) return default_settings();
    nlohmann::json merged = *defaults_doc;
    if (doc.is_object()) {
        for (const auto& [file_key, value] : doc.items()) {
            const std::string key = file_key == "auto_update_check" ? "auto_update" : file_key;
            const auto slot = merged.find(key);
            if (slot == merged.end()) continue;
            nlohmann::json previous = std::exchange(*slot, value);
            if (!settings_from_json(merged)) *slot = std::move(previous);
        }
    }
    auto salvaged = settings_from_json(merged);
    return salvaged ? std::move(*salvaged) : default_settings();
}

// Files of older versions only know fade_enabled.
void apply_legacy_keys(const nlohmann::json& doc, Settings& settings) {
    if (!doc.is_object() || doc.contains("hide_messages")) return;
    const auto fade = doc.find("fade_enabled");
    if (fade != doc.end() && fade->is_boolean()) settings.hide_messages = fade->get<bool>();
}

Settings read_document(std::string_view text) {
    const auto parsed = jsonio::parse_json(jsonio::skip_byte_order_marks(text));
    const nlohmann::json doc = parsed ? *parsed : nlohmann::json();
    auto read = settings_from_json(doc);
    Settings settings = read ? std::move(*read) : salvage(doc);
    apply_legacy_keys(doc, settings);
    return settings;
}

}  // namespace

Settings Settings::load(const std::filesystem::path& path) {
    const auto text = platform::read_file(path);
    Settings settings = text && unicode::is_valid_utf8(*text) ? read_document(*text) : default_settings();
    settings.sanitize();
    return settings;
}

}  // namespace vc::settings
