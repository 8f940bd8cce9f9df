/*
 * Reads emote lists out of parsed JSON and tells which scope and provider a list belongs to.
 * emotes_from_answer picks the part of the answer that holds the emotes for its kind and hands it
 * to that service's parser, which appends to the vector it is given. The lookup helpers return
 * pointers into the document, or null for a missing or mistyped value, so parsers skip an element
 * by testing pointers. Image addresses taken from an answer must pass is_plain_web_url, while
 * BetterTTV addresses are built from an id that passes is_safe_url_id.
 */
#include "net/emotes/list_parsers.h"

#include <cstdint>

namespace vc::net::emotes {
namespace {

using nlohmann::json;

// The member `key` of an object; nothing for a missing key or a value that is not an object.
const json* member(const json& value, std::string_view key) {
    // The result points into `value` and copies nothing, so it is valid only while the document
    // lives unchanged.
    if (!value.is_object()) return nullptr;
    const auto it = value.find(key);
    return it == value.end() ? nullptr : &*it;
}

const std::string* string_member(const json& value, std::string_view key) {
    const json* m = member(value, key);
    return m && m->is_string() ? m->get_ptr<const std::string*>() : nullptr;
}

const json* array_member(const json& value, std::string_view key) {
    const json* m = member(value, key);
    return m && m->is_array() ? m : nullptr;
}

// Non-negative integers only: a negative or fractional flags value means nothing.
const std::uint64_t* flags_member(const json& value, std::string_view key) {
    // The JSON parser stores 256 as unsigned, -1 as signed and 1.0 as floating point, so only the
    // first passes this test.
    const json* m = member(value, key);
    return m && m->is_number_unsigned() ? m->get_ptr<const std::uint64_t*>() : nullptr;
}

// An allow-list: a character not named here is refused. Bytes of multi-byte UTF-8 text fall
// outside the ranges whether char is signed or not.
bool url_char_ok(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("-._~/:=+!$&'()*,;").find(c) != std::string_view::npos;
}

// Two places can mark an overlay emote: bit 0 of the element's own flags, or bit 8 (256) of the
// flags in its data. Element flags of 1 decide at once; flags of 0 with data flags of 256 also
// give true, but data flags of 1 give false, because the bit positions differ between the two.
bool seven_tv_zero_width(const json& element) {
    if (const auto* flags = flags_member(element, "flags"); flags && (*flags & 1u) != 0) return true;
    const json* data = member(element, "data");
    if (!data) return false;
    const auto* data_flags = flags_member(*data, "flags");
    return data_flags && (*data_flags & (1u << 8)) != 0;
}

// The picture of a FrankerFaceZ emoticon: the animated map wins over the still one, and "2" (double size) over
// "1". An animated map without either skips the emoticon rather than falling back to the still one.
const std::string* ffz_picture(const json& element) {
    const json* map = member(element, "animated");
    // An "animated" that is null or otherwise not an object counts as absent, and the still map is
    // used.
    if (!map || !map->is_object()) map = member(element, "urls");
    if (!map) return nullptr;
    if (const auto* two = string_member(*map, "2")) return two;
    return string_member(*map, "1");
}

// Appends the emoticons of sets[key] for each id.
void append_ffz_sets(const json& doc, const json* ids, std::size_t count, std::vector<EmoteDef>& list) {
    // `ids` points to `count` consecutive values and is not read when count is 0. Sets are
    // appended in the order of the ids; an id without a set is skipped, and a repeated id appends
    // its set again.
    const json* sets = member(doc, "sets");
    if (!sets || !sets->is_object()) return;
    for (std::size_t i = 0; i < count; ++i) {
        if (const json* set = member(*sets, ffz_set_key(ids[i]))) parse_ffz_emotes(*set, list);
    }
}

}  // namespace

bool is_safe_url_id(std::string_view id) {
    // An empty id would pass the loop below and leave a path that ends at its slash, such as
    // "/v1/room/id/".
    if (id.empty()) return false;
    for (const char c : id) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

bool is_plain_web_url(std::string_view url) {
    std::string_view rest;
    if (url.starts_with("https://")) {
        rest = url.substr(8);
    } else if (url.starts_with("http://")) {
        rest = url.substr(7);
    } else {
        return false;
    }
    if (rest.empty() || rest.front() == '/' || rest.front() == ':') return false;
    for (const char c : rest) {
        if (!url_char_ok(c)) return false;
    }
    return true;
}

void parse_bttv_emotes(const nlohmann::json& value, std::vector<EmoteDef>& list) {
    if (!value.is_array()) return;
    for (const auto& element : value) {
        const auto* code = string_member(element, "code");
        const auto* id = string_member(element, "id");
        // Only the id is restricted, because it becomes part of the address; the code is kept as
        // the service wrote it.
        if (!code || !id || !is_safe_url_id(*id)) continue;
        list.push_back({*code, std::string(kBttvImageBase) + "/emote/" + *id + "/2x", false});
    }
}

void parse_7tv_emotes(const nlohmann::json& value, std::vector<EmoteDef>& list) {
    const json* emotes = array_member(value, "emotes");
    if (!emotes) return;
    for (const auto& element : *emotes) {
        const auto* name = string_member(element, "name");
        const json* data = member(element, "data");
        const json* host = data ? member(*data, "host") : nullptr;
        const auto* base = host ? string_member(*host, "url") : nullptr;
        if (!name || !base) continue;
        // `data` can be dereferenced here: `base` is non-null only if both `host` and `data` were
        // found.
        const json* animated = member(*data, "animated");
        // A missing or non-boolean value counts as a still image and selects the WebP address.
        const bool gif = animated && animated->is_boolean() && animated->get<bool>();
        std::string url = "https:" + *base + (gif ? "/2x.gif" : "/2x.webp");
        if (!is_plain_web_url(url)) continue;
        list.push_back({*name, std::move(url), seven_tv_zero_width(element)});
    }
}

void parse_ffz_emotes(const nlohmann::json& value, std::vector<EmoteDef>& list) {
    const json* emoticons = array_member(value, "emoticons");
    if (!emoticons) return;
    for (const auto& element : *emoticons) {
        const auto* name = string_member(element, "name");
        const auto* picture = ffz_picture(element);
        if (!name || !picture) continue;
        std::string url = picture->starts_with("//") ? "https:" + *picture : *picture;
        if (!is_plain_web_url(url)) continue;
        list.push_back({*name, std::move(url), false});
    }
}

// With the replace handler, a string id holding invalid UTF-8 is written with replacement
// characters; the default handler would throw. The indent of -1 selects the compact form.
std::string ffz_set_key(const nlohmann::json& id) { return id.dump(-1, ' ', false, json::error_handler_t::replace); }

EmoteScope scope_of(EmoteListKind kind) {
    switch (kind) {
        case EmoteListKind::BttvGlobal:
        case EmoteListKind::FfzGlobal:
        case EmoteListKind::SevenTvGlobal:
            return EmoteScope::Global;
        case EmoteListKind::BttvChannel:
        case EmoteListKind::FfzRoom:
        case EmoteListKind::SevenTvTwitch:
            return EmoteScope::TwitchChannel;
        case EmoteListKind::SevenTvKick:
            return EmoteScope::KickChannel;
    }
    return EmoteScope::Global;
}

EmoteProvider provider_of(EmoteListKind kind) {
    switch (kind) {
        case EmoteListKind::BttvGlobal:
        case EmoteListKind::BttvChannel:
            return EmoteProvider::BetterTtv;
        case EmoteListKind::FfzGlobal:
        case EmoteListKind::FfzRoom:
            return EmoteProvider::FrankerFaceZ;
        case EmoteListKind::SevenTvGlobal:
        case EmoteListKind::SevenTvTwitch:
        case EmoteListKind::SevenTvKick:
            return EmoteProvider::SevenTv;
    }
    return EmoteProvider::BetterTtv;
}

std::vector<EmoteDef> emotes_from_answer(EmoteListKind kind, const nlohmann::json& doc) {
    std::vector<EmoteDef> list;
    switch (kind) {
        case EmoteListKind::BttvGlobal:
            parse_bttv_emotes(doc, list);
            break;
        case EmoteListKind::SevenTvGlobal:
            parse_7tv_emotes(doc, list);
            break;
        case EmoteListKind::FfzGlobal:
            if (const json* ids = array_member(doc, "default_sets")) {
                // JSON arrays are stored in a vector, so its data can be passed as pointer and
                // count. A default_sets of [3] looks up sets["3"].
                const auto& items = ids->get_ref<const json::array_t&>();
                append_ffz_sets(doc, items.data(), items.size(), list);
            }
            break;
        case EmoteListKind::BttvChannel:
            // The channel's own emotes come before the shared ones, and either array may be
            // missing without affecting the other. A code present in both appears twice.
            if (const json* own = member(doc, "channelEmotes")) parse_bttv_emotes(*own, list);
            if (const json* shared = member(doc, "sharedEmotes")) parse_bttv_emotes(*shared, list);
            break;
        case EmoteListKind::FfzRoom:
            if (doc.is_object()) {
                const json* room = member(doc, "room");
                const json* set = room ? member(*room, "set") : nullptr;
                // Copied into a local so that one id can go through the same pointer-and-count
                // call as the array of default sets. Without a room or a set it is null.
                const json id = set ? *set : json(nullptr);
                append_ffz_sets(doc, &id, 1, list);
            }
            break;
        case EmoteListKind::SevenTvTwitch:
        case EmoteListKind::SevenTvKick:
            // Channel answers wrap the set in "emote_set", whereas the global answer is the set
            // object itself.
            if (const json* set = member(doc, "emote_set")) parse_7tv_emotes(*set, list);
            break;
    }
    return list;
}

}  // namespace vc::net::emotes
