/*
 * Sets up a TLS server on port 443 that answers a single path, the emote's 2.0 image, with a
 * generated GIF.
 */
#include "fake_emote_cdn.h"

#include "blinking_gif.h"

namespace vc::bench {
namespace {

// Twitch's images at scale 2.0 are this size.
constexpr int kEmotePixels = 56;
// Ten hundredths of a second per frame, so about ten repaints a second.
constexpr int kFrameCs = 10;

test::FakeHttpServerOptions server_options() {
    test::FakeHttpServerOptions options;
    options.tls = true;
    options.cert_names = {kEmoteHost};
    options.address = kEmoteAddress;
    options.port = 443;
    return options;
}

}  // namespace

FakeEmoteCdn::FakeEmoteCdn() : server_(server_options()) {
    test::FakeHttpResponse gif = test::FakeHttpResponse::text(blinking_gif(kEmotePixels, kFrameCs));
    gif.headers = {{"Content-Type", "image/gif"}};
    server_.on("/emoticons/v2/" + emote_id() + "/default/dark/2.0", gif);
}

}  // namespace vc::bench
