// The what's-new card in the real window, German and English, at the start-up size and narrow: drawn over the
// window with its outline, items and buttons, still open after many real frames, and saved for a look.
#include "app/screenshot.h"
#include "app/window_drag.h"
#include "support/linux/real_window_run.h"
#include "support/picture.h"
#include "update/whats_new.h"

#include <gtest/gtest.h>

#include <string>

namespace vc {
namespace {

using test::Picture;
using test::Pixel;

bool accent(Pixel p) { return p.b > 200 && p.g > 120 && p.r < 60; }
// The countdown bar is the accent at alpha 0.7 over the card.
bool faded_accent(Pixel p) { return p.b > 150 && p.g > 90 && p.r < 40; }
bool card_fill(Pixel p) { return p.r < 20 && p.g < 20 && p.b < 24 && p.a > 240; }

TEST(WhatsNewCard, IsDrawnInTheRealWindowInBothLanguages) {
    struct Shot {
        const char* name;
        int width;  // 0: as the window opens
    };
    for (const Shot shot : {Shot{"wide", 0}, Shot{"narrow", 200}}) {
        for (const char* language : {"de", "en"}) {
            SCOPED_TRACE(std::string(shot.name) + " " + language);
            bool checked = false;
            test::run_in_real_window(
                {},
                [&](app::App& app) {
                    app.settings.language = language;
                    app.whats_new = update::whats_new_current(std::string(language) == "de");
                },
                [&](app::App& app, platform::Shell& shell, int frame) {
                    if (frame == 1 && shot.width > 0) {
                        platform::PixelRect r = shell.window_rect();
                        r.width = static_cast<std::int32_t>(static_cast<float>(shot.width) * app.scale);
                        shell.set_window_rect(r);
                    }
                    if (app.frame_time < 0.5 || frame < 20) return true;
                    // Many real frames later the card is still up and has counted only their short durations.
                    EXPECT_TRUE(app.whats_new);
                    if (!app.whats_new) return false;
                    const update::WhatsNew& card = *app.whats_new;
                    EXPECT_GT(card.countdown, 17.0f);
                    EXPECT_LT(card.countdown, 20.0f);
                    EXPECT_GT(app.probes.card_items_drawn, 0u);
                    const platform::Vec2 size = app::logical_size(app, shell);
                    if (shot.width > 0 && size.x != static_cast<float>(shot.width)) return true;  // not resized yet

                    const Picture picture(shell.canvas().read_back(), app.scale);
                    const std::string file = "whats_new_" + std::string(shot.name) + "_" + language + ".png";
                    EXPECT_TRUE(app::save_screenshot(shell.canvas(), file));
                    EXPECT_FLOAT_EQ(card.card_w, std::min(size.x - (size.x < 220 ? 10.0f : 20.0f), 460.0f));
                    const float mid_y = card.card_y + card.card_h / 2;
                    EXPECT_GT(picture.count(card.card_x, mid_y - 20, 2, 40, accent), 0) << "the left outline";
                    EXPECT_GT(picture.count(card.card_x + card.card_w / 2, card.card_y, 1, 2, accent), 0)
                        << "the top outline";
                    EXPECT_TRUE(card_fill(picture.at(card.card_x + card.card_w - 6, card.card_y + 36)))
                        << "the card's fill";
                    // The primary button (right half, or on top when stacked) and the countdown bar.
                    EXPECT_GT(picture.count(card.card_x + 16, card.card_y + card.card_h - 100, card.card_w - 32,
                                            96, accent),
                              200)
                        << "the primary button";
                    EXPECT_GT(picture.count(card.card_x + 12, card.card_y + card.card_h - 8, 30, 2, faded_accent), 10)
                        << "the countdown bar";
                    checked = true;
                    return false;
                });
            EXPECT_TRUE(checked);
        }
    }
}

}  // namespace
}  // namespace vc
