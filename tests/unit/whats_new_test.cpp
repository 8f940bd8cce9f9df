// The what's-new card: which releases an update shows, when start-up prepares it, its layout, its countdown over
// frames of uneven length, what its buttons and Escape do, and how it waits behind a dialog.
#include "app/content.h"
#include "app/front_layer.h"
#include "app/whats_new_start.h"
#include "panel/whats_new_card.h"
#include "platform/os.h"
#include "support/drawn_text.h"
#include "support/env.h"
#include "support/fake_shell.h"
#include "support/fixed_advance_font.h"
#include "support/frame_input.h"
#include "support/temp_dir.h"
#include "texts/text_table.h"
#include "update/whats_new.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vc::panel {
namespace {

using render::kSlotBlackItalic;
using render::kSlotRegular;
using render::kSlotSemiBold;

// Flattens the sections in order and drops their titles, so comparisons through it cover the items
// and their order but not the section headings.
std::vector<std::string> items_of(const update::ChangelogRelease& release) {
    std::vector<std::string> out;
    for (const update::ChangelogSection& s : release.sections) out.insert(out.end(), s.items.begin(), s.items.end());
    return out;
}

// The items of these releases of the embedded changelog, one after the other.
std::vector<std::string> items_of(const std::vector<const char*>& versions, bool german) {
    std::vector<std::string> out;
    for (const char* v : versions) {
        // Each version must exist in the embedded changelog, as the lookup result is dereferenced
        // at once.
        const auto items = items_of(*update::find_changelog_release(v, german));
        out.insert(out.end(), items.begin(), items.end());
    }
    return out;
}

// The older version itself is left out and the newer one leads: from 1.2.0 to 1.2.2 the items are
// those of 1.2.2 and then 1.2.1. An unreadable older version falls back to the current release
// alone, whereas a current version that is not in the changelog gives nothing at all.
TEST(WhatsNew, AppendsTheReleasesStrictlyBetweenTheTwoVersions) {
    struct Case {
        const char* previous;
        const char* current;
        std::vector<const char*> shown;  // empty: no release at all
    };
    const Case cases[] = {
        {"1.1.0", "1.3.0", {"1.3.0", "1.2.2", "1.2.1", "1.2.0"}},
        {"1.0.0", "1.3.0", {"1.3.0", "1.2.2", "1.2.1", "1.2.0", "1.1.0"}},
        {"1.2.0", "1.2.2", {"1.2.2", "1.2.1"}},
        {"1.1.0-beta", "1.3.0", {"1.3.0", "1.2.2", "1.2.1", "1.2.0"}},
        {"0.9.0", "1.0.0", {"1.0.0"}},
        {"1.2.2", "1.3.0", {"1.3.0"}},
        {"", "1.3.0", {"1.3.0"}},           // unparsable previous: the release alone
        {"next", "1.3.0", {"1.3.0"}},
        {"2.0.0", "1.3.0", {"1.3.0"}},      // nothing lies between
        {"1.1.0", "1.4.0", {}},             // no release of that version
        {"1.1.0", "[1.3.0]", {}},
    };
    for (const Case& c : cases) {
        for (bool german : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.previous << " -> " << c.current << " german " << german);
            const auto release = update::whats_new(c.previous, c.current, german);
            ASSERT_EQ(release.has_value(), !c.shown.empty());
            if (!release) continue;
            EXPECT_EQ(release->version, c.current);
            EXPECT_EQ(items_of(*release), items_of(c.shown, german));
        }
    }
}

// The call takes a language and no version, so 1.3.0 comes from the program itself. A width of 0
// shows that the card has not been laid out yet.
TEST(WhatsNewCurrent, IsTheRunningReleaseAloneWithAFreshCountdown) {
    const auto card = update::whats_new_current(true);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->release.version, "1.3.0");
    EXPECT_EQ(items_of(card->release), items_of({"1.3.0"}, true));
    EXPECT_TRUE(card->previous.empty());
    EXPECT_TRUE(card->german);
    EXPECT_FLOAT_EQ(card->countdown, 20);
    EXPECT_FLOAT_EQ(card->card_w, 0);
    EXPECT_FALSE(update::whats_new_current(false)->german);
}

