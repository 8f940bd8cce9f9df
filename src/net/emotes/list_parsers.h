#pragma once

#include "net/chat_records.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

// Turns the emote services' JSON answers into emote lists. Elements that lack a required value, or whose image
// address would not be a plain web URL, are skipped; a value of the wrong shape appends nothing.
namespace vc::net::emotes {

// BetterTTV serves its images from a host of its own; the answers carry only the emote id.
inline constexpr std::string_view kBttvImageBase = "https://cdn.betterttv.net";

// An id we put into a URL path: non-empty, ASCII letters, digits, '_' and '-' only, so it can neither leave its
// path segment nor add a query.
bool is_safe_url_id(std::string_view id);

// An absolute http(s) URL with a non-empty host and none of the characters that could hide a different host or
// start a query ('@', '\\', '?', '#', '%', spaces, controls, non-ASCII).
bool is_plain_web_url(std::string_view url);

// The records of a BetterTTV emote array.
void parse_bttv_emotes(const nlohmann::json& value, std::vector<EmoteDef>& list);
// The records of a 7TV emote set object (its emotes array).
void parse_7tv_emotes(const nlohmann::json& value, std::vector<EmoteDef>& list);
// The records of a FrankerFaceZ set object (its emoticons array).
void parse_ffz_emotes(const nlohmann::json& value, std::vector<EmoteDef>& list);

// The key of a FrankerFaceZ set in an answer's sets object: the id written as compact JSON, so 3 gives "3" while
// "3" (a string) keeps its quotes and an absent id gives "null"; neither of those matches a set.
std::string ffz_set_key(const nlohmann::json& id);

// The seven lists, each picked from its service's whole answer.
enum class EmoteListKind {
    BttvGlobal,
    FfzGlobal,
    SevenTvGlobal,
    BttvChannel,    // Twitch room id
    FfzRoom,        // Twitch room id
    SevenTvTwitch,  // Twitch room id
    SevenTvKick,    // Kick user id
};

EmoteScope scope_of(EmoteListKind kind);
EmoteProvider provider_of(EmoteListKind kind);

// The list a whole answer holds, in document order and not de-duplicated. An answer of the wrong shape (an
// array where keys are needed, say) gives an empty list.
std::vector<EmoteDef> emotes_from_answer(EmoteListKind kind, const nlohmann::json& doc);

}  // namespace vc::net::emotes
