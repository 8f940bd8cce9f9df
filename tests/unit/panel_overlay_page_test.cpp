/*
 * Drives the overlay settings page through simulated presses and typing, then checks settings,
 * queued actions, change flags and drawn text. A press runs one frame and returns its flags. Its
 * effect on the drawn page is looked up after a further frame, because a control drawn earlier in
 * the same frame can still show the old state. The tests set the registration results by hand, so
 * no real hotkey is involved.
 */
#include "panel/overlay_page.h"
#include "support/panel_page.h"
#include "ui/palette.h"

#include <gtest/gtest.h>

#include <string>

namespace vc::panel {
namespace {

using render::kSlotRegular;
using render::kSlotSemiBold;

constexpr float kToggleSize = 13, kButtonSize = 12.5f, kPillSize = 12, kParagraphSize = 12.5f;

class OverlayPageTest : public test::PanelPageTest {
protected:
    OverlayPageTest() : PanelPageTest(draw_overlay_page) {}
};

TEST_F(OverlayPageTest, AModifierPillFlipsItsHotkeyAndAppliesThatRowAtOnce) {
    struct Case {
        std::size_t nth;  // the settings row's pills come first
        HotkeyRow row;
    };
    for (const Case c : {Case{0, HotkeyRow::Settings}, Case{1, HotkeyRow::History}}) {
        // Both flags go back to false for each pass. Otherwise the settings row, flipped in the
        // first pass, would still be true in the second and fail the check on the other row.
        app.settings.hotkey.alt = false;
        app.settings.history_hotkey.alt = false;
        next_frame();
        // Both rows have a pill labelled "Alt", so the text alone is ambiguous and the index picks
        // the row.
        const PageFlags flags = press_and_frame("Alt", kSlotSemiBold, kPillSize, c.nth);
        const settings::Hotkey& flipped =
            c.row == HotkeyRow::Settings ? app.settings.hotkey : app.settings.history_hotkey;
        const settings::Hotkey& other =
            c.row == HotkeyRow::Settings ? app.settings.history_hotkey : app.settings.hotkey;
        EXPECT_TRUE(flipped.alt);
        EXPECT_FALSE(other.alt);
        EXPECT_EQ(actions, PanelActions{PanelAction::apply_hotkey(c.row)});
        EXPECT_FALSE(flags.any());  // applying marks the change itself
    }
}

TEST_F(OverlayPageTest, EnterInTheKeyFieldOrTheApplyButtonAppliesTheRow) {
    app.panel.history_hotkey_key.clear();
    // An empty key field shows this placeholder, which gives the test a text to press. The escapes
    // are en dashes and must match the drawn string exactly.
    const std::string placeholder = "A\u2013Z, 0\u20139, F1\u2013F12";
    // The settings row's field is filled, so the only placeholder drawn is the history row's.
    app.panel.settings_hotkey_key = "V";
    // This press puts the focus in the history field. The typing and the Enter below name no field
    // and rely on that focus lasting over the following frames.
    press_and_frame(placeholder, kSlotRegular, 13);
    EXPECT_TRUE(actions.empty());

    next_frame();
    input.typed = U"f5";
    frame();
    // The field keeps the text as typed, in lower case, even though the placeholder shows
    // capitals.
    EXPECT_EQ(app.panel.history_hotkey_key, "f5");
    EXPECT_TRUE(actions.empty());  // typing alone applies nothing

    next_frame();
    input.enter = true;
    frame();
    EXPECT_EQ(actions, PanelActions{PanelAction::apply_hotkey(HotkeyRow::History)});

    next_frame();
    // Index 0 is the settings row's button. Using the other row than the Enter step means that an
    // action left over from that step cannot satisfy the check.
    press_and_frame("Apply", kSlotSemiBold, kButtonSize, 0);
    EXPECT_EQ(actions, PanelActions{PanelAction::apply_hotkey(HotkeyRow::Settings)});
}

TEST_F(OverlayPageTest, TheStatusLineTellsWhetherEachHotkeyIsRegistered) {
    struct Case {
        const char* language;
        bool settings_ok;
        const char* settings_status;
        const char* history_status;
    };
    // In each case one hotkey is registered and the other is not, so a page that mixed up the two
    // flags would show both status lines wrong.
    const Case cases[] = {
        {"en", true, "Active: Ctrl+Shift+V", "Already in use: Ctrl+Shift+H"},
        {"en", false, "Already in use: Ctrl+Shift+V", "Active: Ctrl+Shift+H"},
        {"de", true, "Aktiv: Strg+Umschalt+V", "Schon belegt: Strg+Umschalt+H"},
        {"de", false, "Schon belegt: Strg+Umschalt+V", "Aktiv: Strg+Umschalt+H"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.settings_ok ? " registered" : " failed"));
        app.settings.language = c.language;
        app.settings_hotkey_ok = c.settings_ok;
        app.history_hotkey_ok = !c.settings_ok;
        next_frame();
        frame();
        const auto settings_status = drawn(c.settings_status, kSlotRegular, kParagraphSize);
        const auto history_status = drawn(c.history_status, kSlotRegular, kParagraphSize);
        // An assertion rather than an expectation, because the lines below dereference both
        // results.
        ASSERT_TRUE(settings_status && history_status);
        // A registered hotkey is written in white and a refused one is muted, so the colours swap
        // together with the flag.
        EXPECT_EQ(settings_status->color, c.settings_ok ? ui::WHITE : ui::MUTED);
        EXPECT_EQ(history_status->color, c.settings_ok ? ui::MUTED : ui::WHITE);
        EXPECT_LT(settings_status->baseline, history_status->baseline);
    }
}

TEST_F(OverlayPageTest, TheStatusLineFollowsAFlippedModifier) {
    // Nothing carries out the queued apply action here, so the flag stays false. The status line
    // still has to name the new combination, which shows that it is built from the current
    // settings.
    app.settings_hotkey_ok = false;
    press_and_frame("Alt", kSlotSemiBold, kPillSize);
    next_frame();
    frame();
    EXPECT_TRUE(drawn("Already in use: Ctrl+Shift+Alt+V", kSlotRegular, kParagraphSize));
}

TEST_F(OverlayPageTest, TheHideSlidersShowOnlyWhileHidingIsOn) {
    app.settings.hide_messages = true;
    frame();
    EXPECT_TRUE(drawn("Hide after", kSlotRegular, kToggleSize));
    EXPECT_TRUE(drawn("Fade-out time", kSlotRegular, kToggleSize));

    // The sliders were visible above, so their absence below comes from the switch and not from a
    // wrong label or size.
    next_frame();
    EXPECT_TRUE(press_and_frame("Hide messages after a while", kSlotRegular, kToggleSize).general);
    EXPECT_FALSE(app.settings.hide_messages);

    next_frame();
    frame();
    EXPECT_FALSE(drawn("Hide after", kSlotRegular, kToggleSize));
    EXPECT_FALSE(drawn("Fade-out time", kSlotRegular, kToggleSize));
}

TEST_F(OverlayPageTest, TheGameTipIsGoneForGoodAfterGotIt) {
    app.settings.game_tip_closed = false;
    const PageFlags flags = press_and_frame("Got it", kSlotSemiBold, kButtonSize);
    EXPECT_TRUE(flags.general);
    EXPECT_TRUE(app.settings.game_tip_closed);
    EXPECT_TRUE(actions.empty());

    // The press only changes the setting. The tip has to be missing from a later frame, which
    // draws from the closed state.
    next_frame();
    frame();
    EXPECT_FALSE(drawn("Got it", kSlotSemiBold, kButtonSize));
    EXPECT_FALSE(drawn("TIP", render::kSlotBlackItalic, 13));
    // A control that must remain proves the page was really drawn, so the two missing texts mean
    // something.
    EXPECT_TRUE(drawn("Reset window", kSlotSemiBold, kButtonSize));
}

TEST_F(OverlayPageTest, WindowControlsPushTheirActionsAndOtherTogglesRaiseGeneralChange) {
    struct Case {
        const char* label;
        std::uint32_t slot;
        float size;
        // Null for a plain button. The settings must then come out of the press unchanged.
        bool settings::Settings::*setting;  // flipped by the press, when a toggle
        PanelActions pushed;
        bool general;
    };
    // The first two switches push ApplyWindowStyles and leave the general flag down. The last two
    // push nothing and raise it instead, so a switch reports its change in one of the two ways.
    const Case cases[] = {
        {"Clicks pass through the overlay",
         kSlotRegular,
         kToggleSize,
         &settings::Settings::overlay_click_through,
         {PanelAction::of(PanelActionKind::ApplyWindowStyles)},
         false},
        {"Always on top",
         kSlotRegular,
         kToggleSize,
         &settings::Settings::always_on_top,
         {PanelAction::of(PanelActionKind::ApplyWindowStyles)},
         false},
        {"Reset window", kSlotSemiBold, kButtonSize, nullptr, {PanelAction::of(PanelActionKind::ResetWindow)}, false},
        {"Go straight to the overlay at start",
         kSlotRegular,
         kToggleSize,
         &settings::Settings::start_overlay,
         {},
         true},
        {"Green background for chroma key", kSlotRegular, kToggleSize, &settings::Settings::obs_chroma, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Settings are not reset between cases: "Always on top" starts with click-through already
        // flipped. The expected value is therefore built from this copy and not from the defaults.
        const settings::Settings before = app.settings;
        next_frame();
        const PageFlags flags = press_and_frame(c.label, c.slot, c.size);
        EXPECT_EQ(actions, c.pushed);
        EXPECT_EQ(flags.general, c.general);
        EXPECT_FALSE(flags.layout || flags.filter || flags.highlight);
        settings::Settings expected = before;
        if (c.setting) expected.*c.setting = !(before.*c.setting);
        // Comparing the whole struct also catches a press that changes a second setting.
        EXPECT_EQ(app.settings, expected);
    }
}

}  // namespace
}  // namespace vc::panel
