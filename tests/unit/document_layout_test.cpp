/*
 * Checks how plain text turns into styled, positioned lines. Most cases go through add_document,
 * which splits a whole document into paragraphs; one test calls add_paragraph directly to pin
 * wrapping and vertical advance. Both append to the lines of a DocLayout, and its y carries the
 * height used so far from one call to the next. The fixture supplies fonts of known advance, so
 * expected positions can be worked out by hand.
 */
#include "panel/document_layout.h"
#include "platform/os.h"
#include "support/env.h"
#include "support/fixed_advance_font.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vc::panel {
namespace {

using Style = DocStyle;

// Every character of the fixed-advance fonts is half the size wide: 6 px at size 12.
class DocumentLayoutTest : public ::testing::Test {
protected:
    // Starts with no lines and y at 0. The width is in the same pixels as the font advances, so 60
    // holds ten characters of size 12.
    DocLayout layout(float width) { return DocLayout{{}, fonts, width, 0}; }

    // (style, text) of each line of a document laid out too wide to wrap.
    std::vector<std::pair<Style, std::string>> document(std::string_view text) {
        // At this width a paragraph stays on one line, so a difference in the result comes from
        // how the text was split, not from wrapping. Positions are left out of the pairs for the
        // same reason.
        DocLayout l = layout(100000);
        add_document(l, text);
        std::vector<std::pair<Style, std::string>> out;
        for (const DocLine& line : l.lines) out.emplace_back(line.style, line.text);
        return out;
    }

