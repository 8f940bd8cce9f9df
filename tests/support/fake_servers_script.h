#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The fixed script of the fake_servers program, which serves the Windows network tests from Linux beside wine:
// the routes and WebSocket behaviours it offers, and the environment variables through which its runner hands
// the tests its addresses. Both sides include this, so they cannot drift apart.
namespace vc::test::fake_script {

using namespace std::chrono_literals;

inline constexpr const char* kHttpEnv = "VESKORA_FAKE_HTTP";  // "http://127.0.0.1:<port>"
inline constexpr const char* kWsEnv = "VESKORA_FAKE_WS";      // "ws://127.0.0.1:<port>"

// HTTP. Every path not listed here gets a 404.
// The request as the server read it: "<method> <target>", one "<name>: <value>" line a header, a blank line, the
// body.
inline constexpr std::string_view kEcho = "/echo";
// "/redirect-<status>" answers with that status and Location "/echo?from=<status>".
inline constexpr std::array<int, 5> kRedirectStatuses{301, 302, 303, 307, 308};
inline std::string redirect_path(int status) { return "/redirect-" + std::to_string(status); }
inline constexpr std::string_view kLoop = "/loop";  // redirects to itself
// "/status-<status>" answers with that status and a short text.
inline constexpr std::array<int, 3> kErrorStatuses{400, 410, 500};
inline std::string status_path(int status) { return "/status-" + std::to_string(status); }
// big_body() with Content-Length, and the same chunked; larger than a read of the backends.
inline constexpr std::string_view kBig = "/big";
inline constexpr std::string_view kBigChunked = "/big-chunked";
inline constexpr std::size_t kBigSize = 200'000;
// Announces kBigSize bytes, sends kCutAt of them and drops the connection.
inline constexpr std::string_view kCut = "/cut";
inline constexpr std::size_t kCutAt = 1000;
// big_body(kTrickleSize), a byte every kTricklePause: never a silence as long as a read time-out.
inline constexpr std::string_view kTrickle = "/trickle";
inline constexpr std::size_t kTrickleSize = 1000;
inline constexpr auto kTricklePause = 100ms;
// Reads the request and never answers.
inline constexpr std::string_view kSilent = "/silent";

inline std::string big_body(std::size_t size = kBigSize) {
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>('a' + i % 26);
    return s;
}

// WebSocket, by the target of the upgrade request; every other target is dropped after the upgrade.
// Echoes each text message; answers a close frame with a close frame of the same payload, then drops.
inline constexpr std::string_view kWsEcho = "/echo";
// kWsPartialMessage in one frame, cut after kWsPartialCut bytes of the frame for kWsPause, then echoes.
inline constexpr std::string_view kWsPartialFrame = "/partial-frame";
// kWsPartialMessage in two frames (text without FIN, then continuation) kWsPause apart, then echoes.
inline constexpr std::string_view kWsFragments = "/fragments";
inline constexpr std::string_view kWsPartialMessage = "a message that arrives in two parts";
inline constexpr std::size_t kWsPartialCut = 12;
inline constexpr auto kWsPause = 700ms;  // well past the 400 ms read time-out of the chat sessions
// Sends a ping with kWsPingPayload, then the text "pong:<the pong's payload>" once the client's pong came (or
// "no pong" after a while), then echoes.
inline constexpr std::string_view kWsPing = "/ping";
// Empty: wine's WinHTTP leaves a ping's payload unread (it then takes those bytes for the next frame) and answers
// with an empty pong.
inline constexpr std::string_view kWsPingPayload = "";
// Sends a close frame with kWsCloseCode and kWsCloseReason, waits for the client's, then drops.
inline constexpr std::string_view kWsClose = "/close";
inline constexpr std::uint16_t kWsCloseCode = 1001;
inline constexpr std::string_view kWsCloseReason = "going away";

}  // namespace vc::test::fake_script
