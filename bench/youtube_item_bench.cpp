/*
 * Builds a synthetic chat answer as JSON text and times its parsing in two ways. One benchmark
 * reads the JSON once up front and times only the conversion of the items; the other repeats the
 * JSON reading in each iteration as well. Both take the text from poll_answer() and reach the
 * items through items_of(), so the difference between them is mainly the cost of reading and
 * freeing the JSON tree.
 */
#include "json/parse.h"
#include "net/youtube/youtube_item.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

using namespace vc;

// One run object for a custom emoji. The name is woven into the id, shortcut, search term, image
// addresses and label, so "wave0" gets the shortcut ":wave0:" and two image sizes. It is inserted
// unescaped and must hold no quotes or backslashes.
std::string emoji_run(const std::string& name) {
    return R"({"emoji":{"emojiId":"UCkszU2WH9gy1mb0dV-11UJg/)" + name + R"(","shortcuts":[":)" + name + R"(:"],)"
           R"("searchTerms":[")" + name + R"("],"image":{"thumbnails":[{"url":"https://yt3.ggpht.com/)" + name +
           R"(=w24-h24-c-k-nd","width":24,"height":24},{"url":"https://yt3.ggpht.com/)" + name +
           R"(=w48-h48-c-k-nd","width":48,"height":48}],"accessibility":{"accessibilityData":{"label":")" + name +
           R"("}}},"isCustomEmoji":true}})";
}

// One poll answer of a busy stream as the service sends it: 50 chat items, mostly text messages with the usual
// bulk (timestamps, context menus, author photos), some with emoji and badges, a paid message and a membership.
std::string poll_answer() {
    // Seven texts and three badge choices are picked by remainder, so their pairing repeats after
    // 21 items. Item 17 gets text 3 and the moderator badge, item 33 text 5 and no badge.
    const char* texts[] = {"gg", "that was close", "Grüße aus Köln!", "LET'S GO", "is this the new patch?",
                           "Привет всем", "first time here, love the stream"};
    const char* badges[] = {
        "",
        R"j(,"authorBadges":[{"liveChatAuthorBadgeRenderer":{"customThumbnail":{"thumbnails":[{"url":"https://yt3.ggpht.com/m=s16"},{"url":"https://yt3.ggpht.com/m=s32"}]},"tooltip":"Member (1 year)","accessibility":{"accessibilityData":{"label":"Member (1 year)"}}}}])j",
        R"(,"authorBadges":[{"liveChatAuthorBadgeRenderer":{"icon":{"iconType":"MODERATOR"},"tooltip":"Moderator","accessibility":{"accessibilityData":{"label":"Moderator"}}}}])",
    };
    std::string actions;
    for (int i = 0; i < 50; ++i) {
        // Scatters the numbers without randomness, so each run parses the same text: items 0, 1
        // and 2 get 0, 7919 and 5831. As 10007 is prime, no two of the 50 items share a number.
        const std::string n = std::to_string(i * 7919 % 10007);
        std::string runs = R"({"text":")" + std::string(texts[i % std::size(texts)]) + R"("})";
        // Items 0, 4 and so on up to 48, 13 in all, get four runs: text, emoji, a blank and a
        // second emoji. The first emoji's name differs per item, the second is the same
        // throughout.
        if (i % 4 == 0) runs += "," + emoji_run("wave" + n) + R"(,{"text":" "},)" + emoji_run("hearts");
        std::string renderer = "liveChatTextMessageRenderer";
        std::string extra;
        // Neither 17 nor 33 is a multiple of 4, so the paid message and the membership carry no
        // emoji. They keep the common fields below and differ in renderer name and `extra`.
        if (i == 17) {
            renderer = "liveChatPaidMessageRenderer";
            extra = R"(,"purchaseAmountText":{"simpleText":"€5.00"},"headerBackgroundColor":4278239141)";
        } else if (i == 33) {
            renderer = "liveChatMembershipItemRenderer";
            extra = R"(,"headerSubtext":{"runs":[{"text":"Welcome to "},{"text":"The Club"},{"text":"!"}]})";
        }
        if (!actions.empty()) actions += ",";
        actions += R"({"addChatItemAction":{"item":{")" + renderer + R"(":{"message":{"runs":[)" + runs +
                   R"(]},"authorName":{"simpleText":"@viewer_)" + n +
                   R"("},"authorPhoto":{"thumbnails":[{"url":"https://yt4.ggpht.com/p=s32-c-k","width":32,"height":32},{"url":"https://yt4.ggpht.com/p=s64-c-k","width":64,"height":64}]},)"
                   R"("contextMenuEndpoint":{"commandMetadata":{"webCommandMetadata":{"ignoreNavigation":true}},"liveChatItemContextMenuEndpoint":{"params":"Q2g0S0dnb2FRMGxtVGpkWlJ6UnBaMDFFUmxoWGFXZEJaRVJ4U0ZSQ2RXYxIcQ0p"}},)"
                   R"("id":"ChwKGkNJZk43WUc0aWdNREZYV2lnQWREcUhUQnVn)" + n +
                   R"(","timestampUsec":"17339000000)" + n + R"(","authorExternalChannelId":"UCx)" + n +
                   R"(abcdefghijklmnopqr","contextMenuAccessibility":{"accessibilityData":{"label":"Chat actions"}})" +
                   badges[i % std::size(badges)] + extra + R"(}},"clientId":"CIfN7YG4igMDFXWigAdDqHTBug)" + n +
                   R"("}})";
    }
    return R"({"responseContext":{"serviceTrackingParams":[]},"continuationContents":{"liveChatContinuation":)"
           R"({"continuations":[{"invalidationContinuationData":{"invalidationId":{"objectSource":1056},)"
           R"("timeoutMs":10000,"continuation":"0ofMyANhGlhDaWtxSndvWVZVTlRTbDlO"}}],"actions":[)" +
           actions + "]}}}";
}

// The result points into `answer`, which must outlive it. The const operator[] of nlohmann::json
// does not insert missing keys, so the whole path has to exist.
const nlohmann::json& items_of(const nlohmann::json& answer) {
    return answer["continuationContents"]["liveChatContinuation"]["actions"];
}

void youtube_parse_item(benchmark::State& state) {
    const nlohmann::json answer = *jsonio::parse_json(poll_answer());
    const nlohmann::json& actions = items_of(answer);
    for (auto _ : state) {
        for (const nlohmann::json& action : actions) {
            auto message = net::youtube::parse_youtube_item(action["addChatItemAction"]["item"]);
            benchmark::DoNotOptimize(message);
        }
    }
    // Each iteration counts as 50 items, which makes the reported rate one per chat item.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * actions.size()));
}
BENCHMARK(youtube_parse_item)->Name("Youtube/parse_item");

// The whole answer as the session handles it: the JSON read, then every item.
void youtube_parse_answer(benchmark::State& state) {
    const std::string text = poll_answer();
    std::size_t items = 0;
    for (auto _ : state) {
        // Declared inside the loop, so freeing the tree is timed too.
        const nlohmann::json answer = *jsonio::parse_json(text);
        const nlohmann::json& actions = items_of(answer);
        for (const nlohmann::json& action : actions) {
            auto message = net::youtube::parse_youtube_item(action["addChatItemAction"]["item"]);
            benchmark::DoNotOptimize(message);
        }
        // Summed here because `actions` ends with the iteration.
        items += actions.size();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(items));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(youtube_parse_answer)->Name("Youtube/parse_answer_and_items");

}  // namespace
