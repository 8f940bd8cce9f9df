/*
 * Runs a scripted tour of the live application and records a pass or fail for each area. The
 * caller calls run_self_test once per frame; it starts the next stage when the current wait is
 * over, otherwise it lets the application draw a frame. A stage usually judges what the previous
 * one set in motion, using the drawing probes and the application's state, then triggers something
 * new and returns how long to wait. All state between stages lives in Script, so the order of the
 * stage table is part of the logic. After the last stage the temporary folder is removed and the
 * results are written.
 */
#include "selftest/self_test.h"

#include "app/connections.h"
#include "app/frame.h"
#include "app/theme_actions.h"
#include "app/window_modes.h"
#include "chat/handle_message.h"
#include "platform/os.h"
#include "platform/private_files.h"
#include "selftest/sample_data.h"
#include "settings/theme.h"
#include "settings/theme_file.h"
#include "texts/text_table.h"
#include "texts/version.h"
#include "update/changelog.h"
#include "update/versions.h"
#include "update/whats_new.h"
#include "win/command_queue.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

namespace vc::selftest {

namespace fs = std::filesystem;
using app::App;
using platform::Shell;
using win::AppCommand;

// Stages are plain functions without memory of their own, so whatever one of them measures for a
// later one has to be kept here.
struct Script {
    fs::path output;
    std::vector<SelfTestStep> results;

    // Where the stages stand.
    std::size_t next_stage = 0;
    // A wait is either this count or the time in wait_until. While the count is above zero it
    // takes precedence.
    std::uint32_t frames_left = 0;
    std::optional<double> wait_until;
    std::uint32_t timed_frames = 0;
    std::optional<bool> written;  // set once the script has ended

    // This run's temporary files, in a folder only this user can enter; made when first needed.
    fs::path folder;
    bool folder_made = false;

    // Measured by one stage, judged by a later one.
    bool has_window = false;
    // Filled when the samples are added, but judged several stages later in the "act" step.
    SampleCounts counts;
    platform::PixelRect rect_before;
    float width_before = 0.0f;
    std::string move_detail;
    bool moved = false;
    bool overlay_on = false;
    bool back = false;
    bool opened = false;
    std::uint64_t links = 0;
    std::uint64_t licence_lines = 0;
    std::uint64_t changelog_lines = 0;
    std::uint64_t visible = 0;
    std::uint64_t faded = 0;
    std::uint64_t shown_again = 0;
    // The user-facing settings that the highlight stages change, put back by highlight_judge.
    std::string saved_twitch_channel;
    std::vector<std::string> saved_highlight_words;
    bool saved_highlight_mentions = false;

    // The private folder, made on first use; nothing when it cannot be made.
    std::optional<fs::path> temp_folder() {
        // If creating the folder fails, the flag stays false, so the next caller tries again
        // instead of getting a path that does not exist.
        if (!folder_made) folder_made = platform::make_private_folder(folder).has_value();
        if (!folder_made) return std::nullopt;
        return folder;
    }

