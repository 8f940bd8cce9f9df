/*
 * Tests the design page and the preview drawn above its scrolling part. The page tests select one
 * of two custom themes, press a control found by its drawn text, and check that the edit reached
 * the selected theme, the right setting or the action list. The preview tests call
 * prepare_design_preview directly and check sample count, widths and positions, then draw the
 * prepared result where placement matters. Preparing a preview also refreshes the panel's theme
 * fields, so it changes state and isn't a pure calculation.
 */
#include "net/channel.h"
#include "panel/design_page.h"
#include "support/panel_page.h"
#include "texts/text_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vc::panel {
namespace {

using render::kSlotBlackItalic;
using render::kSlotRegular;
using render::kSlotSemiBold;
using settings::FontChoice;
using settings::NameColor;

constexpr float kLabelSize = 13, kButtonSize = 12.5f, kPillSize = 12, kParagraphSize = 12.5f, kCaptionSize = 13;

// Looks a key up in the English table (false means not German), so tests press buttons by key and
// survive a rewording of the text.
std::string_view en(std::string_view key) { return texts::lookup_text(false, key); }

// Apart from its name the theme keeps its default values, so comparing with a newly made one
// reveals a stray edit.
settings::Theme custom_theme(std::string name) {
    settings::Theme theme;
    theme.name = std::move(name);
    return theme;
}

class DesignPageTest : public test::PanelPageTest {
protected:
    DesignPageTest() : PanelPageTest(draw_design_page) {}


    // Two custom themes, the second selected, so an edit that lands on the wrong one shows.
    settings::Theme& select_custom() {
        app.settings.custom_themes = {custom_theme("Other"), custom_theme("Mine")};
        app.settings.theme = "Mine";
        // Refers into the custom_themes vector, so it is good for setting a value up before the
        // press. Refilling the vector or adding themes can leave it dangling; checks after a press
        // index the vector again.
        return app.settings.custom_themes[1];
    }

