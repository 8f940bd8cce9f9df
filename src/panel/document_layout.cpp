/*
 * Turns plain text into positioned lines. add_document reads the text line by line, gathers
 * wrapped lines into one pending paragraph and decides from blank lines, rules and line lengths
 * where it ends. Each finished piece goes through add_paragraph, which wraps it and moves layout.y
 * down, so pieces must be added in reading order. Several calls on one layout stack their texts
 * below each other.
 */
#include "panel/document_layout.h"

#include "render/text.h"
#include "unicode/white_space.h"

#include <algorithm>
#include <array>

namespace vc::panel {
namespace {

// Indexed by the DocStyle value, so the rows must keep the order of the enum.
constexpr std::array<DocStyleMetrics, 7> kStyles{{
    {render::kSlotBlackItalic, 17, 25, 18},
    {render::kSlotRegular, 12, 17, 13},
    {render::kSlotBlackItalic, 14, 22, 15},
    {render::kSlotBold, 12.5f, 18, 13},
    {render::kSlotRegular, 12, 16.5f, 12.5f},
    {render::kSlotRegular, 12, 14, 6},
    {render::kSlotRegular, 12, 8, 0},
}};

constexpr float kBulletIndent = 12;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A line of at least ten rule characters: "=" frames headings, the others separate sections.
bool is_rule(std::string_view t) {
    return t.size() > 9 && t.find_first_not_of("*-=_") == std::string_view::npos;
}

bool is_ascii_alnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// "2.", "b)", "(iv)", "12.": the short marks that number a list item.
bool is_number_mark(std::string_view word) {
    if (word.size() < 2 || word.size() > 4 || (!word.ends_with('.') && !word.ends_with(')'))) return false;
    // Marks at both ends are skipped and the rest must be letters or digits: "(iv)" leaves "iv"
    // and passes, "e.g." leaves "e.g" and fails on its inner dot. A word made of marks alone
    // passes above.
    const std::size_t first = word.find_first_not_of("().");
    if (first == std::string_view::npos) return true;
    const std::size_t last = word.find_last_not_of("().");
    return std::all_of(word.begin() + first, word.begin() + last + 1, is_ascii_alnum);
}

// Lines that start a paragraph of their own even inside a hard-wrapped block: list items and copyright lines.
bool begins_item(std::string_view t) {
    const std::string_view word = t.substr(0, t.find(' '));
    return word == "*" || word == "-" || word == "\u00A9" || word == "Copyright" || is_number_mark(word);
}

}  // namespace

DocStyleMetrics doc_style_metrics(DocStyle style) { return kStyles[static_cast<std::size_t>(style)]; }

void add_paragraph(DocLayout& layout, DocStyle style, std::string_view text) {
    const DocStyleMetrics m = doc_style_metrics(style);
    float indent = 0;
    if (text.starts_with("- ")) {
        // y stays where it is, so the bullet shares the row of the text's first line.
        layout.lines.push_back({"\u2022", 0, layout.y, style});
        text.remove_prefix(2);
        indent = kBulletIndent;
    }
    for (std::string& line : render::wrap_text(layout.fonts, text, m.slot, m.size, layout.max_width - indent)) {
        layout.lines.push_back({std::move(line), indent, layout.y, style});
        layout.y += m.advance;
    }
}

void add_document(DocLayout& layout, std::string_view text) {
    while (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());

    std::string pending;
    bool bold = true;  // the preamble, up to the first blank line or rule
    bool after_rule = false;
    bool after_heading = false;
    std::size_t previous_length = 0;
    bool previous_http = false;

    const auto flush = [&] {
        if (pending.empty()) return;
        add_paragraph(layout, bold ? DocStyle::Bold : DocStyle::Body, pending);
        pending.clear();
    };

    std::size_t start = 0;
    // The "<=" lets in the piece after the last newline even when it is empty, so a text ending in
    // a newline closes with a Space line.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(start, end - start);
        start = end + 1;
        if (raw.ends_with('\r')) raw.remove_suffix(1);
        const std::string_view t = unicode::trim(raw);

        if (t.empty() || is_rule(t)) {
            // Comes before bold changes, because flush picks the paragraph's style from it.
            flush();
            bold = false;
            if (t.empty()) {
                add_paragraph(layout, DocStyle::Space, "");
                after_rule = false;
            } else if (!after_heading) {
                // The rule closing a heading's frame adds nothing.
                add_paragraph(layout, DocStyle::Rule, "");
                after_rule = true;
                // After an "=" rule the next line becomes a heading; after any other rule body
                // text follows.
                bold = t.starts_with('=');
            }
            after_heading = false;
            previous_length = 0;
            continue;
        }
        if (bold && after_rule) {
            add_paragraph(layout, DocStyle::Heading, t);
            after_rule = false;
            bold = false;
            // Makes a rule directly below the heading count as the frame's end. previous_length is
            // still 0 from the rule above, so the line after the heading cannot join anything.
            after_heading = true;
            continue;
        }
        // A line of 50 bytes or more counts as broken by the wrap width, a shorter one as ended on
        // purpose. After a line of 72 bytes "and so on" joins the paragraph; after one of 30 it
        // starts a new one. Links and list items stay apart either way.
        const bool joins = previous_length >= 50 && !previous_http && !t.starts_with("http") && !begins_item(t);
        if (joins) {
            if (!pending.empty()) pending += ' ';
            pending += t;
        } else {
            flush();
            pending = t;
        }
        after_rule = false;
        // The length before trimming, so indentation counts towards the 50.
        previous_length = raw.size();
        previous_http = t.starts_with("http");
    }
    // A text whose last line is not blank can end with its paragraph still pending.
    if (!pending.empty()) add_paragraph(layout, DocStyle::Body, pending);
}

std::string version_line(std::string_view version, std::string_view build) {
    return "v" + std::string(version) + " \u00B7 Build " + std::string(build);
}

}  // namespace vc::panel
