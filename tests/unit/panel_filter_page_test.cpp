/*
 * Exercises the filter page from text entry to its effect on the message list. Submitted entries
 * are cleaned and stored in one of three lists, chips take them off again, and switches raise the
 * flag that tells the panel what to redo. The page just returns these flags; apply_page_flags
 * carries them out, so the test that needs messages re-filtered calls it itself. The add buttons
 * share one label and are told apart by their order, which depends on the rows currently shown.
 */
#include "panel/filter_page.h"
#include "panel/panel_actions.h"
#include "render/text.h"
#include "support/chat_messages.h"
#include "support/panel_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vc::panel {
namespace {

using render::kSlotRegular;
using render::kSlotSemiBold;

constexpr float kToggleSize = 13, kButtonSize = 12.5f, kChipSize = 12, kParagraphSize = 12.5f, kFieldSize = 13;

// The values are the occurrence numbers submit passes on. With hide_bots off the bot row is gone,
// so the user row's "Add" would be number 1 and 2 would find nothing.
enum class AddRow : std::size_t { Word = 0, Bot = 1, User = 2 };  // the nth "Add" while bots are hidden

std::vector<std::string> numbered_words(std::size_t count) {
    std::vector<std::string> words;
    for (std::size_t i = 0; i < count; ++i) words.push_back("w" + std::to_string(i));
    return words;
}

class FilterPageTest : public test::PanelPageTest {
protected:
    // Hiding bots is part of the setup because the AddRow numbers rely on the bot row being drawn.
    FilterPageTest() : PanelPageTest(draw_filter_page) {
        app.settings.bots = {"nightbot"};
        app.settings.hide_bots = true;
    }

