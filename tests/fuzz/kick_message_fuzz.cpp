// Kick chat events from the wire to a message: the bytes as a Pusher frame, as a message's data object, and as the
// text of a message. Properties: the parts rebuild the text exactly (every emote part from one whole token with a
// numeric id), no text part is empty, and badges are unique and ascending.
#include "fuzz/fuzz_check.h"
#include "json/parse.h"
#include "net/kick/kick_events.h"
#include "net/kick/kick_message.h"
#include "net/kick/pusher.h"
#include "unicode/utf8.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace {

using namespace vc::net;

// A made-up base for emote URLs, handed to the parser and expected back at the start of each
// emote's URL.
constexpr std::string_view kFiles = "https://files.fuzz";

bool all_digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Walks the parts with a byte offset into the content, which moves only past text that matched.
// For "hi [emote:37:Kappa]" the text part moves it to 3 and the emote part to 19, the content's
// size.
void check_message(const ChatMessage& message, const nlohmann::json& data) {
    FUZZ_CHECK(message.platform == kPlatformKick);
    FUZZ_CHECK(std::is_sorted(message.badges.begin(), message.badges.end()));
    // Finds only neighbouring duplicates, which is enough because the order was checked first.
    FUZZ_CHECK(std::adjacent_find(message.badges.begin(), message.badges.end()) == message.badges.end());
    // Throws when the content is absent or not a string, so accepting such data also stops the
    // run.
    const std::string& content = data.at("content").get_ref<const std::string&>();
    std::size_t at = 0;
    for (const MessagePart& part : message.parts) {
        if (const auto* text = std::get_if<TextPart>(&part)) {
            FUZZ_CHECK(!text->text.empty());
            FUZZ_CHECK(content.compare(at, text->text.size(), text->text) == 0);
            at += text->text.size();
            continue;
        }
        const auto& emote = std::get<EmotePart>(part);
        const std::string prefix = std::string(kFiles) + "/emotes/";
        FUZZ_CHECK(emote.url.starts_with(prefix) && emote.url.ends_with("/fullsize"));
        // 9 is the length of "/fullsize"; what remains between prefix and suffix is the id.
        const std::string id = emote.url.substr(prefix.size(), emote.url.size() - prefix.size() - 9);
        FUZZ_CHECK(all_digits(id));
        // A token may carry a name or only the id. In the second form the id must serve as the
        // name, so "[emote:37]" gives an emote named "37".
        const std::string full = "[emote:" + id + ":" + emote.name + "]";
        const std::string bare = "[emote:" + id + "]";
        if (content.compare(at, full.size(), full) == 0) {
            at += full.size();
        } else {
            FUZZ_CHECK(emote.name == id && content.compare(at, bare.size(), bare) == 0);
            at += bare.size();
        }
    }
    // Catches content left over after the last part, which the comparisons above would not notice.
    FUZZ_CHECK(at == content.size());
    if (vc::unicode::is_valid_utf8(content)) {
        for (const MessagePart& part : message.parts) {
            if (const auto* text = std::get_if<TextPart>(&part)) FUZZ_CHECK(vc::unicode::is_valid_utf8(text->text));
        }
    }
}

// Data the parser refuses is a valid outcome; only an accepted message has properties to hold.
void check_data(const nlohmann::json& data) {
    if (const auto message = kick::parse_kick_message(data, kFiles)) check_message(*message, data);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    if (const auto frame = kick::read_pusher_event(text)) {
        const kick::KickOutcome outcome = kick::kick_event_outcome(*frame, kFiles);
        if (const auto* send = std::get_if<kick::kick_outcome::Send>(&outcome)) {
            // The outcome holds no source text to compare with, so the frame's data is parsed
            // again beside its content.
            if (std::holds_alternative<event::Message>(send->event)) check_data(frame->data);
        }
    }
    // Without the Pusher frame around it, an input reaches the message parser more easily.
    if (const auto data = vc::jsonio::parse_json(text)) check_data(*data);
    if (vc::unicode::is_valid_utf8(text)) {
        nlohmann::json data;
        // Here the input is the content itself, so emote tokens can be varied without keeping any
        // JSON intact.
        data["content"] = std::string(text);
        check_data(data);
    }
    return 0;
}
