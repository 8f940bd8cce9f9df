/*
 * Runs the embedded licence, privacy and notices texts through the real document layout, to catch
 * an edit to a text that would show badly or drop a required notice. Raw bytes become a string
 * view, add_document turns that into styled lines, and the checks look at both the source and the
 * result. Headings are picked out by style, so a library counts as listed only if its title is
 * framed in a way the layout recognises.
 */
#include "assets/embedded.h"
#include "panel/document_layout.h"
#include "platform/os.h"
#include "support/env.h"
#include "support/fixed_advance_font.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vc::panel {
namespace {

// Views the embedded array without copying it. The size comes from the span, so the bytes need no
// terminating zero.
std::string_view text_of(std::span<const unsigned char> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The cast matters where char is signed: a UTF-8 byte such as 0xC2 would be negative, compare
// below 0x20 and be reported as a control character. Tabs and carriage returns do count as such.
bool has_control_character(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

class DocumentsTest : public ::testing::Test {
protected:
    std::vector<DocLine> lay_out(std::string_view text) {
        DocLayout layout{{}, fonts, 388, 0};
        add_document(layout, text);
        return layout.lines;
    }
    // Lays the text out anew on each call and keeps the heading lines in document order.
    std::vector<std::string> headings(std::string_view text) {
        std::vector<std::string> found;
        for (const DocLine& line : lay_out(text)) {
            if (line.style == DocStyle::Heading) found.push_back(line.text);
        }
        return found;
    }

    // The directory must exist before windir_ reads its path, so the order of these members
    // matters.
    test::TempDir windows_;
    test::ScopedEnv windir_{"WINDIR", platform::path_to_utf8(windows_.path())};
    render::FontSet fonts = test::fixed_advance_fonts();
};

TEST_F(DocumentsTest, EachDocumentLaysOutIntoCleanLinesWithHeadings) {
    struct Case {
        const char* name;
        std::span<const unsigned char> file;
    };
    const Case cases[] = {{"licence", assets::licence_agreement},
                          {"privacy", assets::privacy_text},
                          {"notices", assets::licence_notices}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string_view text = text_of(c.file);
        // Walks the source line by line without the newlines, which would themselves count as
        // control characters. On a last line with no newline, find returns npos and min turns it
        // into the size. For "ab\ncd" the lines start at 0 and 3, then start becomes 6 and the
        // loop ends.
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = std::min(text.find('\n', start), text.size());
            EXPECT_FALSE(has_control_character(text.substr(start, end - start))) << "line at byte " << start;
            start = end + 1;
        }
        const std::vector<DocLine> lines = lay_out(text);
        EXPECT_GT(lines.size(), 40u);
        EXPECT_GE(headings(text).size(), 5u);
        EXPECT_EQ(lines.front().style, DocStyle::Bold) << "the preamble";
        for (const DocLine& line : lines) {
            EXPECT_FALSE(has_control_character(line.text)) << line.text;
            EXPECT_FALSE(line.text.starts_with("\xEF\xBB\xBF"));
        }
    }
    // Makes sure the mark check above has something to find: this text does begin with a
    // byte-order mark, which the layout has to drop.
    EXPECT_TRUE(text_of(assets::licence_agreement).starts_with("\xEF\xBB\xBF"));
}

TEST_F(DocumentsTest, NoticesHoldTheFontLicenceAndEveryLinkedLibrary) {
    const std::string_view notices = text_of(assets::licence_notices);
    EXPECT_NE(notices.find("SIL OPEN FONT LICENSE Version 1.1"), std::string_view::npos);
    EXPECT_NE(notices.find("GNU LESSER GENERAL PUBLIC LICENSE"), std::string_view::npos) << "libgcrypt's licence";
    EXPECT_NE(notices.find("Apache License"), std::string_view::npos) << "OpenSSL's licence";

    const std::vector<std::string> found = headings(notices);
    // Names as they must open a heading. The comparison adds a blank, so "stb" does not match a
    // longer name that merely starts with those letters. A newly linked library needs an entry
    // here as well as in the notices.
    const char* libraries[] = {"Montserrat", "GLFW",    "libcurl",       "OpenSSL",   "fontconfig", "FreeType",
                               "libpng",     "zlib",    "libjpeg-turbo", "giflib",    "libwebp",    "nlohmann-json",
                               "stb",        "libgcrypt", "libgpg-error", "winpthreads"};
    for (const char* library : libraries) {
        EXPECT_TRUE(std::any_of(found.begin(), found.end(),
                                [&](const std::string& h) { return h.starts_with(std::string(library) + " "); }))
            << library;
    }
}

}  // namespace
}  // namespace vc::panel
