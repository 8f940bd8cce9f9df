// The changelog reader: headings, sections, items and continuations; the English text over the German one; the
// embedded texts themselves; dates in both languages.
#include "update/changelog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vc::update {
namespace {

// "1.2.0@2026-12-14{Added:a|b}{:c}" for each release, joined by " ".
std::string describe(const std::vector<ChangelogRelease>& releases) {
    std::string out;
    for (const ChangelogRelease& r : releases) {
        if (!out.empty()) out += ' ';
        // The "@" is written even when the date is empty, so "1.2.0@" means a release without a
        // date, and a release without sections ends after its date.
        out += r.version + "@" + r.date;
        for (const ChangelogSection& s : r.sections) {
            // Items that stand before any section heading are in a section with an empty title,
            // which shows as "{:".
            out += "{" + s.title + ":";
            for (std::size_t i = 0; i < s.items.size(); ++i) out += (i ? "|" : "") + s.items[i];
            out += "}";
        }
    }
    return out;
}

// The text is raw changelog source; expected is the parsed result in the notation of describe().
struct ParseCase {
    const char* name;
    std::string text;
    std::string expected;
};

TEST(ParseChangelog, ReadsHeadingsSectionsItemsAndContinuations) {
    // A heading is split at its first " - ", so a later one stays in the date and the hyphen of
    // "1.2.0-beta" stays in the version. A "## " heading without a version closes the release
    // above it, and what follows is dropped until the next valid heading: "- secret" under
    // [Unreleased] never reaches 1.1.0. A line that is neither heading nor item is trimmed and
    // joined to the last item with one blank, or dropped when there is no item yet.
    const ParseCase cases[] = {
        {"full heading", "## [1.2.0] - 2026-12-14\n### Added\n- a\n", "1.2.0@2026-12-14{Added:a}"},
        {"bare version, no date", "## 1.2.0\n- a\n", "1.2.0@{:a}"},
        {"doubled brackets", "## [[1.2.0]] - 2026-12-14\n", "1.2.0@2026-12-14"},
        {"date trimmed, split at the first dash", "## [1.2.0] -  2026-12-14 - x \n", "1.2.0@2026-12-14 - x"},
        {"title and intro ignored", "# Changelog\nIntro text\n- not an item\n## [1.0.0] - d\n", "1.0.0@d"},
        {"marks removed", "## 1.0.0\n### **Fixed**\n- Fixed `a` and **b**\n", "1.0.0@{Fixed:Fixed a and b}"},
        {"continuation joins the last item", "## 1.0.0\n### A\n- one\n  continued text\n",
         "1.0.0@{A:one continued text}"},
        {"continuation without an item dropped", "## 1.0.0\n### A\n  continued text\n- one\n", "1.0.0@{A:one}"},
        {"four hashes continue the item", "## 1.0.0\n- one\n#### deep\n", "1.0.0@{:one #### deep}"},
        {"item before any section", "## 1.0.0\n- one\n### B\n- two\n", "1.0.0@{:one}{B:two}"},
        {"empty lines and CRLF", "## 1.0.0\r\n\r\n### A\r\n\r\n- one\r\n- two\r\n", "1.0.0@{A:one|two}"},
        {"bare heading marks are not sections", "## 1.0.0\n### \n###\n-\n- x\n", "1.0.0@{:x}"},
        {"last line without LF", "## 1.0.0\n- a", "1.0.0@{:a}"},
        {"unreleased block hidden up to the next release",
         "## [Unreleased]\n### Added\n- secret\n## [1.1.0] - d1\n- shown\n", "1.1.0@d1{:shown}"},
        {"bad heading ends the release before it", "## 1.1.0\n- a\n## [next]\n- b\n## 1.0.0\n- c\n",
         "1.1.0@{:a} 1.0.0@{:c}"},
        {"'##' needs its blank and an untrimmed start", "##1.0.0\n  ## 1.0.0\n", ""},
        {"version suffix accepted as written", "## [1.2.0-beta] - d\n", "1.2.0-beta@d"},
        {"no text", "", ""},
    };
    for (const ParseCase& c : cases) EXPECT_EQ(describe(parse_changelog(c.text)), c.expected) << c.name;
}

// A release with one section "S" holding one item, which describe() prints as
// "version@date{S:item}".
ChangelogRelease release(std::string version, std::string date, std::string item) {
    return {std::move(version), std::move(date), {{"S", {std::move(item)}}}};
}

TEST(MergeChangelog, TakesEnglishTwinsInGermanOrder) {
    // The German list decides which releases appear and in what order; the English one only
    // supplies contents. The dates g and e show which side a release came from, as a twin replaces
    // the date along with the sections.
    const std::vector<ChangelogRelease> german = {release("1.1.0", "g1", "neu"), release("1.0.0", "g0", "erste")};
    struct Case {
        const char* name;
        std::vector<ChangelogRelease> english;
        std::string expected;
    };
    // Twins are found by the exact version text: "1.1.0 " with its closing blank does not match
    // "1.1.0", so the German entry stays. An English release such as 2.0.0 that has no German
    // counterpart is not added.
    const Case cases[] = {
        {"all twins, English order ignored",
         {release("1.0.0", "e0", "first"), release("1.1.0", "e1", "new")}, "1.1.0@e1{S:new} 1.0.0@e0{S:first}"},
        {"German release without twin stays", {release("1.0.0", "e0", "first")},
         "1.1.0@g1{S:neu} 1.0.0@e0{S:first}"},
        {"English-only release left out", {release("2.0.0", "e2", "later"), release("1.1.0", "e1", "new")},
         "1.1.0@e1{S:new} 1.0.0@g0{S:erste}"},
        {"first of duplicate twins wins", {release("1.1.0", "e1", "one"), release("1.1.0", "e9", "two")},
         "1.1.0@e1{S:one} 1.0.0@g0{S:erste}"},
        {"versions compared byte for byte", {release("1.1.0 ", "e1", "new"), release("01.0.0", "e0", "first")},
         "1.1.0@g1{S:neu} 1.0.0@g0{S:erste}"},
        {"empty English list", {}, "1.1.0@g1{S:neu} 1.0.0@g0{S:erste}"},
    };
    for (const Case& c : cases) EXPECT_EQ(describe(merge_changelog(german, c.english)), c.expected) << c.name;
    // With no German releases there is nothing to replace, so the result is empty whatever the
    // English list holds.
    EXPECT_EQ(describe(merge_changelog({}, {release("1.0.0", "e0", "first")})), "");
}

std::size_t item_count(const std::vector<ChangelogRelease>& releases) {
    std::size_t n = 0;
    for (const ChangelogRelease& r : releases)
        for (const ChangelogSection& s : r.sections) n += s.items.size();
    return n;
}

// The embedded texts must keep the format: a slip in a heading would silently drop a release from the card.
TEST(EmbeddedChangelog, BothLanguagesHoldTheSameReleases) {
    // Newest first, as in the texts. A new release has to be added here, and its items to the
    // count below, in both languages.
    const std::vector<std::string> versions = {"1.3.0", "1.2.2", "1.2.1", "1.2.0", "1.1.0", "1.0.0"};
    for (bool german : {true, false}) {
        const std::vector<ChangelogRelease> releases = load_changelog(german);
        ASSERT_EQ(releases.size(), versions.size()) << german;
        // The same total for both languages catches an item missing from one of them, such as one
        // that lost its "- " and was joined to the item before it.
        EXPECT_EQ(item_count(releases), 47u) << german;
        for (std::size_t i = 0; i < releases.size(); ++i) {
            const ChangelogRelease& r = releases[i];
            EXPECT_EQ(r.version, versions[i]);
            EXPECT_EQ(r.date.size(), 10u) << r.version;
            // format_date() returns a text unchanged unless it has three parts, so a different
            // result shows that the date could be split. The length of 10 asks for padded months
            // and days too.
            EXPECT_NE(format_date(r.date, true), r.date) << r.version << " has no year-month-day date";
            ASSERT_FALSE(r.sections.empty()) << r.version;
            for (const ChangelogSection& s : r.sections) {
                EXPECT_FALSE(s.title.empty()) << r.version;
                EXPECT_FALSE(s.items.empty()) << r.version << " " << s.title;
                for (const std::string& item : s.items) EXPECT_EQ(item.find('`'), std::string::npos) << item;
            }
        }
    }
    // The English merge really replaced the German text, release for release, with the same dates.
    const auto de = load_changelog(true);
    const auto en = load_changelog(false);
    for (std::size_t i = 0; i < de.size() && i < en.size(); ++i) {
        EXPECT_EQ(de[i].date, en[i].date) << de[i].version;
        // A release without an English twin keeps its German text, which would make the two titles
        // equal here.
        EXPECT_NE(de[i].sections.front().title, en[i].sections.front().title) << de[i].version;
    }
    EXPECT_EQ(de.front().sections.front().title, "Hinzugefügt");
    EXPECT_EQ(en.front().sections.front().title, "Added");
}

TEST(FindChangelogRelease, MatchesTheVersionTextExactly) {
    // The first section of 1.2.1 is "Changed" while that of the newest release is "Added", so
    // returning simply the newest release would fail.
    const auto found = find_changelog_release("1.2.1", false);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->version, "1.2.1");
    EXPECT_EQ(found->sections.front().title, "Changed");
    EXPECT_EQ(find_changelog_release("1.2.1", true)->sections.front().title, "Geändert");
    // Nothing is trimmed, stripped of brackets or completed: "1.2" does not find 1.2.1.
    for (const char* missing : {"1.2", "[1.2.1]", "1.2.1 ", "1.4.0", ""})
        EXPECT_FALSE(find_changelog_release(missing, false).has_value()) << missing;
}

TEST(FormatDate, GermanReordersThreePartsOnly) {
    struct Case {
        const char* date;
        bool german;
        const char* expected;
    };
    // The parts are neither padded nor checked to be numbers: "2026-1-4" becomes "4.1.2026", and
    // "--", three empty parts, becomes "..". Two or four parts come back as they were.
    const Case cases[] = {
        {"2026-12-14", true, "14.12.2026"},  {"2026-12-14", false, "2026-12-14"},
        {"2026-12", true, "2026-12"},        {"2026-1-4", true, "4.1.2026"},
        {"2026-12-14-1", true, "2026-12-14-1"}, {"", true, ""},
        {"--", true, ".."},                  {"soon", true, "soon"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_date(c.date, c.german), c.expected) << c.date << " " << c.german;
}

}  // namespace
}  // namespace vc::update
