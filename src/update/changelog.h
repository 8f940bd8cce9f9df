#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The program's own release history, embedded in German and English, read into releases.
namespace vc::update {

struct ChangelogSection {
    std::string title;  // may be empty
    std::vector<std::string> items;
};

struct ChangelogRelease {
    std::string version;  // as written in the heading, brackets removed
    std::string date;     // as written
    std::vector<ChangelogSection> sections;
};

// The releases of a changelog text, in text order.
std::vector<ChangelogRelease> parse_changelog(std::string_view text);

// The embedded changelog; in English the English text merged over the German one.
std::vector<ChangelogRelease> load_changelog(bool german);

// The German releases in their order, each replaced by the first English release of the same version; the German
// list unchanged when either list is empty.
std::vector<ChangelogRelease> merge_changelog(std::vector<ChangelogRelease> german,
                                              const std::vector<ChangelogRelease>& english);

// The first release whose version equals `version` byte for byte.
std::optional<ChangelogRelease> find_changelog_release(std::string_view version, bool german);

// A release date as the UI language writes it.
std::string format_date(std::string_view date, bool german);

}  // namespace vc::update
