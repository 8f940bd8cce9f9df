/*
 * Turns the embedded changelog texts into a list of releases and formats release dates. Parsing
 * goes line by line: a heading decides whether the lines below it are read, and body lines go to
 * the release added last. English is laid over the German list after both texts are parsed.
 * Nothing is cached, so each load or lookup parses again.
 */
#include "update/changelog.h"

#include "assets/embedded.h"
#include "unicode/white_space.h"
#include "update/versions.h"

#include <span>

namespace vc::update {

namespace {

std::string_view as_text(std::span<const unsigned char> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// what must not be empty: an empty text is found at every position and erases nothing, so the loop
// would not end.
void erase_all(std::string& s, std::string_view what) {
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at)) s.erase(at, what.size());
}

// A release heading's text after "## ": "[1.2.0] - 2026-12-14". Brackets may be doubled or one-sided.
void read_heading(std::string_view rest, std::vector<ChangelogRelease>& releases, bool& in_release) {
    std::string_view version = rest;
    std::string_view date;
    // Only a dash with a space on both sides splits, so the hyphens in 2026-12-14 do not. In the
    // heading above it sits at 7, giving "[1.2.0]" and the ten characters from 10 on. Without one
    // the date stays empty.
    if (const std::size_t dash = rest.find(" - "); dash != std::string_view::npos) {
        version = rest.substr(0, dash);
        date = rest.substr(dash + 3);
    }
    version = unicode::trim(version);
    while (!version.empty() && (version.front() == '[' || version.front() == ']')) version.remove_prefix(1);
    while (!version.empty() && (version.back() == '[' || version.back() == ']')) version.remove_suffix(1);
    // A block for work not yet released, say "[Unreleased]", hides everything up to the next release.
    in_release = parse_version(version).has_value();
    if (in_release) releases.push_back({std::string(version), std::string(unicode::trim(date)), {}});
}

void read_body_line(std::string_view line, ChangelogRelease& release) {
    std::string c(unicode::trim(line));
    erase_all(c, "**");
    erase_all(c, "`");
    auto& sections = release.sections;
    // Marks are already gone here, so "- **New** `x`" yields the item "New x". A plain line before
    // the first item of its section matches no branch and is dropped.
    if (c.size() > 3 && c.starts_with("### ")) {
        sections.push_back({c.substr(4), {}});
    } else if (c.size() >= 2 && c.starts_with("- ")) {
        // Items that come before any "### " heading get a section with an empty title.
        if (sections.empty()) sections.emplace_back();
        sections.back().items.push_back(c.substr(2));
    } else if (!c.empty() && !sections.empty() && !sections.back().items.empty()) {
        // A wrapped item: its next line joins it.
        sections.back().items.back() += ' ';
        sections.back().items.back() += c;
    }
}

}  // namespace

std::vector<ChangelogRelease> parse_changelog(std::string_view text) {
    std::vector<ChangelogRelease> releases;
    bool in_release = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack its newline; emptying text then ends the loop, where npos + 1
        // would wrap to 0 and read the same line again.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.starts_with("## ")) {
            read_heading(line.substr(3), releases, in_release);
        } else if (in_release && !releases.empty()) {
            read_body_line(line, releases.back());
        }
    }
    return releases;
}

std::vector<ChangelogRelease> load_changelog(bool german) {
    std::vector<ChangelogRelease> releases = parse_changelog(as_text(assets::changelog_de));
    // German is parsed for both languages because it fixes which releases exist and in what order.
    if (german) return releases;
    return merge_changelog(std::move(releases), parse_changelog(as_text(assets::changelog_en)));
}

std::vector<ChangelogRelease> merge_changelog(std::vector<ChangelogRelease> german,
                                              const std::vector<ChangelogRelease>& english) {
    if (german.empty() || english.empty()) return german;
    // German order and set of releases; a release the English text lacks stays German.
    for (ChangelogRelease& release : german) {
        for (const ChangelogRelease& twin : english) {
            if (twin.version == release.version) {
                // Date and sections are replaced together, so no German section remains beside the
                // English ones.
                release = twin;
                break;
            }
        }
    }
    return german;
}

std::optional<ChangelogRelease> find_changelog_release(std::string_view version, bool german) {
    for (ChangelogRelease& release : load_changelog(german)) {
        // The loop keeps the freshly loaded list alive and nobody else uses it, so the match can
        // be moved out.
        if (release.version == version) return std::move(release);
    }
    return std::nullopt;
}

// German turns 2026-12-14 into 14.12.2026: the hyphens at 4 and 7 cut out the three parts, which
// are joined in reverse. A text without exactly two hyphens comes back as it is, and the parts are
// not checked to be digits.
std::string format_date(std::string_view date, bool german) {
    if (german) {
        const std::size_t first = date.find('-');
        const std::size_t second = first == std::string_view::npos ? first : date.find('-', first + 1);
        if (second != std::string_view::npos && date.find('-', second + 1) == std::string_view::npos) {
            std::string out(date.substr(second + 1));
            out += '.';
            out += date.substr(first + 1, second - first - 1);
            out += '.';
            out += date.substr(0, first);
            return out;
        }
    }
    return std::string(date);
}

}  // namespace vc::update