    // Runs at the end of the script and again from the destructor. Clearing the flag turns the
    // second call into a no-op, and errors while deleting are ignored so that they cannot change
    // the result.
    void remove_temp_folder() {
        if (!folder_made) return;
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        folder_made = false;
    }
};

namespace {

// What a stage asks for before the next one runs: a number of frames, or frames for a while of the shell clock.
struct Wait {
    // With both values zero the next stage runs at once, in the same call and without a frame in
    // between.
    std::uint32_t frames = 0;
    double seconds = 0.0;
};

Wait frames(std::uint32_t n) { return {n, 0.0}; }
Wait seconds(double t) { return {0, t}; }

// The release whose changelog and what's-new card the script looks at.
constexpr std::string_view kCheckedVersion = "1.3.0";

// A timed wait whose clock stands still ends after this many frames.
constexpr std::uint32_t kMaxTimedFrames = 5000;

// A detail's value as text: booleans as true or false, numbers in decimal.
template <class T>
std::string text_of(const T& value) {
    // This test has to come before the integral one: bool counts as an integral type, and true
    // would otherwise print as "1".
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_integral_v<T>) {
        return std::to_string(value);
    } else {
        return std::string(value);
    }
}

// A measure in whole pixels, rounded.
std::string whole(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
}

// The pattern with each "{}" replaced by the next value.
template <class... Values>
std::string fill(std::string_view pattern, const Values&... values) {
    // Placeholders are searched in the pattern alone, so a "{}" inside an inserted value is left
    // as it is. With too few values the rest stay visible: "{} of {}" with 3 gives "3 of {}".
    // Surplus values are ignored.
    const std::array<std::string, sizeof...(Values)> texts{text_of(values)...};
    std::string out;
    std::size_t from = 0;
    std::size_t next = 0;
    for (std::size_t at = pattern.find("{}"); at != std::string_view::npos; at = pattern.find("{}", from)) {
        out.append(pattern.substr(from, at - from));
        out += next < texts.size() ? texts[next++] : "{}";
        from = at + 2;
    }
    out.append(pattern.substr(from));
    return out;
}

// The main window's services, when the start-up found the window.
platform::WindowServices* window(const Script& s, App& app) {
    // Null when there is no window, so each caller has to check before using it. The answer
    // depends on the flag set by the first stage.
    return s.has_window ? app.window_services.get() : nullptr;
}

platform::AppliedStyles styles(const Script& s, App& app) {
    const auto* w = window(s, app);
    return w != nullptr ? w->applied_styles() : platform::AppliedStyles{};
}

// As a tab switch of the panel leaves the widgets: no field keeps the keyboard, no colour editor stays open.
void clear_widget_focus(App& app) {
    app.ui.focus.reset();
    app.ui.color_editor.reset();
}

// Changes the view but does not open the panel. It also resets the about view, so a caller that
// wants one has to set it after this call.
void show_panel_page(App& app, panel::PanelTab tab, panel::SettingsPage page) {
    app.panel.tab = tab;
    app.panel.page = page;
    app.panel.about_view = panel::AboutView::None;
    app.panel.scroll = 0.0f;
    clear_widget_focus(app);
}

// Closing the panel as the tray click does it; this mode has no settings file, so nothing is saved.
void close_settings_panel(App& app) {
    app::close_panel(app);
    (void)app::save_settings_if_path(app);
}

// Adds up the items of all sections; 0 when the version has no changelog in that language, which
// makes the "whatsnew" step fail.
std::size_t changelog_entries(bool german) {
    const auto release = update::find_changelog_release(kCheckedVersion, german);
    std::size_t n = 0;
    if (release) {
        for (const auto& section : release->sections) n += section.items.size();
    }
    return n;
}

// Whether `a` is a version and `b` is none or a smaller one.
bool newer(std::string_view a, std::string_view b) {
    // Versions are compared as parsed values, not as text. "1.3.0" is newer than "0.9.10" but not
    // than itself or "99.0.0"; a second argument that does not parse counts as no earlier version
    // and gives true.
    const auto va = update::parse_version(a);
    if (!va) return false;
    const auto vb = update::parse_version(b);
    return !vb || *vb < *va;
}

// Anything but Twitch and YouTube comes out as "Kick", so the program's own messages have to be
// sorted out beforehand, as sources_step does.
std::string platform_name(std::uint8_t platform) {
    switch (platform) {
        case net::kPlatformTwitch:
            return "Twitch";
        case net::kPlatformYouTube:
            return "YouTube";
        default:
            return "Kick";
    }
}

// The stages in order. Each acts on the application, judges what the frames before it showed, and says how many
// frames to run before the next stage.

Wait start(Script& s, App& app, Shell&) {
    // Has to run before any other stage, since window() and the "move" step rely on this flag.
    s.has_window = app.tray_state != app::TrayState::NoMainWindow;
    return frames(5);
}

Wait hud_start(Script& s, App& app, Shell&) {
    // The samples are added once here and stay in the list; the fade and sources steps later count
    // on them too.
    s.counts = add_sample_messages(app);
    return seconds(0.6);
}

Wait hud_judge_then_move(Script& s, App& app, Shell& shell) {
    const SelfTestProbes p = app.probes;
    // Five of the eight samples get past the filters, hence at least five messages and names. The
    // platform tags are reported in the detail text but do not decide the result.
    const bool passed = p.title_bar_drawn && p.word_mark_drawn && p.logo_drawn && p.version_drawn &&
                        p.messages_drawn >= 5 && p.names_drawn >= 5 && p.badges_drawn >= 3 && p.words_drawn >= 1 &&
                        p.emote_images_drawn >= 1;
    selftest_step(s.results, "hud", passed,
                  fill("title bar {} with icon {}, VESKORA CHAT title {} and version {}; {} messages drawn with "
                       "{} names, {} badges, {} platform tags, {} words, {} emotes",
                       p.title_bar_drawn, p.logo_drawn, p.word_mark_drawn, texts::display_version(), p.messages_drawn,
                       p.names_drawn, p.badges_drawn, p.platform_icons_drawn, p.words_drawn, p.emote_images_drawn));

    auto* w = window(s, app);
    if (w == nullptr) {
        // Returning an empty wait goes straight on to move_measure, which does nothing without a
        // window; the "move" step then fails with this text as its detail.
        s.move_detail = "no overlay window";
        return {};
    }
    s.rect_before = w->window_rect();
    s.width_before = shell.logical_size().x;
    const platform::PixelRect r = s.rect_before;
    // Position and size change together, by four different amounts except for the two 40s, so the
    // detail text shows which of them did not arrive.
    w->set_window_rect({r.x + 40, r.y + 30, r.width + 60, r.height + 40});
    return frames(6);
}

Wait move_measure(Script& s, App& app, Shell& shell) {
    if (auto* w = window(s, app)) {
        const platform::PixelRect r = s.rect_before;
        const platform::PixelRect now = w->window_rect();
        const float width = shell.logical_size().x;
        // The rectangle must match exactly, and the shell's logical width must have grown as well:
        // this shows that the resize reached the drawing side and not just the window.
        s.moved = now == platform::PixelRect{r.x + 40, r.y + 30, r.width + 60, r.height + 40} && width > s.width_before;
        s.move_detail =
            fill("window moved by ({}, {}) px and resized by ({}, {}) px; chat width {} -> {}", now.x - r.x,
                 now.y - r.y, now.width - r.width, now.height - r.height, whole(s.width_before), whole(width));
        // The old rectangle is put back so that the later stages run at the size the window
        // started with.
        w->set_window_rect(r);
    }
    return frames(3);
}

Wait move_judge_then_act(Script& s, App& app, Shell&) {
    selftest_step(s.results, "move", s.has_window && s.moved,
                  fill("{}; history can scroll {} px", s.move_detail, whole(app.max_message_scroll)));

    // The channel is emptied first, so that finding "veskora" in act_overlay proves it came from
    // the typed field and was turned to lower case on the way.
    app.settings.twitch_channel.clear();
    app.panel.twitch_input = "VESKORA";
    app::apply_connections(app);
    return frames(3);
}

Wait act_overlay(Script& s, App& app, Shell&) {
    const platform::AppliedStyles st = styles(s, app);
    // Applying the connections is expected to lead into the overlay within three frames: the
    // window lets clicks through and takes no focus, the hint is drawn and the title bar is gone.
    s.overlay_on = window(s, app) != nullptr && st.click_through && st.no_activate &&
                   app.settings.twitch_channel == "veskora" && app.overlay_active && app.probes.hint_drawn &&
                   !app.probes.title_bar_drawn;
    // The command goes into the same queue that the hotkey uses and is picked up while frames run,
    // so its effect can be judged only in the next stage.
    win::push_command(AppCommand::SettingsHotkey);
    return frames(3);
}

Wait act_back(Script& s, App& app, Shell&) {
    const platform::AppliedStyles st = styles(s, app);
    // The hotkey must undo both window styles as well as leave the overlay and open the panel. The
    // panel is then closed so that the tray test starts from a closed one.
    s.back = !app.overlay_active && !st.click_through && !st.no_activate && app.panel_open;
    close_settings_panel(app);
    return frames(2);
}

Wait act_judge_then_settings(Script& s, App&, Shell&) {
    // Combines four results: the sample counts taken in hud_start (three refused: a command, a
    // bot, a blocked user) and the two flags from the overlay stages.
    selftest_step(s.results, "act", s.counts.shown == 5 && s.counts.filtered == 3 && s.overlay_on && s.back,
                  fill("typed channel + \"Overlay starten\": overlay on (channel taken, click-through, no "
                       "focus, hint, no title bar) {}; hotkey back to the settings {}; {} messages shown, {} "
                       "filtered (command !discord, bot Nightbot, blocked user)",
                       s.overlay_on, s.back, s.counts.shown, s.counts.filtered));

    win::push_command(AppCommand::TraySettings);
    return frames(4);
}

Wait settings_opened(Script& s, App& app, Shell&) {
    // Asks both for the open flag and for the panel having been drawn in the last frame. The tray
    // click that follows has to close it again.
    s.opened = app.panel_open && app.probes.panel_drawn;
    win::push_command(AppCommand::TrayClick);
    return frames(3);
}

Wait settings_judge_then_about(Script& s, App& app, Shell&) {
    const bool closed = !app.panel_open;
    selftest_step(s.results, "settings", s.opened && closed,
                  fill("settings panel opened from tray {}, closed {}", s.opened, closed));

    app::open_panel(app);
    show_panel_page(app, panel::PanelTab::Settings, panel::SettingsPage::Info);
    return frames(4);
}

Wait about_links(Script& s, App& app, Shell&) {
    const bool on_info = app.panel.tab == panel::PanelTab::Settings && app.panel.page == panel::SettingsPage::Info;
    // If the panel has left the info page in the meantime, the count belongs to some other view
    // and is taken as 0, which fails the "about" step.
    s.links = on_info ? app.probes.about_items_drawn : 0;
    app.panel.about_view = panel::AboutView::Notices;
    return frames(3);
}

Wait about_licence(Script& s, App& app, Shell&) {
    s.licence_lines = app.probes.about_items_drawn;
    show_panel_page(app, panel::PanelTab::Settings, panel::SettingsPage::Updates);
    // Has to come after show_panel_page, which resets the about view.
    app.panel.about_view = panel::AboutView::Changelog;
    return frames(3);
}

Wait about_changelog(Script& s, App& app, Shell&) {
    s.changelog_lines = app.probes.about_items_drawn;
    // Leaves the panel on the connection tab, so a later opening does not land in the changelog.
    show_panel_page(app, panel::PanelTab::Connection, app.panel.page);
    close_settings_panel(app);
    return frames(3);
}

Wait about_judge_then_whats_new(Script& s, App& app, Shell&) {
    // The link count has to be exactly 6, so adding or removing a link on the info page means
    // changing it here; the two line counts are lower limits.
    selftest_step(s.results, "about", s.links == 6 && s.licence_lines >= 11 && s.changelog_lines >= 6,
                  fill("info page with {} links; licence page shows {} lines, changelog {} lines", s.links,
                       s.licence_lines, s.changelog_lines));

    // Removes any card that is already up. If the lookup then finds nothing, no card is drawn, the
    // probe stays at 0 and the next stage fails.
    app.whats_new.reset();
    if (auto release = update::whats_new("", kCheckedVersion, true)) {
        update::WhatsNew card;
        card.release = std::move(*release);
        card.countdown = update::kWhatsNewSeconds;
        card.german = true;
        app.whats_new = std::move(card);
    }
    return frames(3);
}

Wait whats_new_judge_then_fade(Script& s, App& app, Shell&) {
    const std::uint64_t card = app.probes.card_items_drawn;
    app.whats_new.reset();
    const std::size_t de = changelog_entries(true);
    const std::size_t en = changelog_entries(false);
    constexpr bool first_start = false;  // a first start never shows the card
    // Checks the version comparison for both cases in which a card is due, no earlier version and
    // a smaller one; the line below checks that the same or a larger one does not count as an
    // update.
    const bool update = newer(kCheckedVersion, "") && newer(kCheckedVersion, "0.9.10");
    const bool again = newer(kCheckedVersion, kCheckedVersion) || newer(kCheckedVersion, "99.0.0");
    selftest_step(s.results, "whatsnew", card > 0 && de > 0 && en > 0 && update && !again,
                  fill("version {}: {} German and {} English entries, {} on the card; first start {}, update "
                       "{}, again {}",
                       kCheckedVersion, de, en, card, first_start, update, again));

    // Hiding after 3 seconds plus 0.6 seconds of fading makes 3.6, which lies inside the 4 seconds
    // that fade_visible waits. Raising either value means raising that wait too.
    app.settings.hide_after = 3.0f;
    app.settings.hide_duration = 0.6f;
    app::enter_overlay_mode(app);
    return frames(3);
}

Wait fade_visible(Script& s, App& app, Shell&) {
    s.visible = app.probes.messages_drawn;
    return seconds(4.0);
}

Wait fade_faded(Script& s, App& app, Shell&) {
    // Expected to be 0 by now. The history hotkey is then queued, and the messages have to come
    // back within three frames.
    s.faded = app.probes.messages_drawn;
    win::push_command(AppCommand::HistoryHotkey);
    return frames(3);
}

Wait fade_shown_again(Script& s, App& app, Shell&) {
    s.shown_again = app.probes.messages_drawn;
    // Leaves the overlay by hand, without opening the panel as the settings hotkey would. The flag
    // is cleared first, so the styles are worked out for the normal window.
    if (app.overlay_active) {
        app.overlay_active = false;
        app.hint_since.reset();
        app::apply_window_styles(app);
    }
    return frames(3);
}

// Writes a changed copy to a file and reads it back, so the test values never reach the running
// application; only the fade delay is set in the live settings. The result stays false if the
// folder cannot be made.
void save_step(Script& s, App& app) {
    app.settings.hide_after = 8.0f;
    settings::Settings copy = app.settings;
    copy.twitch_channel = "veskora";
    copy.font_size = 22.0f;
    copy.win_x = 123;
    bool match = false;
    if (const auto folder = s.temp_folder()) {
        const fs::path path = *folder / fill("veskora-chat-selftest-{}.json", platform::process_id());
        const bool saved = copy.save(path).has_value();
        const settings::Settings loaded = settings::Settings::load(path);
        std::error_code ignored;
        fs::remove(path, ignored);
        match = saved && loaded.twitch_channel == "veskora" && loaded.font_size == 22.0f && loaded.win_x == 123;
    }
    selftest_step(s.results, "save", match,
                  fill("settings written and read back: channel, font size and window position match = {}", match));
}

// Imports one theme file twice and a broken one once. Both good imports have to succeed and the
// broken one has to be refused. The imported themes stay in the live settings for the stages that
// follow.
void theme_step(Script& s, App& app) {
    settings::Theme test_theme;
    test_theme.name = "Selbsttest";
    test_theme.radius = 12.0f;
    const std::size_t n = app.settings.custom_themes.size();
    bool first = false, second = false, refused = false;
    if (const auto folder = s.temp_folder()) {
        const fs::path themes = *folder / fill("veskora-chat-selftest-themes-{}", platform::process_id());
        (void)platform::create_folders(themes);
        const fs::path good = themes / "test.veskoratheme";
        const fs::path broken = themes / "kaputt.veskoratheme";
        (void)platform::write_file_synced(good, settings::write_theme_file(test_theme));
        (void)platform::write_file_synced(broken, "{ kein theme");
        first = app::import_theme(app, good).has_value();
        second = app::import_theme(app, good).has_value();
        refused = !app::import_theme(app, broken).has_value();
        std::error_code ignored;
        fs::remove_all(themes, ignored);
    }
    std::vector<std::string> names;
    // Themes from index n onwards are the ones added by this step, since n was taken before the
    // imports.
    for (std::size_t i = n; i < app.settings.custom_themes.size(); ++i) {
        names.push_back(app.settings.custom_themes[i].name);
    }
    const settings::Theme standard;
    const std::size_t builtin = settings::builtin_themes().size();
    const bool ok = first && second && refused && selftest_theme_names_ok(names) &&
                    settings::current_theme(app.settings).radius == 12.0f && standard.bg == "#08090B" &&
                    standard.accent == "#07A0F8" && standard.text == "#FFFFFF";
    selftest_step(s.results, "theme", ok && builtin >= 3,
                  fill("VESKORA theme bg {} accent {} text {}; {} built-in themes; theme file imported as {}, "
                       "broken file refused {}",
                       standard.bg, standard.accent, standard.text, builtin, list_text(names), refused));
}

void language_step(Script& s) {
    bool complete = true;
    // One row with an empty German or English text is enough to fail the step.
    for (const texts::TextRow& row : texts::TEXTS) complete = complete && !row.de.empty() && !row.en.empty();
    selftest_step(s.results, "language", complete, fill("{} texts, each in German and English", texts::TEXTS.size()));
}

void sources_step(Script& s, App& app) {
    // The set drops duplicates and sorts, so the detail lists the names in alphabetical order,
    // however the messages came in.
    std::set<std::string> platforms;
    for (const net::ChatMessage& m : app.messages) {
        if (m.platform != net::kPlatformSystem) platforms.insert(platform_name(m.platform));
    }
    const std::vector<std::string> names(platforms.begin(), platforms.end());
    selftest_step(s.results, "sources", names.size() == 3, fill("messages from {} in one window", list_text(names)));
}

Wait setup_judge_then_files_then_highlight(Script& s, App& app, Shell&) {
    const std::uint64_t setup = app.probes.messages_drawn;
    selftest_step(s.results, "fade", s.visible >= 5 && s.faded == 0 && s.shown_again >= 5 && setup >= 5,
                  fill("overlay: {} messages visible, {} after 4 s with fade at 3 s, {} after \"Verlauf "
                       "einblenden\", {} back in setup",
                       s.visible, s.faded, s.shown_again, setup));
    // These four steps need no frames in between, so they all run within this one stage.
    save_step(s, app);
    theme_step(s, app);
    language_step(s);
    sources_step(s, app);

    // Saved after the file steps and before the demo values go in, so highlight_judge puts back
    // exactly what was valid here.
    s.saved_twitch_channel = app.settings.twitch_channel;
    s.saved_highlight_words = app.settings.highlight_words;
    s.saved_highlight_mentions = app.settings.highlight_mentions;
    app.settings.twitch_channel = "veskora";
    app.settings.highlight_words = {"giveaway"};
    app.settings.highlight_mentions = true;
    // One mention, one keyword and one plain message, in this order; highlight_judge reads them
    // back from the end of the list.
    for (const char* text : {"Hallo @VESKORA, wie gehts?", "Gibt es heute ein Giveaway?", "GG"}) {
        net::ChatMessage m;
        m.login = "zuschauer";
        m.name = "Zuschauer";
        m.time = app.frame_time;
        m.platform = net::kPlatformTwitch;
        m.parts.emplace_back(net::TextPart{text});
        (void)chat::handle_chat_message(app, std::move(m));
    }
    return frames(4);
}

Wait highlight_judge(Script& s, App& app, Shell&) {
    std::vector<bool> flags;
    std::uint64_t words = 0;
    // i = 0 is the newest message, so the expected flags are false for "GG", then true and true.
    // With fewer than three messages the list is shorter and the comparison fails instead of
    // reading past the start.
    for (std::size_t i = 0; i < 3 && i < app.messages.size(); ++i) {
        const net::ChatMessage& m = app.messages[app.messages.size() - 1 - i];
        flags.push_back(m.highlighted);
        // A message without a layout still contributes its flag but no words. The expected two are
        // the mention in one message and the keyword in the other.
        if (!m.layout) continue;
        for (const chat::LayoutItem& item : m.layout->items) {
            words += item.kind == chat::LayoutKind::Text && item.highlighted_word;
        }
    }
    app.settings.twitch_channel = s.saved_twitch_channel;
    app.settings.highlight_words = s.saved_highlight_words;
    app.settings.highlight_mentions = s.saved_highlight_mentions;
    // Follows the restored settings, so that the messages in the list are judged again by the old
    // words and not by the test's.
    app.messages.rehighlight(app.settings);
    selftest_step(s.results, "highlight", flags == std::vector<bool>{false, true, true} && words == 2,
                  fill("mention and keyword coloured, plain message not: {} (newest first); {} words in the "
                       "highlight colour",
                       list_text(flags), words));
    return {};
}

using Stage = Wait (*)(Script&, App&, Shell&);
// Run strictly from top to bottom, once each. A stage that judges must directly follow the one
// that set things up, so a new stage cannot be put between such a pair.
constexpr auto kStages = std::to_array<Stage>({
    start,
    hud_start,
    hud_judge_then_move,
    move_measure,
    move_judge_then_act,
    act_overlay,
    act_back,
    act_judge_then_settings,
    settings_opened,
    settings_judge_then_about,
    about_links,
    about_licence,
    about_changelog,
    about_judge_then_whats_new,
    whats_new_judge_then_fade,
    fade_visible,
    fade_faded,
    fade_shown_again,
    setup_judge_then_files_then_highlight,
    highlight_judge,
});

// Whether the current wait wants another frame.
bool wants_frame(Script& s, const Shell& shell) {
    // Counted frames come first, then the time limit, which also ends after 5000 frames in case
    // the clock does not move. Once the wait is over the time is cleared, so it cannot hold up the
    // next stage.
    if (s.frames_left > 0) return true;
    if (s.wait_until && shell.time() < *s.wait_until && s.timed_frames < kMaxTimedFrames) return true;
    s.wait_until.reset();
    return false;
}

}  // namespace

