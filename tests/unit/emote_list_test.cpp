/*
 * Checks both ends of loading an emote list: the address that is requested and the EmoteDef
 * records taken from the answer. The parser tests run each provider's parser over small JSON
 * texts; emotes_from_answer adds the step before that, finding the lists inside a whole answer
 * according to its EmoteListKind. Malformed elements are expected to drop out singly, and an
 * answer of the wrong shape to give an empty list. Ids and addresses that could change where a
 * request goes are expected to be refused.
 */
#include "net/emotes/list_fetch.h"
#include "net/emotes/list_parsers.h"

#include "json/parse.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vc::net::emotes {
namespace {

using Defs = std::vector<EmoteDef>;

// Bad JSON in a case fails the test and shows the text, then a null value is returned so that the
// remaining cases still run.
nlohmann::json doc(const std::string& text) {
    auto parsed = jsonio::parse_json(text);
    EXPECT_TRUE(parsed) << text;
    return parsed ? *parsed : nlohmann::json();
}

struct ParseCase {
    const char* what;
    std::string json;
    Defs expected;
};

// Both lists begin with the same record, so a case that expects {} still checks something: the
// parser has to leave the earlier record alone and add nothing. Comparing whole vectors also fixes
// the order of the records.
void check_parser(const std::vector<ParseCase>& cases, const std::function<void(const nlohmann::json&, Defs&)>& parse) {
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.what);
        Defs list{{"Before", "https://x/keep", false}};  // appends, never replaces
        parse(doc(c.json), list);
        Defs expected{{"Before", "https://x/keep", false}};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(list, expected);
    }
}

TEST(EmoteListParse, BetterTtvArray) {
    const std::string cdn = "https://cdn.betterttv.net/emote/";
    // The address is the CDN prefix, the id and /2x. Letters, digits, _ and - pass in an id, as
    // a_b-9 shows, while a slash, ?, @ or an empty id loses the record, since the id is pasted
    // into a path. The last field is the zero-width flag, so catJAM has false there although its
    // animated member is true.
    check_parser(
        {
            {"records in order, other keys ignored",
             R"([{"id":"5e76d338d6581c3724c0f0b2","code":"catJAM","imageType":"gif","animated":true},
                 {"id":"a_b-9","code":"Two"}])",
             {{"catJAM", cdn + "5e76d338d6581c3724c0f0b2/2x", false}, {"Two", cdn + "a_b-9/2x", false}}},
            {"an element without code is skipped",
             R"([{"id":"abc"},{"id":"def","code":"Ok"}])",
             {{"Ok", cdn + "def/2x", false}}},
            {"a numeric id is skipped", R"([{"id":123,"code":"Num"}])", {}},
            {"an id that would leave its path segment is skipped",
             R"([{"id":"../../evil","code":"A"},{"id":"x?y","code":"B"},{"id":"","code":"C"},
                 {"id":"x@evil.com","code":"D"}])",
             {}},
            {"not an array", R"({"id":"abc","code":"Obj"})", {}},
            {"a non-object element is skipped", R"(["abc",{"id":"abc","code":"Ok"}])", {{"Ok", cdn + "abc/2x", false}}},
        },
        parse_bttv_emotes);
}

