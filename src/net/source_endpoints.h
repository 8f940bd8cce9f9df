#pragma once

#include "platform/child_process.h"
#include "platform/websocket.h"

#include <chrono>
#include <filesystem>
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

    // Kick: the site with the channel API, the web API with the realtime credentials, the realtime WebSocket
    // ("{}" is the cluster) and the host of the emote images.
    std::string kick_site = "https://kick.com";
    std::string kick_api = "https://web.kick.com";
    std::string pusher_socket = "wss://ws-{}.pusher.com";
    std::string kick_files = "https://files.kick.com";
    // The realtime service's app key and cluster of the site's own web client, used whenever the web API gives none.
    std::string kick_app_key = "e81c5d02b7a3f9640dce";
    std::string kick_cluster = "us2";
    // The system's curl, which the Kick channel lookup falls back on; tests put a stand-in here.
    platform::ChildProcessRunner run_curl = platform::run_system_curl;

    // YouTube: the web origin every request goes to, and the domains a pasted link may name.
    std::string youtube_origin = "https://www.youtube.com";
    std::string youtube_short_domain = "youtu.be";
    std::string youtube_site_domain = "youtube.com";

    // Trusted for HTTPS besides the system's certificates (tests with their own CA); empty for none.
    std::filesystem::path extra_ca_file;
};

}  // namespace vc::net
