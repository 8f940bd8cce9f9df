/*
 * Drives a text field frame by frame and checks the edited string, the caret, the focus and the
 * recorded drawing calls. A test gives the field the focus by a press or by setting it directly,
 * fills the input for one frame and calls run. Focus and caret live in the shared state and carry
 * over to the next frame, while the text belongs to the test and is edited in place. The caret
 * counts characters, not bytes.
 */
#include "render/font_set.h"
#include "support/fixed_advance_font.h"
#include "support/ui_frame.h"
#include "ui/palette.h"
#include "ui/text_edit.h"
#include "ui/text_field.h"
#include "ui/widget_id.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace vc::ui {
namespace {

using render::kSlotRegular;
using Fake = test::FakeCanvas;

constexpr float kFieldX = 16, kFieldY = 100, kFieldWidth = 200;
// This comes to 6.5 pixels, so 28 characters fill the inner width of 182 exactly.
constexpr float kCharWidth = 13 * test::kFixedAdvanceEm;

class TextFieldTest : public test::UiFrameTest {
protected:
    TextFieldResult run(std::string& text, std::string_view placeholder = "Name") {
        UiContext ctx = context();
        return text_field(ctx, "page.name", text, placeholder, kFieldX, kFieldY, kFieldWidth);
    }
    // Both the caret and the outline of a focused field are drawn as accent rectangles, so a count
    // of zero means that neither is there.
    long accent_rects() const {
        return std::ranges::count_if(canvas.calls_of<Fake::FillRect>(),
                                     [&](const Fake::FillRect& r) { return r.color == accent; });
    }
    // Sets the focus without a press, which would move the caret to the end. The id has to be the
    // one that run passes, or the field would not take the focus as its own.
    void focus(std::size_t caret) {
        state.focus = widget_id("page.name");
        state.caret = caret;
    }
};

TEST(WidgetId, IsFnv1aOfTheUtf8Bytes) {
    // An empty string mixes in no byte and so yields the start value of the 64-bit hash. The
    // static_asserts also demand that widget_id can be evaluated at compile time.
    static_assert(widget_id("") == 0xcbf29ce484222325ull);
    static_assert(widget_id("a") == 0xaf63dc4c8601ec8cull);
    static_assert(widget_id("foobar") == 0x85944171f73967e8ull);
    EXPECT_NE(widget_id("color.accent"), widget_id("color.accent#hex"));
}

TEST_F(TextFieldTest, PressFocusesAtTheEndAndEditingStartsNextFrame) {
    std::string text;
    run(text);
    const auto placeholder = drawn("Name", kSlotRegular, 13);
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->color, MUTED);

    next_frame();
    text = "abc";
    // The press lands where the placeholder was drawn one frame earlier. The characters typed in
    // this same frame must not reach the text; the caret goes to 3, the end of "abc".
    press_on(*placeholder);
    input.typed = U"xyz";
    const TextFieldResult pressed = run(text);
    EXPECT_FALSE(pressed.changed);
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(state.focus, widget_id("page.name"));
    EXPECT_EQ(state.caret, 3u);
    EXPECT_TRUE(state.press_taken);
    EXPECT_TRUE(state.hover);

    next_frame();
    input.typed = U"d";
    EXPECT_TRUE(run(text).changed);
    EXPECT_EQ(text, "abcd");
    // Focused: the caret after the text, in the accent colour, during the first half of each second.
    const Fake::FillRect caret{kFieldX + 9 + 4 * kCharWidth, kFieldY + 7, 1.5f, 18, accent};
    // The caret stands at x = 16 + 9 + 4 * 6.5 = 51. Comparing the whole rectangle tells it apart
    // from the outline, which has the same colour.
    EXPECT_EQ(std::ranges::count(canvas.calls_of<Fake::FillRect>(), caret), 1);
    EXPECT_GT(accent_rects(), 1);  // and the outline
    next_frame();
    // The fraction 0.6 lies in the second half of the second, so the caret is hidden while the
    // outline stays.
    time = 10.6;
    run(text);
    EXPECT_EQ(std::ranges::count(canvas.calls_of<Fake::FillRect>(), caret), 0);
    EXPECT_GT(accent_rects(), 0);

