// The Twitch chat path from the wire to a message: a frame's text cut at CR LF, each line parsed, classified and
// built. Property: text that is valid UTF-8 gives messages whose every text is valid UTF-8 (emote ranges count
// code points, and a cut inside a character would break the drawing).
#include "fuzz/fuzz_check.h"
#include "net/twitch/irc_classify.h"
#include "net/twitch/irc_line.h"
#include "net/twitch/message_builder.h"
#include "unicode/utf8.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

namespace {

using namespace vc::net;

void check_message(const ChatMessage& message) {
    FUZZ_CHECK(vc::unicode::is_valid_utf8(message.name));
    FUZZ_CHECK(vc::unicode::is_valid_utf8(message.login));
    FUZZ_CHECK(vc::unicode::is_valid_utf8(message.id));
    for (const MessagePart& part : message.parts) {
        if (const auto* text = std::get_if<TextPart>(&part)) {
            FUZZ_CHECK(vc::unicode::is_valid_utf8(text->text));
        } else {
            FUZZ_CHECK(vc::unicode::is_valid_utf8(std::get<EmotePart>(part).name));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const bool valid = vc::unicode::is_valid_utf8(text);
    while (!text.empty()) {
        const std::size_t end = text.find("\r\n");
        const std::string_view piece = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 2);
        const auto line = twitch::parse_irc_line(piece);
        if (!line) continue;
        // Both builders on every line, whatever its command, besides the one the classifier picks.
        const ChatMessage privmsg = twitch::build_privmsg(*line);
        const auto usernotice = twitch::build_usernotice(*line);
        const twitch::IrcOutcome outcome = twitch::classify_irc(*line);
        if (!valid) continue;
        check_message(privmsg);
        if (usernotice) check_message(*usernotice);
        if (const auto* message = std::get_if<twitch::outcome::Message>(&outcome)) check_message(message->message);
    }
    return 0;
}
