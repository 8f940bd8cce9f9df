// The sample chat and the highlight demo, as the screenshot pages and the self-test see them
// after the real parsers, filters and highlights.
#include "selftest/sample_data.h"

#include "chat/image_cache.h"
#include "support/chat_messages.h"
#include "unicode/case.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vc::selftest {
namespace {

class SampleDataTest : public ::testing::Test {
protected:
    SampleDataTest() { app.run_mode = app::RunMode::Screenshot; }

    // Keeps the order of app.messages, so comparing the result checks the sequence as well as the
    // set of names.
    std::vector<std::string> shown_names() const {
        std::vector<std::string> names;
        for (const net::ChatMessage& message : app.messages) names.push_back(message.name);
        return names;
    }

    // Returns the first message with this display name, or null when it was filtered out or never
    // added. The pointer refers into app.messages, so use it only until that container changes.
    // Callers assert it is not null before they read through it.
    const net::ChatMessage* shown(std::string_view name) const {
        for (const net::ChatMessage& message : app.messages) {
            if (message.name == name) return &message;
        }
        return nullptr;
    }

    app::App app;
};

TEST_F(SampleDataTest, DefaultSettingsShowFiveAndFilterCommandBotAndBlockedAccount) {
    // The pair is shown, then filtered: five of the eight samples pass and three are held back.
    EXPECT_EQ(add_sample_messages(app), (SampleCounts{5, 3}));
    EXPECT_EQ(shown_names(), (std::vector<std::string>{"VESKORA", "NachtEule", "PixelFuchs", "StreamFan", "KickGast"}));
    // The test puts nobody on the list, so this entry was added by the call itself.
    EXPECT_EQ(app.settings.blocked_users, std::vector<std::string>{"spamkonto"});

    const net::ChatMessage* host = shown("VESKORA");
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->badges, (std::vector<net::BadgeKind>{net::BadgeKind::Broadcaster, net::BadgeKind::Subscriber}));
    const net::ChatMessage* vip = shown("PixelFuchs");
    ASSERT_NE(vip, nullptr);
    EXPECT_FALSE(vip->colour.has_value()) << "no color tag: the theme picks the name colour";
    const net::ChatMessage* youtube = shown("StreamFan");
    ASSERT_NE(youtube, nullptr);
    EXPECT_EQ(youtube->platform, net::kPlatformYouTube);
    EXPECT_EQ(youtube->parts,
              std::vector<net::MessagePart>{test::text("Grüsse von YouTube! Wie lange läuft der Stream noch?")});
    const net::ChatMessage* kick = shown("KickGast");
    ASSERT_NE(kick, nullptr);
    EXPECT_EQ(kick->platform, net::kPlatformKick);
    EXPECT_EQ(kick->badges, std::vector<net::BadgeKind>{net::BadgeKind::Subscriber});
}

TEST_F(SampleDataTest, EveryEmoteShowsTheProgramLogoUnderItsOwnName) {
    add_sample_messages(app);
    const std::string logo(chat::kLogoKey);
    const net::ChatMessage* twitch = shown("NachtEule");
    ASSERT_NE(twitch, nullptr);
    // The text around the emote keeps its spaces, so the message is split into three parts exactly
    // at the emote's edges. Only the image key is the logo; the name stays the one the chat used.
    EXPECT_EQ(twitch->parts, (std::vector<net::MessagePart>{test::text("Let's go GG! "), test::emote(logo, "Kappa"),
                                                            test::text(" was für ein Start")}))
        << test::describe(twitch->parts);
    const net::ChatMessage* kick = shown("KickGast");
    ASSERT_NE(kick, nullptr);
    EXPECT_EQ(kick->parts, (std::vector<net::MessagePart>{test::text("Hallo aus Kick "), test::emote(logo, "logo"),
                                                          test::text(" läuft")}))
        << test::describe(kick->parts);
}

TEST(LocalizeSampleEmotes, ReplacesOnlyTheImageOfEmoteParts) {
    // The text part contains a web address on purpose: it must come back unchanged, because only
    // emote parts get a new image. The last emote carries an extra true flag, which has to survive
    // the replacement too.
    const std::vector<net::MessagePart> parts{test::text("a https://x/y"), test::emote("https://cdn/1", "Wave"),
                                              test::emote("https://cdn/2", "Hat", true)};
    const std::string logo(chat::kLogoKey);
    EXPECT_EQ(localize_sample_emotes(parts),
              (std::vector<net::MessagePart>{test::text("a https://x/y"), test::emote(logo, "Wave"),
                                             test::emote(logo, "Hat", true)}));
}

