#pragma once

#include "json/record.h"

#include <string>

namespace vc::settings {

// A global key combination: up to four modifiers and one key, stored by the key's name as the user typed it.
struct Hotkey {
    bool ctrl = true;
    bool shift = true;
    bool alt = false;
    bool win = false;
    std::string key = "V";
    friend bool operator==(const Hotkey&, const Hotkey&) = default;
};

// The display text: the modifiers that are on, in the order Ctrl, Shift, Alt, Win (German: Strg, Umschalt, Alt,
// Win), joined with '+', then '+' and the key name exactly as stored.
std::string hotkey_label(const Hotkey& hotkey, bool german);

// Two hotkeys are the same when their modifiers match and their key names match ignoring ASCII case.
bool same_hotkey(const Hotkey& a, const Hotkey& b);

// Reads a hotkey object or array; each missing member takes its value from the Hotkey default on its own.
std::expected<Hotkey, jsonio::ReadError> hotkey_from_json(const jsonio::Value& j);

bool read_value(const jsonio::Value& j, Hotkey& out);
void write_value(jsonio::JsonWriter& w, const Hotkey& hotkey);

}  // namespace vc::settings
