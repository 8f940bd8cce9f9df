// The settings panel's frame: tab bar and page pills at various widths, scrolling, the tabs, Escape and closing,
// the footer. The pages themselves are driven in their own tests.
#include "panel/settings_panel.h"

#include "panel/panel_layout.h"
#include "panel/panel_navigation.h"
#include "platform/os.h"
#include "support/drawn_text.h"
#include "support/env.h"
#include "support/fake_shell.h"
#include "support/fixed_advance_font.h"
#include "support/frame_input.h"
#include "support/temp_dir.h"
#include "ui/widget_id.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

namespace vc::panel {
namespace {

using test::FakeShell;

class SettingsPanelTest : public ::testing::Test {
protected:
    // WINDIR points to an empty temporary folder, so nothing that is looked up through it depends
    // on the machine running the test.
    SettingsPanelTest() : windir_("WINDIR", platform::path_to_utf8(windows_.path())) {
        app.run_mode = app::RunMode::SelfTest;
        app.fonts = test::fixed_advance_fonts();
        app.settings.language = "en";
        app.settings_path = dir_.path() / "settings.json";
        app.panel_open = true;
        app.panel.tab = PanelTab::Settings;
        app.panel.page = SettingsPage::Filter;
    }

    // One panel frame; afterwards only the pointer and the held button remain of the input.
    void frame() {
        // Only the calls of the latest frame are kept, so a text search cannot find a label from
        // an earlier layout.
        shell.drawing.calls.clear();
        draw_settings_panel(app, shell, input);
        input = test::next_input(input);
    }

    void point_at(float x, float y) {
        input.pointer_x = x;
        input.pointer_y = y;
        input.pointer_present = true;
    }

    void press_at(float x, float y) { test::press_input_at(input, x, y); }

    // Looks the text up among the calls of the last frame, so a frame must have been drawn first.
    // Slot and size have to match as well, which means that a press also pins how the label is
    // drawn. The ASSERT leaves only this helper; the calling test goes on.
    void press_on(std::string_view text, std::uint32_t slot, float size) {
        const auto found = test::find_text(shell.drawing, app.fonts, text, slot, size);
        ASSERT_TRUE(found) << "not drawn: " << text;
        test::press_input_on(input, *found);
    }

    bool saved() const { return std::filesystem::exists(*app.settings_path); }

