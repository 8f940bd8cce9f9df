/*
 * Checks how the connection page turns presses, Enter and stored state into settings, page flags
 * and queued actions. Connecting, disconnecting and language changes go out as actions with no
 * flag raised, while the auto-connect switch raises a flag and queues nothing, so most tests check
 * both channels. Input is set on the shared app and input objects before a frame runs, and the
 * outcome is read from the drawn texts and the action list afterwards. Since the fixture's app
 * lives through a whole loop, cases set their own fields again.
 */
#include "panel/connection_page.h"
#include "render/font_set.h"
#include "support/panel_page.h"
#include "ui/palette.h"
#include "ui/widget_id.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vc::panel {
namespace {

using render::kSlotBlackItalic;
using render::kSlotRegular;
using render::kSlotSemiBold;

// Texts are looked up by font slot and size as well as wording, so these have to match the sizes
// the page draws with.
constexpr float kButtonSize = 12.5f, kLabelSize = 13, kParagraphSize = 12.5f;

// Reduces actions to their kinds in the order they were pushed. Comparing the whole result also
// catches an extra or a missing action, not just a wrong one.
std::vector<PanelActionKind> kinds(const PanelActions& actions) {
    std::vector<PanelActionKind> result;
    for (const PanelAction& action : actions) result.push_back(action.kind);
    return result;
}

class ConnectionPageTest : public test::PanelPageTest {
protected:
    ConnectionPageTest() : PanelPageTest(draw_connection_page) {}

};

TEST_F(ConnectionPageTest, TwitchButtonFollowsWhetherTheFieldNamesTheRunningChannel) {
    struct Case {
        const char* input;
        const char* running;
        bool connected;
    };
    const Case cases[] = {
        {"veskora", "veskora", true},
        {"#VesKora", "veskora", true},  // compared as the channel key
        {"veskorb", "veskora", false},  // one letter changed: connect to the new channel
        {"veskora", "", false},
        {"", "", false},                // nothing runs, even though both are empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        app.panel.twitch_input = c.input;
        app.running_twitch_channel = c.running;
        // The button depends on the field's text as well as on what runs: with "veskora" running,
        // the field text "veskorb" offers a connect, not a disconnect.
        const PanelActionKind expected =
            c.connected ? PanelActionKind::DisconnectTwitch : PanelActionKind::ConnectTwitch;

        next_frame();
        frame();
        const char* label = c.connected ? "Disconnect" : "Connect";
        const auto button = drawn(label, kSlotSemiBold, kButtonSize);
        ASSERT_TRUE(button);
        // Only the connect button is primary: its label sits on the accent.
        EXPECT_EQ(button->color, c.connected ? ui::WHITE : ui::label_on(kPanelAccent));

        // The request travels as an action alone, so the press must leave the page flags unset.
        EXPECT_FALSE(press_and_frame(label, kSlotSemiBold, kButtonSize).any());
        EXPECT_EQ(kinds(actions), std::vector{expected});

        // Enter in the focused field does what the button does.
        next_frame();
        // Focus is given by widget id instead of a press, with the caret behind the last character
        // as if the text had just been typed.
        app.ui.focus = ui::widget_id("tw");
        app.ui.caret = app.panel.twitch_input.size();
        input.enter = true;
        frame();
        // One expected action means the button's own has been cleared by now; a leftover would
        // make the list two long.
        EXPECT_EQ(kinds(actions), std::vector{expected});
        // Takes the focus away again so that the next case draws its button with an unfocused
        // field.
        app.ui.focus.reset();
    }
}

// Text and Enter arrive in the same frame. Decided on the old text "veskor", which is the running
// channel, Enter would disconnect; the edit has to be applied first, giving "veskora" and
// therefore a connect.
TEST_F(ConnectionPageTest, EnterRightAfterTypingDecidesOnTheEditedText) {
    app.panel.twitch_input = "veskor";
    app.running_twitch_channel = "veskor";
    app.ui.focus = ui::widget_id("tw");
    app.ui.caret = app.panel.twitch_input.size();
    input.typed = U"a";
    input.enter = true;
    frame();
    EXPECT_EQ(app.panel.twitch_input, "veskora");
    EXPECT_EQ(kinds(actions), std::vector{PanelActionKind::ConnectTwitch});
    // From the next frame the button offers the connect.
    next_frame();
    frame();
    EXPECT_TRUE(drawn("Connect", kSlotSemiBold, kButtonSize));
    EXPECT_FALSE(drawn("Disconnect", kSlotSemiBold, kButtonSize));
}

TEST_F(ConnectionPageTest, OptionalPlatformRowsFollowTheirSwitchInTheSameFrame) {
    struct Case {
        const char* name;
        bool settings::Settings::*enabled;
        const char* toggle;
        const char* placeholder;
        PanelActionKind connect;
    };
    const Case cases[] = {
        {"youtube", &settings::Settings::youtube_enabled, "Show YouTube chat", "@handle, channel link or video link",
         PanelActionKind::ConnectYouTube},
        {"kick", &settings::Settings::kick_enabled, "Show Kick chat", "Channel name", PanelActionKind::ConnectKick},
    };
    app.panel.twitch_input = "veskora";  // its placeholder would contain Kick's
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both rows start switched off, so the second "Connect" and the second status line belong
        // to the platform under test.
        app.settings.youtube_enabled = false;
        app.settings.kick_enabled = false;
        next_frame();
        frame();
        EXPECT_FALSE(drawn(c.placeholder, kSlotRegular, 13));

        EXPECT_FALSE(press_and_frame(c.toggle, kSlotRegular, kLabelSize).any());  // the connect it pushes saves
        EXPECT_TRUE(app.settings.*c.enabled);
        EXPECT_EQ(kinds(actions), std::vector{c.connect});
        // The row has to appear in the frame that handled the press, not one frame later; no
        // further frame is run before this check.
        EXPECT_TRUE(drawn(c.placeholder, kSlotRegular, 13));
        // The Twitch status line, then this platform's.
        EXPECT_TRUE(drawn("Status: Not connected", kSlotRegular, kParagraphSize, 1));

        // Twitch's button is the first "Connect"; this platform's is the second.
        press_and_frame("Connect", kSlotSemiBold, kButtonSize, 1);
        EXPECT_EQ(kinds(actions), std::vector{c.connect});

        // Switching off pushes the same connect kind as switching on. The kind alone doesn't tell
        // which way the switch went; the enabled setting does.
        press_and_frame(c.toggle, kSlotRegular, kLabelSize);
        EXPECT_FALSE(app.settings.*c.enabled);
        EXPECT_EQ(kinds(actions), std::vector{c.connect});
        EXPECT_FALSE(drawn(c.placeholder, kSlotRegular, 13));
        EXPECT_FALSE(drawn("Status: Not connected", kSlotRegular, kParagraphSize, 1));
    }
}

