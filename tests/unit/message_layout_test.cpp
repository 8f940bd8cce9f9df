/*
 * Pins down the layout of a chat message: which items it yields, on which line and at which x they
 * stand, and how high the lines are. The fixture measures words with the same fonts that it hands
 * to the layout, so most text positions are sums of measured widths and not fixed numbers. Its
 * image cache matters because an emote's width depends on the state of its picture. The last tests
 * cover the keys that decide whether the layout stored in a message is used again or replaced.
 */
#include "render/message_layout.h"

#include "platform/os.h"
#include "render/text.h"
#include "support/chat_messages.h"
#include "support/env.h"
#include "support/fake_canvas.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace vc::render {
namespace {

using chat::LayoutItem;
using chat::LayoutKind;
using chat::MessageLayout;
using net::BadgeKind;
using net::ChatMessage;
using settings::FontChoice;
using test::emote;
using test::text;

constexpr float kSize = 18;                          // emotes 29 high, badges and icons 18 square
const std::string kWide = "https://img/wide";        // 56 x 28 pixels
const std::string kPending = "https://img/pending";  // requested, no answer yet
const std::string kFailed = "https://img/failed";

// Montserrat only (WINDIR is an empty folder), with one image of each state in the cache.
class MessageLayoutTest : public ::testing::Test {
protected:
    // The states differ in what is stored: pending has only its url, kWide has one frame of 56 *
    // 28 * 4 bytes, and kFailed has an empty optional in place of the delays.
    MessageLayoutTest() {
        images.add_pending(kPending);
        images.store({kWide, std::vector<std::uint32_t>{100}, std::vector<std::uint8_t>(56 * 28 * 4, 255), 56, 28, 1},
                     0.0, canvas);
        images.store({kFailed, std::nullopt, {}, 0, 0, 0}, 0.0, canvas);
        params.font_size = kSize;
        params.generation = 7;
    }

    MessageLayout lay(const ChatMessage& message, float width, float line_spacing = 1.0f,
                      FontChoice font = FontChoice::Regular) {
        return layout_message(message, width, params, line_spacing, font, fonts, images);
    }
    float width_of(std::string_view s, std::uint32_t slot = kSlotRegular) { return text_width(fonts, s, slot, kSize); }
    // A blank is at least a quarter of the font size, here 4.5, however narrow the font's own
    // space is. Expected positions need the same lower limit as the layout, or they would be off
    // for such a font.
    float space() { return std::max(run_width(fonts, kSlotRegular, " ", kSize), 0.25f * kSize); }

