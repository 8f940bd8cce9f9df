/*
 * Checks the message list of the overlay in its parts: the fade of one message, the reuse of
 * cached layouts, scrolling, and which messages get drawn. visible_messages lays out the messages
 * and lists them newest first; draw_list then draws that list into a vertical area and returns how
 * many messages it drew. The fixture draws on a recording canvas, so clip calls can be inspected
 * afterwards. Time comes from app.frame_time, which the tests set directly.
 */
#include "overlay/overlay_list.h"

#include "chat/handle_message.h"
#include "platform/os.h"
#include "support/chat_messages.h"
#include "support/env.h"
#include "support/fake_canvas.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace vc::overlay {
namespace {

using test::FakeCanvas;

// Alpha reaches 0.5 after 0.09 s of fading in, and 0.5 again 0.3 s into a 0.6 s fade-out.
// next_event is the start of the hide, 100 + 8 = 108, or infinity when nothing more is due. A
// history command later than the arrival takes its place as the starting point: 110 + 8 = 118.
TEST(MessageFade, FadesInThenHidesAfterItsTime) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        bool overlay;
        float hide_duration;
        double history;  // the last history command
        double now;      // the message arrived at 100
        float alpha;
        bool animating;
        double next_event;
    };
    const Case cases[] = {
        {"arrived this frame", true, 0.6f, 0, 100.0, 0.0f, true, 108.0},
        {"half faded in", true, 0.6f, 0, 100.09, 0.5f, true, 108.0},
        {"fully shown", true, 0.6f, 0, 105.0, 1.0f, false, 108.0},
        {"half faded out", true, 0.6f, 0, 108.3, 0.5f, true, kInf},
        {"gone", true, 0.6f, 0, 108.7, 0.0f, false, kInf},
        {"no hide duration: gone within 10 ms", true, 0.0f, 0, 108.011, 0.0f, false, kInf},
        {"history restarts the fade", true, 0.6f, 110.0, 110.09, 0.5f, true, 118.0},
        {"window mode never hides", false, 0.6f, 110.0, 200.0, 1.0f, false, kInf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app::App app;
        app.overlay_active = c.overlay;
        // Hiding is on in every case, so the window mode case shows that overlay_active decides
        // whether it applies.
        app.settings.hide_messages = true;
        app.settings.hide_after = 8.0f;
        app.settings.hide_duration = c.hide_duration;
        app.history_time = c.history;
        app.frame_time = c.now;
        const Fade fade = message_fade(100.0, app);
        EXPECT_NEAR(fade.alpha, c.alpha, 1e-4);
        EXPECT_EQ(fade.animating, c.animating);
        EXPECT_DOUBLE_EQ(fade.next_event, c.next_event);
    }
}

// Montserrat only; messages that arrived long ago, so they are fully shown.
class OverlayListTest : public ::testing::Test {
protected:
    OverlayListTest() {
        app.fonts = render::make_font_set(1.0f);
        app.frame_time = 100.0;
        app.settings.hide_messages = false;
    }

    // The handler stamps messages with app.frame_time, so the clock is moved to the wanted arrival
    // time and put back afterwards. With the default of 0 the message is 100 s old when drawn.
    void add(std::string line, double at = 0.0) {
        const double now = app.frame_time;
        app.frame_time = at;
        chat::handle_chat_message(app, test::chat_line(std::move(line)));
        app.frame_time = now;
    }

    std::size_t draw(float height) {
        // Forces a new layout for the oldest message on each draw. The list must hold at least one
        // message here.
        app.messages[0].layout.reset();
        // Must come before draw_list, which needs the entries and the layouts made by this call.
        const VisibleList list = visible_messages(app, theme, 420);
        const render::RenderContext context{canvas, app.fonts, app.images, theme, app.frame_time, {1, 1, 1, 1},
                                            app.settings.font_size, true, app.emotes_drawn, app.animated_drawn,
                                            missing};
        // The area runs from 6 to height - 6, so a height of 12 + n leaves n pixels for messages.
        return draw_list(app, list, {6, height - 6}, 420, context);
    }

    test::TempDir windows_;
    test::ScopedEnv windir_{"WINDIR", platform::path_to_utf8(windows_.path())};
    app::App app;
    settings::Theme theme;
    FakeCanvas canvas;
    std::vector<std::string> missing;
};