TEST_F(ConnectionPageTest, StatusLineShowsThePlatformState) {
    // The state is set by hand before the frame, so the line is checked against stored state
    // without a real connection.
    app.sources.set_state(net::ChatSource::Twitch, net::SourceConnecting{});
    frame();
    const auto status = drawn("Status: Connecting …", kSlotRegular, kParagraphSize);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->color, ui::WHITE);
}

TEST_F(ConnectionPageTest, AutoConnectSwitchIsAGeneralChange) {
    app.settings.auto_connect = true;
    frame();
    const PageFlags flags = press_and_frame("Connect to last channel on startup", kSlotRegular, kLabelSize);
    EXPECT_FALSE(app.settings.auto_connect);
    EXPECT_TRUE(flags.general);
    EXPECT_FALSE(flags.layout);
    // Unlike the platform switches, this one queues no connect: it concerns the next startup, not
    // the current connection.
    EXPECT_TRUE(actions.empty());
}

TEST_F(ConnectionPageTest, LanguagePillsSetTheLanguageAndAnnounceIt) {
    struct Case {
        const char* language;
        const char* pill;
        const char* after;
        bool announced;
    };
    // In the last case pressing English leaves "fr" stored: the page compares the language in
    // effect, not the string, and so announces nothing.
    const Case cases[] = {
        {"en", "Deutsch", "de", true},
        {"de", "English", "en", true},
        {"de", "Deutsch", "de", false},
        {"fr", "English", "fr", false},  // anything but "de" already counts as English
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.pill);
        app.settings.language = c.language;
        next_frame();
        frame();
        // Even a press that does change the language raises no page flag; the LanguageChanged
        // action carries the news.
        EXPECT_FALSE(press_and_frame(c.pill, kSlotSemiBold, 12).any());
        EXPECT_EQ(app.settings.language, c.after);
        EXPECT_EQ(kinds(actions),
                  c.announced ? std::vector{PanelActionKind::LanguageChanged} : std::vector<PanelActionKind>{});
    }
}

TEST_F(ConnectionPageTest, GermanTextsWhenTheLanguageIsGerman) {
    app.settings.language = "de";
    app.settings.youtube_enabled = true;
    frame();
    EXPECT_TRUE(drawn("SPRACHE", kSlotBlackItalic, 13));
    EXPECT_TRUE(drawn("Verbinden", kSlotSemiBold, kButtonSize));
    EXPECT_TRUE(drawn("Kanalname, z. B. veskora", kSlotRegular, 13));
    EXPECT_TRUE(drawn("Letzten Kanal beim Start verbinden", kSlotRegular, kLabelSize));
    EXPECT_TRUE(drawn("Status: Nicht verbunden", kSlotRegular, kParagraphSize));
    // Shows that the German label replaced the English one instead of being drawn beside it.
    EXPECT_FALSE(drawn("Connect", kSlotSemiBold, kButtonSize));
}

}  // namespace
}  // namespace vc::panel
