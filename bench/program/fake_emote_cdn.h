#pragma once

#include "support/linux/fake_http_server.h"

#include <filesystem>
#include <string>

// The host Twitch emote images come from, serving one animated emote over HTTPS on 127.0.0.2:443 (127.0.0.1:443
// is the chat service's) with a certificate for the real host name.
namespace vc::bench {

inline constexpr const char* kEmoteHost = "static-cdn.jtvnw.net";
inline constexpr const char* kEmoteAddress = "127.0.0.2";

class FakeEmoteCdn {
public:
    FakeEmoteCdn();

    const std::filesystem::path& ca_file() const { return server_.ca_file(); }
    // The emote's id as a chat line's emotes tag names it.
    static std::string emote_id() { return "emotesv2_benchblink"; }
    // Whether the program has asked for the emote's image.
    bool fetched() const { return !server_.requests().empty(); }

private:
    test::FakeHttpServer server_;
};

}  // namespace vc::bench
