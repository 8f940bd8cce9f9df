/*
 * Runs the app's frame against a fake shell and checks what the frame does, whether it draws and
 * how long it tells the loop to wait; the last tests check start-up. A test changes the app or
 * shell, or pushes commands, then runs a frame at a chosen clock value and reads the recorded
 * drawing calls and the app's state. Times are seconds on the fake clock, so loops over many
 * seconds finish at once. Commands pass through a queue outside the app, which the fixture empties
 * before each start.
 */
#include "app/app.h"
#include "app/frame.h"
#include "app/startup.h"
#include "chat/drain.h"
#include "chat/handle_message.h"
#include "platform/wake.h"
#include "support/chat_messages.h"
#include "platform/os.h"
#include "support/fake_shell.h"
#include "support/fake_window_services.h"
#include "support/temp_dir.h"
#include "support/local_services.h"
#include "win/command_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace vc::app {
namespace {

using win::AppCommand;
using namespace std::chrono_literals;

class FrameTest : public ::testing::Test {
protected:
    FrameTest() { start_afresh(); }
    // Also called between the cases of a table, so that one case leaves no app or shell state for
    // the next. The temporary folder stays, and with it a settings file already saved.
    void start_afresh() {
        (void)win::take_commands();  // nothing left over from another test
        app = App{};
        shell = test::FakeShell{};
        app.run_mode = RunMode::Normal;
        // A test that wants an update check sets next_update_check itself afterwards.
        test::no_update_checks(app);
        app.hwnd = shell.window;
        app.settings_path = dir.path() / "settings.json";
        app.fonts = render::make_font_set(1.0f);  // the frame draws the chat list
        // This channel is made without a wake-up function. The test with a worker thread replaces
        // it by one that calls platform::wake_ui on a send.
        auto [tx, rx] = net::Channel<net::ChatEvent>::make();
        app.event_tx.emplace(std::move(tx));
        app.event_rx.emplace(std::move(rx));
        shell.input_state.pointer = {-1, -1};  // away from the window unless a test moves it
    }
    // Clears what the last frame recorded, so that drew() and skipped() speak of this frame alone.
    // Input is left as the test set it.
    WaitHint run_at(double clock) {
        shell.clock = clock;
        shell.present_skipped = false;
        shell.drawing.calls.clear();
        return frame(app, shell);
    }
    // The frame drew and left the picture to be presented.
    bool drew() const { return !shell.present_skipped && !shell.drawing.calls.empty(); }
    // Not simply the opposite of drew(): a frame that drew but was not presented, or presented
    // without drawing, makes both false. Tests that check both catch such a frame.
    bool skipped() const { return shell.present_skipped && shell.drawing.calls.empty(); }

