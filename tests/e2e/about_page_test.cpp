// The info page and its document views in the real window, in both languages, saved for a look.
#include "app/window_drag.h"
#include "app/window_modes.h"
#include "panel/panel_navigation.h"
#include "support/linux/real_window_run.h"
#include "support/picture.h"

#include <gtest/gtest.h>

#include <string>

namespace vc {
namespace {

using test::Picture;
using test::Pixel;

// One case of the test: the page to open, the document view to show on it, and the name that goes
// into the picture's file name.
struct ViewPicture {
    const char* name;
    panel::SettingsPage page;
    panel::AboutView view;
    float scroll = 0;  // asked for before the first frame; the panel keeps it within the content
};

// The red of the video channel's mark; nothing else on the panel is this colour.
bool mark_red(Pixel p) { return p.r > 200 && p.g < 70 && p.b < 70; }
// Strong blue with a fair share of green and hardly any red. White and light grey fail on the red
// limit, so plain light text does not count.
bool accent(Pixel p) { return p.b > 200 && p.g > 120 && p.r < 60; }

// Runs six views in two languages, so twelve pictures. For each one the first callback puts the
// app into the wanted state and the second checks the picture that results.
TEST(AboutPage, TheInfoPageAndEachDocumentAreDrawnInBothLanguages) {
    const ViewPicture views[] = {
        {"info", panel::SettingsPage::Info, panel::AboutView::None},
        {"changelog", panel::SettingsPage::Updates, panel::AboutView::Changelog},
        {"licence", panel::SettingsPage::Info, panel::AboutView::Licence},
        {"privacy", panel::SettingsPage::Info, panel::AboutView::Privacy},
        {"notices", panel::SettingsPage::Info, panel::AboutView::Notices},
        {"notices_end", panel::SettingsPage::Info, panel::AboutView::Notices, 1e9f},
    };
    for (const ViewPicture& view : views) {
        for (const char* language : {"de", "en"}) {
            // A failure inside the loop then names its case, such as "licence de".
            SCOPED_TRACE(std::string(view.name) + " " + language);
            test::settled_picture(
                "about_" + std::string(view.name) + "_" + language + ".png",
                [&](app::App& app) {
                    app.settings.language = language;
                    app::open_panel(app);
                    panel::go_to_page(app, view.page);
                    app.panel.about_view = view.view;
                    // Only "notices_end" asks for this. Its 1e9 lies far beyond the document, so
                    // the limit the panel applies leaves the view at the end of the text.
                    if (view.scroll > 0) app.panel.pending_scroll = view.scroll;
                },
                [&](app::App& app, platform::Shell& shell, const Picture& picture) {
                    const platform::Vec2 size = app::logical_size(app, shell);
                    // Counted over the whole window, as both branches need it: the info page must
                    // show the mark and a document must not.
                    const int red = picture.count(0, 0, size.x, size.y, mark_red);
                    // No document view means the info page itself, which has a fixed set of links,
                    // hence the exact count.
                    if (view.view == panel::AboutView::None) {
                        EXPECT_EQ(app.probes.about_items_drawn, 6u) << "the link cells";
                        EXPECT_GT(red, 40) << "the video channel's mark";
                    } else {
                        // A lower bound only, since one check serves documents of different
                        // lengths and both languages.
                        EXPECT_GE(app.probes.about_items_drawn, 11u) << "document lines";
                        // Any red here would mean that the info page's mark is still visible while
                        // a document is open.
                        EXPECT_EQ(red, 0);
                        // The side margins and the lowest 60 pixels are left out, so
                        // accent-coloured parts there cannot stand in for missing headings.
                        EXPECT_GT(picture.count(16, 0, size.x - 32, size.y - 60, accent), 30) << "headings";
                    }
                });
        }
    }
}

}  // namespace
}  // namespace vc
