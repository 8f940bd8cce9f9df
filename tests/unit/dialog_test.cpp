// The modal dialogs: what each shows for the updater's state, the card's geometry, Escape, the queue's equality,
// the answers, and that nothing behind a queued dialog reacts.
#include "app/content.h"
#include "panel/dialog.h"
#include "panel/dialog_actions.h"
#include "panel/dialog_draw.h"
#include "platform/os.h"
#include "support/drawn_text.h"
#include "support/env.h"
#include "support/fake_shell.h"
#include "support/fixed_advance_font.h"
#include "support/frame_input.h"
#include "support/temp_dir.h"
#include "texts/text_table.h"
#include "ui/widget_id.h"

#include "texts/product_links.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vc::panel {
namespace {

using render::kSlotBlackItalic;
using render::kSlotRegular;
using render::kSlotSemiBold;

// No default branch, so a compiler that warns about unhandled enumerators points here when an
// action is added. The final return covers values outside the enumeration.
const char* action_name(DialogAction action) {
    switch (action) {
    case DialogAction::UpdateNow: return "UpdateNow";
    case DialogAction::Later: return "Later";
    case DialogAction::Retry: return "Retry";
    case DialogAction::Support: return "Support";
    case DialogAction::CopyReport: return "CopyReport";
    case DialogAction::Continue: return "Continue";
    case DialogAction::Close: return "Close";
    }
    return "?";
}

// "Try again*=Retry | Close=Close": the primary one starred.
std::string buttons_of(const DialogDescription& d) {
    std::string out;
    for (const DialogButton& b : d.buttons) {
        if (!out.empty()) out += " | ";
        out += b.label + (b.primary ? "*" : "") + "=" + action_name(b.action);
    }
    return out;
}

std::string body_of(const DialogDescription& d) {
    std::string out;
    // The separator depends on what has been collected so far, so one paragraph stands alone and
    // two give "a / b".
    for (const std::string& p : d.body) out += (out.empty() ? "" : " / ") + p;
    return out;
}

// Eight changelog lines, more than a dialog shows, so the cut to six or four is visible. A size of
// 1000 makes the percentages easy to follow, and with only the English list filled the German
// dialog has to fall back.
OfferedRelease release(std::uint8_t update_class) {
    OfferedRelease r;
    r.update_class = update_class;
    r.version = "1.4.0";
    r.build = 512;
    r.size = 1000;
    r.changelog_en = {"a", "b", "c", "d", "e", "f", "g", "h"};
    return r;
}

UpdateView with_release(std::uint8_t update_class) {
    UpdateView v;
    v.release = release(update_class);
    return v;
}

TEST(DialogDescription, FollowsTheDialogAndTheUpdaterState) {
    UpdateView requested;
    requested.install_requested = true;
    UpdateView downloading = with_release(2);
    downloading.install_requested = true;
    // 426 of 1000 bytes: the bar gets the exact 0.426 while the text rounds to 43 %.
    downloading.downloaded = 426;
    // Keeps the install request and the 426 bytes and changes only the status, so the case shows
    // that an error outranks progress: no bar, and Retry in place of Install now.
    UpdateView failed_download = downloading;
    failed_download.status = 4;
    UpdateView security_downloading = with_release(3);
    security_downloading.downloaded = 5000;  // past the size: the bar stops at full
    UpdateView blank_notice = with_release(3);
    // Blanks and a line break only: such a notice counts as missing, and the changelog takes its
    // place.
    blank_notice.release->notice = LocalText{" \n ", ""};
    UpdateView german_notice = with_release(3);
    // Only one language is filled. The cases below ask for this notice in both languages and
    // expect the same text, so an empty language falls back to the other.
    german_notice.release->notice = LocalText{"", "Read this first."};
    UpdateView pending;
    pending.pending_version = "1.4.0";
    // A version other than the failed one is waiting. Retry is offered only when the two match, so
    // here Support becomes the primary button.
    UpdateView old_pending;
    old_pending.pending_version = "1.3.9";
    UpdateView class_zero = with_release(0);

    struct Case {
        const char* name;
        Dialog dialog;
        UpdateView update;
        bool german;
        const char* body;
        const char* status;  // "" for none
        float progress;      // -1 for none
        const char* buttons;
    };
    // Some rules show only by comparing rows. Important lists up to six changelog lines, Security
    // up to four. Security reports an installation even without install_requested and has buttons
    // only after an error. A Notice stars OK only when there is no release, and offers the
    // installation for class 1 but not for class 3.
    const Case cases[] = {
        {"important, no offer", Important{"1.4.0"}, {}, false, "v1.4.0", "", -1,
         "Install now*=UpdateNow | Later=Later"},
        {"important, an offer: build and six changelog lines", Important{"1.4.0"}, with_release(2), false,
         "v1.4.0 · Build 512 / •  a / •  b / •  c / •  d / •  e / •  f", "", -1,
         "Install now*=UpdateNow | Later=Later"},
        {"important, a class-0 release is no offer", Important{"1.4.0"}, class_zero, false, "v1.4.0", "", -1,
         "Install now*=UpdateNow | Later=Later"},
        {"german falls back to the English changelog", Important{"1.4.0"}, with_release(1), true,
         "v1.4.0 · Build 512 / •  a / •  b / •  c / •  d / •  e / •  f", "", -1,
         "Jetzt installieren*=UpdateNow | Später=Later"},
        {"important, downloading", Important{"1.4.0"}, downloading, false,
         "v1.4.0 · Build 512 / •  a / •  b / •  c / •  d / •  e / •  f", "Downloading … 43 %", 0.426f,
         "Later=Later"},
        {"important, the download failed", Important{"1.4.0"}, failed_download, false,
         "v1.4.0 · Build 512 / •  a / •  b / •  c / •  d / •  e / •  f",
         "Download incomplete or damaged. Please try again.", -1, "Try again*=Retry | Later=Later"},
        {"important, installing", Important{"1.4.0"}, requested, false, "v1.4.0",
         "Installing, VESKORA Chat starts again afterwards …", 1, ""},
        {"security, installing", Security{}, {}, false, "", "Installing, VESKORA Chat starts again afterwards …", 1,
         ""},
        {"security, downloading past the size", Security{}, security_downloading, false,
         "•  a / •  b / •  c / •  d", "Downloading … 100 %", 1, ""},
        {"security, a blank notice shows the changelog", Security{}, blank_notice, false,
         "•  a / •  b / •  c / •  d", "Installing, VESKORA Chat starts again afterwards …", 1, ""},
        {"security, the notice in the other language", Security{}, german_notice, true, "Read this first.",
         "Wird installiert, VESKORA Chat startet danach neu …", 1, ""},
        {"security, an error", Security{}, failed_download, false, "•  a / •  b / •  c / •  d",
         "Download incomplete or damaged. Please try again.", -1,
         "Try again*=Retry | Open support Discord=Support"},
        {"failed, its version waits", Failed{"1.4.0"}, pending, false,
         "Version 1.4.0 could not be installed. Your current version keeps running. If it fails again, the "
         "support on Discord will help you.",
         "", -1, "Try again*=Retry | Open support Discord=Support | Close=Close"},
        {"failed, another version waits", Failed{"1.4.0"}, old_pending, false,
         "Version 1.4.0 could not be installed. Your current version keeps running. If it fails again, the "
         "support on Discord will help you.",
         "", -1, "Open support Discord*=Support | Close=Close"},
        {"notice, no release", Notice{"n1"}, {}, false, "", "", -1, "OK*=Close"},
        {"notice, a critical release", Notice{"n1"}, german_notice, false, "Read this first.", "", -1, "OK=Close"},
        {"notice, an optional release", Notice{"n1"}, with_release(1), false, "", "", -1,
         "Install now*=UpdateNow | OK=Close"},
        {"all users", AllUsers{}, {}, false,
         "VESKORA Chat is installed for all users. For the update, Windows will ask for permission (administrator "
         "rights).",
         "", -1, "Continue*=Continue | Later=Later"},
        {"crash", Crash{"r.txt"}, {}, true,
         "Beim letzten Mal wurde VESKORA Chat unerwartet beendet. Der Bericht bleibt auf deinem PC und enthält "
         "keine Kanalnamen und keine Chat-Inhalte. Wenn du ihn auf Discord schickst, hilft das, den Fehler zu "
         "beheben.",
         "", -1, "Bericht kopieren*=CopyReport | Zum Support-Discord=Support | Schliessen=Close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DialogDescription d = describe_dialog(c.dialog, c.update, c.german);
        EXPECT_EQ(body_of(d), c.body);
        // An absent status and an empty one compare equal here.
        EXPECT_EQ(d.status.value_or(""), c.status);
        if (c.progress < 0) {
            EXPECT_FALSE(d.progress);
        } else {
            // Asserted, because the next check dereferences the value.
            ASSERT_TRUE(d.progress);
            EXPECT_FLOAT_EQ(*d.progress, c.progress);
        }
        EXPECT_EQ(buttons_of(d), c.buttons);
    }
}

TEST(DialogEscape, TakesLaterCloseOrNothing) {
    struct Case {
        Dialog dialog;
        std::optional<DialogAction> action;
    };
    const Case cases[] = {
        {Important{"1"}, DialogAction::Later}, {Security{}, std::nullopt},   {Failed{"1"}, DialogAction::Close},
        {Notice{"n"}, DialogAction::Close},    {AllUsers{}, DialogAction::Later}, {Crash{"r"}, DialogAction::Close},
    };
    for (const Case& c : cases) {
        // The variant's index identifies the case in a failure message: 0 is the first alternative
        // of Dialog, not the first row.
        SCOPED_TRACE(c.dialog.index());
        EXPECT_EQ(escape_action(c.dialog), c.action);
    }
}

TEST(DialogEq, ComparesPayloadsAndReportPathsByComponent) {
    struct Case {
        Dialog a;
        Dialog b;
        bool equal;
    };
    // Paths are compared part by part. Either slash separates, while doubled separators, "." and a
    // trailing separator do not count, so C:/r//./x.txt equals C:\r\x.txt. The leading root, the
    // letter case and ".." do count.
    const Case cases[] = {
        {Security{}, Security{}, true},
        {AllUsers{}, Security{}, false},
        {Failed{"1.4.0"}, Failed{"1.4.0"}, true},
        {Failed{"1.4.0"}, Failed{"1.4.0 "}, false},  // byte for byte
        {Failed{"1.4.0"}, Important{"1.4.0"}, false},
        {Notice{"a"}, Notice{"A"}, false},
        {Crash{"C:\\r\\x.txt"}, Crash{"C:/r//./x.txt"}, true},
        {Crash{"/var/r/x.txt"}, Crash{"\\var\\r\\.\\x.txt\\"}, true},
        {Crash{"/r/x.txt"}, Crash{"r/x.txt"}, false},  // from the root, not from here
        {Crash{"r/x.txt"}, Crash{"r/X.txt"}, false},
        {Crash{"r/../x.txt"}, Crash{"x.txt"}, false},  // ".." names a folder, it is not resolved
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a.index() << " vs " << c.b.index());
        EXPECT_EQ(dialog_eq(c.a, c.b), c.equal);
        // Swapped as well: equality must not depend on which side is the queued dialog.
        EXPECT_EQ(dialog_eq(c.b, c.a), c.equal);
    }
}

// The fixed-advance font: a character is half its size wide, so a button label at 12.5 takes 6.25 a character.
class DialogLayoutTest : public ::testing::Test {
protected:
    DialogLayoutTest()
        : windir_("WINDIR", platform::path_to_utf8(windows_.path())), fonts(test::fixed_advance_fonts()) {}

