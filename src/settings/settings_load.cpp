#include "json/document.h"
#include "settings/settings.h"
#include "settings/settings_json.h"

#include <utility>

namespace vc::settings {
namespace {

Settings sanitized(Settings settings) {
    settings.sanitize();
    return settings;
}

// Keeps every member of a damaged document that can be read: starting from the defaults as the writer writes
// them, members are taken one at a time in ascending key order, and each is undone when the whole record can no
// longer be read with it.
Settings salvage(const jsonio::Value& doc) {
    auto merged = jsonio::parse_document(settings_to_json_text(default_settings()));
    jsonio::Object* slots = merged ? merged->get_if<jsonio::Object>() : nullptr;
    if (slots == nullptr) return default_settings();
    if (const jsonio::Object* members = doc.get_if<jsonio::Object>()) {
        for (const auto& [file_key, value] : *members) {
            const auto slot = slots->find(file_key == "auto_update_check" ? "auto_update" : file_key);
            if (slot == slots->end()) continue;
            jsonio::Value previous = std::exchange(slot->second, value);
            if (!settings_from_json(*merged)) slot->second = std::move(previous);
        }
    }
    auto salvaged = settings_from_json(*merged);
    return salvaged ? std::move(*salvaged) : default_settings();
}

// Files of older versions only know fade_enabled.
void apply_legacy_keys(const jsonio::Value& doc, Settings& settings) {
    if (doc.get_if<jsonio::Object>() == nullptr || doc.find("hide_messages") != nullptr) return;
    if (const bool* fade = doc.find_as<bool>("fade_enabled")) settings.hide_messages = *fade;
}

}  // namespace

Settings settings_from_file_bytes(std::string_view bytes) {
    const jsonio::Value doc = jsonio::parse_document(jsonio::skip_byte_order_marks(bytes)).value_or(jsonio::Value());
    auto read = settings_from_json(doc);
    Settings settings = read ? std::move(*read) : salvage(doc);
    apply_legacy_keys(doc, settings);
    return sanitized(std::move(settings));
}

Settings Settings::load(const std::filesystem::path& path) {
    // Only a regular file is read, opened without blocking: a pipe or a device at the path must not hang the start.
    const auto bytes = platform::read_regular_file(path);
    return bytes ? settings_from_file_bytes(*bytes) : sanitized(default_settings());
}

}  // namespace vc::settings