    // Declared before windir_, whose initialiser reads its path. Members are destroyed in reverse,
    // so the variable's guard goes before the directory it names.
    test::TempDir windows_;
    test::ScopedEnv windir_{"WINDIR", platform::path_to_utf8(windows_.path())};
    render::FontSet fonts = test::fixed_advance_fonts();
};

// 60 bytes: long enough that the next line continues its paragraph.
const std::string kLong1 = "The quick brown fox jumps over the lazy dog near the riverb.";
// 59 bytes, also past the length of 50 that the test below asserts for its long lines.
const std::string kLong2 = "Pack my box with five dozen liquor jugs before the morning.";
// Long as well, so only its scheme keeps it apart from its neighbours.
const std::string kUrl = "https://example.org/licences/a-rather-long-path/text.html";
// Twenty characters count as a rule, while the case with nine shows that a shorter run stays text.
const std::string kRule = "====================";
const std::string kDash = "--------------------";

TEST_F(DocumentLayoutTest, LinesBecomeParagraphsHeadingsRulesAndItems) {
    // The joining cases mean something only while these lines are long. If an edit shortened them,
    // they would stay apart for the wrong reason, so the test stops here first.
    ASSERT_GE(kLong1.size(), 50u);
    ASSERT_GE(kUrl.size(), 50u);
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::pair<Style, std::string>> lines;
    };
    // Many texts open with "x" and a blank line to get past the bold preamble, so that what
    // follows is laid out as body text. A blank line itself yields a Space line with empty text.
    const Case cases[] = {
        {"a short line does not continue into the next", "x\n\nShort line\n" + kLong1,
         {{Style::Bold, "x"}, {Style::Space, ""}, {Style::Body, "Short line"}, {Style::Body, kLong1}}},
        {"two long hard-wrapped lines join with one blank", "x\n\n" + kLong1 + "\n" + kLong2,
         {{Style::Bold, "x"}, {Style::Space, ""}, {Style::Body, kLong1 + " " + kLong2}}},
        {"numbered, bulleted and copyright lines keep their own paragraphs",
         "x\n\n" + kLong1 + "\n2. Second\n" + kLong1 + "\n(iv) Fourth\n" + kLong1 + "\n- item\n" + kLong1 +
             "\n\u00A9 2020 Someone\n" + kLong1 + "\nCopyright 2021 Other",
         {{Style::Bold, "x"}, {Style::Space, ""}, {Style::Body, kLong1}, {Style::Body, "2. Second"},
          {Style::Body, kLong1}, {Style::Body, "(iv) Fourth"}, {Style::Body, kLong1}, {Style::Body, "\u2022"},
          {Style::Body, "item"}, {Style::Body, kLong1}, {Style::Body, "\u00A9 2020 Someone"}, {Style::Body, kLong1},
          {Style::Body, "Copyright 2021 Other"}}},
        {"a word ending in a point that is no number mark joins", "x\n\n" + kLong1 + "\ne.g. this",
         {{Style::Bold, "x"}, {Style::Space, ""}, {Style::Body, kLong1 + " e.g. this"}}},
        {"a web address starts a paragraph and ends one", "x\n\n" + kLong1 + "\n" + kUrl + "\n" + kLong2,
         {{Style::Bold, "x"}, {Style::Space, ""}, {Style::Body, kLong1}, {Style::Body, kUrl}, {Style::Body, kLong2}}},
        {"the preamble is bold up to the first blank line", "Title\n" + kLong1 + "\n\nBody",
         {{Style::Bold, "Title"}, {Style::Bold, kLong1}, {Style::Space, ""}, {Style::Body, "Body"}}},
        {"an = framed title is one rule and a heading", "Intro\n" + kRule + "\nHeading\n" + kRule + "\nBody",
         {{Style::Bold, "Intro"}, {Style::Rule, ""}, {Style::Heading, "Heading"}, {Style::Body, "Body"}}},
        {"a - rule is followed by an ordinary paragraph", "Intro\n" + kDash + "\nAfter",
         {{Style::Bold, "Intro"}, {Style::Rule, ""}, {Style::Body, "After"}}},
        {"nine rule characters are text", "x\n\n=========",
         {{Style::Bold, "x"}, {Style::Space, ""}, {Style::Body, "========="}}},
        {"byte-order marks and carriage returns are dropped, blanks trimmed",
         "\xEF\xBB\xBF\xEF\xBB\xBFTitle\r\n\r\n   Body  \r\n",
         {{Style::Bold, "Title"}, {Style::Space, ""}, {Style::Body, "Body"}, {Style::Space, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(document(c.text), c.lines);
    }
}

// Nine characters take 54 of the 60 px and stay whole. After the bullet's indent of 12 only 48 px
// remain, so the same nine characters break at the blank.
TEST_F(DocumentLayoutTest, ParagraphsWrapToTheWidthAndAdvanceByTheirStyle) {
    DocLayout l = layout(60);  // ten characters of size 12
    add_paragraph(l, Style::Body, "aaaa bbbb");
    add_paragraph(l, Style::Body, "- aaaa bbbb");  // the indent of 12 leaves eight
    add_paragraph(l, Style::Rule, "");
    add_paragraph(l, Style::Space, "");
    add_paragraph(l, Style::Title, "T");
    // The bullet and the first line of its item share y 16.5, because the bullet is a line of its
    // own that does not advance y. Exact float comparison works since the expected values are
    // multiples of a half.
    const std::vector<DocLine> expected{
        {"aaaa bbbb", 0, 0, Style::Body},
        {"\u2022", 0, 16.5f, Style::Body},
        {"aaaa", 12, 16.5f, Style::Body},
        {"bbbb", 12, 33, Style::Body},
        {"", 0, 49.5f, Style::Rule},
        {"", 0, 63.5f, Style::Space},
        {"T", 0, 71.5f, Style::Title},
    };
    EXPECT_EQ(l.lines, expected);
    // Three body rows of 16.5 give 49.5, the rule adds 14, the space 8 and the title 25, which
    // makes 96.5.
    EXPECT_FLOAT_EQ(l.y, 96.5f);
}

TEST(VersionLine, JoinsVersionAndBuild) { EXPECT_EQ(version_line("1.3.0", "51"), "v1.3.0 \u00B7 Build 51"); }

}  // namespace
}  // namespace vc::panel
