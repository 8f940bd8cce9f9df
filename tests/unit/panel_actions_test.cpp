// What the settings panel's deferred commands and change flags do to the application.
#include "panel/panel_actions.h"

#include "app/theme_actions.h"
#include "support/chat_messages.h"
#include "support/fake_file_dialog.h"
#include "support/fake_window_services.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>

namespace vc::panel {
namespace {

// Feeds actions and page flags straight to run_panel_actions and apply_page_flags, without drawing
// a panel, and looks at the App afterwards. The self-test mode is the default here; tests that
// need saved window positions or file dialogs switch to the normal mode.
class PanelActionsTest : public ::testing::Test {
protected:
    PanelActionsTest() {
        app.run_mode = app::RunMode::SelfTest;
        app.settings.language = "en";
        app.settings_hotkey_ok = app.history_hotkey_ok = true;  // as the test modes report them
    }

    // Runs a single action that carries no data of its own; actions with a row or a view are built
    // in the test.
    void run(PanelActionKind kind) { run_panel_actions(app, {PanelAction::of(kind)}); }

    // A custom theme, selected, with the editor's name field filled from it.
    void select_custom(const std::string& name) {
        settings::Theme theme;
        theme.name = name;
        // Differs from the default radius, so a copy of this theme can be told from a new one.
        theme.radius = 12;
        app::add_custom_theme(app, theme);
        // Adding a theme marks the settings as changed. Clearing the mark lets a test see whether
        // its own action sets it.
        app.settings_dirty = false;
    }

