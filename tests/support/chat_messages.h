#pragma once

#include "net/chat_records.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// Small builders for the chat messages the message-list tests feed in.
namespace vc::test {

inline net::MessagePart text(std::string s) { return net::TextPart{std::move(s)}; }

inline net::MessagePart emote(std::string url, std::string name, bool zero_width = false) {
    return net::EmotePart{std::move(url), std::move(name), zero_width};
}

inline net::ChatMessage chat_message(std::vector<net::MessagePart> parts, std::string login = "viewer",
                                     std::string name = "Viewer", std::uint8_t platform = net::kPlatformTwitch) {
    net::ChatMessage message;
    message.login = std::move(login);
    message.name = std::move(name);
    message.parts = std::move(parts);
    message.platform = platform;
    return message;
}

// Parts as Text"..." and Emote[name url], for failure messages.
inline std::string describe(const std::vector<net::MessagePart>& parts) {
    std::string out;
    for (const net::MessagePart& part : parts) {
        if (const auto* t = std::get_if<net::TextPart>(&part)) {
            out += "Text\"" + t->text + "\" ";
        } else {
            const auto& e = std::get<net::EmotePart>(part);
            out += "Emote[" + e.name + " " + e.url + (e.zero_width ? " zero-width" : "") + "] ";
        }
    }
    return out;
}

// One line of text from an ordinary viewer.
inline net::ChatMessage chat_line(std::string line, std::uint8_t platform = net::kPlatformTwitch) {
    return chat_message({text(std::move(line))}, "viewer", "Viewer", platform);
}

// The program's own line, built the way the connection and welcome lines are.
inline net::ChatMessage system_line(std::string line) {
    net::ChatMessage message = chat_message({text(std::move(line))}, "", "", net::kPlatformSystem);
    message.notice = true;
    return message;
}

}  // namespace vc::test