    next_frame();
    state.focus.reset();
    run(text);
    EXPECT_EQ(accent_rects(), 0);
}

TEST_F(TextFieldTest, EditingTable) {
    const std::string full(kFieldMaxChars, 'x');
    const std::string long_text(250, 'y');
    struct Case {
        const char* name;
        std::string text;
        std::size_t caret;
        std::function<void(UiInput&)> keys;
        std::string expected;
        std::size_t expected_caret;
        bool changed;
    };
    // A text above the cap is not cut: 250 characters refuse an insertion but still accept a
    // backspace, which leaves 249. A paste that fits only in part is taken in part, so 199
    // characters plus "abc" end in one "a". Moving the caret alone does not count as a change.
    const Case cases[] = {
        {"typed at the end", "ab", 2, [](UiInput& in) { in.typed = U"cd"; }, "abcd", 4, true},
        {"typed inside", "ac", 1, [](UiInput& in) { in.typed = U"b"; }, "abc", 2, true},
        {"multi-byte characters", "a", 1, [](UiInput& in) { in.typed = U"\u00e9\u2605"; }, "a\u00e9\u2605", 3, true},
        {"control characters", "", 0, [](UiInput& in) { in.typed = U"\u0007a\u007f\u0085\u009fb\u00a0"; },
         "ab\u00a0", 3, true},
        {"typing into a full field", full, 200, [](UiInput& in) { in.typed = U"z"; }, full, 200, false},
        {"longer than the cap", long_text, 10, [](UiInput& in) { in.typed = U"z"; }, long_text, 10, false},
        {"backspace in a long text", long_text, 250, [](UiInput& in) { in.backspace = true; },
         std::string(249, 'y'), 249, true},
        {"paste skips control characters", "[]", 1, [](UiInput& in) { in.paste = "a\r\nb\tc"; }, "[abc]", 4, true},
        {"paste fills up to the cap", std::string(199, 'x'), 199, [](UiInput& in) { in.paste = "abc"; },
         std::string(199, 'x') + "a", 200, true},
        {"paste into a full field", full, 0, [](UiInput& in) { in.paste = "abc"; }, full, 0, false},
        {"typing first, then the paste", "", 0, [](UiInput& in) { in.typed = U"t"; in.paste = "p"; }, "tp", 2, true},
        {"backspace at the start", "ab", 0, [](UiInput& in) { in.backspace = true; }, "ab", 0, false},
        {"backspace", "abc", 2, [](UiInput& in) { in.backspace = true; }, "ac", 1, true},
        {"delete", "abc", 1, [](UiInput& in) { in.del = true; }, "ac", 1, true},
        {"delete at the end", "abc", 3, [](UiInput& in) { in.del = true; }, "abc", 3, false},
        {"caret past the end is limited", "abc", 9, [](UiInput& in) { in.typed = U"d"; }, "abcd", 4, true},
        {"left stops at the start", "ab", 0, [](UiInput& in) { in.left = true; }, "ab", 0, false},
        {"right stops at the end", "ab", 2, [](UiInput& in) { in.right = true; }, "ab", 2, false},
        {"left", "ab", 2, [](UiInput& in) { in.left = true; }, "ab", 1, false},
        {"home", "abc", 2, [](UiInput& in) { in.home = true; }, "abc", 0, false},
        {"end wins over home", "abc", 1, [](UiInput& in) { in.home = in.end = true; }, "abc", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        next_frame();
        std::string text = c.text;
        // The caret is set anew for each row, since the row before left its own behind in the
        // state.
        focus(c.caret);
        c.keys(input);
        EXPECT_EQ(run(text).changed, c.changed);
        EXPECT_EQ(text, c.expected);
        EXPECT_EQ(state.caret, c.expected_caret);
    }
}

TEST_F(TextFieldTest, PasteOf250CharactersIntoAnEmptyFieldKeepsTheFirst200) {
    std::string pasted;
    // The letters cycle instead of repeating one, so that keeping the wrong 200 would show: the
    // first 200 begin with "a", the last 200 with "y".
    for (int i = 0; i < 250; ++i) pasted += static_cast<char>('a' + i % 26);
    std::string text;
    focus(0);
    input.paste = pasted;
    EXPECT_TRUE(run(text).changed);
    EXPECT_EQ(text, pasted.substr(0, 200));
}

TEST_F(TextFieldTest, EnterIsReportedAndEscapeEndsTheFocus) {
    std::string text = "ab";
    focus(2);
    input.enter = true;
    // A character typed in the same frame as Enter is still inserted, and Enter leaves the focus
    // where it is.
    input.typed = U"c";
    const TextFieldResult entered = run(text);
    EXPECT_TRUE(entered.enter);
    EXPECT_TRUE(entered.changed);
    EXPECT_EQ(state.focus, widget_id("page.name"));

    next_frame();
    input.escape = true;
    // Escape takes effect after the typing of its frame, so the "d" arrives before the focus goes.
    input.typed = U"d";
    EXPECT_TRUE(run(text).changed);
    EXPECT_EQ(text, "abcd");
    EXPECT_FALSE(state.focus);

    // Unfocused, the field ignores the keyboard.
    next_frame();
    input.typed = U"e";
    input.enter = true;
    const TextFieldResult idle = run(text);
    EXPECT_FALSE(idle.changed);
    EXPECT_FALSE(idle.enter);
    EXPECT_EQ(text, "abcd");
}

TEST_F(TextFieldTest, ALongTextShowsThePartAroundTheCaret) {
    std::string text;
    for (int i = 0; i < 60; ++i) text += static_cast<char>('a' + i % 26);
    // The inner width of 182 holds 28 characters; 27 fit before the caret with the 4 pixels kept free.
    struct Case {
        bool focused;
        std::size_t caret;
        std::size_t start, count;
    };
    // With the caret at 40 the view starts at 40 - 27 = 13 and has room for 28 characters. At 60
    // it starts at 33 and the text ends after 27. Without focus the end of the text is shown,
    // whatever the caret; at caret 0 it starts at 0.
    for (const Case c : {Case{false, 0, 33, 27}, Case{true, 60, 33, 27}, Case{true, 0, 0, 28}, Case{true, 40, 13, 28}}) {
        SCOPED_TRACE(c.caret);
        next_frame();
        state.focus.reset();
        if (c.focused) focus(c.caret);
        run(text);
        const auto shown = drawn(text.substr(c.start, c.count), kSlotRegular, 13);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->x, kFieldX + 9);
        EXPECT_EQ(shown->color, WHITE);
        // One quad per visible character: those outside the view are not sent to the canvas.
        EXPECT_EQ(canvas.calls_of<Fake::TexturedQuad>().size(), c.count);
    }
}

TEST_F(TextFieldTest, NothingIsDrawnOutsideTheClipBandAndPressesThereMiss) {
    std::string text = "abc";
    press_at(kFieldX + 20, kFieldY + 10);
    UiContext ctx = context();
    // The band begins at 140, while the press is at 110, inside the field but above the band.
    ctx.clip_top = kFieldY + 40;
    text_field(ctx, "page.name", text, "", kFieldX, kFieldY, kFieldWidth);
    EXPECT_TRUE(canvas.calls.empty());
    EXPECT_FALSE(state.focus);
    EXPECT_FALSE(state.hover);
}

TEST_F(TextFieldTest, AFocusWhoseFieldDidNotRunIsDropped) {
    std::string text;
    focus(0);
    run(text);
    // run marks the focus as seen, and this call uses the mark up. That is why the second call,
    // with no run in between, clears the focus.
    drop_unseen_focus(state);
    EXPECT_EQ(state.focus, widget_id("page.name"));
    // The next frame draws a page without the field.
    drop_unseen_focus(state);
    EXPECT_FALSE(state.focus);
}

}  // namespace
}  // namespace vc::ui
