// The modal dialogs in the real window: each drawn over the dimmed panel in both languages and saved for a look.
#include "app/window_drag.h"
#include "app/window_modes.h"
#include "panel/dialog.h"
#include "panel/dialog_draw.h"
#include "support/linux/real_window_run.h"
#include "support/picture.h"

#include <gtest/gtest.h>

#include <string>

namespace vc {
namespace {

using test::Picture;
using test::Pixel;

// Strong blue with a fair share of green and little red; the dimmed button behind the dialog falls
// short of the blue limit.
bool accent(Pixel p) { return p.b > 200 && p.g > 120 && p.r < 60; }
// The alpha limit matters: a fully transparent black pixel would pass the three colour limits and
// look like the card.
bool card_dark(Pixel p) { return p.r < 16 && p.g < 16 && p.b < 20 && p.a > 240; }

struct DialogPicture {
    const char* name;
    panel::Dialog dialog;
};

// Two dialogs in two languages give four pictures. The checks sample single points at places
// computed from the dialog's layout, so they follow the card when a longer text changes its size.
TEST(Dialogs, EachIsDrawnOverTheDimmedPanelInBothLanguages) {
    const DialogPicture dialogs[] = {
        {"important", panel::Important{"1.4.0"}},
        {"crash", panel::Crash{"/tmp/crash-report.txt"}},
    };
    for (const DialogPicture& shown : dialogs) {
        for (const char* language : {"de", "en"}) {
            SCOPED_TRACE(std::string(shown.name) + " " + language);
            test::settled_picture(
                "dialog_" + std::string(shown.name) + "_" + language + ".png",
                [&](app::App& app) {
                    // Set before the panel opens, and the same language is used again below to
                    // describe the dialog, so the computed layout fits the texts shown.
                    app.settings.language = language;
                    app::open_panel(app);
                    // First in the list, so this is the one that is shown.
                    app.dialogs.push_back(shown.dialog);
                    app.dialogs.push_back(panel::AllUsers{});  // behind it: never drawn while the first waits
                },
                [&](app::App& app, platform::Shell& shell, const Picture& picture) {
                    const platform::Vec2 size = app::logical_size(app, shell);
                    const panel::DialogLayout layout = panel::layout_dialog(
                        app.fonts, panel::describe_dialog(shown.dialog, {}, std::string(language) == "de"), size);
                    // Halfway down the card, so the samples at its left edge stay clear of the
                    // corners.
                    const float mid_y = layout.card_y + layout.card_height / 2;
                    // Half a pixel in lies on the outline, while four pixels in, as sampled next,
                    // is past it and on the card's own surface.
                    EXPECT_TRUE(accent(picture.at(layout.card_x + 0.5f, mid_y))) << "the card's outline";
                    EXPECT_TRUE(card_dark(picture.at(layout.card_x + 4, mid_y))) << "the card";
                    // The first button in the layout is the primary one; front() relies on the
                    // dialog having at least one.
                    const panel::DialogButtonBox& first = layout.buttons.front();
                    EXPECT_TRUE(accent(picture.at(first.x + 3, first.y + panel::kDialogButtonHeight / 2)))
                        << "the primary button";
                    // The panel's accent footer button, dimmed behind the dialog.
                    const Pixel behind = picture.at(14, size.y - 30);
                    // The accent colour has blue above 200 when drawn at full strength, so a value
                    // below 140 shows that the dimming was applied over the panel.
                    EXPECT_LT(behind.b, 140) << "dimmed";
                    // Drawing must not close or drop a dialog: the shown one and the one waiting
                    // behind it are both still in the list.
                    EXPECT_EQ(app.dialogs.size(), 2u);
                });
        }
    }
}

}  // namespace
}  // namespace vc
