/*
 * Formats, compares and serialises key combinations. Reading and writing share one field table, so
 * both directions use the same JSON names.
 */
#include "settings/hotkey.h"

#include "unicode/case.h"

#include <algorithm>
#include <array>

namespace vc::settings {
namespace {

// A new Hotkey member needs an entry here and a larger array size to be stored; same_hotkey lists
// the modifiers separately.
const std::array<jsonio::Field<Hotkey>, 5> kFields{
    jsonio::field<&Hotkey::ctrl>("ctrl"), jsonio::field<&Hotkey::shift>("shift"),
    jsonio::field<&Hotkey::alt>("alt"),   jsonio::field<&Hotkey::win>("win"),
    jsonio::field<&Hotkey::key>("key"),
};

}  // namespace

std::string hotkey_label(const Hotkey& hotkey, bool german) {
    const std::array<std::pair<bool, const char*>, 4> modifiers{{
        {hotkey.ctrl, german ? "Strg" : "Ctrl"},
        {hotkey.shift, german ? "Umschalt" : "Shift"},
        {hotkey.alt, "Alt"},
        {hotkey.win, "Win"},
    }};
    std::string label;
    for (const auto& [on, name] : modifiers) {
        if (!on) continue;
        label += name;
        label += '+';
    }
    // The defaults give "Ctrl+Shift+V", in German "Strg+Umschalt+V"; with no modifier on, the key
    // name stands alone.
    return label + hotkey.key;
}

bool same_hotkey(const Hotkey& a, const Hotkey& b) {
    if (a.ctrl != b.ctrl || a.shift != b.shift || a.alt != b.alt || a.win != b.win) return false;
    // "v" and "V" match here, while the defaulted operator== tells them apart.
    return unicode::equal_ignoring_ascii_case(a.key, b.key);
}

std::expected<Hotkey, jsonio::ReadError> hotkey_from_json(const jsonio::Value& j) {
    return jsonio::read_record<Hotkey>(j, Hotkey{}, kFields, "struct Hotkey");
}

bool read_value(const jsonio::Value& j, Hotkey& out) {
    auto hotkey = hotkey_from_json(j);
    // On failure out keeps its old value and the error details are dropped.
    if (!hotkey) return false;
    out = std::move(*hotkey);
    return true;
}

void write_value(jsonio::JsonWriter& w, const Hotkey& hotkey) { jsonio::write_record<Hotkey>(w, hotkey, kFields); }

}  // namespace vc::settings
