#pragma once

#include "chat/message_layout.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// The records that cross from the worker threads to the UI thread: plain values, moved into the event channel and
// owned by the UI thread from then on.
namespace vc::net {

enum class ChatSource : std::uint8_t { Twitch = 0, YouTube = 1, Kick = 2 };
inline constexpr std::size_t kChatSourceCount = 3;

// The platform field of a message: a ChatSource, or System for the program's own lines.
inline constexpr std::uint8_t kPlatformTwitch = 0;
inline constexpr std::uint8_t kPlatformYouTube = 1;
inline constexpr std::uint8_t kPlatformKick = 2;
inline constexpr std::uint8_t kPlatformSystem = 3;

// A message holds each kind at most once, in ascending order.
enum class BadgeKind : std::uint8_t { Broadcaster = 0, Moderator = 1, Vip = 2, Subscriber = 3 };

struct TextPart {
    std::string text;
    friend bool operator==(const TextPart&, const TextPart&) = default;
};

// An image URL (also the image cache key) or a built-in "local:" key; the name is drawn as text when the image
// fails. A zero-width emote is drawn over the emote before it.
struct EmotePart {
    std::string url;
    std::string name;
    bool zero_width = false;
    friend bool operator==(const EmotePart&, const EmotePart&) = default;
};

using MessagePart = std::variant<TextPart, EmotePart>;

// RGBA, each 0..1.
using Rgba = std::array<float, 4>;

struct ChatMessage {
    std::string id;     // the service's id, key of single-message deletion; "" when none
    std::string login;  // lower case
    std::string name;
    std::vector<BadgeKind> badges;
    std::vector<MessagePart> parts;
    std::optional<chat::MessageLayout> layout;  // cached by the drawing; dropped whenever it may be stale
    std::uint64_t seq = 0;                      // set on append
    double time = 0.0;                          // arrival, frame-clock seconds
    std::optional<Rgba> colour;
    bool action = false;
    bool notice = false;
    bool highlighted = false;
    std::uint8_t platform = kPlatformTwitch;
};

// Adds a badge keeping the list unique; sort_badges puts it in order once all are read.
void add_badge(std::vector<BadgeKind>& badges, BadgeKind kind);
void sort_badges(std::vector<BadgeKind>& badges);

// A user's "#RRGGBB" name colour as RGBA with alpha 1; nothing for an invalid colour.
std::optional<Rgba> colour_from_hex(std::string_view hex);

struct SourceOff {
    friend bool operator==(const SourceOff&, const SourceOff&) = default;
};
struct SourceConnecting {
    friend bool operator==(const SourceConnecting&, const SourceConnecting&) = default;
};
struct SourceConnected {
    friend bool operator==(const SourceConnected&, const SourceConnected&) = default;
};
struct SourceError {
    std::string text;
    friend bool operator==(const SourceError&, const SourceError&) = default;
};
using SourceState = std::variant<SourceOff, SourceConnecting, SourceConnected, SourceError>;

enum class EmoteScope : std::uint8_t { Global = 0, TwitchChannel = 1, KickChannel = 2 };
enum class EmoteProvider : std::uint8_t { BetterTtv = 0, FrankerFaceZ = 1, SevenTv = 2 };
inline constexpr std::size_t kEmoteScopeCount = 3;
inline constexpr std::size_t kEmoteProviderCount = 3;

struct EmoteDef {
    std::string name;  // matched as exact bytes
    std::string url;
    bool zero_width = false;
    friend bool operator==(const EmoteDef&, const EmoteDef&) = default;
};

// A decoded emote: all frames side by side in one RGBA8 strip, rows from the top. No delays: the image failed.
struct EmoteStrip {
    std::string url;
    std::optional<std::vector<std::uint32_t>> delays;
    std::vector<std::uint8_t> rgba;
    std::uint32_t cell_w = 0;
    std::uint32_t cell_h = 0;
    std::uint32_t frames = 0;
};

// A strip the UI thread may upload: at least one frame, one delay per frame, cells at least 1 x 1 and exactly
// frames x cell_w x cell_h x 4 bytes.
bool strip_is_usable(const EmoteStrip& strip);

namespace event {
struct Status {
    SourceState state;
    ChatSource source;
};
struct Message {
    ChatMessage message;
};
struct ClearUser {
    std::string login;
    ChatSource source;
};
struct ClearPlatform {
    ChatSource source;
};
struct DeleteMessage {
    std::string id;
    ChatSource source;
};
struct TwitchRoomId {
    std::string room_id;
};
struct KickUserId {
    std::string user_id;
};
struct EmoteList {
    std::vector<EmoteDef> emotes;
    EmoteScope scope;
    EmoteProvider provider;
};
struct EmoteImage {
    EmoteStrip strip;
};
}  // namespace event

// What a worker sends to the UI thread. Source threads stamp their events with the generation they were started
// with, so the drain can tell a stopped thread's late events from its successor's; other workers leave it 0.
struct ChatEvent {
    std::variant<event::Status, event::Message, event::ClearUser, event::ClearPlatform, event::DeleteMessage,
                 event::TwitchRoomId, event::KickUserId, event::EmoteList, event::EmoteImage>
        kind;
    std::uint64_t generation = 0;
};

}  // namespace vc::net
