#pragma once

#include "platform/websocket.h"

#include <chrono>
#include <functional>
#include <string>

// Where the chat sources connect, and the clock their idle timers read. Each source thread gets its own copy;
// tests point them at local fakes and drive the clock.
namespace vc::net {

struct SourceEndpoints {
    std::string twitch_chat = "wss://irc-ws.chat.twitch.tv:443";
    platform::WebSocketConnectOptions websocket;
    // Monotonic; the steady clock when empty.
    std::function<std::chrono::steady_clock::time_point()> session_clock;
};

}  // namespace vc::net