    // Presses the row's button with `typed` in its field.
    PageFlags submit(AddRow row, std::string typed) {
        // Fills the edit buffer directly, which leaves keyboard input out of the cleaning tests;
        // EnterInTheFieldSubmitsToo covers typing.
        buffer(row) = std::move(typed);
        return press_and_frame("Add", kSlotSemiBold, kButtonSize, static_cast<std::size_t>(row));
    }
    // Hands out the panel's own string, so submit can fill it and the tests can see afterwards
    // that the page emptied it.
    std::string& buffer(AddRow row) {
        PanelState& panel = app.panel;
        return row == AddRow::Word ? panel.new_highlight_word : row == AddRow::Bot ? panel.new_bot : panel.new_user;
    }
    bool shown(std::string_view text, std::uint32_t slot, float size) { return drawn(text, slot, size).has_value(); }
    // Every wrapped line of the paragraph.
    bool paragraph_shown(std::string_view text) {
        // A wrapped paragraph is drawn line by line and can't be found as one text. The lines are
        // split here with the paragraph's font, size and width to match what the page draws.
        for (const std::string& line : render::wrap_text(app.fonts, text, kSlotRegular, kParagraphSize, kWidth)) {
            if (!drawn(line, kSlotRegular, kParagraphSize)) return false;
        }
        return true;
    }
};

TEST_F(FilterPageTest, SubmittedWordsAreSplitNormalisedAndAddedOnceUpToFifty) {
    struct Case {
        const char* name;
        std::vector<std::string> before;
        std::string typed;
        std::vector<std::string> after;
    };
    const std::string long_word(45, 'x');
    // One below the limit: "first" becomes the fiftieth word and "second" is dropped, although
    // both came in the same submission.
    std::vector<std::string> at_limit = numbered_words(49);
    at_limit.push_back("first");
    // In the first case the commas give four pieces. "GIVEAWAY" repeats "giveaway" once
    // lower-cased, the empty piece is skipped, and " Frage " loses its blanks, which leaves two
    // words.
    const Case cases[] = {
        {"case twins and an empty piece", {}, "Giveaway, GIVEAWAY,, Frage ", {"giveaway", "frage"}},
        {"already listed", {"frage"}, " FRAGE", {"frage"}},
        {"only commas and blanks", {"a"}, " , ,", {"a"}},
        {"cut to 40 characters", {}, long_word, {std::string(40, 'x')}},
        {"the fiftieth word ends the adding", numbered_words(49), "first,second", at_limit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.settings.highlight_words = c.before;
        const PageFlags flags = submit(AddRow::Word, c.typed);
        EXPECT_EQ(app.settings.highlight_words, c.after);
        // The flag follows the list, not the press: a submission that adds nothing must not set
        // off new highlighting.
        EXPECT_EQ(flags.highlight, c.after != c.before);
        EXPECT_FALSE(flags.filter);
        // The field is emptied even when no word was accepted.
        EXPECT_TRUE(app.panel.new_highlight_word.empty());
    }
}

TEST_F(FilterPageTest, SubmittedBotsAndUsersAreStoredTrimmedWithoutAtAndLowerCased) {
    struct Case {
        AddRow row;
        std::vector<std::string> before;
        std::string typed;
        std::vector<std::string> after;
    };
    // Blanks go first, then leading @ signs, then case: "  @@StreamElements \t" ends as
    // "streamelements". " @ " has nothing left after that and adds no entry.
    const Case cases[] = {
        {AddRow::Bot, {"nightbot"}, "  @@StreamElements \t", {"nightbot", "streamelements"}},
        {AddRow::Bot, {"nightbot"}, "@NightBot ", {"nightbot"}},
        {AddRow::User, {}, "\u00c4RGER\u00d8", {"\u00e4rger\u00f8"}},  // not only A-Z
        {AddRow::User, {}, " @ ", {}},
        {AddRow::User, {"troll"}, "", {"troll"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A reference, so the assignment below fills the real setting and the later check reads
        // what the page stored there.
        std::vector<std::string>& list = c.row == AddRow::Bot ? app.settings.bots : app.settings.blocked_users;
        list = c.before;
        const PageFlags flags = submit(c.row, c.typed);
        EXPECT_EQ(list, c.after);
        EXPECT_EQ(flags.filter, c.after != c.before);
        EXPECT_FALSE(flags.highlight);
        EXPECT_TRUE(buffer(c.row).empty());
    }
}

TEST_F(FilterPageTest, EnterInTheFieldSubmitsToo) {
    // Pressing the placeholder puts the focus in the user field; without it the typed text would
    // have no field to go to.
    press_and_frame("Username", kSlotRegular, kFieldSize);
    next_frame();
    input.typed = U"@Spammer";
    // Enter comes in the same frame as the text, so the field has to take the characters in before
    // it submits.
    input.enter = true;
    const PageFlags flags = frame();
    EXPECT_EQ(app.settings.blocked_users, std::vector<std::string>{"spammer"});
    EXPECT_TRUE(flags.filter);
    EXPECT_TRUE(app.panel.new_user.empty());
}

TEST_F(FilterPageTest, AtFiftyWordsTheAddRowGoesAndRemovingOneBringsItBack) {
    // The placeholder stands for the whole add row: it shows while the field is there and empty.
    constexpr std::string_view kPlaceholder = "Keyword, separate several with commas";
    app.settings.highlight_words = numbered_words(50);
    frame();
    EXPECT_FALSE(shown(kPlaceholder, kSlotRegular, kFieldSize));

    // Pressing a chip's text removes its word, which brings the count from 50 to 49 and back under
    // the limit.
    const PageFlags flags = press_and_frame("w7", kSlotRegular, kChipSize);
    EXPECT_EQ(app.settings.highlight_words.size(), 49u);
    EXPECT_TRUE(flags.highlight);
    next_frame();
    frame();
    EXPECT_TRUE(shown(kPlaceholder, kSlotRegular, kFieldSize));
}

// Taking an entry off a filter list only saves: what was dropped already stays dropped.
TEST_F(FilterPageTest, EachControlRaisesItsOwnChange) {
    struct Case {
        const char* text;
        float size;
        PageFlags expected;
    };
    const Case cases[] = {
        {"Highlight mentions", kToggleSize, {.highlight = true}},
        {"Hide bots", kToggleSize, {.filter = true}},
        {"Hide commands like \u00ab!discord\u00bb", kToggleSize, {.filter = true}},
        {"hl-word", kChipSize, {.highlight = true}},
        {"nightbot", kChipSize, {.general = true}},
        {"troll", kChipSize, {.general = true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Filled again for each case because a chip press removes its entry. hide_bots is restored
        // too: the "Hide bots" case turns it off, and the nightbot chip would then not be drawn.
        app.settings.highlight_words = {"hl-word"};
        app.settings.bots = {"nightbot"};
        app.settings.blocked_users = {"troll"};
        app.settings.hide_bots = true;
        const PageFlags flags = press_and_frame(c.text, kSlotRegular, c.size);
        EXPECT_EQ(flags.layout, c.expected.layout);
        EXPECT_EQ(flags.filter, c.expected.filter);
        EXPECT_EQ(flags.highlight, c.expected.highlight);
        EXPECT_EQ(flags.general, c.expected.general);
        EXPECT_TRUE(actions.empty());
    }
    // The last case pressed the "troll" chip, so the list must be empty here, not merely flagged
    // as changed.
    EXPECT_EQ(app.settings.blocked_users, std::vector<std::string>{});
}

TEST_F(FilterPageTest, BotListAndItsAddRowShowOnlyWhileBotsAreHidden) {
    for (const bool hide : {true, false}) {
        SCOPED_TRACE(hide);
        app.settings.hide_bots = hide;
        frame();
        EXPECT_EQ(shown("nightbot", kSlotRegular, kChipSize), hide);
        EXPECT_EQ(shown("Bot name, e.g. nightbot", kSlotRegular, kFieldSize), hide);
        // The user row doesn't depend on the switch, so it must show both times.
        EXPECT_TRUE(shown("Username", kSlotRegular, kFieldSize));
    }
}

TEST_F(FilterPageTest, EmptyListsAndTheMentionHintSayWhatToExpect) {
    struct Case {
        const char* language;
        std::string channel;
        const char* hint;
        const char* words_none;
        const char* users_none;
    };
    // Without a channel the hint falls back to "@yourchannel". A stored channel is shown in its
    // own spelling, so "MyChannel" keeps its capitals.
    const Case cases[] = {
        {"en", "", "Messages with \u201c@yourchannel\u201d appear in the highlight colour.",
         "None yet. For example: giveaway, question", "Nobody hidden yet."},
        {"de", "MyChannel", "Nachrichten mit \u00ab@MyChannel\u00bb erscheinen in der Hervorhebungsfarbe.",
         "Noch keine. Zum Beispiel: Giveaway, Frage", "Noch niemand ausgeblendet."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        app.settings.language = c.language;
        app.settings.twitch_channel = c.channel;
        app.settings.highlight_words.clear();
        app.settings.blocked_users.clear();
        frame();
        EXPECT_TRUE(paragraph_shown(c.hint));
        EXPECT_TRUE(shown(c.words_none, kSlotRegular, kParagraphSize));
        EXPECT_TRUE(shown(c.users_none, kSlotRegular, kParagraphSize));
    }
}

TEST_F(FilterPageTest, TheFooterCountsWhatTheFiltersDropped) {
    frame();
    EXPECT_TRUE(shown("Filtered since start: 0", kSlotRegular, kParagraphSize));
    // Two of the three are dropped: this one for its sender, who is on the bot list, and
    // "!discord" as a command. hide_commands isn't set here, so the count of 2 relies on its
    // default being on.
    app.messages.push(test::chat_message({test::text("hi")}, "nightbot", "Nightbot"), app.settings);
    app.messages.push(test::chat_line("!discord"), app.settings);
    app.messages.push(test::chat_line("hello"), app.settings);
    frame();
    EXPECT_TRUE(shown("Filtered since start: 2", kSlotRegular, kParagraphSize));
}

// The filter change goes through the panel's follow-up, which re-filters the list at once.
TEST_F(FilterPageTest, SwitchingCommandsOffAndOnDropsTheCommandsAlreadyListed) {
    app.settings.hide_commands = false;
    app.messages.push(test::chat_line("!discord"), app.settings);
    app.messages.push(test::chat_line("hello"), app.settings);
    // Confirms that both messages were accepted while commands were allowed; otherwise the later
    // drop to one would prove nothing.
    ASSERT_EQ(app.messages.size(), 2u);

    // A frame just returns its flags. Passing them on here is what removes "!discord" from the
    // list.
    apply_page_flags(app, press_and_frame("Hide commands like \u00ab!discord\u00bb", kSlotRegular, kToggleSize));
    EXPECT_TRUE(app.settings.hide_commands);
    ASSERT_EQ(app.messages.size(), 1u);

    apply_page_flags(app, press_and_frame("Hide commands like \u00ab!discord\u00bb", kSlotRegular, kToggleSize));
    EXPECT_FALSE(app.settings.hide_commands);
    // Still one: switching the filter off lets new commands in but doesn't bring back a message
    // already dropped.
    EXPECT_EQ(app.messages.size(), 1u);
}

}  // namespace
}  // namespace vc::panel