TEST(EmoteListParse, SevenTvSet) {
    const auto set = [](const std::string& elements) { return R"({"id":"s","emotes":[)" + elements + "]}"; };
    // This is a bare member, not an object: the cases put it last inside data, and the "}}" after
    // it closes data and then the element.
    const std::string host = R"("host":{"url":"//cdn.7tv.app/emote/01F6"})";
    const std::string webp = "https://cdn.7tv.app/emote/01F6/2x.webp";
    // The host url has no scheme, so https: goes in front and /2x.webp or /2x.gif behind.
    // Zero-width comes from bit 0 of the element's flags or else from bit 8 of data.flags: 256
    // sets that bit, while 255 fills only bits 0 to 7. Among the refused urls, text before an @ is
    // user information, so the real host is what follows it, and a trailing ? would turn the added
    // file name into a query.
    check_parser(
        {
            {"still with element flags 1: webp and zero-width",
             set(R"({"name":"RainTime","flags":1,"data":{"animated":false,"flags":0,)" + host + "}}"),
             {{"RainTime", webp, true}}},
            {"animated gives the gif",
             set(R"({"name":"A","data":{"animated":true,)" + host + "}}"),
             {{"A", "https://cdn.7tv.app/emote/01F6/2x.gif", false}}},
            {"animated must be true itself",
             set(R"({"name":"A","data":{"animated":1,)" + host + "}}"),
             {{"A", webp, false}}},
            {"element flags 0 falls back to data.flags bit 8",
             set(R"({"name":"Z","flags":0,"data":{"flags":256,)" + host + "}}"),
             {{"Z", webp, true}}},
            {"data.flags 255 is not zero-width",
             set(R"({"name":"Z","data":{"flags":255,)" + host + "}}"),
             {{"Z", webp, false}}},
            {"negative element flags are ignored",
             set(R"({"name":"Z","flags":-1,"data":{"flags":256,)" + host + "}}"),
             {{"Z", webp, true}}},
            {"missing name or host url is skipped",
             set(R"({"data":{)" + host + R"(}},{"name":"N","data":{"host":{}}},{"name":"M"})"),
             {}},
            {"a host url that would point elsewhere is skipped",
             set(R"({"name":"A","data":{"host":{"url":"//cdn.7tv.app@evil.com/x"}}},)"
                 R"({"name":"B","data":{"host":{"url":"cdn.7tv.app/x"}}},)"
                 R"({"name":"C","data":{"host":{"url":"//evil.com/x?"}}})"),
             {}},
            {"emotes not an array", R"({"emotes":{"name":"A"}})", {}},
            {"an array instead of a set", R"([{"name":"A","data":{)" + host + "}}]", {}},
        },
        parse_7tv_emotes);
}

TEST(EmoteListParse, FrankerFaceZSet) {
    const auto set = [](const std::string& elements) { return R"({"id":3,"emoticons":[)" + elements + "]}"; };
    // The parser picks one map, then one size. An animated object replaces urls completely, so
    // when it holds only a 4 the element is skipped even though urls has a usable 2. Within the
    // chosen map a string under 2 comes first, then 1, and 4 is no substitute. An address that
    // starts with // gets https: in front, one that already has it stays as it is, and other
    // schemes or an @ in the host drop the element.
    check_parser(
        {
            {"only 1 and 4: the 1 address with https in front",
             set(R"({"name":"ZrehplaR","urls":{"1":"//cdn.frankerfacez.com/e/28136/1","4":"//cdn.frankerfacez.com/e/28136/4"}})"),
             {{"ZrehplaR", "https://cdn.frankerfacez.com/e/28136/1", false}}},
            {"2 wins over 1",
             set(R"({"name":"A","urls":{"1":"https://f/1","2":"https://f/2"}})"),
             {{"A", "https://f/2", false}}},
            {"an animated map wins even over a 2 in urls",
             set(R"({"name":"A","urls":{"2":"https://f/2"},"animated":{"2":"//f/animated/2"}})"),
             {{"A", "https://f/animated/2", false}}},
            {"an animated map without 1 or 2 skips the element",
             set(R"({"name":"A","urls":{"2":"https://f/2"},"animated":{"4":"https://f/a4"}})"),
             {}},
            {"animated that is no object leaves urls",
             set(R"({"name":"A","urls":{"1":"https://f/1"},"animated":null})"),
             {{"A", "https://f/1", false}}},
            {"a non-string 2 falls back to 1",
             set(R"({"name":"A","urls":{"1":"https://f/1","2":7}})"),
             {{"A", "https://f/1", false}}},
            {"missing name or urls is skipped", set(R"({"urls":{"1":"https://f/1"}},{"name":"B"})"), {}},
            {"an address that is no plain web URL is skipped",
             set(R"({"name":"A","urls":{"1":"javascript:x"}},{"name":"B","urls":{"1":"local:logo"}},)"
                 R"({"name":"C","urls":{"1":"//f@evil.com/1"}})"),
             {}},
            {"emoticons missing", R"({"id":3})", {}},
        },
        parse_ffz_emotes);
}

TEST(EmoteListParse, WholeAnswers) {
    struct Case {
        const char* what;
        EmoteListKind kind;
        std::string json;
        std::vector<std::string> names;
    };
    // The name is pasted into the JSON without escaping, here and in the next helper, so it must
    // not contain a quote or a backslash.
    const auto ffz = [](const char* name) {
        return std::string(R"({"emoticons":[{"name":")") + name + R"(","urls":{"1":"https://f/1"}}]})";
    };
    const auto bttv = [](const char* name) { return std::string(R"({"id":"i","code":")") + name + R"("})"; };
    // The global 7TV answer is this set itself, whereas the user answers hold it under emote_set.
    const std::string seven = R"({"emotes":[{"name":"Sev","data":{"host":{"url":"//c/e"}}}]})";
    // Member names are strings while default_sets and room.set hold numbers, so an id must become
    // text before its set can be found. 43 matches that way, but the string "3" keeps its quotes
    // and matches nothing. Id 99 has no set and adds nothing. The order of default_sets, 43 before
    // 3, decides the order of the result, not the order of the members here.
    const std::string sets = R"("sets":{"3":)" + ffz("Three") + R"(,"43":)" + ffz("FortyThree") + "}";
    const Case cases[] = {
        {"ffz global: default sets in their order",
         EmoteListKind::FfzGlobal,
         R"({"default_sets":[43,3,99],)" + sets + "}",
         {"FortyThree", "Three"}},
        {"ffz global: a string id matches nothing",
         EmoteListKind::FfzGlobal,
         R"({"default_sets":["3"],)" + sets + "}",
         {}},
        {"ffz global: an array answer", EmoteListKind::FfzGlobal, "[" + ffz("X") + "]", {}},
        {"ffz room: the room's set", EmoteListKind::FfzRoom, R"({"room":{"set":3},)" + sets + "}", {"Three"}},
        {"ffz room: no room set matches nothing", EmoteListKind::FfzRoom, R"({"room":{},)" + sets + "}", {}},
        {"ffz room: no room at all", EmoteListKind::FfzRoom, "{" + sets + "}", {}},
        {"ffz room: a string set matches nothing", EmoteListKind::FfzRoom, R"({"room":{"set":"3"},)" + sets + "}", {}},
        {"bttv global: the array", EmoteListKind::BttvGlobal, "[" + bttv("G") + "]", {"G"}},
        {"bttv channel: channel then shared, duplicates kept",
         EmoteListKind::BttvChannel,
         R"({"channelEmotes":[)" + bttv("A") + "," + bttv("Dup") + R"(],"sharedEmotes":[)" + bttv("Dup") + "]}",
         {"A", "Dup", "Dup"}},
        {"bttv channel: an array answer", EmoteListKind::BttvChannel, "[" + bttv("A") + "]", {}},
        {"7tv global: the set", EmoteListKind::SevenTvGlobal, seven, {"Sev"}},
        {"7tv twitch: emote_set", EmoteListKind::SevenTvTwitch, R"({"id":"u","emote_set":)" + seven + "}", {"Sev"}},
        {"7tv kick: emote_set", EmoteListKind::SevenTvKick, R"({"emote_set":)" + seven + "}", {"Sev"}},
        {"7tv kick: a user without a set", EmoteListKind::SevenTvKick, R"({"emote_set":null})", {}},
        {"7tv twitch: an array answer", EmoteListKind::SevenTvTwitch, "[" + seven + "]", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Names are enough to show which lists were found and in what order. Duplicates stay in:
        // an EmoteIndex given the BetterTTV channel result would keep the later Dup, the shared
        // one.
        std::vector<std::string> names;
        for (const EmoteDef& e : emotes_from_answer(c.kind, doc(c.json))) names.push_back(e.name);
        EXPECT_EQ(names, c.names);
    }
}

// Compact JSON keeps numbers and strings apart: 3 gives one character, while "3" gives three,
// quotes included. A null id gives a word that is not among the set names used above.
TEST(EmoteListParse, FrankerFaceZSetKeyIsCompactJson) {
    EXPECT_EQ(ffz_set_key(doc("3")), "3");
    EXPECT_EQ(ffz_set_key(doc(R"("3")")), R"("3")");
    EXPECT_EQ(ffz_set_key(nlohmann::json(nullptr)), "null");
}

TEST(EmoteListUrl, ChannelIdsGoIntoThePathOnlyWhenPlain) {
    // Short bases let the expected addresses show which endpoint a kind uses: b for BetterTTV, f
    // for FrankerFaceZ and s for 7TV.
    const EmoteEndpoints ep{"https://b", "https://f", "https://s", {}};
    struct Case {
        EmoteListKind kind;
        std::string id;
        std::optional<std::string> url;
    };
    // A global list needs no id, so an empty one is fine there but gives no address for a channel
    // list. The other refused ids would change the request if pasted in: slashes with .. climb out
    // of the path segment, ? begins a query, %2F is an encoded slash, and a space may not stand in
    // a URL. They give nullopt; nothing is escaped to make them fit.
    const Case cases[] = {
        {EmoteListKind::BttvGlobal, "", "https://b/3/cached/emotes/global"},
        {EmoteListKind::FfzGlobal, "", "https://f/v1/set/global"},
        {EmoteListKind::SevenTvGlobal, "", "https://s/v3/emote-sets/global"},
        {EmoteListKind::BttvChannel, "12345", "https://b/3/cached/users/twitch/12345"},
        {EmoteListKind::FfzRoom, "12345", "https://f/v1/room/id/12345"},
        {EmoteListKind::SevenTvTwitch, "12345", "https://s/v3/users/twitch/12345"},
        {EmoteListKind::SevenTvKick, "678", "https://s/v3/users/kick/678"},
        {EmoteListKind::BttvChannel, "", std::nullopt},
        {EmoteListKind::FfzRoom, "1/../../v1/set/global", std::nullopt},
        {EmoteListKind::SevenTvTwitch, "1?x=2", std::nullopt},
        {EmoteListKind::SevenTvKick, "1%2F", std::nullopt},
        {EmoteListKind::SevenTvKick, "1 2", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(emote_list_url(c.kind, c.id, ep), c.url);
    }
}

}  // namespace
}  // namespace vc::net::emotes