    // The declaration order matters: windir_ is built from the path of windows_, and on
    // destruction it goes first, while the folder still exists.
    test::TempDir windows_;
    test::ScopedEnv windir_;
    test::TempDir dir_;
    FakeShell shell;
    app::App app;
    ui::UiInput input;
};

// With the fixed-advance font a label is half its size wide per character: "Connection", "Chat" and "Settings"
// make 22 characters.
TEST_F(SettingsPanelTest, TheTabBarShrinksItsTextThenStacksTheTabs) {
    struct Case {
        float width;
        std::size_t rows;
        float size;
        float bottom;
    };
    // At 145 wide, size 11 needs 151 and does not fit, but size 10 does with 22 x 5 + 30 = 140. At
    // 100 even that is too wide, so the tabs are stacked and the text can grow back to 12.
    const Case cases[] = {
        {420, 1, 12.5f, 90},  // 22 x 6.25 + 30 = 167.5 fits
        {160, 1, 11, 90},     // 151 fits, 167.5 does not
        {145, 1, 10, 90},
        {100, 3, 12, 136},    // "Connection" alone: 60 + 10
        {60, 3, 10.5f, 136},  // not even one label fits at 12
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const TabBar bar = tab_bar(app.fonts, {"Connection", "Chat", "Settings"}, c.width);
        EXPECT_EQ(bar.rows, c.rows);
        EXPECT_EQ(bar.text_size, c.size);
        EXPECT_EQ(bar.bottom, c.bottom);
        float right = 0;
        for (const TabPlace& tab : bar.tabs) right = std::max(right, tab.x + tab.width);
        EXPECT_LE(right, std::max(c.width, 60.0f) + 0.01f) << "the tabs stay within the window";
    }
}

TEST_F(SettingsPanelTest, HelpStartsTheSecondPillRowWheneverThePillsNeedTwoRows) {
    const std::array<std::string_view, 7> labels{"Overlay", "Design", "Filter", "Updates", "Help", "Donate", "Info"};
    struct Case {
        float width;
        std::array<int, 7> rows;
    };
    // The seven labels have 40 characters, which makes 240 at size 12; the other 190 of the 430
    // are padding and gaps. The usable width is the window less 16 on either side, so 480 leaves
    // 448.
    const Case cases[] = {
        {480, {0, 0, 0, 0, 0, 0, 0}},  // 430 fit in 448
        {420, {0, 0, 0, 0, 1, 1, 1}},  // Help would still fit after Updates
        {200, {0, 0, 1, 1, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const PagePills pills = page_pills(app.fonts, labels, c.width, 90);
        for (std::size_t i = 0; i < labels.size(); ++i) {
            EXPECT_EQ(pills.pills[i].y, 100 + 34.0f * c.rows[i]) << labels[i];
            EXPECT_LE(pills.pills[i].x + pills.pills[i].width, c.width - 16 + 0.01f) << labels[i];
        }
        // Each row takes 34, starting 6 below the tab bar's bottom of 90: one row ends at 130 and
        // two rows at 164.
        EXPECT_EQ(pills.bottom, 96 + 34.0f * (c.rows[6] + 1));
    }
}

TEST_F(SettingsPanelTest, WheelNotchesAddUpFractionsAndCountWholeOnes) {
    float rest = 0;
    EXPECT_EQ(wheel_notches(0.4f, rest), 0);
    EXPECT_EQ(wheel_notches(0.4f, rest), 0);
    // The sum is now 1.2, so one notch is counted and 0.2 stays in rest. The next call adds -3 to
    // it, and -2.8 counts as -2 because the fraction is cut off towards zero.
    EXPECT_EQ(wheel_notches(0.4f, rest), 1) << "three touchpad steps make a notch";
    EXPECT_EQ(wheel_notches(-3.0f, rest), -2) << "the fifth left over counts against the way back";
    // Converting NaN to an int is undefined in C++, so it has to count as no movement before that.
    EXPECT_EQ(wheel_notches(std::numeric_limits<float>::quiet_NaN(), rest), 0);
}

TEST_F(SettingsPanelTest, TheWheelScrollsTheContentBandOnlyAndStopsAtTheEnd) {
    // The Filter page's content starts below the two pill rows (420 wide): content top 90 + 6 + 68 = 164.
    app.panel.content_height = 1000;
    struct Case {
        const char* name;
        float y;
        float wheel;
        AboutView view;
        SettingsPage page;
        float scroll;
    };
    // A notch moves a page by 56 and a document view by 120. The band runs from 164 to 580, where
    // the footer begins, so it shows 416. Forty notches would ask for 2240, but the scroll stops
    // at 1000 - 416 = 584.
    const Case cases[] = {
        {"one notch down", 300, -1, AboutView::None, SettingsPage::Filter, 56},
        {"two notches in one frame", 300, -2, AboutView::None, SettingsPage::Filter, 112},
        {"a document view", 300, -1, AboutView::Licence, SettingsPage::Info, 120},
        {"over the header", 100, -1, AboutView::None, SettingsPage::Filter, 0},
        {"over the footer", 600, -1, AboutView::None, SettingsPage::Filter, 0},
        {"past the end", 300, -40, AboutView::None, SettingsPage::Filter, 1000 - (580 - 164)},
        {"up at the top", 300, 3, AboutView::None, SettingsPage::Filter, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.panel.scroll = 0;
        // Each frame measures the page anew, so the height has to be set again for every case, as
        // do the scroll and the wheel's remainder that the case before left behind.
        app.panel.content_height = 1000;
        app.panel.wheel_rest = 0;
        app.panel.page = c.page;
        app.panel.about_view = c.view;
        point_at(200, c.y);
        input.wheel = c.wheel;
        frame();
        EXPECT_FLOAT_EQ(app.panel.scroll, c.scroll);
    }
}

TEST_F(SettingsPanelTest, TheScrollbarFollowsTheDraggedPointerUntilTheButtonIsUp) {
    // The empty page measures itself short after each frame; the test keeps a tall page's height instead.
    const auto tall_frame = [&] {
        app.panel.content_height = 1000;
        frame();
    };
    // The numbers are view 416, track 408 and thumb 416 x 408 / 1000 = 169.7. The track starts 4
    // below the top, at 168, so its middle is at 372, and a thumb centred there stands for half of
    // the greatest scroll, 584 / 2 = 292.
    const float top = 164, view = 640 - 60 - top, track = view - 8, thumb = view * track / 1000;
    press_at(415, top + 4 + thumb / 2 + (track - thumb) / 2);  // the middle of the track
    tall_frame();
    EXPECT_EQ(app.ui.drag, ui::widget_id("panel.scrollbar"));
    EXPECT_NEAR(app.panel.scroll, (1000 - view) / 2, 0.5f);
    // The track ends at 576, so this point lies over the footer. The drag must still follow the
    // pointer, held to the greatest scroll.
    point_at(415, 630);  // past the track's end, button still held
    tall_frame();
    EXPECT_FLOAT_EQ(app.panel.scroll, 1000 - view);
    input.button_held = false;
    // The pointer jumps back near the top with the button up; if the drag were still alive, the
    // scroll would drop towards 0.
    point_at(415, top + 10);
    tall_frame();
    EXPECT_FALSE(app.ui.drag);
    EXPECT_FLOAT_EQ(app.panel.scroll, 1000 - view) << "released: the scroll stays";
}

TEST_F(SettingsPanelTest, ATabOrPillPressSwitchesAndStartsAtTheTopWithoutFocus) {
    // This frame draws the labels that press_on looks for.
    frame();
    app.panel.scroll = 40;
    app.panel.about_view = AboutView::Licence;
    app.ui.focus = 7;
    app.ui.color_editor = 8;
    press_on("Chat", render::kSlotSemiBold, 12.5f);
    frame();
    EXPECT_EQ(app.panel.tab, PanelTab::Chat);
    EXPECT_EQ(app.panel.scroll, 0);
    EXPECT_EQ(app.panel.about_view, AboutView::None);
    EXPECT_FALSE(app.ui.focus || app.ui.color_editor);

    // The held button outlasts a frame, so it is let go before the next press.
    input.button_held = false;
    frame();  // the tab bar as it is now
    press_on("Settings", render::kSlotSemiBold, 12.5f);
    frame();
    // The page pills are searched next, so going on from another tab would only bring misleading
    // failures.
    ASSERT_EQ(app.panel.tab, PanelTab::Settings);
    input.button_held = false;
    frame();
    press_on("Design", render::kSlotSemiBold, 12);
    frame();
    EXPECT_EQ(app.panel.page, SettingsPage::Design);
    EXPECT_TRUE(app.probes.panel_drawn && app.probes.title_bar_drawn);
}

TEST_F(SettingsPanelTest, EscapeEndsEditingFirstAndClosesAndSavesAfterwards) {
    app.ui.focus = 42;  // a field had the keyboard when Escape came
    input.escape = true;
    frame();
    EXPECT_TRUE(app.panel_open);
    app.ui.focus.reset();  // as the field gives it up on that Escape
    // The Escape has to be given again, since frame() carries only the pointer and the held button
    // over.
    input.escape = true;
    frame();
    EXPECT_FALSE(app.panel_open);
    EXPECT_TRUE(saved()) << "closing saves even without changes";
    EXPECT_FALSE(app.settings_dirty);
}

TEST_F(SettingsPanelTest, EscapeInADocumentViewReturnsToThePage) {
    app.panel.page = SettingsPage::Info;
    app.panel.about_view = AboutView::Licence;
    app.panel.scroll = 30;
    input.escape = true;
    frame();
    EXPECT_TRUE(app.panel_open);
    EXPECT_EQ(app.panel.about_view, AboutView::None);
    EXPECT_EQ(app.panel.scroll, 0);
    // Leaving the document view is not closing, so nothing is written yet.
    EXPECT_FALSE(saved());
}

TEST_F(SettingsPanelTest, TheCloseButtonClosesAndAHeaderPressMovesTheWindow) {
    app.hwnd = shell.window;
    press_at(300, 30);  // left of the close button: the title bar
    frame();
    EXPECT_TRUE(app.panel_open);
    EXPECT_TRUE(std::holds_alternative<app::MoveDrag>(app.drag));
    // The move drag is dropped by hand, so that the press on the close button starts without a
    // drag under way.
    app.drag = std::monostate{};
    input.button_held = false;
    press_at(420 - 28, 26);
    frame();
    EXPECT_FALSE(app.panel_open);
    EXPECT_TRUE(saved());
}

TEST_F(SettingsPanelTest, TheFooterStartsTheOverlayOrAsksForAChannel) {
    frame();
    press_on("START OVERLAY", render::kSlotBlackItalic, 15);
    frame();
    EXPECT_TRUE(app.panel_open) << "no channel yet: the panel stays on the connection tab";
    EXPECT_EQ(app.panel.tab, PanelTab::Connection);
    EXPECT_TRUE(app.toast.text);

    app.panel.twitch_input = "somename";
    input.button_held = false;
    // The refused start switched to the connection tab, so this press goes by position: half of
    // the 420 width, in the footer between 580 and 640.
    press_at(210, 620);
    frame();
    EXPECT_TRUE(app.overlay_active);
    EXPECT_FALSE(app.panel_open);
}

TEST_F(SettingsPanelTest, APressOutsideAnyFieldEndsTheEditing) {
    app.ui.focus = 5;
    press_at(200, 300);
    frame();
    EXPECT_FALSE(app.ui.focus);
}

TEST_F(SettingsPanelTest, ARequestedScrollIsAppliedWithinTheContent) {
    app.panel.pending_scroll = 5000;
    frame();
    EXPECT_FALSE(app.panel.pending_scroll);
    const float most = app.panel.scroll;
    EXPECT_GT(most, 0) << "the filter page is longer than the window";
    EXPECT_LT(most, 5000) << "held to the end of the content";
    // Half of the limit is within reach, so it must be taken exactly; together with the request
    // for 5000 this tells holding to the end apart from ignoring the value.
    app.panel.pending_scroll = most / 2;
    frame();
    EXPECT_FLOAT_EQ(app.panel.scroll, most / 2);
}

TEST_F(SettingsPanelTest, TheSupportEntriesOpenTheirPagesFresh) {
    app.panel_open = false;
    app.panel.tab = PanelTab::Chat;
    app.panel.scroll = 90;
    app.ui.focus = 3;
    // Only the first round starts from the closed panel with another tab, a scroll and a focus.
    // The second goes from Help to Donate while the panel is already open.
    for (const auto& [support, page] : {std::pair{true, SettingsPage::Help}, std::pair{false, SettingsPage::Donate}}) {
        open_support_page(app, support);
        EXPECT_TRUE(app.panel_open);
        EXPECT_EQ(app.panel.tab, PanelTab::Settings);
        EXPECT_EQ(app.panel.page, page);
        EXPECT_EQ(app.panel.scroll, 0);
        EXPECT_FALSE(app.ui.focus);
    }
}

}  // namespace
}  // namespace vc::panel