    app::App app;
};

TEST_F(PanelActionsTest, ApplyHotkeyTakesAValidKeyAndShowsTheNewCombination) {
    struct Case {
        const char* name;
        HotkeyRow row;
        const char* typed;
        const char* buffer_after;
        const char* key_after;
        bool works;
        const char* toast;  // nullptr: none
    };
    const Case cases[] = {
        {"trimmed and upper-cased", HotkeyRow::Settings, " f5 ", "F5", "F5", true, "Active: Ctrl+Shift+F5"},
        {"the history row", HotkeyRow::History, "j", "J", "J", true, "Active: Ctrl+Shift+J"},
        {"no such key: kept as typed", HotkeyRow::Settings, "F99", "F99", "V", true, "Active: Ctrl+Shift+V"},
        {"registration failed: no success toast", HotkeyRow::Settings, "K", "K", "K", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh App drops the toast and panel state of the previous case, but also what the
        // fixture's constructor set, so the run mode and both hotkey flags are set again below.
        app = {};
        app.run_mode = app::RunMode::SelfTest;
        // The starting keys differ per row, so a change to the wrong hotkey would show. "V" is
        // also what must remain after "F99" is turned down.
        app.settings.hotkey.key = "V";
        app.settings.history_hotkey.key = "H";
        app.settings.history_hotkey.ctrl = app.settings.history_hotkey.shift = true;
        app.settings_hotkey_ok = app.history_hotkey_ok = c.works;
        // A reference, so the cleaned text that the action writes back is seen after the run: " f5
        // " becomes "F5".
        std::string& buffer =
            c.row == HotkeyRow::History ? app.panel.history_hotkey_key : app.panel.settings_hotkey_key;
        buffer = c.typed;
        run_panel_actions(app, {PanelAction::apply_hotkey(c.row)});
        EXPECT_EQ(buffer, c.buffer_after);
        const settings::Hotkey& hotkey =
            c.row == HotkeyRow::History ? app.settings.history_hotkey : app.settings.hotkey;
        EXPECT_EQ(hotkey.key, c.key_after);
        // An empty optional means no toast. For "F99" the toast names the combination still in
        // force, Ctrl+Shift+V.
        EXPECT_EQ(app.toast.text, c.toast ? std::optional<std::string>(c.toast) : std::nullopt);
        EXPECT_TRUE(app.settings_dirty);
    }
}

TEST_F(PanelActionsTest, RenameRefusesEmptyAndTakenNamesWhateverTheirCase) {
    struct Case {
        const char* typed;
        bool accepted;
        const char* selected_after;
    };
    const Case cases[] = {
        {"Night", true, "Night"},
        {"  Night  ", true, "Night"},  // cleaned like any typed text
        {"MINE", true, "MINE"},        // its own name in another case
        {"veskora", false, "Mine"},    // a preset's name in another case
        {"other", false, "Mine"},      // another custom theme's
        {"   ", false, "Mine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // An accepted rename would leave its name behind and make the next case collide with it,
        // so both themes are built anew each time.
        app.settings.custom_themes.clear();
        app.toast = {};
        select_custom("Other");
        // Added last, so it is the selected theme and sits at index 1; "Other" at index 0 is there
        // only to occupy a name.
        select_custom("Mine");
        app.panel.theme_name_edit = c.typed;
        run(PanelActionKind::RenameTheme);
        EXPECT_EQ(app.settings.theme, c.selected_after);
        // The selection is held by name, so a rename has to change both the theme and
        // settings.theme, or the selection would point at nothing.
        EXPECT_EQ(app.settings.custom_themes[1].name, c.selected_after);
        EXPECT_EQ(app.toast.text.has_value(), !c.accepted);
        // A refused rename changes no setting, so nothing is marked for saving.
        EXPECT_EQ(app.settings_dirty, c.accepted);
        if (c.accepted) {
            EXPECT_EQ(app.panel.theme_name_edit, c.selected_after) << "the field follows the new name";
        } else {
            EXPECT_EQ(*app.toast.text, "Name empty or already taken");
        }
    }
}

TEST_F(PanelActionsTest, DeleteAsksFirstAndThenRemovesTheSelectedTheme) {
    select_custom("Mine");
    // Kept to show that deleting the selected theme moves the generation on, which makes cached
    // layouts be built again.
    const std::uint64_t generation = app.layout_generation;
    run(PanelActionKind::DeleteTheme);
    // The first request only arms the confirmation; the theme is still there until the same action
    // comes a second time.
    EXPECT_TRUE(app.panel.theme_delete_confirm);
    EXPECT_EQ(app.settings.custom_themes.size(), 1u);
    run(PanelActionKind::DeleteTheme);
    EXPECT_TRUE(app.settings.custom_themes.empty());
    // Without its custom theme the selection falls back to this preset, and the name field
    // follows.
    EXPECT_EQ(app.settings.theme, "VESKORA");
    EXPECT_FALSE(app.panel.theme_delete_confirm);
    EXPECT_EQ(app.panel.theme_name_edit, "VESKORA");
    EXPECT_GT(app.layout_generation, generation);

    // A preset cannot be deleted, armed or not.
    run(PanelActionKind::DeleteTheme);
    EXPECT_FALSE(app.panel.theme_delete_confirm);
}

TEST_F(PanelActionsTest, NewAndResetGiveTheDefaultLookUnderTheirOwnName) {
    // The name of a new theme comes from the chosen language, and a taken name gets a number:
    // "Mein Theme", then "Mein Theme (2)".
    app.settings.language = "de";
    run(PanelActionKind::NewTheme);
    run(PanelActionKind::NewTheme);
    ASSERT_EQ(app.settings.custom_themes.size(), 2u);
    EXPECT_EQ(app.settings.custom_themes[0].name, "Mein Theme");
    EXPECT_EQ(app.settings.theme, "Mein Theme (2)");

    // Index 1 is the selected theme, the one that ResetTheme works on. The changed radius gives
    // the reset something to undo.
    app.settings.custom_themes[1].radius = 15;
    run(PanelActionKind::ResetTheme);
    settings::Theme expected;
    expected.name = "Mein Theme (2)";
    // Compares whole themes, so every field that takes part in the comparison must be back at its
    // default while the name is kept.
    EXPECT_EQ(app.settings.custom_themes[1], expected);
}

TEST_F(PanelActionsTest, DisconnectForgetsTheChannelAndShowsOff) {
    app.running_twitch_channel = "somename";
    // Puts the state in place by hand, with no connection behind it, so the change to off must
    // come from the action.
    app.sources.set_state(net::ChatSource::Twitch, net::SourceConnected{});
    run(PanelActionKind::DisconnectTwitch);
    EXPECT_TRUE(app.running_twitch_channel.empty());
    EXPECT_FALSE(app.sources.running(net::ChatSource::Twitch));
    EXPECT_EQ(app.sources.state(net::ChatSource::Twitch), net::SourceState{net::SourceOff{}});
}

TEST_F(PanelActionsTest, ResetWindowPutsTheDefaultSizeAtTheRightOfTheWorkArea) {
    auto window = std::make_unique<test::FakeWindowServices>();
    // Taken before the pointer is moved into the App, which owns the object from then on.
    test::FakeWindowServices& fake = *window;
    app.window_services = std::move(window);
    // The default size scales to 420 x 1.5 = 630 by 640 x 1.5 = 960 pixels.
    app.scale = 1.5f;
    run(PanelActionKind::ResetWindow);
    EXPECT_TRUE(fake.calls.empty()) << "no main window: nothing";

    app.hwnd = platform::NativeWindow{1, nullptr};
    fake.desktop_area = platform::PixelRect{0, 0, 1920, 1040};
    run(PanelActionKind::ResetWindow);
    // The left edge is 1920 - 630 - 24 = 1266, and the window is centred vertically at (1040 -
    // 960) / 2 = 40.
    EXPECT_EQ(fake.rect, (platform::PixelRect{1920 - 630 - 24, (1040 - 960) / 2, 630, 960}));
    EXPECT_NE(app.settings.win_x, 1920 - 630 - 24) << "a test run keeps the saved place";

    app.run_mode = app::RunMode::Normal;
    fake.desktop_area.reset();  // the work area is unknown: 1280 x 720 is assumed
    run(PanelActionKind::ResetWindow);
    // At 960 the window is taller than the assumed 720. Centring would give (720 - 960) / 2 =
    // -120, so the top is held at 0 to keep the upper edge on screen.
    EXPECT_EQ(fake.rect, (platform::PixelRect{1280 - 630 - 24, 0, 630, 960}));
    // The saved size is in scaled pixels, the same 630 that the window was given.
    EXPECT_EQ(app.settings.win_w, 630);
    EXPECT_EQ(app.settings.win_x, 1280 - 630 - 24);
    EXPECT_TRUE(app.settings_dirty);
}

TEST_F(PanelActionsTest, ImportAndExportGoThroughTheFileDialog) {
    test::TempDir dir;
    app.run_mode = app::RunMode::Normal;
    app.hwnd = platform::NativeWindow{42, nullptr};
    select_custom("Mine");
    // Both dialogs answer with this path, so the import reads back the very file that the export
    // wrote.
    const auto path = dir.path() / "mine.veskoratheme";
    test::FakeDialog save(path);
    save.release();
    run_panel_actions(app, {PanelAction::of(PanelActionKind::ExportTheme)}, save.runner());
    // The action only starts the dialog; the file is written once the answer has been collected,
    // so this must come before the import.
    ASSERT_TRUE(test::collect_dialog_answer(app));
    ASSERT_EQ(save.requests().size(), 1u);
    EXPECT_TRUE(save.requests()[0].save);
    // The proposed file name is built from the name of the selected theme plus the extension.
    EXPECT_EQ(save.requests()[0].proposed_name, "Mine.veskoratheme");

    test::FakeDialog open(path);
    open.release();
    run_panel_actions(app, {PanelAction::of(PanelActionKind::ImportTheme)}, open.runner());
    ASSERT_TRUE(test::collect_dialog_answer(app));
    EXPECT_FALSE(open.requests().at(0).save);
    ASSERT_EQ(app.settings.custom_themes.size(), 2u);
    EXPECT_EQ(app.settings.theme, "Mine (2)") << "the imported copy, under a free name, is selected";
    // The radius of 12 came through the file, which shows that the look is carried over and not
    // just the name.
    EXPECT_EQ(app.settings.custom_themes[1].radius, 12);
}

TEST_F(PanelActionsTest, OpenLinkWithoutAnAddressShowsTheView) {
    // A scroll position left from the previous view, which must not carry over into the one that
    // opens.
    app.panel.scroll = 80;
    PanelAction action = PanelAction::of(PanelActionKind::OpenLink);
    action.view = AboutView::Privacy;
    run_panel_actions(app, {action});
    EXPECT_EQ(app.panel.about_view, AboutView::Privacy);
    EXPECT_EQ(app.panel.scroll, 0);
}

TEST_F(PanelActionsTest, FlagsRelayFilterOrRehighlightTheList) {
    // Otherwise the push would refuse "!command", and the filter step further down would have
    // nothing to remove.
    app.settings.hide_commands = false;
    for (const char* text : {"hello", "!command", "hi veskora"}) {
        net::ChatMessage message = test::chat_message({test::text(text)});
        // An empty layout is enough to show whether the layout flag drops it.
        message.layout.emplace();
        ASSERT_TRUE(app.messages.push(std::move(message), app.settings));
    }
    const std::uint64_t generation = app.layout_generation;
    PageFlags layout;
    layout.layout = true;
    apply_page_flags(app, layout);
    EXPECT_GT(app.layout_generation, generation);
    EXPECT_FALSE(app.messages[0].layout) << "every cached layout dropped";
    EXPECT_TRUE(app.settings_dirty);

    // Changing the setting leaves the stored messages alone; the filter flag is what applies it to
    // them.
    app.settings.hide_commands = true;
    PageFlags filter;
    filter.filter = true;
    apply_page_flags(app, filter);
    ASSERT_EQ(app.messages.size(), 2u);
    // Of three messages the command is gone, so "hi veskora" has moved from index 2 to 1.
    EXPECT_EQ(app.messages[1].parts, test::chat_message({test::text("hi veskora")}).parts);

    // The word occurs only in the second remaining message, so the first one shows that
    // highlighting stays selective.
    app.settings.highlight_words = {"veskora"};
    PageFlags highlight;
    highlight.highlight = true;
    apply_page_flags(app, highlight);
    EXPECT_TRUE(app.messages[1].highlighted);
    EXPECT_FALSE(app.messages[0].highlighted);

    // The earlier flags left the mark set, so it is cleared to show that empty flags do not set
    // it.
    app.settings_dirty = false;
    apply_page_flags(app, {});
    EXPECT_FALSE(app.settings_dirty) << "no flag, no change";
}

}  // namespace
}  // namespace vc::panel
