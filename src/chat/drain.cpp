/*
 * Empties the worker threads' event channel into App on the UI thread, up to a fixed number of
 * events per call. drain_events receives one event at a time and apply picks the handler by event
 * type. Statuses, messages and the two channel ids are tied to a connection: their generation is
 * compared with app.sources, and a stale one is dropped. Removals, emote lists and images skip
 * that comparison. A channel id also starts emote fetches, which are handed app.event_tx.
 */
#include "chat/drain.h"

#include "chat/handle_message.h"
#include "net/emote_fetch_start.h"
#include "platform/free_memory.h"
#include "texts/text_table.h"
#include "unicode/case.h"

#include <algorithm>
#include <string>
#include <type_traits>
#include <utility>

namespace vc::chat {
namespace {

using app::App;
namespace event = net::event;

// The enumerator's value is the index into app.announced, so that array needs an element for every
// source a status can name.
std::size_t slot(net::ChatSource source) { return static_cast<std::size_t>(source); }

// Twitch takes the name from running_twitch_channel, the other two from the settings as they are
// now. A value outside the three enumerators gives an empty label.
std::string connected_label(const App& app, net::ChatSource source) {
    switch (source) {
        case net::ChatSource::Twitch:
            return "Twitch #" + app.running_twitch_channel;
        case net::ChatSource::YouTube:
            return "YouTube " + app.settings.youtube_channel;
        case net::ChatSource::Kick:
            return "Kick " + app.settings.kick_channel;
    }
    return {};
}

// Pushes straight into the list instead of going through handle_chat_message, so the time has to
// be set here, the text is not searched for emotes and app.unseen stays as it is.
void push_connected_line(App& app, net::ChatSource source) {
    const bool german = app.settings.language == "de";
    net::ChatMessage line;
    std::string text(texts::lookup_text(german, "sys.connected"));
    text += ' ';
    text += connected_label(app, source);
    line.parts.emplace_back(net::TextPart{std::move(text)});
    line.notice = true;
    line.platform = net::kPlatformSystem;
    line.time = app.frame_time;
    app.messages.push(std::move(line), app.settings);
}

void apply_status(App& app, event::Status status, std::uint64_t generation) {
    // A stopped thread's last words (its final Off above all) must not overwrite its successor's state.
    if (!app.sources.is_current(status.source, generation)) return;
    // The flag lets a source announce itself once: while it stays set, a reconnect only updates
    // the state. This test has to come before set_state, which receives the moved-from
    // status.state.
    if (std::holds_alternative<net::SourceConnected>(status.state) && !app.announced[slot(status.source)]) {
        app.announced[slot(status.source)] = true;
        push_connected_line(app, status.source);
    }
    app.sources.set_state(status.source, std::move(status.state));
}

void apply_message(App& app, net::ChatMessage message, std::uint64_t generation) {
    // For other messages the platform number doubles as the ChatSource value. The program's own
    // lines belong to no source, so they have no generation to compare.
    if (message.platform != net::kPlatformSystem) {
        const auto source = static_cast<net::ChatSource>(message.platform);
        if (!app.sources.is_current(source, generation)) return;
    }
    handle_chat_message(app, std::move(message));
}

// Removals apply whether or not the platform's thread still runs: what a moderator removed stays removed. They
// never reach the program's own lines.
template <class Match>
void remove_messages(App& app, net::ChatSource source, Match match) {
    if (!net::is_platform(source)) return;
    const auto platform = static_cast<std::uint8_t>(source);
    // retain keeps what the predicate accepts, hence the negated match. Removing the login "bob"
    // from Twitch keeps a Kick message by "bob", because the platform differs.
    app.messages.retain([&](const net::ChatMessage& m) { return m.platform != platform || !match(m); });
}

void apply_room_id(App& app, event::TwitchRoomId room, std::uint64_t generation) {
    // A replaced connection's room would fetch the old channel's lists over the new ones.
    if (!app.sources.is_current(net::ChatSource::Twitch, generation)) return;
    // Until the new channel's lists arrive its emote names stay text rather than showing the old channel's.
    app.emotes.clear_scope(net::EmoteScope::TwitchChannel);
    // Stored first, as the fetch below reads it from app. Without an event sender the id is still
    // kept, but no fetch starts.
    app.twitch_room_id = std::move(room.room_id);
    if (app.event_tx) net::start_twitch_channel_emote_fetches(*app.event_tx, app.twitch_room_id, app.emote_endpoints);
}

void apply_kick_user_id(App& app, event::KickUserId user, std::uint64_t generation) {
    if (!app.sources.is_current(net::ChatSource::Kick, generation)) return;
    // The Kick channel's lists are dropped by the Kick connect, not here.
    app.kick_user_id = std::move(user.user_id);
    if (app.event_tx) net::start_kick_channel_emote_fetch(*app.event_tx, app.kick_user_id, app.emote_endpoints);
}

bool uses_image(const net::ChatMessage& message, std::string_view url) {
    return std::ranges::any_of(message.parts, [&](const net::MessagePart& part) {
        const auto* emote = std::get_if<net::EmotePart>(&part);
        return emote && emote->url == url;
    });
}

// The order matters: the image is stored before any layout is dropped, so the next layout finds
// the result. The count stops at zero, so a result that was never counted cannot take it below.
void apply_image(App& app, platform::Canvas& canvas, const net::EmoteStrip& strip) {
    if (app.images_in_flight > 0) --app.images_in_flight;
    app.images.store(strip, app.frame_time, canvas);
    // Only the messages showing this image are laid out again, with its real size or its name as text.
    for (net::ChatMessage& message : app.messages) {
        // Testing the layout first spares the scan of the parts for messages that are waiting to
        // be laid out anyway.
        if (message.layout && uses_image(message, strip.url)) message.layout.reset();
    }
}

// Visits event.kind as an lvalue, so each handler gets a mutable reference and can move strings
// and lists out of it.
void apply(App& app, platform::Canvas& canvas, net::ChatEvent event) {
    const std::uint64_t generation = event.generation;
    std::visit(
        [&]<class Event>(Event& e) {
            if constexpr (std::is_same_v<Event, event::Status>) {
                apply_status(app, std::move(e), generation);
            } else if constexpr (std::is_same_v<Event, event::Message>) {
                apply_message(app, std::move(e.message), generation);
            } else if constexpr (std::is_same_v<Event, event::ClearUser>) {
                // The comparison is exact, so the lower-cased login finds only messages whose
                // stored login is lower case too.
                const std::string login = unicode::to_lower(e.login);
                remove_messages(app, e.source, [&](const net::ChatMessage& m) { return m.login == login; });
            } else if constexpr (std::is_same_v<Event, event::ClearPlatform>) {
                remove_messages(app, e.source, [](const net::ChatMessage&) { return true; });
            } else if constexpr (std::is_same_v<Event, event::DeleteMessage>) {
                remove_messages(app, e.source, [&](const net::ChatMessage& m) { return m.id == e.id; });
            } else if constexpr (std::is_same_v<Event, event::TwitchRoomId>) {
                apply_room_id(app, std::move(e), generation);
            } else if constexpr (std::is_same_v<Event, event::KickUserId>) {
                apply_kick_user_id(app, std::move(e), generation);
            } else if constexpr (std::is_same_v<Event, event::EmoteList>) {
                app.emotes.replace(e.scope, e.provider, std::move(e.emotes));
            } else {
                // A new event type without a branch of its own stops the build here instead of
                // being handled as an image.
                static_assert(std::is_same_v<Event, event::EmoteImage>);
                apply_image(app, canvas, e.strip);
            }
        },
        event.kind);
}

}  // namespace

std::size_t drain_events(App& app, platform::Canvas& canvas) {
    // Without a receiver the backlog flag also keeps its value.
    if (!app.event_rx) return 0;
    std::size_t applied = 0;
    while (applied < kEventsPerFrame) {
        std::optional<net::ChatEvent> event = app.event_rx->try_receive();
        if (!event) break;
        apply(app, canvas, std::move(*event));
        ++applied;
    }
    // Reaching the limit counts as a backlog even if the channel is now empty; the next shorter
    // drain clears it. With 900 events waiting and none added, three frames apply 400, 400 and
    // 100, and memory is returned after the third only.
    const bool backlog = applied == kEventsPerFrame;
    if (app.drain.backlog && !backlog) platform::return_free_memory();
    app.drain.backlog = backlog;
    return applied;
}

}  // namespace vc::chat