TEST_F(SampleDataTest, EachFilterTurnedOffLetsItsSampleThrough) {
    struct Case {
        bool hide_bots;
        bool hide_commands;
        SampleCounts expected;
        std::vector<std::string> extra;  // shown besides the five of the defaults
    };
    // Each filter that is switched off moves one sample from the second count to the first, so the
    // sum stays eight: {5, 3} becomes {6, 2} with one off and {7, 1} with both off. The one still
    // held back is the blocked account, which neither setting affects.
    const Case cases[] = {
        {false, true, {6, 2}, {"Nightbot"}},
        {true, false, {6, 2}, {"Zuschauer42"}},
        {false, false, {7, 1}, {"Zuschauer42", "Nightbot"}},
    };
    for (const Case& c : cases) {
        // A new app for each case keeps messages and counts of one combination out of the next.
        app::App fresh;
        fresh.run_mode = app::RunMode::Screenshot;
        fresh.settings.hide_bots = c.hide_bots;
        fresh.settings.hide_commands = c.hide_commands;
        EXPECT_EQ(add_sample_messages(fresh), c.expected) << c.hide_bots << c.hide_commands;
        for (const std::string& name : c.extra) {
            EXPECT_TRUE(std::ranges::any_of(fresh.messages, [&](const net::ChatMessage& m) { return m.name == name; }))
                << name;
        }
        // Looks at the login, since that is the spelling the blocked list holds, and does so in
        // every case because blocking is independent of both switches.
        EXPECT_FALSE(
            std::ranges::any_of(fresh.messages, [](const net::ChatMessage& m) { return m.login == "spamkonto"; }));
    }
}

TEST_F(SampleDataTest, ASecondRunBlocksTheSpamAccountOnceAndCountsTheSame) {
    app.settings.blocked_users = {"Spamkonto", "someone"};  // an entry of another case does not count as the same
    EXPECT_EQ(add_sample_messages(app), (SampleCounts{5, 3}));
    // The counts describe one call and are not a running total, so a repeat gives the same pair.
    EXPECT_EQ(add_sample_messages(app), (SampleCounts{5, 3}));
    EXPECT_EQ(app.settings.blocked_users, (std::vector<std::string>{"Spamkonto", "someone", "spamkonto"}));
    // Messages are appended and not replaced, so two runs with five shown each leave ten, while
    // the blocked list gains just one entry.
    EXPECT_EQ(app.messages.size(), 10u);
}

TEST_F(SampleDataTest, HighlightDemoSpeaksTheUiLanguageAndHighlightsBothMessages) {
    struct Case {
        std::string language;
        std::vector<std::string> words;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"de", {"giveaway", "frage"}, {"NachtEule", "Pixelpirat"}},
        {"en", {"giveaway", "question"}, {"NightOwl", "PixelPirate"}},
    };
    for (const Case& c : cases) {
        // The language has to be set before the demo is seeded, because the words and names are
        // chosen from it at that moment.
        app::App fresh;
        fresh.run_mode = app::RunMode::Screenshot;
        fresh.settings.language = c.language;
        fresh.frame_time = 42.5;
        seed_highlight_demo(fresh);
        EXPECT_EQ(fresh.settings.twitch_channel, "veskora");
        EXPECT_EQ(fresh.settings.highlight_words, c.words);
        // No sample chat was added here, so the two messages are the demo's own. The assertion is
        // fatal because the loop below indexes both.
        ASSERT_EQ(fresh.messages.size(), 2u) << c.language;
        for (std::size_t i = 0; i < 2; ++i) {
            const net::ChatMessage& message = fresh.messages[i];
            EXPECT_EQ(message.name, c.names[i]);
            // The login is the display name in lower case, so "NightOwl" has the login "nightowl".
            EXPECT_EQ(message.login, unicode::to_lower(c.names[i]));
            EXPECT_TRUE(message.highlighted) << c.language << " " << message.name;
            EXPECT_EQ(message.platform, net::kPlatformTwitch);
        }
        ASSERT_TRUE(fresh.messages[1].colour.has_value());
        EXPECT_FLOAT_EQ((*fresh.messages[1].colour)[0], 1.0f);  // #FF6EC7
        // Colour channels are stored from 0 to 1, so the green byte 0x6E, 110, becomes about
        // 0.431. The last component is 1 although the six-digit colour does not name it.
        EXPECT_FLOAT_EQ((*fresh.messages[1].colour)[1], 0x6E / 255.0f);
        EXPECT_FLOAT_EQ((*fresh.messages[1].colour)[3], 1.0f);
    }
}

}  // namespace
}  // namespace vc::selftest