    // The order of these members matters: windir_ takes its value from this folder's path, and the
    // fonts are built last, with WINDIR already set.
    test::TempDir windows_;
    test::ScopedEnv windir_;
    render::FontSet fonts;
};

TEST_F(DialogLayoutTest, CardAndButtonsFollowTheWindowAndTheLabels) {
    struct Case {
        const char* name;
        Dialog dialog;
        bool german;
        float window_width;
        float card_width, padding;
        bool stacked;
        std::vector<float> xs;
        float button_width;
    };
    // The card leaves 12 on each side of the window, so 420 gives 396, and 360 inside the padding
    // of 18. Two buttons share that with a gap of 8: (360 - 8) / 2 = 176, the second starting at
    // 30 + 176 + 8 = 214. Stacked buttons take the whole inner width.
    const Case cases[] = {
        {"three buttons in a narrow window", Crash{"r"}, false, 200, 176, 12, true, {24, 24, 24}, 152},
        {"two short labels", AllUsers{}, false, 420, 396, 18, false, {30, 214}, 176},
        {"labels that fit at 300", Important{"1"}, false, 300, 276, 18, false, {30, 154}, 116},
        // "Jetzt installieren" is 112.5 wide, more than (240 - 8) / 2 - 12 = 104
        {"one label too wide stacks both", Important{"1"}, true, 300, 276, 18, true, {30, 30}, 240},
        {"one button takes the width", Notice{"n"}, false, 420, 396, 18, false, {30}, 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DialogDescription d = describe_dialog(c.dialog, {}, c.german);
        const DialogLayout l = layout_dialog(fonts, d, {c.window_width, 640});
        EXPECT_FLOAT_EQ(l.card_width, c.card_width);
        EXPECT_FLOAT_EQ(l.padding, c.padding);
        EXPECT_FLOAT_EQ(l.inner_width, c.card_width - 2 * c.padding);
        EXPECT_EQ(l.stacked, c.stacked);
        ASSERT_EQ(l.buttons.size(), c.xs.size());
        for (std::size_t i = 0; i < c.xs.size(); ++i) {
            EXPECT_FLOAT_EQ(l.buttons[i].x, c.xs[i]) << i;
            EXPECT_FLOAT_EQ(l.buttons[i].width, c.button_width) << i;
            // Stacked buttons are 42 apart, 34 for the button and 8 for the gap; side by side they
            // share one y.
            EXPECT_FLOAT_EQ(l.buttons[i].y, l.buttons[0].y + (c.stacked ? 42.0f * static_cast<float>(i) : 0)) << i;
        }
        // The padding below the last button ends the card, whichever way the buttons are arranged.
        EXPECT_FLOAT_EQ(l.buttons.back().y + kDialogButtonHeight + l.padding, l.card_y + l.card_height);
        // Centred in the window's height and rounded to a whole coordinate.
        EXPECT_FLOAT_EQ(l.card_y, std::round((640 - l.card_height) / 2));
    }
}

TEST_F(DialogLayoutTest, ALongBodyIsCutToTheWindowWithAnEllipsis) {
    UpdateView update = with_release(0);
    std::string text;
    // Five letters and a blank, 60 times. At 6.5 a character, 55 fit into 360: nine words need 53,
    // ten would need 59. 60 words at nine a line make seven lines.
    for (int i = 0; i < 60; ++i) text += "lorem ";
    update.release->notice = LocalText{"", text};
    const DialogDescription d = describe_dialog(Notice{"n"}, update, false);
    // Without the body: 2 x 18 padding, one title line 22 + 10, 14 above the button, 34 for it.
    constexpr float kWithoutBody = 116;
    struct Case {
        float height;
        std::size_t lines;
        bool cut;
    };
    // At height 640 there is room for 27 lines, so the seven stay whole. At 200, 68 / 18.5 allows
    // three. At 100 the room is negative, and the minimum of one line applies.
    const Case cases[] = {
        {640, 7, false},  // 359 characters of 6.5 in 360: seven lines of nine words or fewer
        {200, 3, true},   // floor((200 - 16 - 116) / 18.5)
        {100, 1, true},   // no room at all still shows a line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        const DialogLayout l = layout_dialog(fonts, d, {420, c.height});
        ASSERT_EQ(l.body_lines.size(), c.lines);
        EXPECT_EQ(l.body_lines.back().ends_with(" …"), c.cut) << l.body_lines.back();
        EXPECT_FLOAT_EQ(l.card_height, kWithoutBody + 18.5f * static_cast<float>(c.lines));
        // At height 100 the card is 134.5 tall and centring would put its top above the window; it
        // is held at 8, so the title stays visible and the lower end runs out instead.
        EXPECT_GE(l.card_y, 8);
    }
}

// Drives whole frames against a fake shell. The language is fixed to English because click finds a
// button by its drawn label, and the fixed-advance fonts make the position of that label
// predictable.
class DialogFrameTest : public ::testing::Test {
protected:
    DialogFrameTest() : windir_("WINDIR", platform::path_to_utf8(windows_.path())) {
        app.run_mode = app::RunMode::SelfTest;
        app.fonts = test::fixed_advance_fonts();
        app.settings.language = "en";
    }

    void frame() {
        // Old drawing calls are dropped first, so a search afterwards finds only what this frame
        // drew.
        shell.drawing.calls.clear();
        draw_dialog(app, shell, input);
        input = test::next_input(input);
    }

    // The slot and size must match too: the same words drawn in another style, such as a title,
    // are not taken for the button.
    std::optional<test::DrawnText> drawn(std::string_view text, std::uint32_t slot, float size) {
        return test::find_text(shell.drawing, app.fonts, text, slot, size);
    }

    // Draws a frame to find the button, then presses it in the next.
    void click(std::string_view label) {
        frame();
        const auto found = drawn(label, kSlotSemiBold, 12.5f);
        // A failed ASSERT leaves only this helper, not the calling test, which goes on to its own
        // checks; the message names the missing label.
        ASSERT_TRUE(found) << "not drawn: " << label;
        test::press_input_on(input, *found);
        frame();
    }

    void escape() {
        input.escape = true;
        frame();
    }

    test::TempDir windows_;
    test::ScopedEnv windir_;
    test::TempDir dir_;
    test::FakeShell shell;
    app::App app;
    ui::UiInput input;
};

TEST_F(DialogFrameTest, OneAnswerRemovesEveryEqualDialog) {
    // The answered dialog is at the front and its twin is third. Removal goes by equality over the
    // whole queue, and the two that differ keep their order.
    app.dialogs = {Failed{"1.4.0"}, Crash{"r.txt"}, Failed{"1.4.0"}, Failed{"1.3.0"}};
    click("Close");
    ASSERT_EQ(app.dialogs.size(), 2u);
    EXPECT_TRUE(dialog_eq(app.dialogs[0], Crash{"r.txt"}));
    EXPECT_TRUE(dialog_eq(app.dialogs[1], Failed{"1.3.0"}));
}

TEST_F(DialogFrameTest, EscapeAnswersAllButTheSecurityDialog) {
    // Security is in front, so Escape must neither close it nor reach the Important dialog waiting
    // behind it.
    app.dialogs = {Security{}, Important{"1.4.0"}};
    escape();
    EXPECT_EQ(app.dialogs.size(), 2u) << "Security ignores Escape";
    app.dialogs.pop_front();
    escape();
    EXPECT_TRUE(app.dialogs.empty()) << "Important takes Later";
    app.dialogs = {Notice{"n7"}};
    escape();
    EXPECT_TRUE(app.dialogs.empty());
    // Closing a Notice stores its id and marks the settings as changed, so that they get saved.
    EXPECT_EQ(app.settings.seen_notice, "n7");
    EXPECT_TRUE(app.settings_dirty);
}

TEST_F(DialogFrameTest, NothingHappensInOverlayMode) {
    // In overlay mode nothing is drawn and the waiting dialog is not answered, even with Escape
    // pressed.
    app.overlay_active = true;
    app.dialogs = {Crash{"r.txt"}};
    escape();
    EXPECT_TRUE(shell.drawing.calls.empty());
    EXPECT_EQ(app.dialogs.size(), 1u);
}

TEST_F(DialogFrameTest, SupportOpensTheInviteAndKeepsOnlyTheCrashAndSecurityDialogs) {
    app.run_mode = app::RunMode::Normal;
    struct Case {
        Dialog dialog;
        bool stays;
    };
    const Case cases[] = {{Crash{"r.txt"}, true}, {Security{}, true}, {Failed{"1"}, false}, {Important{"1"}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog.index());
        // AllUsers waits behind the answered dialog. It must survive in each case, and it moves to
        // the front exactly when the first one is removed.
        app.dialogs = {c.dialog, AllUsers{}};
        std::vector<std::string> opened;
        // Stands in for the system's opener: it records the target and reports success, so no
        // browser starts.
        take_dialog_action(app, shell, c.dialog, DialogAction::Support, [&](std::string_view target, std::string_view) {
            opened.emplace_back(target);
            return true;
        });
        EXPECT_EQ(opened, std::vector<std::string>{std::string(texts::kCommunityInvite)});
        ASSERT_EQ(app.dialogs.size(), c.stays ? 2u : 1u);
        EXPECT_TRUE(dialog_eq(app.dialogs.front(), c.stays ? c.dialog : Dialog{AllUsers{}}));
    }
}

TEST_F(DialogFrameTest, CopyReportPutsAReadableReportOnTheClipboard) {
    const auto report = dir_.path() / "crash-1.txt";
    struct Case {
        const char* name;
        std::optional<std::string> content;  // absent: no file
        bool copied;
    };
    // The limit is inclusive: a report of exactly kMaxReportBytes is copied, one byte more is
    // refused as a whole and not shortened.
    const Case cases[] = {
        {"a report", "fault at 0x1234\nstack: ...", true},
        {"exactly the limit", std::string(kMaxReportBytes, 'x'), true},
        {"deleted", std::nullopt, false},
        {"too big", std::string(kMaxReportBytes + 1, 'x'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one path, so the previous file has to go, or the deleted case would find
        // the report of the case before it.
        std::filesystem::remove(report);
        if (c.content) test::write_bytes(report, *c.content);
        // A known value, so that an untouched clipboard can be told from one that was emptied.
        shell.clipboard = "before";
        app.toast = {};
        app.dialogs = {Crash{report}};
        click("Copy report");
        EXPECT_EQ(shell.clipboard, c.copied ? c.content : std::optional<std::string>("before"));
        const std::optional<std::string> toast("Report copied to the clipboard");
        EXPECT_EQ(app.toast.text, c.copied ? toast : std::nullopt);
        ASSERT_EQ(app.dialogs.size(), 1u) << "the Crash dialog stays";
        EXPECT_TRUE(dialog_eq(app.dialogs.front(), Crash{report}));
    }
}

TEST_F(DialogFrameTest, ACopyReportOnAFolderCopiesNothing) {
    // A folder exists and can pass a mere existence check, yet cannot be read as a report.
    // Clipboard and toast must stay as they were.
    app.dialogs = {Crash{dir_.path()}};
    shell.clipboard = "before";
    click("Copy report");
    EXPECT_EQ(shell.clipboard, "before");
    EXPECT_FALSE(app.toast.text);
}

TEST_F(DialogFrameTest, LaterCloseAndContinueRemoveTheDialog) {
    struct Case {
        Dialog dialog;
        const char* label;
    };
    const Case cases[] = {
        {Important{"1.4.0"}, "Later"}, {AllUsers{}, "Later"}, {AllUsers{}, "Continue"}, {Crash{"r"}, "Close"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        app.dialogs = {c.dialog};
        click(c.label);
        EXPECT_TRUE(app.dialogs.empty());
    }
}

// The panel is drawn first, with the masked input: a queued dialog keeps presses, typing and editing keys from it.
TEST_F(DialogFrameTest, ThePanelBehindAQueuedDialogSeesNoInput) {
    app.panel_open = true;
    app.panel.tab = PanelTab::Connection;
    const std::string placeholder(texts::lookup_text(false, "twitch.placeholder"));
    // The round without a dialog is the control: it proves that the same press and keys do reach
    // the field, so silence in the second round is the dialog's doing.
    for (const bool queued : {false, true}) {
        SCOPED_TRACE(queued);
        app.dialogs.clear();
        app.ui = {};
        app.panel.twitch_input.clear();
        app.input = {};
        shell.drawing.calls.clear();
        // Drawn without a dialog in both rounds, only to learn where the field is; the dialog is
        // queued after that.
        app::draw_content(app, shell);
        const auto field = drawn(placeholder, kSlotRegular, 13);
        ASSERT_TRUE(field);

        if (queued) app.dialogs = {Crash{"r"}};
        test::press_input_at(app.input, field->x + 2, field->baseline - 4);
        app::draw_content(app, shell);
        EXPECT_EQ(app.ui.focus.has_value(), !queued) << "the press";

        // Focus is set by hand because the press gave none in the queued round. Without it the
        // field would ignore the keys anyway, and the check would prove nothing about the dialog.
        app.ui.focus = ui::widget_id("tw");
        app.panel.twitch_input = "abc";
        app.ui.caret = 3;
        app.input = {};
        app.input.typed = U"x";
        app.input.backspace = true;
        app.input.left = true;
        app.input.paste = "pasted";
        shell.drawing.calls.clear();
        app::draw_content(app, shell);
        // Unmasked, the frame types x ("abcx"), pastes ("abcxpasted") and then deletes the
        // character before the caret, which leaves "abcxpaste"; the left key only moves the caret
        // after that.
        EXPECT_EQ(app.panel.twitch_input, queued ? "abc" : "abcxpaste") << "typing and editing";
        // The title confirms that the dialog really was drawn in the queued round and did not
        // appear in the other.
        EXPECT_EQ(drawn("VESKORA CHAT CRASHED", kSlotBlackItalic, 16).has_value(), queued);
    }
}

}  // namespace
}  // namespace vc::panel