    // Keep these two before fonts: members are initialised in declaration order, and make_font_set
    // must run while WINDIR points at the empty folder.
    test::TempDir windows_;
    test::ScopedEnv windir_{"WINDIR", platform::path_to_utf8(windows_.path())};
    FontSet fonts = make_font_set(1.0f);
    test::FakeCanvas canvas;
    chat::ImageCache images;
    LayoutParams params;
};

// Content only: no icon, no name.
ChatMessage content(std::vector<net::MessagePart> parts) {
    // With nothing in front, the first part starts at x 0 and expected positions need no offset.
    return test::chat_message(std::move(parts), "", "", net::kPlatformSystem);
}

// The pointers lead into the layout's own items, so the layout must outlive them. Callers pass a
// named layout, not a temporary.
std::vector<const LayoutItem*> of_kind(const MessageLayout& layout, LayoutKind kind) {
    std::vector<const LayoutItem*> out;
    for (const LayoutItem& item : layout.items) {
        if (item.kind == kind) out.push_back(&item);
    }
    return out;
}

std::vector<std::string> texts(const MessageLayout& layout) {
    std::vector<std::string> out;
    for (const LayoutItem* item : of_kind(layout, LayoutKind::Text)) out.push_back(item->text);
    return out;
}

TEST_F(MessageLayoutTest, IconBadgesAndNameStandInOrderOnLineZero) {
    struct Item {
        LayoutKind kind;
        // Which icon or badge it is. For text, 1 marks the name and 0 the words of the message.
        std::uint8_t sub;
        float x;
    };
    struct Case {
        const char* name;
        std::uint8_t platform;
        bool show_platform, show_badges;
        std::string sender;
        std::vector<Item> expected;
    };
    const auto T = LayoutKind::Text, B = LayoutKind::Badge, P = LayoutKind::PlatformIcon;
    // Icon and badges are 18 wide, and the gap depends on the neighbours. In the first row 18 + 4
    // puts a badge at 22, 18 + 3 the next at 43, and 18 + 4 the name at 65. An icon right before
    // the name is followed by 5, hence 23 in the third row.
    const std::vector<Case> cases = {
        {"icon and two badges",
         net::kPlatformKick,
         true,
         true,
         "Viewer",
         {{P, 2, 0}, {B, 1, 22}, {B, 3, 43}, {T, 1, 65}}},
        {"badges only", net::kPlatformYouTube, false, true, "Viewer", {{B, 1, 0}, {B, 3, 21}, {T, 1, 43}}},
        {"icon only", net::kPlatformTwitch, true, false, "Viewer", {{P, 0, 0}, {T, 1, 23}}},
        {"name alone", net::kPlatformTwitch, false, false, "Viewer", {{T, 1, 0}}},
        {"system line: no icon, no name", net::kPlatformSystem, true, false, "", {}},
        {"no name, no parts", net::kPlatformTwitch, true, true, "", {{P, 0, 0}, {B, 1, 22}, {B, 3, 43}}},
    };
    for (const Case& c : cases) {
        ChatMessage message = test::chat_message({}, "viewer", c.sender, c.platform);
        // The badges are set in each case, so the rows without them show that show_badges hides
        // them.
        message.badges = {BadgeKind::Moderator, BadgeKind::Subscriber};
        params.show_platform = c.show_platform;
        params.show_badges = c.show_badges;
        const MessageLayout layout = lay(message, 300);
        ASSERT_EQ(layout.items.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(layout.items[i].kind, c.expected[i].kind) << c.name << " " << i;
            EXPECT_EQ(layout.items[i].sub, c.expected[i].sub) << c.name << " " << i;
            EXPECT_EQ(layout.items[i].x, c.expected[i].x) << c.name << " " << i;
            EXPECT_EQ(layout.items[i].line, 0u) << c.name << " " << i;
        }
        EXPECT_EQ(layout.line_heights, std::vector<float>{18}) << c.name;
    }
}

TEST_F(MessageLayoutTest, NameEndsInColonOrBlankAndTakesTheNameSlot) {
    ChatMessage message = test::chat_message({text("hi")}, "viewer", "Viewer", net::kPlatformSystem);
    // The blank belongs to the name's own text, so the first word starts at the full width of the
    // bold name with no further space.
    const std::vector<std::pair<bool, std::string>> cases = {{false, "Viewer: "}, {true, "Viewer "}};
    for (const auto& [action, name] : cases) {
        message.action = action;
        const MessageLayout layout = lay(message, 300);
        ASSERT_EQ(layout.items.size(), 2u);
        EXPECT_EQ(layout.items[0].text, name);
        EXPECT_EQ(layout.items[0].slot, kSlotBold);
        EXPECT_EQ(layout.items[1].x, width_of(name, kSlotBold)) << "no blank added after the name";
    }
}

TEST_F(MessageLayoutTest, ChatFontChoosesTheTextAndNameSlots) {
    struct Case {
        FontChoice font;
        std::uint32_t text_slot, name_slot;
    };
    // The name stays bold whichever font is chosen, apart from the system font, which has a bold
    // slot of its own. resolve_font gives the slot really in use, so the last row doesn't depend
    // on a system font being found.
    const std::vector<Case> cases = {
        {FontChoice::Regular, kSlotRegular, kSlotBold},
        {FontChoice::SemiBold, kSlotSemiBold, kSlotBold},
        {FontChoice::Bold, kSlotBold, kSlotBold},
        {FontChoice::BlackItalic, kSlotBlackItalic, kSlotBold},
        {FontChoice::System, resolve_font(fonts.slots, kSlotSystem), resolve_font(fonts.slots, kSlotSystemBold)},
    };
    const ChatMessage message = test::chat_message({text("hello there")}, "v", "V", net::kPlatformSystem);
    for (const Case& c : cases) {
        const MessageLayout layout = lay(message, 300, 1.0f, c.font);
        ASSERT_EQ(layout.items.size(), 3u);
        EXPECT_EQ(layout.items[0].slot, c.name_slot) << static_cast<int>(c.font);
        EXPECT_EQ(layout.items[1].slot, c.text_slot) << static_cast<int>(c.font);
        EXPECT_EQ(layout.items[2].slot, c.text_slot) << static_cast<int>(c.font);
    }
}

TEST_F(MessageLayoutTest, EmoteWidthFollowsItsImage) {
    struct Case {
        const char* name;
        std::string url;
        float width;  // available
        float expected;
    };
    // Width is the height times the picture's aspect: 29 * 56 / 28 = 58. While the size is unknown
    // a square holds the place, so the width may change once the picture arrives. In the last row
    // 58 is more than the 40 available, so the emote is narrowed instead of overflowing.
    const std::vector<Case> cases = {
        {"loaded 56 x 28 at height 29", kWide, 300, 58},
        {"pending: a square", kPending, 300, 29},
        {"not in the cache: a square", "https://img/unknown", 300, 29},
        {"wider than the whole width: narrowed", kWide, 40, 40},
    };
    for (const Case& c : cases) {
        const MessageLayout layout = lay(content({emote(c.url, "E")}), c.width);
        ASSERT_EQ(layout.items.size(), 1u) << c.name;
        EXPECT_EQ(layout.items[0].kind, LayoutKind::Emote) << c.name;
        EXPECT_EQ(layout.items[0].url, c.url) << c.name;
        EXPECT_EQ(layout.items[0].width, c.expected) << c.name;
        EXPECT_EQ(layout.items[0].x, 0) << c.name;
    }

    // A failed image turns into its name as an ordinary word, with the regular slot and the usual
    // space before the next word.
    const MessageLayout failed = lay(content({emote(kFailed, "Kappa"), text(" x")}), 300);
    EXPECT_TRUE(of_kind(failed, LayoutKind::Emote).empty());
    EXPECT_EQ(texts(failed), (std::vector<std::string>{"Kappa", "x"}));
    EXPECT_EQ(failed.items[0].slot, kSlotRegular);
    EXPECT_EQ(failed.items[1].x, width_of("Kappa") + space());
    EXPECT_EQ(failed.height, 18) << "a failed image is no emote line";
}

TEST_F(MessageLayoutTest, ZeroWidthEmoteOverlaysOnlyAnEmoteBeforeIt) {
    const float sp = space();
    struct Case {
        const char* name;
        std::vector<net::MessagePart> parts;
        std::uint8_t sub;
        float x;
        float next_word_x;  // where the word after the overlay starts
    };
    // Over a base 58 wide, an overlay of 29 starts at (58 - 29) / 2 = 14.5 and takes no room
    // itself, but the blank before it still counts, so the next word starts at 58 plus two spaces.
    // With a word or nothing before it, the emote gets sub 0 and is placed like any other.
    const std::vector<Case> cases = {
        {"emote, blank, overlay: centred over the emote",
         {emote(kWide, "A"), text(" "), emote(kPending, "B", true), text(" w")},
         1,
         (58 - 29) / 2.0f,
         58 + 2 * sp},
        {"word, blank, overlay: takes space",
         {text("ab "), emote(kPending, "B", true), text(" w")},
         0,
         width_of("ab") + sp,
         width_of("ab") + sp + 29 + sp},
        {"overlay first: takes space", {emote(kPending, "B", true), text(" w")}, 0, 0, 29 + sp},
    };
    for (const Case& c : cases) {
        const MessageLayout layout = lay(content(c.parts), 300);
        const auto emotes = of_kind(layout, LayoutKind::Emote);
        ASSERT_FALSE(emotes.empty()) << c.name;
        const LayoutItem& b = *emotes.back();
        EXPECT_EQ(b.url, kPending) << c.name;
        EXPECT_EQ(b.sub, c.sub) << c.name;
        EXPECT_FLOAT_EQ(b.x, c.x) << c.name;
        EXPECT_EQ(b.width, 29) << c.name;
        EXPECT_FLOAT_EQ(of_kind(layout, LayoutKind::Text).back()->x, c.next_word_x) << c.name;
    }

    // An overlay wider than its base is centred all the same, reaching left of it.
    const MessageLayout wide = lay(content({emote(kPending, "A"), emote(kWide, "B", true)}), 300);
    // This is -14.5, so an item's x may be negative even at the start of a line.
    EXPECT_EQ(wide.items[1].x, (29 - 58) / 2.0f);
}

TEST_F(MessageLayoutTest, LineHeightIsPlainOrFitsAnEmote) {
    struct Case {
        float size, spacing;
        float plain, with_emote;
    };
    // A plain line is round(size * spacing) high, and a line with an emote is the larger of that
    // and the emote's height plus 2. At 18 with spacing 2 the plain 36 beats 29 + 2 = 31, so the
    // spacing doesn't stretch the emote's part.
    const std::vector<Case> cases = {
        {18, 1.0f, 18, 31},     // emotes 29 high, plus 2
        {18, 2.0f, 36, 36},     // plain lines already fit an emote
        {14, 1.35f, 19, 24},    // round(18.9); emotes round(22.4) high
        {12.5f, 1.0f, 13, 22},  // halves round away from zero; emotes 20 high
    };
    for (const Case& c : cases) {
        // The width below follows from this size: at 18 it is 29 + 1 = 30, room for the emote but
        // not for a space and a word.
        params.font_size = c.size;
        // Two lines: an emote, then a word that no longer fits beside it.
        const MessageLayout layout =
            lay(content({emote(kPending, "E"), text(" w")}), std::round(1.6f * c.size) + 1, c.spacing);
        ASSERT_EQ(layout.line_heights.size(), 2u) << c.size;
        // Height belongs to the line, not to the message: the second line has no emote and stays
        // plain. The tops are running sums of the heights.
        EXPECT_EQ(layout.line_heights, (std::vector<float>{c.with_emote, c.plain})) << c.size;
        EXPECT_EQ(layout.line_tops, (std::vector<float>{0, c.with_emote})) << c.size;
        EXPECT_EQ(layout.height, c.with_emote + c.plain) << c.size;

        // No items still make one plain line, so a message without content keeps its height.
        const MessageLayout empty = lay(content({}), 300, c.spacing);
        EXPECT_TRUE(empty.items.empty());
        EXPECT_EQ(empty.line_heights, std::vector<float>{c.plain}) << c.size;
        EXPECT_EQ(empty.line_tops, std::vector<float>{0});
    }
}

TEST_F(MessageLayoutTest, WordsWrapAtBlanksAndLineFeeds) {
    // Exactly as wide as the space left stays on the line; the test is strictly greater.
    const float exact = width_of("ab") + space() + width_of("cd");
    const std::vector<std::pair<float, std::size_t>> cases = {{exact, 0}, {exact - 0.01f, 1}};
    for (const auto& [width, line] : cases) {
        const MessageLayout layout = lay(content({text("ab cd")}), width);
        ASSERT_EQ(layout.items.size(), 2u);
        EXPECT_EQ(layout.items[1].line, line) << width;
        EXPECT_EQ(layout.items[1].x, line == 0 ? width_of("ab") + space() : 0) << width;
    }

    // A line feed is a blank, never a forced break; runs of blanks each add a space except at a line start.
    const MessageLayout feeds = lay(content({text("ab\ncd  ef")}), 300);
    EXPECT_EQ(texts(feeds), (std::vector<std::string>{"ab", "cd", "ef"}));
    EXPECT_EQ(feeds.line_heights.size(), 1u);
    // Three spaces lie before ef: one for the line feed and two for the double blank.
    EXPECT_FLOAT_EQ(feeds.items[2].x, width_of("ab") + width_of("cd") + 3 * space());

    // A long text over many lines: words kept whole and in order, each line starting at 0 and none overflowing.
    std::string long_text;
    // Every third word is a short GG and the others are stream, each with its number, so a lost or
    // swapped word shows in rebuilt.
    for (int i = 0; i < 40; ++i) long_text += (i ? " " : "") + std::string(i % 3 ? "stream" : "GG") + std::to_string(i);
    const float width = 150;
    const MessageLayout layout = lay(content({text(long_text)}), width);
    std::string rebuilt;
    std::size_t line = 0;
    for (const LayoutItem& item : layout.items) {
        rebuilt += (rebuilt.empty() ? "" : " ") + item.text;
        // The line may advance by one at most, so no line is left empty between words.
        EXPECT_TRUE(item.line == line || item.line == line + 1) << item.text;
        if (item.line != line) {
            EXPECT_EQ(item.x, 0) << item.text;
        }
        line = item.line;
        EXPECT_LE(item.x + width_of(item.text), width) << item.text;
    }
    EXPECT_EQ(rebuilt, long_text);
    EXPECT_GE(layout.line_heights.size(), 8u);
    EXPECT_EQ(layout.line_heights.size(), line + 1);

    // A name filling the first line sends the first word to line 1.
    const MessageLayout named =
        lay(test::chat_message({text("hello")}, "v", "AVeryLongDisplayName", net::kPlatformSystem), 60);
    EXPECT_EQ(named.items[1].line, 1u);
    EXPECT_EQ(named.items[1].x, 0);
}

TEST_F(MessageLayoutTest, WordWiderThanTheWidthBreaksBetweenCharacters) {
    std::string word;
    for (int i = 0; i < 300; ++i) word += static_cast<char>('a' + i % 26);
    ChatMessage message = test::chat_message({text(word)}, "v", "V", net::kPlatformSystem);
    message.highlighted = true;
    // These are the first 30 letters of the word (a to z, then abcd), so a match with its
    // beginning must not count.
    params.terms = {"abcdefghijklmnopqrstuvwxyzabcd"};  // no whole word: nothing highlighted
    const MessageLayout layout = lay(message, 200);

    const auto fragments = of_kind(layout, LayoutKind::Text);
    ASSERT_GT(fragments.size(), 3u);
    std::string rebuilt;
    // Fragment 0 is the name. The long word doesn't begin beside it but on a line of its own, so
    // fragment i stands on line i.
    for (std::size_t i = 1; i < fragments.size(); ++i) {
        const LayoutItem& p = *fragments[i];
        rebuilt += p.text;
        EXPECT_EQ(p.line, i) << "one fragment a line, the name's line left for the first";
        EXPECT_EQ(p.x, 0);
        EXPECT_FALSE(p.highlighted_word);
        EXPECT_LE(width_of(p.text), 200);
        // As many characters as fit: one more would not.
        if (i + 1 < fragments.size()) {
            EXPECT_GT(width_of(p.text + fragments[i + 1]->text.front()), 200) << i;
        }
    }
    EXPECT_EQ(rebuilt, word);
    EXPECT_EQ(layout.line_heights.size(), fragments.size());

    // Fragments carry their word's highlight.
    params.terms = {word};
    const MessageLayout highlighted = lay(message, 200);
    for (const LayoutItem* p : of_kind(highlighted, LayoutKind::Text)) EXPECT_EQ(p->highlighted_word, p->sub == 0);
}

TEST_F(MessageLayoutTest, HighlightMarksWholeWordsOfHighlightedMessages) {
    ChatMessage message =
        test::chat_message({text("Hello KAPPA kappa123 (kappa)! kappa's")}, "kappa", "kappa", net::kPlatformTwitch);
    params.terms = {"kappa", "zzz"};
    // The flags stand for the name, Hello, KAPPA, kappa123, (kappa)! and kappa's. Case doesn't
    // matter and punctuation ends a word, so three of them match; digits belong to the word, so
    // kappa123 doesn't. In a message that isn't highlighted the terms have no effect.
    const std::vector<std::pair<bool, std::vector<bool>>> cases = {
        {true, {false, false, true, false, true, true}},  // the name is never a highlighted word
        {false, {false, false, false, false, false, false}},
    };
    for (const auto& [highlighted, expected] : cases) {
        message.highlighted = highlighted;
        std::vector<bool> flags;
        const MessageLayout layout = lay(message, 400);
        for (const LayoutItem* item : of_kind(layout, LayoutKind::Text)) {
            flags.push_back(item->highlighted_word);
        }
        EXPECT_EQ(flags, expected) << highlighted;
    }
}

TEST_F(MessageLayoutTest, InvalidUtf8IsLaidOutWithoutLosingBytes) {
    // Bytes that can't occur in UTF-8, sequences cut short and an encoded surrogate. A blank after
    // a cut sequence must still end the word and not be swallowed as part of a character.
    const std::string bad = "\xff\xfe\xc3 \xe2\x82 ok\xed\xa0\x80";
    ChatMessage message = content({text(bad), emote("\xff", "\xc3\x28")});
    message.highlighted = true;
    params.terms = {"ok"};
    // Width 1 forces breaks inside the words. Where the broken bytes are split is left open there;
    // only the joined text is compared.
    for (const float width : {300.0f, 1.0f}) {
        const MessageLayout layout = lay(message, width);
        const std::vector<std::string> words = texts(layout);
        if (width > 1) {
            EXPECT_EQ(words, (std::vector<std::string>{"\xff\xfe\xc3", "\xe2\x82", "ok\xed\xa0\x80"}));
        }
        std::string all;
        for (const std::string& w : words) all += w;
        EXPECT_EQ(all, "\xff\xfe\xc3\xe2\x82ok\xed\xa0\x80") << width;
        EXPECT_EQ(of_kind(layout, LayoutKind::Emote).size(), 1u) << width;
        EXPECT_EQ(layout.line_tops.size(), layout.line_heights.size()) << width;
    }
}

TEST(MessageLayoutKeys, SaturateAtBothEnds) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Width rounds to the nearest whole number. Negative values and NaN give 0 and 5e9 gives the
    // largest 32-bit value, since converting a float outside the target's range is undefined in
    // C++. 4294967040 is the largest float below 2^32 and must pass unchanged.
    const std::vector<std::pair<float, std::uint32_t>> widths = {
        {299.5f, 300}, {299.49f, 299}, {-3, 0}, {nan, 0}, {4294967040.0f, 4294967040u}, {5e9f, 4294967295u}};
    for (const auto& [w, key] : widths) EXPECT_EQ(layout_width_key(w), key) << w;
    // Size is counted in tenths and cut, not rounded: 14.19 gives 141 and 0.05 gives 0.
    const std::vector<std::pair<float, std::uint32_t>> sizes = {{14.19f, 141}, {18, 180}, {0.05f, 0},
                                                                {-1, 0},       {nan, 0},  {1e9f, 4294967295u}};
    for (const auto& [s, key] : sizes) EXPECT_EQ(layout_size_key(s), key) << s;
}

