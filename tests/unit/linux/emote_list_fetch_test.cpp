/*
 * Fetches emote lists from a local TLS server that stands for all the services at once. Each fetch
 * gets a sender for chat events, and the tests collect what arrives until the channel closes. The
 * rule under test is one event per fetch, whatever happens: a good answer fills the list, and a
 * failure leaves it empty but still says which provider and scope it belongs to.
 */
#include "net/emotes/list_fetch.h"

#include "support/linux/fake_http_server.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vc::net::emotes {
namespace {

using test::FakeHttpResponse;
using test::FakeHttpServer;

// Every event a fetch sent, collected once the fetch has dropped its sender.
std::vector<ChatEvent> events_of(EmoteListKind kind, const std::string& id, const EmoteEndpoints& endpoints) {
    // The fetch gets its own copy of the sender. The test's copy has to be destroyed before the
    // loop, because receive waits until no sender is left and would otherwise never return empty.
    auto [tx, rx] = Channel<ChatEvent>::make();
    start_emote_list_fetch(kind, tx, id, endpoints);
    { auto dropped = std::move(tx); }
    std::vector<ChatEvent> events;
    while (auto e = rx.receive()) events.push_back(std::move(*e));
    return events;
}

// A TLS server, so the extra CA file must reach the agent for anything to arrive.
struct EmoteListFetch : ::testing::Test {
    // Declared before endpoints, whose initialiser asks the server for its address and its CA
    // file.
    FakeHttpServer server{test::FakeHttpServerOptions{.tls = true}};
    EmoteEndpoints endpoints{server.url(""), server.url(""), server.url(""), server.ca_file()};
};

TEST_F(EmoteListFetch, AnswersWithExactlyOneEventEmptyOnAnyFailure) {
    // The host has no scheme. The expected address adds https, and the file is 2x.gif for this
    // animated emote.
    const std::string seven_user =
        R"({"emote_set":{"emotes":[{"name":"Pet","flags":1,"data":{"animated":true,"host":{"url":"//cdn.7tv.app/emote/P"}}}]}})";
    server.on("/v3/users/twitch/12345", FakeHttpResponse::text(seven_user));
    server.on("/v3/users/kick/77", FakeHttpResponse::text(seven_user, 500));
    server.on("/v1/room/id/12345", FakeHttpResponse::text(R"({"room":{"set":3},"sets":{"3":)"));
    server.on("/3/cached/users/twitch/12345", FakeHttpResponse::text(R"([{"id":"abc","code":"Arr"}])"));
    // The emote is only behind the second address, so its name "Moved" proves that the redirect
    // was followed.
    server.on("/3/cached/emotes/global", FakeHttpResponse::redirect(302, "/moved"));
    server.on("/moved", FakeHttpResponse::text(R"([{"id":"abc","code":"Moved"}])"));

    struct Case {
        const char* what;
        EmoteListKind kind;
        std::string id;
        std::vector<EmoteDef> emotes;
    };
    // The row marked 404 uses a path that was not registered. The 500 row sends a perfectly good
    // body, so the status alone has to empty the list. The last row answers with an array, whose
    // entry must not be taken for a channel emote.
    const Case cases[] = {
        {"good answer", EmoteListKind::SevenTvTwitch, "12345", {{"Pet", "https://cdn.7tv.app/emote/P/2x.gif", true}}},
        {"redirect followed", EmoteListKind::BttvGlobal, "", {{"Moved", "https://cdn.betterttv.net/emote/abc/2x"}}},
        {"404", EmoteListKind::SevenTvGlobal, "", {}},
        {"500", EmoteListKind::SevenTvKick, "77", {}},
        {"body that is not JSON", EmoteListKind::FfzRoom, "12345", {}},
        {"channel answer that is an array", EmoteListKind::BttvChannel, "12345", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto events = events_of(c.kind, c.id, endpoints);
        // The channel is already closed here, so a second event could not arrive later unnoticed.
        ASSERT_EQ(events.size(), 1u);
        const auto* list = std::get_if<event::EmoteList>(&events[0].kind);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->emotes, c.emotes);
        // Checked for failures too, as an empty list is of use only if the receiver knows which
        // one it is.
        EXPECT_EQ(list->scope, scope_of(c.kind));
        EXPECT_EQ(list->provider, provider_of(c.kind));
        EXPECT_EQ(events[0].generation, 0u);
    }

    const auto requests = server.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].method, "GET");
    // The first row's fetch has finished before the next begins, so its request is reliably the
    // first.
    EXPECT_EQ(requests[0].target, "/v3/users/twitch/12345");
    EXPECT_EQ(requests[0].header("User-Agent"), "VESKORA-Chat/1.0");
}

// An id containing slashes and dots would change the path of the request if it were pasted in. It
// must be refused before anything is sent, and the usual single empty event still follows.
TEST_F(EmoteListFetch, ACraftedIdAsksForNothing) {
    server.on("/v1/set/global", FakeHttpResponse::text(R"({"default_sets":[3],"sets":{"3":{"emoticons":[
        {"name":"Global","urls":{"1":"https://f/1"}}]}}})"));
    const auto events = events_of(EmoteListKind::FfzRoom, "1/../../v1/set/global", endpoints);
    ASSERT_EQ(events.size(), 1u);
    const auto* list = std::get_if<event::EmoteList>(&events[0].kind);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->emotes.empty());
    EXPECT_EQ(list->scope, EmoteScope::TwitchChannel);
    EXPECT_EQ(list->provider, EmoteProvider::FrankerFaceZ);
    // An empty list alone could also come from a 404; only the absence of requests shows that the
    // id was refused.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(EmoteListFetch, AnUnreachableServiceStillAnswers) {
    // Nothing is expected to listen on port 1, so the connection itself fails, before TLS or HTTP
    // play a part.
    const EmoteEndpoints nowhere{"https://127.0.0.1:1", "https://127.0.0.1:1", "https://127.0.0.1:1", {}};
    const auto events = events_of(EmoteListKind::BttvGlobal, "", nowhere);
    ASSERT_EQ(events.size(), 1u);
    const auto* list = std::get_if<event::EmoteList>(&events[0].kind);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->emotes.empty());
}

}  // namespace
}  // namespace vc::net::emotes