    test::TempDir dir;
    test::FakeShell shell;
    App app;
};

TEST_F(FrameTest, SavesOnceMoreThanEightTenthsOfASecondPassedSinceTheFirstChange) {
    // mark_settings_changed takes the time of the change from frame_time, so the test sets it by
    // hand.
    app.frame_time = 10.0;
    mark_settings_changed(app);
    // Counted from this change the save would be due at 11.3, and the frame at 10.81 would write
    // nothing.
    app.frame_time = 10.5;
    mark_settings_changed(app);  // a later change does not move the deadline
    run_at(10.8);
    EXPECT_FALSE(std::filesystem::exists(*app.settings_path));
    run_at(10.81);
    EXPECT_TRUE(std::filesystem::exists(*app.settings_path));
    EXPECT_FALSE(app.settings_dirty);
}

TEST_F(FrameTest, RunsCommandsInTheOrderPushed) {
    // The order shows in history_time: had the hotkey run first, with the overlay still on, it
    // would be 5.0 instead of 0.
    app.overlay_active = true;
    win::push_command(AppCommand::TrayOverlayToggle);  // leaves the overlay for the panel
    win::push_command(AppCommand::HistoryHotkey);      // then sees the overlay off and does nothing
    run_at(5.0);
    EXPECT_TRUE(app.panel_open);
    EXPECT_FALSE(app.overlay_active);
    EXPECT_EQ(app.history_time, 0.0);

    app.overlay_active = true;
    win::push_command(AppCommand::HistoryHotkey);
    // Quitting sets a flag and leaves the frame to finish; history_time holds the clock of the
    // frame that ran the hotkey.
    win::push_command(AppCommand::TrayQuit);
    win::push_command(AppCommand::HistoryHotkey);
    run_at(6.0);
    EXPECT_EQ(app.history_time, 6.0);
    EXPECT_TRUE(app.quit_requested);
}

TEST_F(FrameTest, TrayClicksShowThenOpenThenCloseAndSave) {
    shell.is_visible = false;
    app.shown = false;
    // The flag already says applied, so a show that relied on it would not make the window
    // floating again.
    app.topmost_applied = true;
    win::push_command(AppCommand::TrayClick);
    run_at(1.0);
    EXPECT_TRUE(app.shown);
    EXPECT_TRUE(shell.is_visible);
    EXPECT_TRUE(shell.floating);
    EXPECT_FALSE(app.panel_open);

    win::push_command(AppCommand::TrayClick);
    run_at(2.0);
    EXPECT_TRUE(app.panel_open);
    // Opening the panel writes no file, so the one found after the third click comes from closing
    // it.
    EXPECT_FALSE(std::filesystem::exists(*app.settings_path));

    // Gives the closing click something to save and fields to let go of: an input with the focus
    // and an open colour editor.
    app.settings_dirty = true;
    app.ui.focus = 1;
    app.ui.color_editor = 2;
    win::push_command(AppCommand::TrayClick);
    run_at(3.0);
    EXPECT_FALSE(app.panel_open);
    EXPECT_FALSE(app.ui.focus || app.ui.color_editor) << "no field keeps the keyboard behind a closed panel";
    EXPECT_FALSE(app.settings_dirty);
    EXPECT_TRUE(std::filesystem::exists(*app.settings_path)) << "closing the panel saves at once";
}

TEST_F(FrameTest, TheSupportAndDonateEntriesOpenTheirPagesAtTheTop) {
    for (const auto& [command, page] : {std::pair{AppCommand::TraySupport, panel::SettingsPage::Help},
                                        std::pair{AppCommand::TrayDonate, panel::SettingsPage::Donate}}) {
        // The panel is already open, on another tab, inside the licence view and scrolled down.
        // The command must go to its own page and reset each of these, not toggle the panel shut.
        app.panel_open = true;
        app.panel.tab = panel::PanelTab::Chat;
        app.panel.about_view = panel::AboutView::Licence;
        app.panel.scroll = 120;
        app.ui.focus = 1;
        win::push_command(command);
        run_at(4.0);
        EXPECT_TRUE(app.panel_open);
        EXPECT_EQ(app.panel.tab, panel::PanelTab::Settings);
        EXPECT_EQ(app.panel.page, page);
        EXPECT_EQ(app.panel.about_view, panel::AboutView::None);
        EXPECT_EQ(app.panel.scroll, 0);
        EXPECT_FALSE(app.ui.focus);
    }
}

TEST_F(FrameTest, CloseRequestQuitsOnlyInNormalMode) {
    // The request is set once and still stands in the second frame, so the run mode alone makes
    // the difference.
    shell.close_asked = true;
    app.run_mode = RunMode::Screenshot;
    run_at(1.0);
    EXPECT_FALSE(app.quit_requested);
    app.run_mode = RunMode::Normal;
    run_at(2.0);
    EXPECT_TRUE(app.quit_requested);
}

TEST_F(FrameTest, OnlyARealScaleChangeInvalidatesLayouts) {
    // A difference of 0.005 is treated as no change: the layouts stay valid and app.scale keeps
    // exactly 1.0. The step to 1.25 counts, and the font set takes it over as well.
    shell.scale = 1.005f;
    run_at(1.0);
    EXPECT_EQ(app.layout_generation, 1u);
    EXPECT_EQ(app.scale, 1.0f);
    shell.scale = 1.25f;
    run_at(2.0);
    EXPECT_EQ(app.layout_generation, 2u);
    EXPECT_EQ(app.scale, 1.25f);
    EXPECT_EQ(app.fonts.scale, 1.25f);
}

TEST_F(FrameTest, DrawsOnATransparentClearWithTheWindowMaterialThenRestoresTheDefault) {
    app.material = platform::MaterialId{7};
    run_at(1.0);
    using Fake = test::FakeCanvas;
    const auto& calls = shell.drawing.calls;
    // Three calls at least, so that the clear, the material and the final reset are three separate
    // entries and the indexing below is valid.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front(), Fake::Call(Fake::Clear{platform::Color{0, 0, 0, 0}}));
    EXPECT_EQ(calls[1], Fake::Call(Fake::UseMaterial{platform::MaterialId{7}}));
    EXPECT_EQ(calls.back(), Fake::Call(Fake::UseMaterial{std::nullopt}));
}

TEST_F(FrameTest, WaitHintFollowsTheWindowState) {
    // Screenshot mode asks for the next frame at once. An idle window in normal mode waits the
    // longest time, minimised or not.
    app.run_mode = RunMode::Screenshot;
    EXPECT_EQ(run_at(1.0), WaitHint{0});
    app.run_mode = RunMode::Normal;
    EXPECT_EQ(run_at(2.0), kLongestWait);
    shell.is_minimised = true;
    EXPECT_EQ(run_at(3.0), kLongestWait);
}

TEST_F(FrameTest, AFrameWithNothingNewDrawsAndPresentsNothingButKeepsItsOtherSteps) {
    run_at(1.0);
    ASSERT_TRUE(drew()) << "the first frame always draws";
    app.ui.focus = 1;
    // The first change is at 1.0, so the save is due at 1.8, which is 0.3 seconds after the frame
    // at 1.5.
    app.frame_time = 1.0;
    mark_settings_changed(app);
    EXPECT_EQ(run_at(1.5), WaitHint{300ms}) << "the loop sleeps until the autosave is due";
    EXPECT_TRUE(skipped());
    EXPECT_EQ(app.ui.focus, std::optional<std::uint64_t>{1}) << "no widget lost its focus for not being drawn";
    // Past the due time: the save must happen although this frame has nothing to draw.
    run_at(2.0);
    EXPECT_TRUE(skipped());
    EXPECT_FALSE(app.settings_dirty) << "the autosave runs in frames that draw nothing";
}

TEST_F(FrameTest, EachKindOfNewsDrawsAndPresents) {
    struct Case {
        const char* name;
        std::function<void(App&, test::FakeShell&)> change;
        bool draws;
    };
    const auto send_line = [](App& a, test::FakeShell&) {
        (void)a.event_tx->send(net::ChatEvent{net::event::Message{test::system_line("hello")}});
    };
    // Each case makes one change before the frame at 3.0. The pointer starts at {-1, -1}, so
    // moving to {-300, 40} stays outside the window and is no news, while {100, 100} is over it.
    // The timed event at 3.0 falls exactly on the frame and already counts as due. An open panel
    // and the two test modes draw without further news.
    const Case cases[] = {
        {"time passing", [](App&, test::FakeShell&) {}, false},
        {"pointer moving elsewhere on the screen",
         [](App&, test::FakeShell& s) { s.input_state.pointer = {-300, 40}; }, false},
        {"key pressed", [](App&, test::FakeShell& s) { s.input_state.keys_pressed.set(0); }, true},
        {"held keys changed", [](App&, test::FakeShell& s) { s.input_state.keys_held.set(0); }, true},
        {"typing", [](App&, test::FakeShell& s) { s.input_state.typed = U"a"; }, true},
        {"button released", [](App&, test::FakeShell& s) { s.input_state.buttons_released.set(0); }, true},
        {"wheel", [](App&, test::FakeShell& s) { s.input_state.wheel = {0, 1}; }, true},
        {"pointer moving over the window", [](App&, test::FakeShell& s) { s.input_state.pointer = {100, 100}; },
         true},
        {"tray command", [](App&, test::FakeShell&) { win::push_command(AppCommand::HistoryHotkey); }, true},
        {"chat line drained", send_line, true},
        {"fade running", [](App& a, test::FakeShell&) { a.animating = true; }, true},
        {"timed event due", [](App& a, test::FakeShell&) { a.next_timed_event = 3.0; }, true},
        {"toast showing", [](App& a, test::FakeShell&) { a.toast = {"saved", 2.5}; }, true},
        {"resized", [](App&, test::FakeShell& s) { s.rect.width += 10; }, true},
        {"scale changed", [](App&, test::FakeShell& s) { s.scale = 1.25f; }, true},
        {"minimised", [](App&, test::FakeShell& s) { s.is_minimised = true; }, true},
        {"picture lost", [](App&, test::FakeShell& s) { s.lost = true; }, true},
        {"panel open", [](App& a, test::FakeShell&) { a.panel_open = true; }, true},
        {"screenshot mode", [](App& a, test::FakeShell&) { a.run_mode = RunMode::Screenshot; }, true},
        {"self-test mode", [](App& a, test::FakeShell&) { a.run_mode = RunMode::SelfTest; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a new start, a state such as minimised or a lost picture would carry over and
        // make the next case draw.
        start_afresh();
        run_at(1.0);
        run_at(2.0);
        // The first frame draws in any case, so the second must be quiet before the change;
        // otherwise a drawing third frame would prove nothing.
        ASSERT_TRUE(skipped());
        c.change(app, shell);
        run_at(3.0);
        EXPECT_EQ(drew(), c.draws);
        EXPECT_EQ(skipped(), !c.draws);
    }
}

TEST_F(FrameTest, AFrameThatTookInputDrawsTheNextOneTooForWhatItsWidgetsChanged) {
    // Escape closes the panel while the panel draws; the picture without it is the next frame's.
    app.panel_open = true;
    run_at(1.0);
    shell.input_state.keys_pressed.set(static_cast<std::size_t>(platform::Key::Escape));
    run_at(2.0);
    ASSERT_TRUE(drew());
    ASSERT_FALSE(app.panel_open);
    // The key press is taken back and the pointer put outside again, so the frame at 3.0 has no
    // new input and draws for what the one before it changed.
    shell.input_state = {};
    shell.input_state.pointer = {-1, -1};
    run_at(3.0);
    EXPECT_TRUE(drew()) << "the chat without the panel";
    run_at(4.0);
    EXPECT_TRUE(skipped()) << "and then nothing more";

    win::push_command(AppCommand::HistoryHotkey);
    // The frame at 5.0 takes the command; the one at 6.0 has no news of its own and still draws.
    run_at(5.0);
    run_at(6.0);
    EXPECT_TRUE(drew()) << "a command is followed by a frame too";
}

TEST_F(FrameTest, AnAnimatedEmoteDrawsWhenItsNextPictureIsDueAndNotBefore) {
    app.overlay_active = true;
    // With hiding off, no hide fade adds draw times of its own to those of the emote.
    app.settings.hide_messages = false;
    const std::string url = "https://img/anim";
    // Three pictures of 100 ms each make a cycle of 0.3 seconds. The pixels of all three lie in
    // one buffer: 3 * 28 * 28 * 4 = 9408 bytes.
    const net::EmoteStrip strip{url, std::vector<std::uint32_t>{100, 100, 100},
                                std::vector<std::uint8_t>(3 * 28 * 28 * 4, 200), 28, 28, 3};
    app.images.store(strip, 0.0, shell.drawing);
    chat::handle_chat_message(app, test::chat_message({test::text("look "), test::emote(url, "Anim")}));
    // 33 cycles end at 9.9, so 10.05 is 0.15 seconds into the next one, in the middle of its
    // second picture.
    run_at(10.05);  // the second picture, shown from 10.0 to 10.1
    ASSERT_TRUE(drew());
    ASSERT_EQ(app.animated_drawn, 1u);
    EXPECT_NEAR(app.next_timed_event, 10.1, 0.001);
    // The picture is due 20 ms later, and the hint adds half a millisecond so that the loop wakes
    // just after that time rather than just before it.
    EXPECT_EQ(run_at(10.08), WaitHint{20ms} + WaitHint{500us}) << "the loop sleeps to the next picture";
    EXPECT_TRUE(skipped());
    run_at(10.0995);
    EXPECT_TRUE(skipped());
    run_at(10.101);
    EXPECT_TRUE(drew());
    EXPECT_NEAR(app.next_timed_event, 10.2, 0.001);

    app.settings.animate_emotes = false;
    // The time planned earlier, 10.2, has passed, so this frame still draws, now with a still
    // emote. It plans no next picture, and the frame at 10.41 can wait the longest time.
    run_at(10.31);
    EXPECT_TRUE(drew());
    EXPECT_EQ(run_at(10.41), kLongestWait) << "a still emote wakes nothing";
    EXPECT_TRUE(skipped());
}

// The loop as the shell runs it: each frame is followed by a wait of its hint.
TEST_F(FrameTest, TheHideFadeStartsOnTimeWhileTheLoopSleepsByTheHint) {
    app.overlay_active = true;
    app.settings.hide_messages = true;
    app.settings.hide_after = 8.0f;
    app.settings.hide_duration = 0.6f;
    // The line counts as arrived at 1.0, so its hide starts at 1.0 + 8.0 = 9.0 and ends at 9.6.
    app.frame_time = 1.0;
    chat::handle_chat_message(app, test::chat_line("hello"));
    std::vector<double> drawn;
    int quiet_frames = 0;
    for (double clock = 1.0; clock < 12.0;) {
        const WaitHint hint = run_at(clock);
        if (drew()) drawn.push_back(clock);
        if (clock > 1.3 && clock < 8.9) ++quiet_frames;
        // The clock moves on by the hint, as if the loop had slept that long. A hint of zero still
        // moves it by a millisecond, or the loop would not end.
        clock += std::max(std::chrono::duration<double>(hint).count(), 0.001);
    }
    ASSERT_FALSE(drawn.empty());
    // The fade-in is over by 1.3, so the first frame drawn after that has to be the start of the
    // hide.
    const auto first_at_or_after = std::ranges::find_if(drawn, [](double t) { return t > 1.3; });
    ASSERT_NE(first_at_or_after, drawn.end());
    // The clock is a sum of many steps, hence the small allowance for rounding.
    EXPECT_GE(*first_at_or_after, 9.0 - 1e-6) << "nothing drawn between the fade-in and the hide";
    EXPECT_LE(*first_at_or_after, 9.001) << "the hide starts on time";
    EXPECT_GE(drawn.back(), 9.6) << "the fade runs to its end";
    EXPECT_LE(drawn.back(), 9.7) << "and nothing is drawn after it";
    EXPECT_LE(quiet_frames, 8) << "between the fades the loop wakes about once a second";
}

// The loop as the shell runs it over an idle overlay: nothing else wakes it, yet the topmost guard, the autosave
// and the update check each run on time.
TEST_F(FrameTest, TheFramesOwnStepsRunOnTimeWhileTheLoopSleepsByTheHint) {
    app.overlay_active = true;
    // The window counts as shown and already topmost, so raising it is left to the guard that
    // looks for windows above it.
    app.shown = app.topmost_applied = app.settings.always_on_top = true;
    auto services = std::make_unique<test::FakeWindowServices>();
    // Moving the unique_ptr into the app leaves the object where it is, so this reference stays
    // valid.
    test::FakeWindowServices& window = *services;
    // The process in front is a different one from ours, and its window covers the same rectangle.
    // The fake keeps reporting it above, so each look by the guard ends in a raise.
    window.foreground = platform::process_id() + 1;
    window.above = {{*window.foreground, true, window.rect}};
    app.window_services = std::move(services);
    app.frame_time = 1.0;
    mark_settings_changed(app);
    app.next_update_check = 2.5;

    std::vector<double> raised;
    double saved_at = -1.0, checked_at = -1.0;
    int frames = 0;
    for (double clock = 1.0; clock < 4.0; ++frames) {
        // Cleared each time round, so a raise is credited to the frame that made it.
        window.calls.clear();
        const WaitHint hint = run_at(clock);
        if (std::ranges::count(window.calls, std::string("back on top")) > 0) raised.push_back(clock);
        if (saved_at < 0.0 && !app.settings_dirty) saved_at = clock;
        // A check moves next_update_check on, so a value past 2.5 marks the frame that started it.
        if (checked_at < 0.0 && app.next_update_check > 2.5) checked_at = clock;
        clock += std::max(std::chrono::duration<double>(hint).count(), 0.001);
    }
    EXPECT_NEAR(saved_at, 1.8, 0.002);
    EXPECT_NEAR(checked_at, 2.5, 0.002);
    ASSERT_EQ(raised.size(), 12u) << "a look every quarter second from 1.0 to 3.75";
    for (std::size_t i = 1; i < raised.size(); ++i) EXPECT_NEAR(raised[i] - raised[i - 1], 0.25, 0.002);
    // Twelve looks, the save and the check need 14 wake-ups at most; the bound leaves room for a
    // few more but not for a loop that keeps spinning.
    EXPECT_LE(frames, 24) << "the loop woke for these steps only";
    (void)app.updater.receiver->receive();  // the check's worker reports, and is done
}

TEST_F(FrameTest, ABurstKeepsTheLoopRunningUntilItIsAllTakenIn) {
    // One wake-up announces the whole burst, so the frame must come back for what its drain left waiting.
    for (std::size_t i = 0; i < chat::kEventsPerFrame + 10; ++i) {
        (void)app.event_tx->send(net::ChatEvent{net::event::Message{test::system_line("burst")}});
    }
    // One frame takes in at most kEventsPerFrame events, so ten are left and the hint is zero. The
    // second frame takes those, clears the backlog and may wait again.
    EXPECT_EQ(run_at(1.0), WaitHint::zero());
    EXPECT_TRUE(app.drain.backlog);
    EXPECT_GT(run_at(1.01), WaitHint::zero());
    EXPECT_FALSE(app.drain.backlog);
    EXPECT_FALSE(app.event_rx->try_receive());
}

TEST_F(FrameTest, AChatLineFromAWorkerWakesTheWaitingLoopAndIsDrawnInTheNextFrame) {
    // The shell's wait for events, reduced to a condition variable that the wake-up handler signals.
    struct Wait {
        std::mutex mutex;
        std::condition_variable woken;
        bool wake = false;
    };
    // Static, because the handler below captures nothing and still has to reach it.
    static Wait wait;
    const platform::ScopedWakeHandler handler([] {
        {
            // The flag changes under the mutex, so the waiting side cannot miss it between testing
            // the flag and going to sleep.
            const std::lock_guard lock(wait.mutex);
            wait.wake = true;
        }
        wait.woken.notify_all();
    });
    // Made with the wake-up function, so a send from the worker reaches the handler above.
    auto [tx, rx] = net::Channel<net::ChatEvent>::make(platform::wake_ui);
    app.event_tx.emplace(std::move(tx));
    app.event_rx.emplace(std::move(rx));
    run_at(1.0);
    run_at(1.1);
    ASSERT_TRUE(skipped());

    // The worker owns a copy of the sender and does not touch the app. The short sleep gives the
    // main thread time to be waiting; if the send comes first, the flag is already set and the
    // wait returns at once.
    std::thread worker([sender = *app.event_tx]() mutable {
        std::this_thread::sleep_for(20ms);
        (void)sender.send(net::ChatEvent{net::event::Message{test::system_line("news")}});
    });
    bool woken = false;
    {
        std::unique_lock lock(wait.mutex);
        // Gives the flag's value at the end, so a time-out shows as false rather than as a
        // wake-up.
        woken = wait.woken.wait_for(lock, 30s, [] { return wait.wake; });
    }
    // Joined before the assertion: a failed ASSERT leaves the function, and destroying a thread
    // not yet joined ends the process.
    worker.join();
    ASSERT_TRUE(woken) << "the send woke the wait long before its time-out";
    run_at(1.2);
    EXPECT_TRUE(drew());
    ASSERT_EQ(app.messages.size(), 1u);
}

TEST(Startup, TestModesStartFromDefaultsAtTheWorkAreaCorner) {
    test::FakeShell shell;
    shell.scale = 1.5f;
    const App app = start_app(LaunchOptions{}, RunMode::Screenshot, shell);
    // Without a settings path there is no file for a test mode to read or overwrite.
    EXPECT_FALSE(app.settings_path);
    EXPECT_EQ(app.settings, settings::default_settings());
    // 630 by 960 is 420 by 640 times the scale of 1.5.
    EXPECT_EQ(shell.rect, (platform::PixelRect{60, 60, 630, 960}));
    EXPECT_FALSE(shell.close_held) << "the window-side start-up does nothing in the test modes";
    EXPECT_TRUE(app.material);
}

TEST(Startup, ScreenshotOptionsSetLanguageAndSize) {
    test::FakeShell shell;
    LaunchOptions options;
    options.lang = "de";
    options.size = WindowSize{1280, 720};
    App app = start_app(options, RunMode::Screenshot, shell);
    EXPECT_EQ(app.settings.language, "de");
    EXPECT_EQ(shell.rect, (platform::PixelRect{60, 60, 1280, 720}));

    // A language that is not accepted falls back to the default one and does not stop the start.
    options.lang = "fr";
    app = start_app(options, RunMode::Screenshot, shell);
    EXPECT_EQ(app.settings.language, settings::default_settings().language);
}

TEST(Startup, WithoutAMainWindowNothingIsPlaced) {
    test::FakeShell shell;
    // An empty window handle: start-up still returns an app, notes the lack in tray_state and
    // leaves the rectangle alone.
    shell.window = {};
    const platform::PixelRect before = shell.rect;
    const App app = start_app(LaunchOptions{}, RunMode::Screenshot, shell);
    EXPECT_EQ(app.tray_state, TrayState::NoMainWindow);
    EXPECT_EQ(shell.rect, before);
}

}  // namespace
}  // namespace vc::app
