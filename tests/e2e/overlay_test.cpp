// The chat as a streamer sees it, drawn by the real frame into the real window: boxes, accent bars, names, words,
// badges and an animated emote are checked at their pixels, the picture is saved for a look, and a drag on the
// title bar moves the real window.
#include "app/app.h"
#include "app/frame.h"
#include "app/screenshot.h"
#include "app/startup.h"
#include "app/window_modes.h"
#include "chat/handle_message.h"
#include "overlay/overlay_list.h"
#include "render/text.h"
#include "settings/theme.h"
#include "app/window_drag.h"
#include "support/chat_messages.h"
#include "support/linux/real_window_run.h"
#include "support/picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

namespace vc {
namespace {

using test::Picture;
using test::Pixel;

// The self-test's window mode.
void run_program(const std::function<void(app::App&)>& prepare,
                 const std::function<bool(app::App&, platform::Shell&, int)>& step) {
    // The empty braces leave the run's options at their defaults. `prepare` sets up the app, and
    // `step` is called with the frame number and returns true to keep the window running.
    test::run_in_real_window({}, prepare, step);
}

// A 2-frame 28 x 28 emote, red then blue, 100 ms each.
net::EmoteStrip blinking_emote(std::string url) {
    // The pixel data starts out empty and is sized below: 2 frames of 28 x 28 pixels with 4 bytes
    // each are 6272 bytes.
    net::EmoteStrip strip{std::move(url), std::vector<std::uint32_t>{100, 100}, {}, 28, 28, 2};
    strip.rgba.resize(std::size_t{2} * 28 * 28 * 4);
    // The two frames lie side by side, so a row is 56 pixels wide and x from 28 on belongs to the
    // second. Pixel (28, 1), the blue frame's left edge, starts at byte (56 + 28) * 4 = 336. Green
    // is never written and keeps the zero from `resize`.
    for (std::uint32_t y = 0; y < 28; ++y) {
        for (std::uint32_t x = 0; x < 56; ++x) {
            std::uint8_t* p = &strip.rgba[(y * 56 + x) * 4];
            p[0] = x < 28 ? 255 : 0;
            p[2] = x < 28 ? 0 : 255;
            p[3] = 255;
        }
    }
    return strip;
}

// The `.invalid` domain never resolves, so the picture can't come from the network. The message
// and the stored strip must use this same address to find each other.
constexpr const char* kEmoteUrl = "https://example.invalid/emote/blink";

// Where a message's layout item landed, in logical window pixels, for a box drawn at box_y.
struct ItemRect {
    float x, y, w, h;
};

// Repeats the list's own arithmetic and has to follow it when the box layout changes. The message
// must already have been laid out, as `layout` is dereferenced here.
ItemRect item_rect(app::App& app, const net::ChatMessage& message, const chat::LayoutItem& item, float box_y) {
    const settings::Theme theme = settings::current_theme(app.settings);
    const chat::MessageLayout& layout = *message.layout;
    const float left = overlay::kListInset + 3.0f + theme.padding + item.x;
    const float top = box_y + theme.padding + layout.line_tops[item.line];
    // Text is measured with the item's own font slot, and an emote brings its width along. Badges
    // and platform icons are as wide as the rounded font size, so 15.5 gives 16.
    const float width = item.kind == chat::LayoutKind::Text
                            ? render::text_width(app.fonts, item.text, item.slot, app.settings.font_size)
                            : item.kind == chat::LayoutKind::Emote ? item.width : std::round(app.settings.font_size);
    return {left, top, width, layout.line_heights[item.line]};
}

// `text` is a prefix, and an empty one accepts the first item of that kind. When nothing matches,
// the test is marked as failed but goes on with the first item, so the layout must hold at least
// one. The reference points into the message's layout and is valid only as long as that is.
const chat::LayoutItem& find_item(const net::ChatMessage& message, chat::LayoutKind kind, std::string_view text = {}) {
    for (const chat::LayoutItem& item : message.layout->items) {
        if (item.kind == kind && (text.empty() || item.text.starts_with(text))) return item;
    }
    ADD_FAILURE() << "no such layout item";
    return message.layout->items.front();
}

// Alpha isn't looked at, so a fully transparent black pixel is dark too; the callers test alpha
// themselves.
bool dark(Pixel p) { return p.r < 40 && p.g < 40 && p.b < 40; }

TEST(Overlay, WindowModeDrawsChromeAndMessagesAtTheirPixels) {
    // Set only after the checks have run. Without it, a run that ended early would pass without
    // having looked at a single pixel.
    bool checked = false;
    run_program(
        [](app::App& app) {
            app.running_twitch_channel = "somechannel";
            net::ChatMessage first = test::chat_message({test::text("hello"), test::text(" world")}, "viewer", "Viewer");
            // Pure green gives the name a colour that the probe below can tell from the white
            // words.
            first.colour = net::Rgba{0, 1, 0, 1};
            first.badges = {net::BadgeKind::Broadcaster};
            chat::handle_chat_message(app, std::move(first));
            chat::handle_chat_message(app, test::chat_message({test::emote(kEmoteUrl, "Blink")}, "other", "Other"));
        },
        [&](app::App& app, platform::Shell& shell, int frame) {
            // Storing the image needs the canvas, which only the step function receives, so it
            // happens on frame 1 and not in the preparation.
            if (frame == 1) app.images.store(blinking_emote(kEmoteUrl), app.frame_time, shell.canvas());
            // Past the fade-in of the messages.
            if (app.frame_time < 0.5 || frame < 20) return true;
            // The picture is given the scale, so the positions below are in logical pixels
            // whatever the display's scaling.
            const Picture picture(shell.canvas().read_back(), app.scale);
            EXPECT_TRUE(app::save_screenshot(shell.canvas(), "overlay_window.png"));
            EXPECT_TRUE(app.probes.title_bar_drawn);
            EXPECT_EQ(app.probes.messages_drawn, 2u);
            EXPECT_EQ(app.probes.emote_images_drawn, 1u);

            const platform::Vec2 size = app::logical_size(app, shell);
            const settings::Theme theme = settings::current_theme(app.settings);
            const net::ChatMessage& viewer = app.messages[0];
            const net::ChatMessage& other = app.messages[1];
            // Boxes stack upwards from 6 above the lower edge, newest at the bottom. In a window
            // 600 high, with layouts 20 high, padding 8 and gap 4, `other_h` is 36, `other_y` is
            // 558 and `viewer_y` is 558 - 4 - 36 = 518.
            const float other_h = other.layout->height + 2 * theme.padding;
            const float other_y = size.y - 6.0f - other_h;
            const float viewer_y = other_y - theme.gap - (viewer.layout->height + 2 * theme.padding);

            const Pixel title = picture.at(size.x / 2, 17);
            EXPECT_TRUE(dark(title) && title.a > 200) << "title bar " << title.r << "," << title.g << "," << title.a;
            // Close to the right edge and just below the top of the box, away from the emote and
            // the name, so this reads the box's own background.
            const Pixel box = picture.at(size.x - 20, other_y + 4);
            EXPECT_TRUE(dark(box) && box.a > 170) << "message box alpha " << box.a;
            const Pixel bar = picture.at(7, other_y + other_h / 2);
            EXPECT_TRUE(bar.b > 150 && bar.r < 100) << "accent bar " << bar.r << "," << bar.g << "," << bar.b;
            // The middle of the window is expected to be free of messages, with only the two boxes
            // at the bottom.
            const Pixel outside = picture.at(size.x / 2, size.y / 2);
            EXPECT_LT(outside.a, 110) << "the window background is only dimmed";

            struct Probe {
                const net::ChatMessage* message;
                float box_y;
                chat::LayoutKind kind;
                std::string_view text;
                std::function<bool(Pixel)> colour;
                const char* what;
            };
            // Each probe accepts a range of colours, because smoothed edges and the background
            // behind them blend into the drawn pixels. The emote may be red or blue: which frame
            // is showing depends on the moment the picture is taken.
            const Probe probes[] = {
                {&viewer, viewer_y, chat::LayoutKind::Text, "Viewer", [](Pixel p) { return p.g > 150 && p.r < 90 && p.b < 90; }, "green name"},
                {&viewer, viewer_y, chat::LayoutKind::Text, "hello", [](Pixel p) { return p.r > 200 && p.g > 200 && p.b > 200; }, "white words"},
                {&viewer, viewer_y, chat::LayoutKind::Badge, "", [](Pixel p) { return p.r > 180 && p.g < 80 && p.b < 100; }, "broadcaster badge"},
                {&viewer, viewer_y, chat::LayoutKind::PlatformIcon, "", [](Pixel p) { return p.r > 110 && p.b > 200 && p.g < 110; }, "platform icon"},
                {&other, other_y, chat::LayoutKind::Emote, "", [](Pixel p) { return (p.r > 200 || p.b > 200) && p.g < 60; }, "emote frame"},
            };
            for (const Probe& probe : probes) {
                const ItemRect r = item_rect(app, *probe.message, find_item(*probe.message, probe.kind, probe.text), probe.box_y);
                const int hits = picture.count(r.x, r.y, r.w, r.h, probe.colour);
                // More than 4 % of the item's area must match, for example over 32 hits for an
                // item of 40 x 20. The share is low because the rectangle spans the full line
                // height and letters cover only a small part of it.
                EXPECT_GT(hits, static_cast<int>(r.w * r.h * 0.04f)) << probe.what << " at " << r.x << "," << r.y;
            }
            checked = true;
            // Ends the run after one round of checks.
            return false;
        });
    EXPECT_TRUE(checked);
}

// Same waiting time as in window mode, but here alpha carries the proof: exactly 0 wherever
// nothing is drawn, high where the message box and the hint are.
TEST(Overlay, OverlayModeLeavesEverythingButTheMessagesTransparent) {
    bool checked = false;
    run_program(
        [](app::App& app) {
            chat::handle_chat_message(app, test::chat_line("a line in the overlay"));
            app::enter_overlay_mode(app);
        },
        [&](app::App& app, platform::Shell& shell, int frame) {
            if (app.frame_time < 0.5 || frame < 20) return true;
            const Picture picture(shell.canvas().read_back(), app.scale);
            EXPECT_TRUE(app::save_screenshot(shell.canvas(), "overlay_overlay.png"));
            const platform::Vec2 size = app::logical_size(app, shell);
            EXPECT_FALSE(app.probes.title_bar_drawn);
            EXPECT_TRUE(app.probes.hint_drawn);
            EXPECT_EQ(app.probes.messages_drawn, 1u);
            EXPECT_EQ(picture.at(size.x / 2, size.y / 2).a, 0) << "no background in overlay mode";
            EXPECT_EQ(picture.at(3, 3).a, 0) << "no outline in overlay mode";
            // With one message its box sits at the bottom edge, so a point 12 above that edge
            // falls inside it.
            EXPECT_GT(picture.at(size.x - 20, size.y - 12).a, 150) << "the message box";
            EXPECT_GT(picture.at(size.x / 2, 20).a, 200) << "the hint bubble";
            checked = true;
            return false;
        });
    EXPECT_TRUE(checked);
}

// The steps are tied to frame numbers with several frames between them, so that the X server can
// deliver each event and the running loop can handle it before the next one.
TEST(Overlay, ADragOnTheTitleBarMovesTheRealWindow) {
    std::optional<platform::PixelRect> before, after;
    run_program([](app::App&) {},
                [&](app::App&, platform::Shell& shell, int frame) {
                    const auto xdotool = [](const std::string& args) {
                        EXPECT_EQ(std::system(("xdotool " + args).c_str()), 0) << args;
                    };
                    // Screen positions are counted from where the window was before the drag, not
                    // from where it is now; otherwise the target would move along with the window.
                    // For a window at (200, 100) the press lands on (320, 116) and the drag ends
                    // at (400, 156).
                    const auto at = [&](int dx, int dy) {
                        return std::to_string(before->x + 120 + dx) + " " + std::to_string(before->y + 16 + dy);
                    };
                    if (frame == 10) {
                        before = shell.window_rect();
                        xdotool("mousemove " + at(0, 0) + " mousedown 1");
                    }
                    if (frame == 16) xdotool("mousemove " + at(80, 40));
                    if (frame == 22) xdotool("mouseup 1");
                    // Read 8 frames after the button was released, so that the move has time to
                    // finish.
                    if (frame == 30) after = shell.window_rect();
                    return frame < 30;
                });
    // Must stop the test here when a rectangle is missing, as the lines below dereference both.
    ASSERT_TRUE(before && after);
    EXPECT_EQ(after->x - before->x, 80);
    EXPECT_EQ(after->y - before->y, 40);
    // An unchanged size shows that the drag moved the window and didn't resize it.
    EXPECT_EQ(after->width, before->width);
    EXPECT_EQ(after->height, before->height);
}

}  // namespace
}  // namespace vc
