#pragma once

#include "render/font_set.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The long texts of the about page, laid out once into positioned lines so that drawing them is a walk over the
// lines in view.
namespace vc::panel {

// How a document line looks (DocStyle table in document_layout.cpp): 0 release title, 1 date, 2 heading,
// 3 bold paragraph, 4 paragraph, 5 rule, 6 space.
enum class DocStyle : std::uint8_t { Title = 0, Date = 1, Heading = 2, Bold = 3, Body = 4, Rule = 5, Space = 6 };

struct DocStyleMetrics {
    std::uint32_t slot;
    float size;
    float advance;  // the line's height
    float baseline;  // below the line's top
};

DocStyleMetrics doc_style_metrics(DocStyle style);

struct DocLine {
    std::string text;
    float x = 0;  // from the page's left edge
    float y = 0;  // from the document's top
    DocStyle style = DocStyle::Body;
    friend bool operator==(const DocLine&, const DocLine&) = default;
};

struct DocLayout {
    std::vector<DocLine> lines;
    render::FontSet& fonts;
    float max_width = 0;
    float y = 0;  // the height so far
};

// One paragraph wrapped to the width in the style's face; a text starting "- " becomes a bullet with the rest
// indented by 12. An empty text still takes one line, so a rule or a space can be added with one.
void add_paragraph(DocLayout& layout, DocStyle style, std::string_view text);

// A whole plain-text document: hard-wrapped lines joined back into paragraphs, "=" framed headings, rules, list
// items and the bold preamble.
void add_document(DocLayout& layout, std::string_view text);

// "v1.3.0 · Build 51".
std::string version_line(std::string_view version, std::string_view build);

}  // namespace vc::panel
