/*
 * Presses the chat page's controls in drawn frames and checks two results: the setting left in
 * app.settings and the flags the frame returned. A control is found by the text drawn before the
 * press, so drawing has to come first. Settings carry over from one loop case to the next, which
 * is why the loops reset the value or compare with a snapshot.
 */
#include "panel/chat_page.h"
#include "render/font_set.h"
#include "support/panel_page.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

namespace vc::panel {
namespace {

using render::kSlotRegular;
using render::kSlotSemiBold;

class ChatPageTest : public test::PanelPageTest {
protected:
    ChatPageTest() : PanelPageTest(draw_chat_page) {}


    // Presses on a slider's track (14 below its label's baseline) at a share of its width.
    PageFlags press_slider(const char* label, float share) {
        // Draws the label before the press, because its baseline places the track; if it wasn't
        // drawn, the press is skipped and the test is already marked as failed.
        frame();
        const auto at = drawn(label, kSlotRegular, 13);
        EXPECT_TRUE(at) << label;
        next_frame();
        if (at) press_at(kX + kWidth * share, at->baseline + 14);
        const PageFlags flags = frame();
        // Lets go of the slider, so a drag begun by this press can't reach into the next case.
        app.ui.drag.reset();
        next_frame();
        return flags;
    }
};

TEST_F(ChatPageTest, TextSizeShowsPixelsAndRelaysOut) {
    app.settings.font_size = 18;
    frame();
    EXPECT_TRUE(drawn("18 px", kSlotSemiBold, 12.5f));

    next_frame();
    const PageFlags flags = press_slider("Text size", 1);
    EXPECT_EQ(app.settings.font_size, 48);
    EXPECT_TRUE(flags.layout);
    EXPECT_FALSE(flags.general);
}

TEST_F(ChatPageTest, MessagesKeptMovesInTensAndIsStoredWhole) {
    struct Case {
        float share;
        std::uint64_t kept;
        bool moved;
    };
    // The range is 20 to 500, so a share of 0.3 means 20 + 0.3 * 480 = 164 and is stored as 160.
    // Landing on the current value raises no change.
    const Case cases[] = {
        {0.3f, 160, true},            // 164 to the step grid
        {0, 20, true},
        {1, 500, true},
        {130.0f / 480.0f, 150, false},  // on the value it has
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.share);
        app.settings.max_messages = 150;
        const PageFlags flags = press_slider("Maximum number of messages", c.share);
        EXPECT_EQ(app.settings.max_messages, c.kept);
        EXPECT_EQ(flags.general, c.moved);
        EXPECT_FALSE(flags.layout);
    }
}

TEST_F(ChatPageTest, EachSwitchFlipsItsSettingAndRaisesItsChange) {
    struct Case {
        const char* label;
        bool settings::Settings::*value;
        bool layout;
    };
    const Case cases[] = {
        {"Show badges", &settings::Settings::show_badges, true},
        {"Show platform icon", &settings::Settings::show_platform, true},
        {"BetterTTV (BTTV)", &settings::Settings::emotes_bttv, false},
        {"FrankerFaceZ (FFZ)", &settings::Settings::emotes_ffz, false},
        {"7TV", &settings::Settings::emotes_7tv, false},
        {"Play animated emotes", &settings::Settings::animate_emotes, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A copy taken before the press gives each flip its own starting value, whatever the
        // defaults are.
        const settings::Settings before = app.settings;
        next_frame();
        const PageFlags flags = press_and_frame(c.label, kSlotRegular, 13);
        EXPECT_NE(app.settings.*c.value, before.*c.value);
        EXPECT_EQ(flags.layout, c.layout);
        // A switch raises either layout or general: the two for badges and icons raise layout, the
        // four emote ones general.
        EXPECT_EQ(flags.general, !c.layout);
        EXPECT_FALSE(flags.filter || flags.highlight);
        EXPECT_TRUE(actions.empty());
    }
}

}  // namespace
}  // namespace vc::panel
