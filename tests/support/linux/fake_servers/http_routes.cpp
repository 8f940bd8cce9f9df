/*
 * Fills a fake HTTP server with answers that a client picks by path. One route computes its answer
 * from the request; the others hold responses prepared here, such as redirects, error statuses and
 * a large body sent whole, chunked or cut short. Paths, statuses and sizes come from the shared
 * script header, so both ends of a test can use the same constants.
 */
#include "support/linux/fake_servers/http_routes.h"

#include "support/fake_servers_script.h"

#include <string>

namespace vc::test {

namespace script = fake_script;

namespace {

FakeHttpResponse echo(const FakeHttpRequest& request) {
    std::string text = request.method + " " + request.target + "\n";
    for (const auto& [name, value] : request.headers) text += name + ": " + value + "\n";
    text += "\n" + request.body;
    return FakeHttpResponse::text(std::move(text));
}

}  // namespace

void add_script_routes(FakeHttpServer& server) {
    server.on(std::string(script::kEcho), echo);
    for (const int status : script::kRedirectStatuses) {
        // A status of 302 gives a target ending in ?from=302, so the target that echo() writes
        // back tells which redirect led there.
        server.on(script::redirect_path(status),
                  FakeHttpResponse::redirect(status, std::string(script::kEcho) + "?from=" + std::to_string(status)));
    }
    // Redirects to its own path, so a client that follows redirects gets no further until its own
    // limit stops it.
    server.on(std::string(script::kLoop), FakeHttpResponse::redirect(302, std::string(script::kLoop)));
    for (const int status : script::kErrorStatuses) {
        server.on(script::status_path(status), FakeHttpResponse::text("status " + std::to_string(status), status));
    }

    const FakeHttpResponse big = FakeHttpResponse::text(script::big_body());
    server.on(std::string(script::kBig), big);
    FakeHttpResponse chunked = big;
    chunked.chunked = true;
    chunked.piece = 50'000;
    server.on(std::string(script::kBigChunked), chunked);
    FakeHttpResponse cut = big;
    cut.cut = FakeHttpResponse::Cut::Drop;
    cut.cut_at = script::kCutAt;
    server.on(std::string(script::kCut), cut);

    FakeHttpResponse trickle = FakeHttpResponse::text(script::big_body(script::kTrickleSize));
    trickle.piece = 1;
    trickle.pause = script::kTricklePause;
    server.on(std::string(script::kTrickle), trickle);
    FakeHttpResponse silent;
    silent.answer = false;
    server.on(std::string(script::kSilent), silent);
}

}  // namespace vc::test