TEST_F(MessageLayoutTest, CachedLayoutIsReusedUntilAKeyChanges) {
    struct Case {
        const char* name;
        float width, size;
        std::uint64_t generation;
        bool relaid;
    };
    // 300.4 rounds to 300 and 18.04 is cut to 180 tenths, so both still match the stored keys,
    // while 18.1 gives 181.
    const std::vector<Case> cases = {
        {"same keys", 300, kSize, 7, false},
        {"width within the same whole number", 300.4f, kSize, 7, false},
        {"size within the same tenth", 300, kSize + 0.04f, 7, false},
        {"width", 301, kSize, 7, true},
        {"size", 300, kSize + 0.1f, 7, true},
        {"generation", 300, kSize, 8, true},
    };
    for (const Case& c : cases) {
        ChatMessage message = content({text("before")});
        params.font_size = kSize;
        params.generation = 7;
        ensure_layout(message, 300, params, 1.0f, FontChoice::Regular, fonts, images);
        // Changed behind the cache's back: only a new layout shows it.
        message.parts = {text("after")};
        params.font_size = c.size;
        params.generation = c.generation;
        const MessageLayout& layout = ensure_layout(message, c.width, params, 1.0f, FontChoice::Regular, fonts, images);
        // The result refers to the layout stored in the message, so it is valid only until that
        // layout is reset or the message ends.
        EXPECT_EQ(&layout, &*message.layout) << c.name;
        EXPECT_EQ(texts(layout), std::vector<std::string>{c.relaid ? "after" : "before"}) << c.name;
        // This holds for reused layouts too: one made for 300 counts as current at 300.4.
        EXPECT_TRUE(layout_is_current(layout, c.width, params)) << c.name;
        if (c.relaid) {
            EXPECT_EQ(layout.width_key, layout_width_key(c.width)) << c.name;
            EXPECT_EQ(layout.size_key, layout_size_key(c.size)) << c.name;
            EXPECT_EQ(layout.generation, c.generation) << c.name;
        }
    }

    // A dropped layout is made again.
    ChatMessage message = content({text("x")});
    ensure_layout(message, 300, params, 1.0f, FontChoice::Regular, fonts, images);
    // Width, size and generation stay as they were, so only the empty optional can cause the new
    // layout.
    message.layout.reset();
    message.parts = {text("y")};
    EXPECT_EQ(texts(ensure_layout(message, 300, params, 1.0f, FontChoice::Regular, fonts, images)),
              std::vector<std::string>{"y"});
}

}  // namespace
}  // namespace vc::render
