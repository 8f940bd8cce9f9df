/*
 * Draws the help and donate pages, presses their buttons and compares the resulting actions with
 * an expected OpenLink action. Each fixture hands its page's draw function to the shared page
 * test, which supplies the press, the recorded actions and the lookup of drawn text.
 */
#include "panel/support_pages.h"
#include "support/panel_page.h"
#include "texts/product_links.h"

#include <gtest/gtest.h>

#include <string>

namespace vc::panel {
namespace {

using render::kSlotRegular;
using render::kSlotSemiBold;

constexpr float kTextSize = 12.5f;

PanelAction open_link(std::string_view url) {
    PanelAction action = PanelAction::of(PanelActionKind::OpenLink);
    action.url = std::string(url);
    return action;
}

struct LinkCase {
    const char* label;
    std::string_view url;
};

class HelpPageTest : public test::PanelPageTest {
protected:
    HelpPageTest() : PanelPageTest(draw_help_page) {}
};

class DonatePageTest : public test::PanelPageTest {
protected:
    DonatePageTest() : PanelPageTest(draw_donate_page) {}
};

TEST_F(HelpPageTest, EachButtonOpensItsAddressAndTheMailAddressIsShown) {
    for (const LinkCase c :
         {LinkCase{"Open the guide", texts::kHelpPage}, LinkCase{"Join the Discord", texts::kCommunityInvite}}) {
        SCOPED_TRACE(c.label);
        const PageFlags flags = press_and_frame(c.label, kSlotSemiBold, kTextSize);
        // Comparing whole lists also fails on a second action or one left over from the previous
        // button.
        EXPECT_EQ(actions, PanelActions{open_link(c.url)});
        EXPECT_FALSE(flags.any());
    }
    // The page builds its text while drawing, so the new language needs another frame before the
    // lookup.
    app.settings.language = "de";
    frame();
    EXPECT_TRUE(drawn("Oder per E-Mail: " + std::string(texts::kSupportEmail), kSlotRegular, kTextSize));
}

TEST_F(DonatePageTest, TheButtonOpensTheDonationPageInTheBrowser) {
    const PageFlags flags = press_and_frame("Donate now", kSlotSemiBold, kTextSize);
    EXPECT_EQ(actions, PanelActions{open_link(texts::kDonationPage)});
    EXPECT_FALSE(flags.any());
}

}  // namespace
}  // namespace vc::panel