// Only works out the folder's name; the folder itself is made when a step first asks for it.
SelfTest::SelfTest(fs::path output) : script_(std::make_unique<Script>()) {
    script_->output = std::move(output);
    // A name nobody can guess ahead of the run, so no one can put a folder of their own in its place.
    std::random_device entropy;
    // Two 32-bit values make 64 bits, printed as 16 hex digits. With the 22-character prefix, up
    // to 10 digits of process id and a dash the name has at most 49 characters, well inside the
    // buffer.
    const std::uint64_t nonce = (std::uint64_t{entropy()} << 32) | entropy();
    char name[64];
    std::snprintf(name, sizeof name, "veskora-chat-selftest-%u-%016llx", unsigned{platform::process_id()},
                  static_cast<unsigned long long>(nonce));
    script_->folder = platform::temp_folder() / name;
}

// Covers a run that is given up before its last stage; after a complete run there is nothing left
// to remove.
SelfTest::~SelfTest() { script_->remove_temp_folder(); }

// Returns nothing while the script is running and the outcome of writing the result file once it
// has ended. That outcome says whether the file was written, not whether the steps passed; those
// are in results().
std::optional<bool> SelfTest::run_self_test(App& app, Shell& shell) {
    Script& s = *script_;
    // Later calls return the same answer without drawing or writing again.
    if (s.written) return s.written;
    // Loops because a stage may ask for no wait at all; several stages can then run in one call
    // before the next frame is drawn.
    while (!wants_frame(s, shell)) {
        if (s.next_stage == kStages.size()) {
            s.remove_temp_folder();
            s.written = write_result_file(s.output, s.results);
            return s.written;
        }
        const Wait wait = kStages[s.next_stage++](s, app, shell);
        s.frames_left = wait.frames;
        if (wait.seconds > 0.0) {
            // The time counts from the end of the stage, and the frame counter starts afresh for
            // each timed wait.
            s.wait_until = shell.time() + wait.seconds;
            s.timed_frames = 0;
        }
    }
    (void)app::frame(app, shell);
    // One frame has just been drawn, so exactly one is counted. A wait of 5 therefore draws five
    // frames in five calls, and the sixth call runs the next stage.
    if (s.frames_left > 0) {
        --s.frames_left;
    } else {
        ++s.timed_frames;
    }
    return std::nullopt;
}

// A view into the script's own list: it must not outlive this object, and a call that adds a step
// can make it invalid.
std::span<const SelfTestStep> SelfTest::results() const { return script_->results; }

}  // namespace vc::selftest
