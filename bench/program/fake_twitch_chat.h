#pragma once

#include "support/linux/fake_ws_server.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

// The Twitch chat service as the program meets it: IRC over a TLS WebSocket on 127.0.0.1:443 with a certificate
// for the real host name. One connection at a time, driven from one thread.
namespace vc::bench {

class FakeTwitchChat {
public:
    FakeTwitchChat();

    // The CA the program has to trust for the certificate.
    const std::filesystem::path& ca_file() const { return server_.ca_file(); }

    // Takes the program's connection and answers its login up to the JOIN as the server does. Gives an error text,
    // empty on success.
    std::string accept_login(std::chrono::milliseconds limit);
    const std::string& channel() const { return channel_; }

    // All lines in one WebSocket text frame, separated by "\r\n" as the server does when several are due at once.
    // False when the program is gone or stopped reading for seconds.
    bool send_lines(std::span<const std::string> lines);

    // Reads whatever the program sent meanwhile and answers its keep-alive PINGs, so a long run never times out.
    void answer_pings();

private:
    // One line from the program, empty when none came in time.
    std::string next_line(std::chrono::milliseconds limit);

    test::FakeWsServer server_;
    std::unique_ptr<test::FakeWsConnection> connection_;
    std::string nick_;
    std::string channel_;
};

}  // namespace vc::bench