TEST_F(OverlayListTest, ASteadyListReusesEveryLayoutUntilAKeyChanges) {
    add("one");
    add("two");
    (void)visible_messages(app, theme, 420);
    // A marker the layout code never makes: it survives exactly when the cached layout is reused.
    const auto mark = [&] {
        // Dereferences the layout, so it may run only after visible_messages has filled it for
        // each message.
        for (net::ChatMessage& m : app.messages) m.layout->items.push_back({.kind = chat::LayoutKind::Badge, .sub = 99});
    };
    const auto reused = [&] {
        for (const net::ChatMessage& m : app.messages) {
            if (m.layout->items.empty() || m.layout->items.back().sub != 99) return false;
        }
        return true;
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        bool kept;
    };
    const Case cases[] = {
        {"nothing changed", [] {}, true},
        {"font size 18 to 18.04 keeps the size key", [&] { app.settings.font_size = 18.04f; }, true},
        {"font size 18.5", [&] { app.settings.font_size = 18.5f; }, false},
        {"a new layout generation", [&] { ++app.layout_generation; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from size 18 with fresh layouts, so a change made by the previous case
        // cannot cause the rebuild being tested.
        app.settings.font_size = 18.0f;
        (void)visible_messages(app, theme, 420);
        mark();
        c.change();
        const VisibleList list = visible_messages(app, theme, 420);
        // A rebuilt layout has lost the marker. Size 18.04 shares its key with 18, while 18.5 does
        // not.
        EXPECT_EQ(reused(), c.kept);
        EXPECT_EQ(list.entries.size(), 2u);
        EXPECT_EQ(list.entries[0].index, 1u) << "newest first";
    }
}

TEST_F(OverlayListTest, TheWheelScrollsIntoOlderMessagesWithinTheList) {
    app.hovered = true;
    // Stands for messages that arrived while scrolled; reaching scroll 0 must clear the count.
    app.unseen = 4;
    app::UiInput input;
    input.pointer_present = true;
    struct Step {
        float wheel;
        float scroll;
    };
    // 200 pixels of list in a 120 pixel area: at most 80 of scrolling, 54 (3 x font size) per notch.
    for (const Step s : {Step{1, 54}, Step{1, 80}, Step{-1, 26}, Step{-1, 0}}) {
        input.wheel = s.wheel;
        scroll_list(app, input, 200, 120);
        // The second notch would give 108 and is held at 80; the last would give 26 - 54 = -28 and
        // is held at 0.
        EXPECT_FLOAT_EQ(app.message_scroll, s.scroll);
    }
    EXPECT_EQ(app.unseen, 0u) << "back at the newest line";

    app.overlay_active = true;
    input.wheel = 1;
    scroll_list(app, input, 200, 120);
    EXPECT_EQ(app.message_scroll, 0.0f) << "the overlay never scrolls";
}

TEST_F(OverlayListTest, AMessageCutByTheTopEndsThePassUnlessNothingElseCouldShow) {
    add("old");
    add("newer");
    add("newest");
    const std::size_t all = draw(1000);
    EXPECT_EQ(all, 3u);
    // Height of a one-line message with its padding above and below. The three short messages are
    // equally tall, so this one value sizes the areas in the draws that follow.
    const float box = app.messages[2].layout->height + 2 * theme.padding;
    // Room for the newest and half of the next: the cut one and the older ones stay away.
    EXPECT_EQ(draw(12 + box + theme.gap + box / 2), 1u);
    // Leaving out the cut message needs no clip, since what is drawn fits entirely.
    EXPECT_TRUE(canvas.calls_of<FakeCanvas::SetClip>().empty());

    // A message taller than the whole area is drawn, clipped to it, instead of blanking the list.
    std::string longest;
    // Long enough to wrap over several lines at a width of 420, and so taller than a one-line box.
    for (int i = 0; i < 60; ++i) longest += "word ";
    add(longest);
    // The canvas keeps recording across draws, so earlier calls are cleared before clips are
    // counted.
    canvas.calls.clear();
    EXPECT_EQ(draw(12 + box), 1u);
    const auto clips = canvas.calls_of<FakeCanvas::SetClip>();
    // One call sets the clip to the area and the second removes it, so later drawing is not cut.
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0].clip, (platform::Rect{0, 6, 420, box}));
    EXPECT_EQ(clips[1].clip, std::nullopt);
}

}  // namespace
}  // namespace vc::overlay
