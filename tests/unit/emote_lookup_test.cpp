/*
 * Checks how words in chat text are swapped for third-party emotes. An EmoteIndex holds one list
 * per pair of scope and provider; resolve_emotes cuts text parts into words and looks them up,
 * with the message's platform choosing the channel scope and EmoteProviders saying which providers
 * count. The resolution tests share the lists of sample_index, and the last test drives an index
 * directly. Order matters twice: in which list is asked first, and in which of two records with
 * the same name was stored last.
 */
#include "chat/emote_lookup.h"
#include "chat/emote_index.h"
#include "support/chat_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vc::chat {
namespace {

using net::EmoteDef;
using net::EmoteProvider;
using net::EmoteScope;
using net::kPlatformKick;
using net::kPlatformSystem;
using net::kPlatformTwitch;
using net::kPlatformYouTube;
using net::MessagePart;
using test::emote;
using test::text;

// A default EmoteProviders has all three providers on, so the constants below name just the ones
// they turn off.
constexpr EmoteProviders kAll{};
constexpr EmoteProviders kNo7tv{.seven_tv = false};
constexpr EmoteProviders kOnlyFfz{.bttv = false, .seven_tv = false};
constexpr EmoteProviders kNone{.bttv = false, .ffz = false, .seven_tv = false};

// Each url names where the emote came from, so a result shows which list won.
EmoteIndex sample_index() {
    EmoteIndex index;
    // Shared is in all three global lists and so tests the provider order within a scope. Chan and
    // Pog are also in channel lists, which sets scope order against provider order. Kappa, Only7tv
    // and Rain have one source each.
    index.replace(EmoteScope::Global, EmoteProvider::BetterTtv,
                  {{"Kappa", "g-bttv/Kappa", false}, {"Shared", "g-bttv/Shared", false}, {"Pog", "g-bttv/Pog", false}});
    index.replace(EmoteScope::Global, EmoteProvider::FrankerFaceZ,
                  {{"Shared", "g-ffz/Shared", false}, {"Chan", "g-ffz/Chan", false}});
    index.replace(EmoteScope::Global, EmoteProvider::SevenTv,
                  {{"Shared", "g-7tv/Shared", false},
                   {"Only7tv", "g-7tv/Only7tv", false},
                   {"Chan", "g-7tv/Chan", false},
                   {"Rain", "g-7tv/Rain", true}});
    index.replace(EmoteScope::TwitchChannel, EmoteProvider::SevenTv, {{"Pog", "tw-7tv/Pog", false}});
    index.replace(EmoteScope::TwitchChannel, EmoteProvider::FrankerFaceZ, {{"Chan", "tw-ffz/Chan", false}});
    // An installed but empty list must not end the search: Kappa on Twitch still has to reach the
    // global BetterTTV list.
    index.replace(EmoteScope::TwitchChannel, EmoteProvider::BetterTtv, {});
    index.replace(EmoteScope::KickChannel, EmoteProvider::SevenTv, {{"Pog", "kick-7tv/Pog", false}});
    return index;
}

TEST(EmoteResolution, SplitsTextAtSpacesAroundEmoteNames) {
    struct Case {
        const char* name;
        std::vector<MessagePart> parts;
        std::vector<MessagePart> expected;
    };
    const MessagePart kappa = emote("g-bttv/Kappa", "Kappa");
    // Only the plain space separates words, and none is lost: "a Kappa b" becomes "a ", the emote
    // and " b". Words that match nothing stay together in one run of text instead of becoming a
    // part each. A colon or another letter case prevents a match, and a tab or no-break space
    // leaves one long word. An emote part that arrives ready-made keeps its own url even though
    // the index also knows Kappa.
    const Case cases[] = {
        {"emote between words", {text("a Kappa b")}, {text("a "), kappa, text(" b")}},
        {"emote alone", {text("Kappa")}, {kappa}},
        {"emote twice", {text("Kappa Kappa")}, {kappa, text(" "), kappa}},
        {"names match exact bytes", {text("kappa KAPPA Kappa: Kappa")}, {text("kappa KAPPA Kappa: "), kappa}},
        {"no emote keeps double spaces", {text("a  b")}, {text("a  b")}},
        {"spaces at both ends", {text(" Kappa  ")}, {text(" "), kappa, text("  ")}},
        {"only spaces", {text("   ")}, {text("   ")}},
        {"empty text dropped", {text(""), text("x"), text("")}, {text("x")}},
        {"other white space does not split", {text("Kappa\tKappa\u00A0Kappa")}, {text("Kappa\tKappa\u00A0Kappa")}},
        {"emote parts pass unchanged",
         {text("hi "), emote("https://native/25", "Kappa"), text(" Kappa")},
         {text("hi "), emote("https://native/25", "Kappa"), text(" "), kappa}},
        {"zero-width flag carried", {text("Kappa Rain")}, {kappa, text(" "), emote("g-7tv/Rain", "Rain", true)}},
        {"invalid bytes stay text", {text("\xFF Kappa \xC3")}, {text("\xFF "), kappa, text(" \xC3")}},
    };
    const EmoteIndex index = sample_index();
    // Text need not be valid UTF-8: 0xFF and a lone 0xC3 come back unchanged, and the emote
    // between them is still found.
    for (const Case& c : cases) {
        const std::vector<MessagePart> parts = resolve_emotes(c.parts, index, kPlatformTwitch, kAll);
        EXPECT_EQ(parts, c.expected) << c.name << ": " << test::describe(parts);
    }
}

TEST(EmoteResolution, ChannelBeforeGlobalThen7tvBttvFfz) {
    struct Case {
        const char* word;
        std::uint8_t platform;
        EmoteProviders enabled;
        const char* url;  // nullptr: stays text
    };
    // Scope outranks provider. For Chan on Twitch, the channel 7TV list has only Pog and the
    // channel BetterTTV list is empty, so channel FrankerFaceZ answers before a global list is
    // tried. On Kick the one channel list lacks Chan, and the search moves on to the global lists,
    // where 7TV comes before FrankerFaceZ.
    const Case cases[] = {
        {"Pog", kPlatformTwitch, kAll, "tw-7tv/Pog"},           // channel 7TV over global BTTV
        {"Pog", kPlatformKick, kAll, "kick-7tv/Pog"},           // Kick messages use the Kick channel lists
        {"Pog", kPlatformTwitch, kNo7tv, "g-bttv/Pog"},         // a provider that is off is skipped in every scope
        {"Chan", kPlatformTwitch, kAll, "tw-ffz/Chan"},         // channel FFZ over global 7TV
        {"Chan", kPlatformKick, kAll, "g-7tv/Chan"},            // the Twitch channel lists do not serve Kick
        {"Shared", kPlatformTwitch, kAll, "g-7tv/Shared"},      // within a scope 7TV first,
        {"Shared", kPlatformTwitch, kNo7tv, "g-bttv/Shared"},   // then BetterTTV,
        {"Shared", kPlatformTwitch, kOnlyFfz, "g-ffz/Shared"},  // then FrankerFaceZ
        {"Shared", kPlatformTwitch, kNone, nullptr},
        {"Only7tv", kPlatformTwitch, kNo7tv, nullptr},     // no other provider steps in
        {"Kappa", kPlatformTwitch, kAll, "g-bttv/Kappa"},  // the empty Twitch channel BTTV list is passed over
    };
    const EmoteIndex index = sample_index();
    for (const Case& c : cases) {
        // One word gives one part, either the emote or the same text again, so a null url checks
        // that a failed lookup keeps the word.
        const std::vector<MessagePart> expected = {c.url ? emote(c.url, c.word) : text(c.word)};
        const std::vector<MessagePart> parts = resolve_emotes({text(c.word)}, index, c.platform, c.enabled);
        EXPECT_EQ(parts, expected) << c.word << " on " << int(c.platform) << ": " << test::describe(parts);
    }
}

TEST(EmoteResolution, YouTubeAndSystemLinesKeepTheirParts) {
    // The index knows both words and kAll leaves the providers on, so the platform alone prevents
    // the lookup. The empty text part survives here, whereas a Twitch message loses it.
    const std::vector<MessagePart> parts = {text("Only7tv Kappa"), text(""), emote("https://yt/1", "yt")};
    for (std::uint8_t platform : {kPlatformYouTube, kPlatformSystem}) {
        EXPECT_EQ(resolve_emotes(parts, sample_index(), platform, kAll), parts) << int(platform);
    }
}

TEST(EmoteIndex, ListsAreReplacedPerKeyAndClearedPerScope) {
    EmoteIndex index;
    // A null list means that nothing was installed under the key; an installed empty list, further
    // down, is not null.
    EXPECT_EQ(index.list(EmoteScope::Global, EmoteProvider::SevenTv), nullptr);

    index.replace(EmoteScope::TwitchChannel, EmoteProvider::SevenTv, {{"A", "old/A", false}, {"B", "old/B", false}});
    index.replace(EmoteScope::Global, EmoteProvider::SevenTv, {{"A", "global/A", false}});
    // A later list for the same key replaces the whole list; within a list the later duplicate wins.
    index.replace(EmoteScope::TwitchChannel, EmoteProvider::SevenTv,
                  {{"B", "first/B", false}, {"C", "new/C", false}, {"B", "second/B", true}});
    const auto* channel = index.list(EmoteScope::TwitchChannel, EmoteProvider::SevenTv);
    ASSERT_NE(channel, nullptr);
    // Three records went in, but the two named B share one entry, which leaves B and C.
    EXPECT_EQ(channel->size(), 2u);
    // The first channel list had an A, so getting the global one shows that replace dropped the
    // old list and did not merge. The scope given to lookup names the channel lists to try before
    // the global ones.
    EXPECT_EQ(index.lookup("A", EmoteScope::TwitchChannel, kAll)->url, "global/A");
    // The later B brings its zero-width flag along with its url.
    EXPECT_EQ(*index.lookup("B", EmoteScope::TwitchChannel, kAll), (EmoteDef{"B", "second/B", true}));

    // An empty list is installed too: it replaces what was there.
    index.replace(EmoteScope::Global, EmoteProvider::SevenTv, {});
    ASSERT_NE(index.list(EmoteScope::Global, EmoteProvider::SevenTv), nullptr);
    // Both sources of A are gone by now: the channel list lost it in the second replace, and the
    // global list has just been emptied.
    EXPECT_EQ(index.lookup("A", EmoteScope::TwitchChannel, kAll), nullptr);

    // A second provider under Twitch shows whether clearing takes the whole scope, and the B under
    // Kick shows whether it stops there.
    index.replace(EmoteScope::TwitchChannel, EmoteProvider::BetterTtv, {{"D", "tw-bttv/D", false}});
    index.replace(EmoteScope::KickChannel, EmoteProvider::SevenTv, {{"B", "kick/B", false}});
    index.clear_scope(EmoteScope::TwitchChannel);
    EXPECT_EQ(index.list(EmoteScope::TwitchChannel, EmoteProvider::SevenTv), nullptr);
    EXPECT_EQ(index.list(EmoteScope::TwitchChannel, EmoteProvider::BetterTtv), nullptr);
    EXPECT_EQ(index.lookup("B", EmoteScope::TwitchChannel, kAll), nullptr);
    EXPECT_EQ(index.lookup("B", EmoteScope::KickChannel, kAll)->url, "kick/B");
    // The global list is still installed, though empty, so clearing a channel scope leaves it
    // alone.
    EXPECT_NE(index.list(EmoteScope::Global, EmoteProvider::SevenTv), nullptr);
}

}  // namespace
}  // namespace vc::chat