// Whatever the row, the last seen version ends up as 1.3.0, and settings_dirty is set only where
// that changed it. Without a settings file there is no card even if an old version is given, but
// an existing file without a version counts as an update.
TEST(PrepareWhatsNew, ShowsTheCardOnlyAfterAnUpdate) {
    struct Case {
        const char* name;
        bool settings_existed;
        const char* last_seen;
        const char* language;
        std::vector<const char*> shown;  // empty: no card
        bool marked;
    };
    // For the downgrade row whats_new itself would return 1.3.0 alone, as its own test shows for
    // 2.0.0, so holding the card back is the work of prepare_whats_new.
    const Case cases[] = {
        {"same version", true, "1.3.0", "en", {}, false},
        {"update", true, "1.1.0", "de", {"1.3.0", "1.2.2", "1.2.1", "1.2.0"}, true},
        {"never seen a version", true, "", "en", {"1.3.0"}, true},
        {"unreadable version", true, "1.x", "en", {"1.3.0"}, true},
        {"downgrade", true, "2.0.0", "en", {}, true},
        {"first installation", false, "", "en", {}, true},
        {"no settings file, old version", false, "1.1.0", "de", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app::App app;
        app.frame_time = 5;
        app.settings_existed = c.settings_existed;
        app.settings.last_seen_version = c.last_seen;
        app.settings.language = c.language;
        app::prepare_whats_new(app);
        EXPECT_EQ(app.settings.last_seen_version, "1.3.0");
        EXPECT_EQ(app.settings_dirty, c.marked);
        ASSERT_EQ(app.whats_new.has_value(), !c.shown.empty());
        if (!app.whats_new) continue;
        const bool german = std::string(c.language) == "de";
        EXPECT_EQ(app.whats_new->previous, c.last_seen);
        EXPECT_EQ(app.whats_new->german, german);
        EXPECT_FLOAT_EQ(app.whats_new->countdown, 20);
        EXPECT_EQ(items_of(app.whats_new->release), items_of(c.shown, german));
        EXPECT_TRUE(app::front_layer_waiting(app)) << "keeps the start in window mode";
    }
}

// A release of `n` items, each `chars` characters long.
update::ChangelogRelease release_of(std::size_t n, std::size_t chars) {
    update::ChangelogRelease r{"1.3.0", "2026-12-14", {{"Added", {}}, {"Fixed", {}}}};
    // Items alternate between the two sections and repeat one letter: the first is all a, the
    // second all b. They have no spaces, so a long one has to be broken inside the word.
    for (std::size_t i = 0; i < n; ++i) r.sections[i % 2 ? 1 : 0].items.push_back(std::string(chars, 'a' + i % 26));
    return r;
}

// The fixed-advance font: a character is half its size wide, 6 at 12 px and 8 at 16 px.
class WhatsNewLayoutTest : public ::testing::Test {
protected:
    WhatsNewLayoutTest()
        : windir_("WINDIR", platform::path_to_utf8(windows_.path())), fonts(test::fixed_advance_fonts()) {}

    // Declared before windir_, whose initialiser reads its path; members are built in the order of
    // declaration.
    test::TempDir windows_;
    test::ScopedEnv windir_;
    render::FontSet fonts;
};

// The card is the window width less a gap on both sides, at most 460 wide and centred: (1000 -
// 460) / 2 = 270. half is the inner width less a gap of 8, halved: (368 - 8) / 2 = 180 at 420
// wide. The narrow windows use smaller gaps, 5 outside and 8 inside.
TEST_F(WhatsNewLayoutTest, CardAndButtonsFollowTheWindow) {
    struct Case {
        const char* name;
        platform::Vec2 window;
        bool german;
        float card_x, card_y, card_width, margin, half;
        bool side_by_side;
        float title_size;
    };
    // With one text line the card is 54 + 17 + 42 = 113 high. In a window 150 high it moves up to
    // 150 - 113 - 10 = 27; at 100 that would be -23, so the top stops at 4. Buttons are stacked
    // when a label does not fit: at 150 wide half is 58, which leaves 58 - 12 = 46 for the 54 of
    // Changelog.
    const Case cases[] = {
        {"420 wide", {420, 640}, false, 10, 44, 400, 16, 180, true, 16},
        {"wider than the card", {1000, 640}, true, 270, 44, 460, 16, 210, true, 16},
        // 174 inner: half 83, and "Versionsverlauf" takes 90 > 71, "Changelog" 54
        {"200 wide, German", {200, 640}, true, 5, 44, 190, 8, 83, false, 16},
        {"200 wide, English", {200, 640}, false, 5, 44, 190, 8, 83, true, 16},
        // "New in version 1.3.0" is 160 wide at 16 px, the inner width 124
        {"150 wide shrinks the title", {150, 640}, false, 5, 44, 140, 8, 58, false, 16 * 124 / 160.0f},
        {"low window moves the card up", {420, 150}, false, 10, 27, 400, 16, 180, true, 16},
        {"very low window stops at 4", {420, 100}, false, 10, 4, 400, 16, 180, true, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WhatsNewLayout l = layout_whats_new(fonts, release_of(1, 10), c.german, c.window);
        EXPECT_FLOAT_EQ(l.card_x, c.card_x);
        EXPECT_FLOAT_EQ(l.card_y, c.card_y);
        EXPECT_FLOAT_EQ(l.card_width, c.card_width);
        EXPECT_FLOAT_EQ(l.margin, c.margin);
        EXPECT_FLOAT_EQ(l.inner_width, c.card_width - 2 * c.margin);
        EXPECT_FLOAT_EQ(l.half, c.half);
        EXPECT_EQ(l.side_by_side, c.side_by_side);
        EXPECT_FLOAT_EQ(l.button_block, c.side_by_side ? 54 : 90);
        EXPECT_FLOAT_EQ(l.title_size, c.title_size);
    }
}

// An item is taken only if it fits together with the more line, unless it is the last one. Six is
// a limit on items and not on lines: two long items fill eight lines in a narrow window.
TEST_F(WhatsNewLayoutTest, TakesTheItemsThatFitAndAddsTheMoreLine) {
    struct Case {
        const char* name;
        platform::Vec2 window;
        std::size_t items, chars;
        std::size_t taken, lines;
        bool more;
    };
    const Case cases[] = {
        {"three short items", {420, 640}, 3, 10, 3, 3, false},
        // 354 px for the text: 59 characters a line at 420, 26 at 200
        {"a long item wraps", {420, 640}, 2, 100, 2, 4, false},
        {"the same at 200", {200, 640}, 2, 100, 2, 8, false},
        {"six at most", {420, 640}, 8, 10, 6, 6, true},
        {"exactly six", {420, 640}, 6, 10, 6, 6, false},
        // room 200 - 44 - 10 - 42 - 54 = 50: one line and the more line, but not two and the more line
        {"too little height", {420, 200}, 3, 10, 1, 1, true},
        // room 51: the last item needs no more line, so all three fit
        {"the last item needs no more line", {420, 201}, 3, 10, 3, 3, false},
        {"not even the first item", {420, 150}, 3, 10, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WhatsNewLayout l = layout_whats_new(fonts, release_of(c.items, c.chars), false, c.window);
        EXPECT_EQ(l.items.size(), c.taken);
        EXPECT_EQ(l.line_count, c.lines);
        EXPECT_EQ(l.more, c.more);
        // The more line counts as one further line: six items of one line and the more line give
        // 54 + 17 * 7 + 42 = 215.
        EXPECT_FLOAT_EQ(l.card_height, l.button_block + 17.0f * static_cast<float>(c.lines + c.more) + 42);
    }
}

TEST(WhatsNewCountdown, CountsEachFrameByItsOwnDurationCappedAndPausable) {
    update::WhatsNew card;
    struct Step {
        double frame_time;
        bool paused;
        float countdown;
    };
    // Far from 0 on the frame clock: counting the clock itself would end the card at once.
    const Step steps[] = {
        {1000.0, false, 20.0f},     // the first frame has nothing to count from
        {1000.016, false, 19.984f},
        {1000.066, false, 19.934f},
        {1001.066, false, 19.734f},  // a frame of 1 s counts as 0.2 s
        {1001.5, true, 19.734f},     // the pointer rests on the card
        {1001.516, false, 19.718f},  // the paused time is not made up for
        {1001.5, false, 19.718f},    // a clock that went back counts nothing
    };
    for (const Step& s : steps) {
        run_whats_new_countdown(card, s.frame_time, s.paused);
        EXPECT_NEAR(card.countdown, s.countdown, 1e-4) << s.frame_time;
    }
}

// Draws whole frames of the app into a fake shell and reads back the recorded calls. Each test
// starts with an English card for the running release; frame() advances time by one step, drawn()
// searches the last frame, and click() combines the two to press a button by its label.
class WhatsNewCardTest : public ::testing::Test {
protected:
    WhatsNewCardTest() : windir_("WINDIR", platform::path_to_utf8(windows_.path())) {
        app.run_mode = app::RunMode::SelfTest;
        app.fonts = test::fixed_advance_fonts();
        app.settings.language = "en";
        app.whats_new = update::whats_new_current(false);
    }

    // The order matters: the clock moves before the drawing, the old calls are dropped so that
    // shell.drawing holds just this frame, and the next input is derived after the current one has
    // been used. Input set between two calls therefore acts in the following frame.
    void frame(double dt = 1.0 / 60) {
        shell.clock += dt;
        app.frame_time = shell.clock;
        shell.drawing.calls.clear();
        app::draw_content(app, shell);
        app.input = test::next_input(app.input);
    }

    std::optional<test::DrawnText> drawn(std::string_view text, std::uint32_t slot, float size) {
        return test::find_text(shell.drawing, app.fonts, text, slot, size);
    }

    // A first frame finds where the label stands; then the press is set on that spot and a second
    // frame handles it.
    void click(std::string_view label) {
        frame();
        const auto found = drawn(label, kSlotSemiBold, 12.5f);
        // An ASSERT in a helper leaves just the helper, so the calling test still runs on to its
        // own checks.
        ASSERT_TRUE(found) << "not drawn: " << label;
        test::press_input_on(app.input, *found);
        frame();
    }

    test::TempDir windows_;
    test::ScopedEnv windir_;
    test::FakeShell shell;
    app::App app;
};

TEST_F(WhatsNewCardTest, DrawsTitleItemsMoreLineBarAndButtonsWhereTheLayoutSays) {
    shell.clock = 500;
    frame();
    frame(0.5);  // counts 0.2
    ASSERT_TRUE(app.whats_new);
    const update::WhatsNew& card = *app.whats_new;
    const WhatsNewLayout l = layout_whats_new(app.fonts, card.release, false, {420, 640});
    EXPECT_FLOAT_EQ(card.card_x, l.card_x);
    EXPECT_FLOAT_EQ(card.card_y, l.card_y);
    EXPECT_FLOAT_EQ(card.card_w, l.card_width);
    EXPECT_FLOAT_EQ(card.card_h, l.card_height);
    ASSERT_TRUE(l.more) << "1.3.0 has more than six items";
    EXPECT_EQ(app.probes.card_items_drawn, l.items.size());

    const float x = l.card_x + l.margin;
    const auto title = drawn("New in version ", kSlotBlackItalic, 16);
    const auto version = drawn("1.3.0", kSlotBlackItalic, 16);
    ASSERT_TRUE(title && version);
    EXPECT_FLOAT_EQ(title->x, x);
    EXPECT_FLOAT_EQ(title->baseline, l.card_y + 28);
    // The version is a text of its own that starts where the title ends, which allows it a
    // different colour.
    EXPECT_FLOAT_EQ(version->x, x + title->width);
    EXPECT_GT(version->color.b, 0.9f);
    EXPECT_LT(version->color.r, 0.1f);

    const auto first = drawn(l.items[0][0], kSlotRegular, 12);
    ASSERT_TRUE(first);
    EXPECT_FLOAT_EQ(first->x, x + 14);
    EXPECT_FLOAT_EQ(first->baseline, l.card_y + 42 + 13);
    std::vector<test::FakeCanvas::FillCircle> bullets;
    for (const auto& c : shell.drawing.calls_of<test::FakeCanvas::FillCircle>()) {
        // The radius tells the bullets from other circles in the frame; the comparison is exact,
        // so it must equal the value used for drawing.
        if (c.radius == 2.2f) bullets.push_back(c);
    }
    ASSERT_EQ(bullets.size(), l.items.size());
    float top = l.card_y + 42;
    for (std::size_t i = 0; i < l.items.size(); ++i) {
        EXPECT_FLOAT_EQ(bullets[i].cx, x + 3);
        EXPECT_FLOAT_EQ(bullets[i].cy, top + 9) << i;
        // Moves on by all wrapped lines of the item, as a bullet stands at the first line only.
        top += 17.0f * static_cast<float>(l.items[i].size());
    }
    const auto more = drawn(texts::lookup_text(false, "whatsnew.more"), kSlotSemiBold, 12);
    ASSERT_TRUE(more);
    EXPECT_FLOAT_EQ(more->baseline, top + 13);

    const auto rects = shell.drawing.calls_of<test::FakeCanvas::FillRect>();
    // The countdown bar is picked out of the recorded rectangles by its height of 2 and its left
    // edge at the text margin.
    const auto bar = std::ranges::find_if(rects, [&](const auto& r) { return r.h == 2 && r.x == x; });
    ASSERT_NE(bar, rects.end());
    EXPECT_FLOAT_EQ(bar->y, l.card_y + l.card_height - 8);
    // The 0.5 s frame was capped, so 19.8 of 20 s are left and the bar fills 368 * 0.99 = 364.32.
    EXPECT_NEAR(bar->w, l.inner_width * 19.8f / 20, 1e-3);

    // Side by side, half wide: the changelog button on the left, the primary one on the right.
    const auto changelog = drawn("Changelog", kSlotSemiBold, 12.5f);
    const auto ok = drawn("Great", kSlotSemiBold, 12.5f);
    ASSERT_TRUE(changelog && ok);
    // The button block is the lowest 54 of the card, and the buttons start 10 below its top.
    const float buttons_top = l.card_y + l.card_height - 54 + 10;
    EXPECT_NEAR(changelog->baseline, buttons_top + 15 + 4.5f, 0.5f);
    EXPECT_FLOAT_EQ(ok->baseline, changelog->baseline);
    EXPECT_LT(changelog->x + changelog->width, x + l.half);
    EXPECT_GT(ok->x, x + l.half + 8);
}

TEST_F(WhatsNewCardTest, ChangelogButtonOpensTheChangelogViewAtTheTop) {
    // Scroll and tab start with values other than the expected ones, so the checks show that the
    // click changed them.
    app.panel.scroll = 300;
    app.panel.tab = PanelTab::Chat;
    click("Changelog");
    EXPECT_FALSE(app.whats_new);
    EXPECT_TRUE(app.panel_open);
    EXPECT_EQ(app.panel.tab, PanelTab::Settings);
    EXPECT_EQ(app.panel.page, SettingsPage::Updates);
    EXPECT_EQ(app.panel.about_view, AboutView::Changelog);
    EXPECT_FLOAT_EQ(app.panel.scroll, 0);
}

TEST_F(WhatsNewCardTest, OkEscapeAndTheEndOfTheCountdownCloseIt) {
    click("Great");
    EXPECT_FALSE(app.whats_new);
    EXPECT_FALSE(app.panel_open);

    app.whats_new = update::whats_new_current(false);
    frame();
    app.input.escape = true;
    frame();
    EXPECT_FALSE(app.whats_new);

    // Frames of 0.25 s count 0.2 s each, and the first frame counts nothing: 100 frames leave 0.2 s.
    app.whats_new = update::whats_new_current(false);
    app.input = {};  // the pointer off the card, which would hold the countdown
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(app.whats_new) << i;
        frame(0.25);
    }
    ASSERT_TRUE(app.whats_new);
    EXPECT_NEAR(app.whats_new->countdown, 0.2f, 1e-3);
    // Float rounding may keep a hair above 0 after the first of these two frames, so a second one
    // makes sure.
    frame(0.25);
    frame(0.25);
    EXPECT_FALSE(app.whats_new);
}

TEST_F(WhatsNewCardTest, ThePointerOnTheCardStopsTheCountdownAndReachesNothingBehind) {
    app.panel_open = true;
    app.panel.tab = PanelTab::Connection;
    frame();
    const auto field = drawn(texts::lookup_text(false, "twitch.placeholder"), kSlotRegular, 13);
    ASSERT_TRUE(field);
    const float px = field->x + 2, py = field->baseline - 4;
    const update::WhatsNew& card = *app.whats_new;
    // If the field did not lie under the card, the press below would prove nothing, so the test
    // stops here.
    ASSERT_TRUE(px >= card.card_x && px <= card.card_x + card.card_w && py >= card.card_y &&
                py <= card.card_y + card.card_h)
        << "the channel field should lie under the card";

    test::press_input_at(app.input, px, py);
    frame(0.1);
    frame(0.1);
    EXPECT_FALSE(app.ui.focus.has_value()) << "the field behind the card took the click";
    EXPECT_FLOAT_EQ(app.whats_new->countdown, 20);
    // One pixel below the card the pointer no longer holds the countdown. The 0.2 s spent on the
    // card are not made up: 20 - 0.1 = 19.9.
    app.input.pointer_y = card.card_y + card.card_h + 1;
    frame(0.1);
    EXPECT_NEAR(app.whats_new->countdown, 19.9f, 1e-4);

    // Without the card the same press reaches the field.
    app.whats_new.reset();
    test::press_input_at(app.input, px, py);
    frame(0.1);
    // Confirms that the card stopped the earlier press, and not a wrong position.
    EXPECT_TRUE(app.ui.focus.has_value());
}

TEST_F(WhatsNewCardTest, ALanguageChangeRebuildsTheContentAndKeepsTheCountdown) {
    app.whats_new = update::WhatsNew{};
    app.whats_new->release = *update::whats_new("1.2.0", "1.3.0", false);
    // The rebuild in the other language needs the older version to collect the same three
    // releases; a card from whats_new_current has an empty one.
    app.whats_new->previous = "1.2.0";
    frame();
    frame(0.1);
    app.settings.language = "de";
    // The rebuild does not restart the count: the first frame counts nothing and the next two 0.1
    // s each, which leaves 19.8.
    frame(0.1);
    ASSERT_TRUE(app.whats_new);
    EXPECT_TRUE(app.whats_new->german);
    EXPECT_EQ(items_of(app.whats_new->release), items_of({"1.3.0", "1.2.2", "1.2.1"}, true));
    EXPECT_NEAR(app.whats_new->countdown, 19.8f, 1e-4);
    EXPECT_TRUE(drawn("Neu in Version ", kSlotBlackItalic, 16));
}

// While a dialog is queued the card stays in app.whats_new but is neither drawn nor counted down,
// and front_layer_waiting remains true.
TEST_F(WhatsNewCardTest, WaitsBehindAQueuedDialog) {
    frame();
    app.dialogs = {Crash{"r.txt"}};
    for (int i = 0; i < 5; ++i) frame(0.2);
    EXPECT_FLOAT_EQ(app.whats_new->countdown, 20);
    EXPECT_FALSE(drawn("New in version ", kSlotBlackItalic, 16));
    EXPECT_TRUE(app::front_layer_waiting(app));
    app.dialogs.clear();
    // The first frame after the dialog counts nothing, like the card's very first frame; had it
    // counted its 0.2 s, the value would be 19.8.
    frame(0.2);
    EXPECT_FLOAT_EQ(app.whats_new->countdown, 20) << "the wait is not counted";
    EXPECT_TRUE(drawn("New in version ", kSlotBlackItalic, 16));
    frame(0.1);
    EXPECT_NEAR(app.whats_new->countdown, 19.9f, 1e-4);
}

}  // namespace
}  // namespace vc::panel