    // The editor and the template hint exclude each other: OnlyASelectedCustomThemeGetsTheEditor
    // expects exactly one of them for every selection.
    bool editor_drawn() { return drawn("EDIT THEME", kSlotBlackItalic, kCaptionSize).has_value(); }
    bool builtin_hint_drawn() { return drawn("Templates stay as they are.", kSlotRegular, kParagraphSize).has_value(); }
};

TEST_F(DesignPageTest, OnlyASelectedCustomThemeGetsTheEditor) {
    struct Case {
        std::string selected;
        std::string custom_name;  // of the one custom theme
        bool editor;
    };
    // "Gone" names neither a preset nor a custom theme. A selection that can't be found must show
    // the hint, not an editor with nothing to edit.
    for (const Case& c : {Case{"VESKORA", "Mine", false}, Case{"Mine", "Mine", true},
                          // A custom theme bearing a preset's name stays a template.
                          Case{"Hell", "Hell", false}, Case{"Gone", "Mine", false}}) {
        SCOPED_TRACE(c.selected);
        app.settings.custom_themes = {custom_theme(c.custom_name)};
        app.settings.theme = c.selected;
        next_frame();
        frame();
        EXPECT_EQ(editor_drawn(), c.editor);
        EXPECT_EQ(builtin_hint_drawn(), !c.editor);
    }
}

TEST_F(DesignPageTest, PresetRowsAreMarkedAsTemplatesAndCustomRowsAreNot) {
    select_custom();
    frame();
    for (const std::string_view preset : {"VESKORA", "VESKORA Clean", "VESKORA Blau", "Hell", "Mitternacht"}) {
        EXPECT_TRUE(drawn(std::string(preset) + "  \u00B7  Template", kSlotRegular, kLabelSize)) << preset;
    }
    EXPECT_TRUE(drawn("Other", kSlotRegular, kLabelSize));
    // The plain name could also be found at the start of a longer text, so this rules out a
    // separator and mark behind it.
    EXPECT_FALSE(drawn("Other  \u00B7", kSlotRegular, kLabelSize));
    EXPECT_TRUE(drawn("Mine", render::kSlotBold, kLabelSize));  // the selected row
}

TEST_F(DesignPageTest, PressingAnotherRowSelectsItsThemeAndTheEditorFollowsAtOnce) {
    select_custom();
    // The row is looked up in the regular face because it isn't selected yet. Once selected it is
    // drawn bold, which is why the second press searches for the bold slot.
    const PageFlags flags = press_and_frame("Other", kSlotRegular, kLabelSize);
    EXPECT_EQ(app.settings.theme, "Other");
    EXPECT_TRUE(flags.layout);
    EXPECT_EQ(app.panel.theme_name_edit, "Other");

    // A press on the selected row changes nothing.
    const PageFlags again = press_and_frame("Other", render::kSlotBold, kLabelSize);
    EXPECT_EQ(app.settings.theme, "Other");
    EXPECT_FALSE(again.any());
}

TEST_F(DesignPageTest, ButtonsPushTheirActions) {
    struct Case {
        std::string_view label_key;
        PanelActionKind kind;
    };
    // Set up once, before the loop: the actions are just collected here, so "Mine" is still
    // selected when the later buttons, Delete included, are pressed.
    select_custom();
    for (const Case c : {Case{"theme.new", PanelActionKind::NewTheme},
                         Case{"theme.duplicate", PanelActionKind::DuplicateTheme},
                         Case{"theme.import", PanelActionKind::ImportTheme},
                         Case{"theme.export", PanelActionKind::ExportTheme},
                         Case{"theme.rename", PanelActionKind::RenameTheme},
                         Case{"theme.reset", PanelActionKind::ResetTheme},
                         Case{"theme.delete", PanelActionKind::DeleteTheme}}) {
        SCOPED_TRACE(c.label_key);
        next_frame();
        const PageFlags flags = press_and_frame(en(c.label_key), kSlotSemiBold, kButtonSize);
        // The full list is compared, so a press that pushed its action twice would fail as well.
        EXPECT_EQ(actions, PanelActions{PanelAction::of(c.kind)});
        EXPECT_FALSE(flags.any());
    }
}

TEST_F(DesignPageTest, ImportAndExportDoNothingWhileAThemeDialogIsOpen) {
    // The answering end stays in scope and sends nothing, so the dialog counts as still open
    // through both presses.
    auto [answer, waiting] = net::Channel<std::optional<std::filesystem::path>>::make();
    app.theme_dialog_rx = std::move(waiting);
    for (const std::string_view key : {"theme.import", "theme.export"}) {
        next_frame();
        press_and_frame(en(key), kSlotSemiBold, kButtonSize);
        EXPECT_TRUE(actions.empty()) << key;
    }
}

TEST_F(DesignPageTest, DeleteAsksForConfirmationWhileArmed) {
    select_custom();
    app.panel.theme_name_for = "Mine";  // so the page's refresh keeps the armed state
    // The armed flag alone wouldn't last: when theme_name_for differs from the selected theme, the
    // refresh clears it before the button is drawn.
    app.panel.theme_delete_confirm = true;
    frame();
    EXPECT_TRUE(drawn(en("theme.delete.confirm"), kSlotSemiBold, kButtonSize));
    EXPECT_FALSE(drawn(en("theme.delete"), kSlotSemiBold, kButtonSize));

    // Disarming by hand brings the plain label back, which shows that the wording follows the flag
    // and not an earlier press.
    app.panel.theme_delete_confirm = false;
    next_frame();
    frame();
    EXPECT_TRUE(drawn(en("theme.delete"), kSlotSemiBold, kButtonSize));
    EXPECT_FALSE(drawn(en("theme.delete.confirm"), kSlotSemiBold, kButtonSize));
}

TEST_F(DesignPageTest, NameColourPillsSetTheirOwnValue) {
    struct Case {
        NameColor from;
        std::string_view pill_key;
        NameColor to;
    };
    // The Platform pill is tested from Custom, because starting from Platform would leave no
    // change to observe.
    for (const Case c : {Case{NameColor::Platform, "nc.custom", NameColor::Custom},
                         Case{NameColor::Platform, "nc.accent", NameColor::Accent},
                         Case{NameColor::Platform, "nc.text", NameColor::Text},
                         Case{NameColor::Custom, "nc.platform", NameColor::Platform}}) {
        SCOPED_TRACE(c.pill_key);
        // Refills both themes, so a colour chosen in the previous case can't pass for the result
        // of this one.
        select_custom().name_color = c.from;
        next_frame();
        const PageFlags flags = press_and_frame(en(c.pill_key), kSlotSemiBold, kPillSize);
        const settings::Theme& edited = app.settings.custom_themes[1];
        EXPECT_EQ(edited.name_color, c.to);
        EXPECT_TRUE(flags.layout);
        // The custom colour row shows in the frame of the press that chose it.
        EXPECT_EQ(drawn(en("c.name"), kSlotRegular, kLabelSize).has_value(), c.to == NameColor::Custom);
        EXPECT_EQ(app.settings.custom_themes[0], custom_theme("Other"));
    }
}

TEST_F(DesignPageTest, FontPillsSetTheChatFont) {
    struct Case {
        FontChoice from;
        std::string_view pill;
        FontChoice to;
        bool changed;
    };
    for (const Case c : {Case{FontChoice::Regular, "Segoe UI", FontChoice::System, true},
                         Case{FontChoice::Regular, "Montserrat Bold", FontChoice::Bold, true},
                         Case{FontChoice::System, "Montserrat SemiBold", FontChoice::SemiBold, true},
                         // The title-only face shows as the first pill, so pressing that one is no change.
                         Case{FontChoice::BlackItalic, "Montserrat", FontChoice::BlackItalic, false}}) {
        SCOPED_TRACE(c.pill);
        select_custom().chat_font = c.from;
        next_frame();
        const PageFlags flags = press_and_frame(c.pill, kSlotSemiBold, kPillSize);
        // In the unchanged case the theme must keep BlackItalic. The highlighted pill merely
        // stands in for it, and writing that pill's own face would alter the theme on a press that
        // looks like a repeat.
        EXPECT_EQ(app.settings.custom_themes[1].chat_font, c.to);
        EXPECT_EQ(flags.layout, c.changed);
    }
}

TEST_F(DesignPageTest, TheTextSizeSliderEditsTheSettingNotTheTheme) {
    // Has to be a copy: a reference would show the same edit as the theme it is compared with, and
    // the last check could not fail.
    const settings::Theme before = select_custom();
    app.settings.font_size = 18;
    frame();
    const auto label = drawn(en("fontsize"), kSlotRegular, kLabelSize);
    ASSERT_TRUE(label);
    next_frame();
    // The track runs 14 below the label's baseline; its right end is the largest size.
    press_at(kX + kWidth - 1, label->baseline + 14);
    const PageFlags flags = frame();
    EXPECT_EQ(app.settings.font_size, 48);
    EXPECT_TRUE(flags.layout);
    EXPECT_EQ(app.settings.custom_themes[1], before);
}

TEST_F(DesignPageTest, AToggleEditsOnlyTheSelectedCustomTheme) {
    select_custom().text_outline = false;
    const PageFlags flags = press_and_frame(en("outline"), kSlotRegular, kLabelSize);
    EXPECT_TRUE(app.settings.custom_themes[1].text_outline);
    // The first theme is the one an edit by a wrong index would hit.
    EXPECT_FALSE(app.settings.custom_themes[0].text_outline);
    EXPECT_TRUE(flags.layout);
}

class DesignPreviewTest : public test::PanelPageTest {
protected:
    DesignPreviewTest() : PanelPageTest(draw_design_page) {}
    static constexpr float kPillsBottom = 140;
    // Takes the height as its main argument because the number of samples depends on it; the
    // pills' bottom edge stays at 140 in these tests.
    DesignPreview prepare(float window_height, float content_width = kWidth) {
        return prepare_design_preview(app, content_width, kPillsBottom, window_height);
    }
};

TEST_F(DesignPreviewTest, KeepsTheSecondSampleOnlyWith240PixelsOfPageBelow) {
    // A height of 5000 leaves far more room than needed, so both samples are kept and their sizes
    // can serve as the reference.
    const DesignPreview tall = prepare(5000);
    ASSERT_EQ(tall.messages.size(), 2u);
    // What one sample takes up: its text, the padding above and below, and the gap after it. A
    // text of 30 with padding 8 and gap 4 would take 30 + 16 + 4 = 50.
    const float first_advance = tall.layouts[0].height + 2 * tall.theme.padding + tall.theme.gap;

    // Just enough room: the page between the preview and the footer is exactly 240.
    const float fits = kPillsBottom + 8 + tall.height + 240 + 60;
    EXPECT_EQ(prepare(fits).messages.size(), 2u);
    EXPECT_FLOAT_EQ(prepare(fits).height, tall.height);

    // Half a pixel less is enough to drop the second sample. Messages and layouts must shrink
    // together, as they are paired by index.
    const DesignPreview short_one = prepare(fits - 0.5f);
    ASSERT_EQ(short_one.messages.size(), 1u);
    ASSERT_EQ(short_one.layouts.size(), 1u);
    EXPECT_EQ(short_one.messages[0].name, "VESKORA");
    // The gap counts even after the last sample, and 20 is added for the box around it, so a
    // sample taking 50 makes a preview 70 high.
    EXPECT_FLOAT_EQ(short_one.height, first_advance + 20);
}

TEST_F(DesignPreviewTest, DrawsEachSampleInItsOwnPlaceInsideTheBox) {
    const DesignPreview preview = prepare(5000);
    ASSERT_EQ(preview.layouts.size(), 2u);
    draw_design_preview(app, canvas, preview, kWidth, kPillsBottom);

    // The first sample starts at 140 + 14 = 154; the loop then walks down by the same heights the
    // layout reported.
    float top = kPillsBottom + 14, box_bottom = 0;
    for (std::size_t i = 0; i < preview.layouts.size(); ++i) {
        const chat::MessageLayout& layout = preview.layouts[i];
        // The sender's name is the text item with sub 1. Its slot is needed for the search, since
        // the name's face comes from the theme.
        const auto name = std::ranges::find_if(
            layout.items, [](const chat::LayoutItem& item) { return item.kind == chat::LayoutKind::Text && item.sub == 1; });
        ASSERT_NE(name, layout.items.end());
        const auto at = drawn(preview.messages[i].name, name->slot, app.settings.font_size);
        ASSERT_TRUE(at) << preview.messages[i].name;
        box_bottom = top + layout.height + 2 * preview.theme.padding;
        EXPECT_GT(at->x, 26);
        EXPECT_GT(at->baseline, top);
        EXPECT_LT(at->baseline, box_bottom);
        // The next sample begins below this one's padding and gap, so a name drawn at the wrong
        // sample's place falls outside the bounds above.
        top = box_bottom + preview.theme.gap;
    }
    EXPECT_LE(box_bottom, kPillsBottom + 4 + preview.height - 6);  // the preview box's bottom
}

TEST_F(DesignPreviewTest, SamplesAreLaidOutInsideTheBarAndPadding) {
    struct Case {
        bool accent_bar;
        float padding;
        float content_width;
        std::uint32_t expected_width;
    };
    app.settings.custom_themes = {custom_theme("Mine")};
    app.settings.theme = "Mine";
    // The width loses 20 for the box, 3 for the bar if shown, and the padding twice: 388 - 20 - 3
    // - 16 = 349. The last case would give 100 - 20 - 3 - 40 = 37 and is held at the minimum of
    // 40.
    for (const Case c : {Case{true, 8, 388, 388 - 20 - 3 - 16}, Case{false, 0, 388, 368}, Case{true, 20, 100, 40}}) {
        app.settings.custom_themes[0].accent_bar = c.accent_bar;
        app.settings.custom_themes[0].padding = c.padding;
        const DesignPreview preview = prepare(5000, c.content_width);
        for (const chat::MessageLayout& layout : preview.layouts) EXPECT_EQ(layout.width_key, c.expected_width);
    }
}

TEST_F(DesignPreviewTest, FollowsTheSelectedThemeIntoTheNameField) {
    app.settings.custom_themes = {custom_theme("Mine")};
    app.settings.theme = "Mine";
    app.panel.theme_delete_confirm = true;
    // No frame is drawn: preparing the preview by itself must load the new theme's name and disarm
    // a delete confirmed for another theme.
    prepare(5000);
    EXPECT_EQ(app.panel.theme_name_edit, "Mine");
    EXPECT_FALSE(app.panel.theme_delete_confirm);
}

}  // namespace
}  // namespace vc::panel
