/*
 * Carries a message through emote resolution and image requests into the list, and counts it as
 * unseen if it was added while message_scroll was above zero.
 */
#include "chat/handle_message.h"

#include "chat/emote_lookup.h"
#include "chat/image_requests.h"

#include <utility>
#include <variant>

namespace vc::chat {

namespace {

void request_images(app::App& app, const std::vector<net::MessagePart>& parts) {
    for (const net::MessagePart& part : parts) {
        if (const auto* emote = std::get_if<net::EmotePart>(&part)) request_image(app, emote->url);
    }
}

}  // namespace

bool handle_chat_message(app::App& app, net::ChatMessage message) {
    message.time = app.frame_time;
    message.parts =
        resolve_emotes(std::move(message.parts), app.emotes, message.platform, enabled_providers(app.settings));
    request_images(app, message.parts);
    // Read before the push, which moves the message away. The program's own lines never raise the
    // unseen count.
    const bool system = message.platform == net::kPlatformSystem;
    const bool added = app.messages.push(std::move(message), app.settings);
    if (added && !system && app.message_scroll > 0.0f) ++app.unseen;
    return added;
}

}  // namespace vc::chat
