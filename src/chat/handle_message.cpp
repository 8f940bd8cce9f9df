#include "chat/handle_message.h"

#include "chat/emote_lookup.h"

#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace vc::chat {

namespace {

// Built-in images are never downloaded.
constexpr std::string_view kBuiltinPrefix = "local:";

void request_images(app::App& app, const std::vector<net::MessagePart>& parts) {
    for (const net::MessagePart& part : parts) {
        const auto* emote = std::get_if<net::EmotePart>(&part);
        // The pending entry also keeps a url named twice in one message from being requested twice.
        if (emote == nullptr || emote->url.starts_with(kBuiltinPrefix) || app.images.has(emote->url)) continue;
        app.images.add_pending(emote->url);
        ++app.images_in_flight;
        // A closed channel means the workers are gone; the entry stays pending and is not retried.
        if (app.image_tx) (void)app.image_tx->send(emote->url);
    }
}

}  // namespace

bool handle_chat_message(app::App& app, net::ChatMessage message) {
    message.time = app.frame_time;
    message.parts =
        resolve_emotes(std::move(message.parts), app.emotes, message.platform, enabled_providers(app.settings));
    request_images(app, message.parts);
    const bool system = message.platform == net::kPlatformSystem;
    const bool added = app.messages.push(std::move(message), app.settings);
    if (added && !system && app.message_scroll > 0.0f) ++app.unseen;
    return added;
}

}  // namespace vc::chat
